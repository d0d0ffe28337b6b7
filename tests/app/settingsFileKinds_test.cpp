// The settings file is read and written only as a regular file, or through a
// link to one; a pipe, a device, a folder, a link to nothing and a file past
// the size limit are left as they are, and the program runs on its defaults.
#include "app/Log.h"
#include "app/Settings.h"
#include "app/fileRead.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The system calls here take a path as bytes, in the encoding Qt uses for file names.
QByteArray bytesOf(const QString& path)
{
    return QFile::encodeName(path);
}

// What the system knows of a file, the node of a link itself included.
struct Node
{
    bool exists = false;
    struct stat info {};
    bool operator==(const Node& other) const
    {
        // The inode reveals a file replaced by another of the same name, and the modification time
        // in nanoseconds a rewrite that kept the size.
        return exists == other.exists && info.st_mode == other.info.st_mode && info.st_ino == other.info.st_ino
               && info.st_rdev == other.info.st_rdev && info.st_size == other.info.st_size
               && info.st_mtim.tv_sec == other.info.st_mtim.tv_sec && info.st_mtim.tv_nsec == other.info.st_mtim.tv_nsec;
    }
};

// With followLink false lstat describes the link itself; with true stat describes what it leads
// to. A link to nothing therefore exists in the first case and not in the second.
Node nodeOf(const QString& path, bool followLink)
{
    Node node;
    node.exists = (followLink ? ::stat : ::lstat)(bytesOf(path).constData(), &node.info) == 0;
    return node;
}

class SettingsFileKinds : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("velomar")));
        // Points the settings at the temporary folder, so the tests neither read nor overwrite
        // those of the user running them.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        m_savedInterval = g_imageRefreshInterval;
        m_savedBackups = g_maxSceneFileBackups;
        m_savedFont = g_fontMessageLogPanel;
    }
    void TearDown() override
    {
        g_imageRefreshInterval = m_savedInterval;
        g_maxSceneFileBackups = m_savedBackups;
        g_fontMessageLogPanel = m_savedFont;
        // QSettings has no call to ask for the earlier path, so the standard place is set again by
        // name.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    QString settingsFile() const { return path(QStringLiteral("velomar/kelp.ini")); }
    // Cleaned because the tests compare these paths as text with log lines and link targets: the
    // default folder "." would otherwise leave "/./" in the middle. The result follows m_folder at
    // the time of the call.
    QString path(const QString& name) const { return QDir::cleanPath(m_dir.filePath(m_folder + '/' + name)); }

    QTemporaryDir m_dir;
    QString m_folder = QStringLiteral(".");
    int m_savedInterval = 0;
    int m_savedBackups = 0;
    QFont m_savedFont;
};

// Each case puts something unusable in place of kelp.ini, runs reads and writes against it, then
// checks three things: the globals hold, the file and its target are unchanged, and one warning
// was logged.
TEST_F(SettingsFileKinds, WhatIsNoRegularFileIsLeftAloneAndTheDefaultsHold)
{
    const QByteArray stored = "[editing]\nimagerefreshinterval=7\n";
    const struct {
        const char* name;
        // Makes kelp.ini; the target a link leads to, if any.
        std::function<QString()> make;
    } cases[] = {
        { "a pipe",
          [this] {
              // A plain open of a pipe for reading waits for a writer, and there is none here, so
              // code that opened it that way would hang the test.
              EXPECT_EQ(::mkfifo(bytesOf(settingsFile()).constData(), 0600), 0);
              return QString();
          } },
        { "a link to a pipe",
          [this] {
              EXPECT_EQ(::mkfifo(bytesOf(path("pipe")).constData(), 0600), 0);
              EXPECT_TRUE(QFile::link(path("pipe"), settingsFile()));
              return path("pipe");
          } },
        // A null device of its own, where the system lets the test make one.
        { "a link to a device",
          [this] {
              // Making a device node usually needs special rights. On failure no link is made,
              // which the loop notices and skips the case.
              if (::mknod(bytesOf(path("null")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                  return QString();
              EXPECT_TRUE(QFile::link(path("null"), settingsFile()));
              return path("null");
          } },
        { "a folder",
          [this] {
              EXPECT_TRUE(QDir().mkdir(settingsFile()));
              return QString();
          } },
        { "a link to nothing",
          [this] {
              // The target is never created, so a write that followed the link would show up as
              // gone.ini coming into being.
              EXPECT_TRUE(QFile::link(path("gone.ini"), settingsFile()));
              return path("gone.ini");
          } },
        { "a file past the limit",
          [this, stored] {
              // The content is valid and sets the interval to 7, so a reader that ignored the
              // limit would be caught by the check for 3. The size ends one byte past the limit.
              QFile file(settingsFile());
              EXPECT_TRUE(file.open(QIODevice::WriteOnly));
              file.write(stored);
              EXPECT_TRUE(file.resize(g_maxSettingsFileBytes + 1)); // sparse: takes no room
              return QString();
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own: each file is reported the first time only.
        m_folder = QString::fromLatin1(c.name);
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(m_folder + QStringLiteral("/velomar")));
        // Must come before make, whose functions build their paths from m_folder, so that the file
        // is created where the settings code will look for it.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(m_folder));
        const QString target = c.make();
        if (QString(c.name) == QLatin1String("a link to a device") && !QFileInfo(settingsFile()).isSymLink())
            continue; // no device may be made here
        // Two snapshots: the entry named kelp.ini, without following a link, and the target. Cases
        // with no target return an empty path, and the second comparison is skipped for them.
        const Node before = nodeOf(settingsFile(), false);
        const Node targetBefore = nodeOf(target, true);

        LogCapture log(LL_WARNING);
        // Values unlike the defaults show what reading does without a usable file: the interval
        // keeps its 3, while the font goes from Serif 20 to Sans 10.
        g_imageRefreshInterval = 3;
        g_fontMessageLogPanel = QFont(QStringLiteral("Serif"), 20);
        readSettings();
        EXPECT_EQ(g_imageRefreshInterval, 3);
        EXPECT_EQ(g_fontMessageLogPanel.family(), QStringLiteral("Sans"));
        EXPECT_EQ(g_fontMessageLogPanel.pointSize(), 10);
        // Writes twice and reads again to try repeated use. The 42 must survive the last read, as
        // there is no stored value to replace it.
        g_maxSceneFileBackups = 42;
        writeSettings();
        writeSettings();
        EXPECT_TRUE(readSettingsList(QStringLiteral("afterexport/approved")).isEmpty());
        writeSettingsList(QStringLiteral("afterexport/approved"), QStringList(QStringLiteral("x")));
        readSettings();
        EXPECT_EQ(g_maxSceneFileBackups, 42);

        EXPECT_TRUE(nodeOf(settingsFile(), false) == before);
        if (!target.isEmpty())
            EXPECT_TRUE(nodeOf(target, true) == targetBefore);
        const QStringList lines = log.lines();
        // Six calls touched the settings file by now, four for the settings and two for a list,
        // yet they share a single warning.
        ASSERT_EQ(lines.size(), 1) << log.text().toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[  WARNING]: ")));
        EXPECT_TRUE(lines[0].contains(settingsFile())) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" The program runs on its default settings and leaves the file "
                                                     "as it is.")));
    }
}

// Guards against a write that replaces kelp.ini itself, which would leave a regular file where the
// link was and real.ini out of date. The value must land in real.ini with the link still pointing
// there.
TEST_F(SettingsFileKinds, ALinkToARegularFileIsReadAndWrittenThrough)
{
    {
        // The inner block closes the file, so its content is on disk before readSettings looks at
        // it.
        QFile real(path(QStringLiteral("real.ini")));
        ASSERT_TRUE(real.open(QIODevice::WriteOnly));
        real.write("[editing]\nimagerefreshinterval=7\n");
    }
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.ini")), settingsFile()));
    LogCapture log(LL_WARNING);
    readSettings();
    EXPECT_EQ(g_imageRefreshInterval, 7);
    g_maxSceneFileBackups = 42;
    writeSettings();

    EXPECT_EQ(QFileInfo(settingsFile()).symLinkTarget(), path(QStringLiteral("real.ini")));
    EXPECT_EQ(QSettings(path(QStringLiteral("real.ini")), QSettings::IniFormat)
                  .value(QStringLiteral("files/maxscenefilebackups")).toInt(), 42);
    EXPECT_EQ(log.text(), QString());
}

// Being reported once must not silence a file for good. A pipe gives the first warning, a
// successful write to a regular file follows, and a new pipe at the same path must give the
// second.
TEST_F(SettingsFileKinds, AFileThatComesRightIsUsedAgainAndReportedAgainWhenItGoesWrong)
{
    ASSERT_EQ(::mkfifo(bytesOf(settingsFile()).constData(), 0600), 0);
    LogCapture log(LL_WARNING);
    readSettings();
    // With the pipe gone nothing exists at the path, and writeSettings must create a regular file
    // there despite the earlier warning.
    QFile::remove(settingsFile());
    g_maxSceneFileBackups = 42;
    writeSettings();
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("files/maxscenefilebackups")).toInt(), 42);
    QFile::remove(settingsFile());
    ASSERT_EQ(::mkfifo(bytesOf(settingsFile()).constData(), 0600), 0);
    readSettings();
    EXPECT_EQ(log.text().count(QStringLiteral("is not a regular file")), 2) << log.text().toStdString();
}

} // namespace
