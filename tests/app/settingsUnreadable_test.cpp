// A settings file the store cannot read whole (the store would drop what it
// cannot read when it writes the file again) is kept beside it, byte for
// byte, before kelp writes it, and the person is told once: in the log and in
// a box. A file the store reads whole is no such file, however odd.
#include "app/Settings.h"
#include "app/SettingsKeys.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TestUserInterface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

#include <memory>
#include <random>

namespace {

class SettingsUnreadable : public testing::Test
{
protected:
    void SetUp() override { startInNewFolder(); }
    void TearDown() override
    {
        m_settings.reset();
        g_maxSceneFileBackups = m_savedBackups;
        g_maxScriptLogFileBackups = m_savedLogBackups;
    }
    void startInNewFolder()
    {
        // The old folder gives the store back its usual path as it goes.
        m_settings.reset();
        m_settings = std::make_unique<SettingsFolder>();
        ASSERT_TRUE(m_settings->isValid());
        g_maxSceneFileBackups = 10;
        g_maxScriptLogFileBackups = 10;
    }

    QString folder() const { return QFileInfo(m_settings->settingsFile()).absolutePath(); }
    // The copies kept beside the settings file.
    QStringList copies() const
    {
        return QDir(folder()).entryList({QStringLiteral("kelp-*")}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    QByteArray copyBytes(const QString& name) const
    {
        QFile file(QDir(folder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // Starts as the program does: the settings read, then the keys the file
    // lacks written.
    static void start()
    {
        readSettings();
        writeSettings();
    }
    // Whether the store reads the settings file as it is now, every line.
    bool readsWhole() const
    {
        QSettings file(m_settings->settingsFile(), QSettings::IniFormat);
        file.allKeys();
        return file.status() == QSettings::NoError;
    }

    std::unique_ptr<SettingsFolder> m_settings;
    int m_savedBackups = g_maxSceneFileBackups;
    int m_savedLogBackups = g_maxScriptLogFileBackups;
};

QByteArray randomBytes(int count)
{
    std::mt19937 generator(84);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += char(generator() & 0xff);
    return bytes;
}

TEST_F(SettingsUnreadable, RandomBytesAreKeptAndToldOnce)
{
    const QByteArray junk = randomBytes(3000);
    ASSERT_TRUE(m_settings->write(junk));
    {
        LogCapture log(LL_WARNING);
        TestUserInterface ui;
        start();

        const QStringList kept = copies();
        ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^kelp-\\d{6}-\\d{6}\\.ini$")).match(kept[0]).hasMatch())
            << kept[0].toStdString();
        EXPECT_EQ(copyBytes(kept[0]), junk);
        const QString copy = QDir(folder()).filePath(kept[0]);

        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 1) << log.text().toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[  WARNING]: ")));
        EXPECT_TRUE(lines[0].contains(m_settings->settingsFile())) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(copy)) << lines[0].toStdString();
        ASSERT_EQ(ui.queuedBoxes.size(), 1u);
        EXPECT_EQ(ui.queuedBoxes[0].icon, UserInterface::Warning);
        EXPECT_TRUE(ui.queuedBoxes[0].text.contains(copy)) << ui.queuedBoxes[0].text.toStdString();
        EXPECT_TRUE(ui.boxes.empty());

        // Written anew, every key readable and at its default.
        EXPECT_TRUE(readsWhole());
        EXPECT_EQ(QSettings(m_settings->settingsFile(), QSettings::IniFormat)
                      .value(QStringLiteral("files/maxscenefilebackups")).toInt(), 10);
    }

    // The next start, and changes made then, find a file that reads whole:
    // nothing more to keep or tell.
    LogCapture log(LL_WARNING);
    TestUserInterface ui;
    start();
    g_maxSceneFileBackups = 5;
    writeSettings();
    EXPECT_EQ(copies().size(), 1);
    EXPECT_EQ(log.text(), QString());
    EXPECT_TRUE(ui.queuedBoxes.empty());
    EXPECT_EQ(QSettings(m_settings->settingsFile(), QSettings::IniFormat)
                  .value(QStringLiteral("files/maxscenefilebackups")).toInt(), 5);
}

// What the store cannot read whole, and odd files it can.
TEST_F(SettingsUnreadable, WhatTheStoreCannotReadWholeIsKept)
{
    const struct {
        const char* what;
        QByteArray text;
        bool kept;
    } cases[] = {
        {"comments, blank and indented lines", "[files]\n; a note\n\n\tmaxscenefilebackups=4\n", false},
        {"Windows line ends", "[files]\r\nmaxscenefilebackups=4\r\n", false},
        {"keys kelp does not know", "[other]\nsome key=some value\n", false},
        {"junk with an equals sign", "[files]\n\x01\x7f\xfe=\xff\x80\n", false},
        {"an empty file", "", false},
        {"a line that is no key", "[files]\nmaxscenefilebackups=4\nmy note\n", true},
        {"a note marked as shell scripts mark them", "# my settings\n[files]\nmaxscenefilebackups=4\n", true},
        {"a section not closed", "[files\nmaxscenefilebackups=4\n", true},
        {"a byte order mark", "\xEF\xBB\xBF[files]\nmaxscenefilebackups=4\n", true},
        {"a zero byte", QByteArray("[files]\nmaxscenefilebackups=4\n\0\n", 32), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startInNewFolder();
        ASSERT_TRUE(m_settings->write(c.text));
        LogCapture log(LL_WARNING);
        TestUserInterface ui;
        start();
        // A change made later writes the file again: nothing more is kept.
        g_maxScriptLogFileBackups = 3;
        writeSettings();

        const QStringList kept = copies();
        EXPECT_EQ(kept.size(), c.kept ? 1 : 0) << kept.join(' ').toStdString();
        if (c.kept && !kept.isEmpty())
            EXPECT_EQ(copyBytes(kept[0]), c.text);
        EXPECT_EQ(log.lines().size(), c.kept ? 1 : 0) << log.text().toStdString();
        EXPECT_EQ(ui.queuedBoxes.size(), c.kept ? 1u : 0u);
        EXPECT_TRUE(readsWhole());
    }
}

// Written anew, the file holds kelp's own keys alone: lines of the text
// kept aside that happened to read as keys are not carried over, what kelp
// read of its own keys is.
TEST_F(SettingsUnreadable, TheFileWrittenAnewHoldsOnlyKelpsKeys)
{
    ASSERT_TRUE(m_settings->write("junk=1\nnot a key\n[files]\nmaxscenefilebackups=4\nstray=x\n[other]\na=b\n"));
    TestUserInterface ui;
    start();
    ASSERT_EQ(copies().size(), 1);

    QStringList known;
    for (const SettingsKey& entry : settingsKeys())
        known << QLatin1String(entry.key);
    for (const SettingsFont& entry : settingsFonts())
        known << QStringLiteral("fonts/%1.family").arg(QLatin1String(entry.name))
              << QStringLiteral("fonts/%1.size").arg(QLatin1String(entry.name));
    QSettings file(m_settings->settingsFile(), QSettings::IniFormat);
    const QStringList written = file.allKeys();
    EXPECT_FALSE(written.isEmpty());
    for (const QString& key : written)
        EXPECT_TRUE(known.contains(key)) << key.toStdString();
    EXPECT_EQ(file.value(QStringLiteral("files/maxscenefilebackups")).toInt(), 4);
    EXPECT_EQ(g_maxSceneFileBackups, 4);
}

// Found at the start, before the window is there: the box waits for it.
TEST_F(SettingsUnreadable, TheBoxWaitsForTheWindow)
{
    ASSERT_TRUE(m_settings->write("[files]\nmaxscenefilebackups=4\nmy note\n"));
    LogCapture log(LL_WARNING);
    start();
    ASSERT_EQ(copies().size(), 1);

    TestUserInterface ui;
    showHeldSettingsBox();
    ASSERT_EQ(ui.queuedBoxes.size(), 1u);
    EXPECT_TRUE(ui.queuedBoxes[0].text.contains(copies()[0]));
    showHeldSettingsBox();
    EXPECT_EQ(ui.queuedBoxes.size(), 1u);
    EXPECT_EQ(log.lines().size(), 1) << log.text().toStdString();
}

} // namespace
