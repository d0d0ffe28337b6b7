// The settings file shared with other writers: another kelp running at the
// same time (this program run again as a process of its own) and a person
// editing the file by hand. Each kelp writes back only the settings it
// changed, under the file's lock, and of the recent files only the entries it
// opened; numbers are plain text, and a file in the store's older
// "@Variant(...)" form still reads.
#include "app/Settings.h"
#include "app/SettingsKeys.h"
#include "support/DecimalComma.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TestUserInterface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLockFile>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

const char* const s_otherKelpFolder = "KELP_OTHER_KELP_SETTINGS";
const char* const s_otherKelpKey = "KELP_OTHER_KELP_KEY";
const char* const s_otherKelpValues = "KELP_OTHER_KELP_VALUES";
const char* const s_otherKelpOpens = "KELP_OTHER_KELP_OPENS";
const char* const s_otherKelpHolds = "KELP_OTHER_KELP_HOLDS";
const char* const s_otherKelpStops = "KELP_OTHER_KELP_STOPS";

int* intGlobal(const QString& key)
{
    for (const SettingsKey& entry : settingsKeys()) {
        if (QLatin1String(entry.key) == key)
            return std::get<int*>(entry.global);
    }
    return nullptr;
}

// Waits, with the event loop running, until the settings file holds value
// for key: a change another kelp's hold on the lock kept in memory is
// written by kelp's retry. False when it does not come.
bool waitUntilStored(const QString& key, int value)
{
    const auto stored = [&] {
        int now = 0;
        readSettingsFile([&](QSettings& settings) { now = settings.value(key).toInt(); });
        return now == value;
    };
    QTimer tick;
    tick.start(50);
    const QDeadlineTimer guard(120000); // only against a hang
    while (!stored() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return stored();
}

// Every stored global and font as the test found it, put back at its end.
class KeptGlobals
{
public:
    KeptGlobals()
    {
        for (const SettingsKey& entry : settingsKeys())
            std::visit([this](auto* global) { m_restore.push_back([global, value = *global] { *global = value; }); },
                       entry.global);
        for (const SettingsFont& entry : settingsFonts())
            m_restore.push_back([font = entry.font, value = *entry.font] { *font = value; });
    }
    ~KeptGlobals()
    {
        for (const auto& restore : m_restore)
            restore();
    }

private:
    std::vector<std::function<void()>> m_restore;
};

class SettingsWriters : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_settings.isValid()); }

    QString filePath() const { return m_settings.settingsFile(); }
    void writeRawFile(const QByteArray& text) { ASSERT_TRUE(m_settings.write(text)); }
    QByteArray rawFile() const { return m_settings.read(); }
    // The text after "name=" in the group's section of the file as it is.
    QByteArray rawValue(const QString& key) const
    {
        const QByteArray group = '[' + key.section('/', 0, 0).toLatin1() + ']';
        const QByteArray name = key.section('/', 1).toLatin1() + '=';
        bool inGroup = false;
        for (const QByteArray& line : rawFile().split('\n')) {
            if (line.startsWith('['))
                inGroup = line == group;
            else if (inGroup && line.startsWith(name))
                return line.mid(name.size());
        }
        return QByteArray("<none>");
    }
    // The file's value of key as a fresh reading gives it.
    QVariant stored(const QString& key) const
    {
        QVariant value;
        EXPECT_TRUE(readSettingsFile([&](QSettings& settings) { value = settings.value(key); }));
        return value;
    }
    // A file holding every key, as a first start leaves it.
    void firstStart()
    {
        readSettings();
        writeSettings();
    }

    // Another kelp on the same file: started, it sets the int key to each of
    // the values in turn, writing the settings after each as the preferences
    // dialog does, and quits.
    std::unique_ptr<QProcess> startOtherKelp(const QString& key, const QStringList& values) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(s_otherKelpKey), key);
        environment.insert(QLatin1String(s_otherKelpValues), values.join(','));
        return startOtherKelp(environment);
    }
    // Another kelp that opens the files in turn, as the workspace records
    // them in the recent files, and quits.
    std::unique_ptr<QProcess> startOtherKelpOpening(const QStringList& files) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(s_otherKelpOpens), files.join(','));
        return startOtherKelp(environment);
    }
    // Another kelp that takes the settings file's lock, says "holding", and
    // keeps it until its standard input closes (a kelp stopped in the middle
    // of a write); with "takingOver", the lock QLockFile takes while it takes
    // over a dead holder's lock. Null when it did not say so.
    std::unique_ptr<QProcess> startOtherKelpHoldingTheLock(const QString& which = QStringLiteral("1")) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(s_otherKelpHolds), which);
        auto other = startOtherKelp(environment);
        QByteArray said;
        while (!said.contains("holding\n") && other->waitForReadyRead(180000))
            said += other->readAll();
        return said.contains("holding\n") ? std::move(other) : nullptr;
    }
    // Another kelp that stops in the middle of reading ("reading") or
    // changing ("changing") the settings file, or of taking over a dead
    // holder's lock ("takingOver"), with temporary as its system temporary
    // folder; null when it did not get there.
    std::unique_ptr<QProcess> startOtherKelpStopping(const QString& where, const QString& temporary) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(s_otherKelpStops), where);
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        auto other = startOtherKelp(environment);
        QByteArray said;
        while (!said.contains("stopped\n") && other->waitForReadyRead(180000))
            said += other->readAll();
        return said.contains("stopped\n") ? std::move(other) : nullptr;
    }
    std::unique_ptr<QProcess> startOtherKelp(QProcessEnvironment environment) const
    {
        auto other = std::make_unique<QProcess>();
        environment.insert(QLatin1String(s_otherKelpFolder), m_settings.path());
        // Leaks are this program's own run's concern.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        other->setProcessEnvironment(environment);
        other->setProcessChannelMode(QProcess::MergedChannels);
        other->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=SettingsOtherKelp.*")});
        return other;
    }
    static void waitForQuit(QProcess& other)
    {
        // Only against a hang.
        ASSERT_TRUE(other.waitForFinished(180000));
        const QByteArray output = other.readAll();
        ASSERT_EQ(other.exitStatus(), QProcess::NormalExit) << output.constData();
        ASSERT_EQ(other.exitCode(), 0) << output.constData();
        ASSERT_TRUE(output.contains("[       OK ] SettingsOtherKelp.Runs")) << output.constData();
    }

    SettingsFolder m_settings;
    KeptGlobals m_kept;
};

// What the other kelp of the tests below does, run as a process of its own.
TEST(SettingsOtherKelp, Runs)
{
    if (!qEnvironmentVariableIsSet(s_otherKelpFolder))
        GTEST_SKIP() << "another kelp for the tests of SettingsWriters";
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable(s_otherKelpFolder));
    // The lock of the file, or the one QLockFile takes while it takes over a
    // dead holder's lock.
    const QString lockFile = qEnvironmentVariable(s_otherKelpFolder) + QStringLiteral("/velomar/kelp.ini.lock");
    const QString takeOverLockFile = lockFile + QStringLiteral(".rmlock");
    if (qEnvironmentVariableIsSet(s_otherKelpHolds)) {
        QLockFile lock(qEnvironmentVariable(s_otherKelpHolds) == QLatin1String("takingOver") ? takeOverLockFile
                                                                                            : lockFile);
        ASSERT_TRUE(lock.lock());
        std::printf("holding\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return;
    }
    if (qEnvironmentVariableIsSet(s_otherKelpStops)) {
        const auto stopHere = [] {
            std::printf("stopped\n");
            std::fflush(stdout);
            for (;;)
                ::pause();
        };
        const auto stop = [&](QSettings&) { stopHere(); };
        const QString where = qEnvironmentVariable(s_otherKelpStops);
        if (where == QLatin1String("reading")) {
            readSettingsFile(stop);
        } else if (where == QLatin1String("takingOver")) {
            QLockFile lock(takeOverLockFile);
            ASSERT_TRUE(lock.lock());
            stopHere();
        } else {
            changeSettingsFile(stop);
        }
        return;
    }
    readSettings();
    if (qEnvironmentVariableIsSet(s_otherKelpOpens)) {
        for (const QString& file : qEnvironmentVariable(s_otherKelpOpens).split(','))
            rememberRecentFile(file);
        return;
    }
    int* global = intGlobal(qEnvironmentVariable(s_otherKelpKey));
    ASSERT_TRUE(global);
    for (const QString& value : qEnvironmentVariable(s_otherKelpValues).split(',')) {
        *global = value.toInt();
        writeSettings();
    }
    // Kelp runs on after its last change, and so does its retry.
    ASSERT_TRUE(waitUntilStored(qEnvironmentVariable(s_otherKelpKey), *global));
}

// Two kelps: one sets a preference while the other runs, and the other,
// quitting later, stores only its own panel state.
TEST_F(SettingsWriters, APreferenceAnotherKelpSetOutlivesThisOnesQuit)
{
    firstStart();
    ASSERT_EQ(g_maxSceneFileBackups, 10);

    auto other = startOtherKelp(QStringLiteral("files/maxscenefilebackups"), {QStringLiteral("42")});
    waitForQuit(*other);
    ASSERT_EQ(stored(QStringLiteral("files/maxscenefilebackups")).toInt(), 42);

    g_logDockWidgetVisible = !g_logDockWidgetVisible;
    writeSettings();

    EXPECT_EQ(stored(QStringLiteral("files/maxscenefilebackups")).toInt(), 42);
    EXPECT_EQ(stored(QStringLiteral("toolbars/logvisible")).toBool(), g_logDockWidgetVisible);
    // This kelp goes on with what it read.
    EXPECT_EQ(g_maxSceneFileBackups, 10);
    // The next start has both.
    g_maxSceneFileBackups = 3;
    const bool logVisible = g_logDockWidgetVisible;
    g_logDockWidgetVisible = !logVisible;
    readSettings();
    EXPECT_EQ(g_maxSceneFileBackups, 42);
    EXPECT_EQ(g_logDockWidgetVisible, logVisible);
}

// Another kelp holding the file's lock (stopped in the middle of a write)
// holds up no change for long: the values stay in memory, the person is told
// once, and the change is written at the next chance once the lock is free.
TEST_F(SettingsWriters, AKelpHoldingTheLockHoldsUpNoChange)
{
    firstStart();
    ASSERT_EQ(g_maxSceneFileBackups, 10);
    TestUserInterface ui;
    auto other = startOtherKelpHoldingTheLock();
    ASSERT_TRUE(other);

    g_maxSceneFileBackups = 7;
    writeSettings();
    g_preferencesDialogWidth = 611;
    writeSettings();
    EXPECT_EQ(g_maxSceneFileBackups, 7);
    EXPECT_EQ(stored(QStringLiteral("files/maxscenefilebackups")).toInt(), 10);
    ASSERT_EQ(ui.queuedBoxes.size(), 1u);
    EXPECT_TRUE(ui.queuedBoxes[0].text.contains(QStringLiteral("kelp.ini.lock")))
        << ui.queuedBoxes[0].text.toStdString();

    other->closeWriteChannel();
    waitForQuit(*other);
    // Written by the retry, with no change made meanwhile.
    EXPECT_TRUE(waitUntilStored(QStringLiteral("files/maxscenefilebackups"), 7));
    EXPECT_EQ(stored(QStringLiteral("preferencesdialog/width")).toInt(), 611);
    EXPECT_EQ(ui.queuedBoxes.size(), 1u);
}

// A kelp killed in the middle of reading or changing the settings leaves
// nothing in the system's temporary folder; the copy a change works on, in
// a folder beside the file, goes with the next change.
TEST_F(SettingsWriters, AKelpKilledWhileReadingOrChangingLeavesNoCopyBehind)
{
    firstStart();
    const QString folder = QFileInfo(filePath()).absolutePath();
    const auto entries = [](const QString& path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
    };
    const struct {
        const char* where;
        int backups;
    } cases[] = {{"reading", 5}, {"changing", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        auto other = startOtherKelpStopping(QLatin1String(c.where), temporary.path());
        ASSERT_TRUE(other);
        other->kill();
        ASSERT_TRUE(other->waitForFinished(180000)); // only against a hang
        EXPECT_EQ(entries(temporary.path()), QStringList());
        const QStringList left = entries(folder);
        if (QLatin1String(c.where) == QLatin1String("reading")) {
            EXPECT_EQ(left, QStringList{QStringLiteral("kelp.ini")});
        } else {
            ASSERT_EQ(left.size(), 3) << left.join(' ').toStdString();
            EXPECT_TRUE(left[0].startsWith(QLatin1String(".kelp.ini.kelp-temp-"))) << left[0].toStdString();
            EXPECT_EQ(left.mid(1), (QStringList{QStringLiteral("kelp.ini"), QStringLiteral("kelp.ini.lock")}));
        }

        g_maxSceneFileBackups = c.backups;
        writeSettings();
        EXPECT_EQ(stored(QStringLiteral("files/maxscenefilebackups")).toInt(), c.backups);
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("kelp.ini")});
    }
}

// QLockFile takes over the lock of a dead holder under the lock's ".rmlock",
// which a kelp killed right then leaves: the next change removes it. One a
// running kelp holds stays, however old it looks.
TEST_F(SettingsWriters, TheTakeOverLockOfAKilledKelpGoesWithTheNextChange)
{
    firstStart();
    const QString folder = QFileInfo(filePath()).absolutePath();
    const QString takeOverLock = filePath() + QStringLiteral(".lock.rmlock");
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    };
    {
        auto holder = startOtherKelpHoldingTheLock(QStringLiteral("takingOver"));
        ASSERT_TRUE(holder);
        // Older than QLockFile's stale time: only its holder's native lock keeps it.
        QFile file(takeOverLock);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
        g_maxSceneFileBackups = 4;
        writeSettings();
        EXPECT_EQ(stored(QStringLiteral("files/maxscenefilebackups")).toInt(), 4);
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("kelp.ini"), QStringLiteral("kelp.ini.lock.rmlock")}));
        holder->closeWriteChannel();
        waitForQuit(*holder);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("kelp.ini")});
    }

    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    auto killed = startOtherKelpStopping(QStringLiteral("takingOver"), temporary.path());
    ASSERT_TRUE(killed);
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(180000)); // only against a hang
    ASSERT_EQ(entries(), (QStringList{QStringLiteral("kelp.ini"), QStringLiteral("kelp.ini.lock.rmlock")}));
    // Reading leaves it; the next change removes it and writes.
    readSettings();
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("kelp.ini"), QStringLiteral("kelp.ini.lock.rmlock")}));
    g_maxSceneFileBackups = 6;
    writeSettings();
    EXPECT_EQ(stored(QStringLiteral("files/maxscenefilebackups")).toInt(), 6);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("kelp.ini")});
}

// Kelps writing at the same moment, each its own key over and over: every
// key ends at its writer's last value. A write held up by the others' turns
// waits in memory for kelp's retry, so each kelp runs on until its last
// value is in the file; none may have put back an older value of another's key.
TEST_F(SettingsWriters, KelpsWritingAtOnceKeepEachOthersKeys)
{
    firstStart();
    const QStringList keys = {
        QStringLiteral("files/maxscenefilebackups"), QStringLiteral("files/maxscriptlogfilebackups"),
        QStringLiteral("editing/imagerefreshinterval"), QStringLiteral("editing/objectrefreshinterval"),
    };
    QStringList values;
    for (int value = 1; value <= 25; ++value)
        values << QString::number(value);
    std::vector<std::unique_ptr<QProcess>> others;
    for (const QString& key : keys)
        others.push_back(startOtherKelp(key, values));
    // This kelp too, meanwhile.
    for (int width = 501; width <= 525; ++width) {
        g_preferencesDialogWidth = width;
        writeSettings();
    }
    EXPECT_TRUE(waitUntilStored(QStringLiteral("preferencesdialog/width"), 525));
    for (const auto& other : others)
        waitForQuit(*other);

    for (const QString& key : keys)
        EXPECT_EQ(stored(key).toInt(), 25) << key.toStdString();
    EXPECT_EQ(stored(QStringLiteral("preferencesdialog/width")).toInt(), 525);
    EXPECT_FALSE(QFile::exists(filePath() + QStringLiteral(".lock")));
}

QStringList recentFiles(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QStringLiteral("/scenes/%1.kelp").arg(QLatin1String(name));
    return list;
}

// Two kelps open files: each one's recent files are added to the list as
// stored, most recent first, and neither loses the other's.
TEST_F(SettingsWriters, TwoKelpsKeepEachOthersRecentFiles)
{
    firstStart();
    rememberRecentFile(recentFiles({"a"}).first());

    auto other = startOtherKelpOpening(recentFiles({"b", "c"}));
    waitForQuit(*other);
    EXPECT_EQ(stored(QStringLiteral("workspace/recentlyopenedfileslist")).toStringList(),
              recentFiles({"c", "b", "a"}));

    rememberRecentFile(recentFiles({"d"}).first());
    EXPECT_EQ(stored(QStringLiteral("workspace/recentlyopenedfileslist")).toStringList(),
              recentFiles({"d", "c", "b", "a"}));
    // The File menu shows the other kelp's files too.
    EXPECT_EQ(g_recentlyOpenedFilesList, recentFiles({"d", "c", "b", "a"}));

    // Opened again here while this kelp's list has it first already, a goes
    // before what the other kelp opened since.
    rememberRecentFile(recentFiles({"a"}).first());
    other = startOtherKelpOpening(recentFiles({"e"}));
    waitForQuit(*other);
    ASSERT_EQ(g_recentlyOpenedFilesList.first(), recentFiles({"a"}).first());
    rememberRecentFile(recentFiles({"a"}).first());
    EXPECT_EQ(stored(QStringLiteral("workspace/recentlyopenedfileslist")).toStringList(),
              recentFiles({"a", "e", "d", "c", "b"}));
}

// Kelps opening files at the same moment: every file is in the list, and the
// files of each kelp in the order it opened them, the latest first.
TEST_F(SettingsWriters, KelpsOpeningFilesAtOnceKeepEveryFile)
{
    firstStart();
    std::vector<QStringList> opened;
    std::vector<std::unique_ptr<QProcess>> others;
    for (int kelp = 0; kelp < 3; ++kelp) {
        QStringList files;
        for (int i = 0; i < 5; ++i)
            files << QStringLiteral("/kelp%1/%2.kelp").arg(kelp).arg(i);
        opened.push_back(files);
        others.push_back(startOtherKelpOpening(files));
    }
    QStringList ours;
    for (int i = 0; i < 5; ++i) {
        ours << QStringLiteral("/here/%1.kelp").arg(i);
        rememberRecentFile(ours.last());
    }
    opened.push_back(ours);
    for (const auto& other : others)
        waitForQuit(*other);

    const QStringList list = stored(QStringLiteral("workspace/recentlyopenedfileslist")).toStringList();
    EXPECT_EQ(list.size(), 20);
    for (const QStringList& files : opened) {
        int previous = list.size();
        for (const QString& file : files) {
            const int at = list.indexOf(file);
            EXPECT_GE(at, 0) << file.toStdString();
            EXPECT_LT(at, previous) << file.toStdString();
            previous = at;
        }
    }
}

// A person editing the file while kelp runs: a changed value and a removed
// key stay as the person left them through kelp's later writes.
TEST_F(SettingsWriters, AHandEditWhileRunningIsKept)
{
    firstStart();
    QByteArray text = rawFile();
    ASSERT_TRUE(text.contains("maxscenefilebackups=10\n"));
    text.replace("maxscenefilebackups=10\n", "maxscenefilebackups=7\n");
    ASSERT_TRUE(text.contains("showdebugmessages=false\n"));
    text.replace("showdebugmessages=false\n", "");
    writeRawFile(text);

    g_maxScriptLogFileBackups = 12;
    writeSettings();
    g_scriptSplitterFeedbackHeight = 200;
    writeSettings();

    EXPECT_EQ(rawValue(QStringLiteral("files/maxscenefilebackups")), "7");
    EXPECT_EQ(rawValue(QStringLiteral("devstuff/showdebugmessages")), "<none>");
    EXPECT_EQ(rawValue(QStringLiteral("files/maxscriptlogfilebackups")), "12");
    EXPECT_EQ(rawValue(QStringLiteral("scriptpanel/scriptsplitterfeedbackheight")), "200");
}

// What the person chose last in this kelp is stored, even when it is the
// value this kelp read at start and another writer stored another since.
TEST_F(SettingsWriters, AValueSetBackToWhatWasReadIsWritten)
{
    writeRawFile("[files]\nmaxscenefilebackups=5\n");
    readSettings();
    writeSettings();
    writeRawFile(rawFile().replace("maxscenefilebackups=5\n", "maxscenefilebackups=7\n"));

    g_maxSceneFileBackups = 6;
    writeSettings();
    EXPECT_EQ(rawValue(QStringLiteral("files/maxscenefilebackups")), "6");
    g_maxSceneFileBackups = 5;
    writeSettings();
    EXPECT_EQ(rawValue(QStringLiteral("files/maxscenefilebackups")), "5");
}

// Nothing changed, nothing written: the file stays byte for byte, whoever
// wrote it last.
TEST_F(SettingsWriters, AWriteWithoutChangesLeavesTheFileAlone)
{
    firstStart();
    writeRawFile(rawFile() + "[other]\nkept=by hand\n");
    const QByteArray before = rawFile();
    writeSettings();
    EXPECT_EQ(rawFile(), before);
}

// Numbers are plain text, written as the shortest text that reads back as the
// same value; colours keep the store's encoding, which holds their alpha.
TEST_F(SettingsWriters, NumbersAreWrittenAsPlainText)
{
    firstStart();
    const struct {
        const char* key;
        float* global;
        float value;
        const char* text;
    } floats[] = {
        {"display/polygoninternaledgealpha", &g_polygonInternalEdgeAlpha, 0.1f, "0.1"},
        {"display/defaultimagealpha", &g_defaultImageAlpha, 0.75f, "0.75"},
        {"display/tooltipdelaytime", &g_tooltipDelayTimeMs, 750.5f, "750.5"},
        {"player/mousejointforce", &g_mouseJointForce, 10000.0f, "10000"},
        {"manipulation/translatestepsize", &g_translateStepSize, 0.001f, "0.001"},
        {"manipulation/rotatestepsize", &g_rotateStepSize, 33.3f, "33.3"},
    };
    for (const auto& row : floats)
        *row.global = row.value;
    g_maxSceneFileBackups = 17;
    writeSettings();

    for (const auto& row : floats) {
        EXPECT_EQ(rawValue(QLatin1String(row.key)), row.text) << row.key;
        *row.global = 0;
    }
    EXPECT_EQ(rawValue(QStringLiteral("files/maxscenefilebackups")), "17");
    EXPECT_EQ(rawValue(QStringLiteral("colors/refgrid1unit")), "#4000ff00");
    readSettings();
    for (const auto& row : floats)
        EXPECT_EQ(*row.global, row.value) << row.key;
    EXPECT_EQ(g_refGrid1UnitColor, QColor(0, 255, 0, 64));
}

// Under a language with a decimal comma the file is the same, byte for byte,
// and reads back to the same values.
TEST_F(SettingsWriters, TheFileIsTheSameUnderADecimalComma)
{
    const auto written = [this] {
        QFile::remove(filePath());
        firstStart();
        g_translateStepSize = 0.5f;
        g_snapGridCellSize = 0.25f;
        g_rotateStepSize = 2.5f;
        g_defaultImageAlpha = 0.0000125f;
        g_mouseJointForce = 2500.5f;
        writeSettings();
        return rawFile();
    };
    const QByteArray plain = written();
    ASSERT_EQ(rawValue(QStringLiteral("manipulation/translatestepsize")), "0.5");
    DecimalComma comma;
    SKIP_WITHOUT_DECIMAL_COMMA(comma);
    EXPECT_EQ(plain.toStdString(), written().toStdString());
    g_translateStepSize = g_snapGridCellSize = g_rotateStepSize = g_defaultImageAlpha = g_mouseJointForce = 0;
    readSettings();
    EXPECT_EQ(0.5f, g_translateStepSize);
    EXPECT_EQ(0.25f, g_snapGridCellSize);
    EXPECT_EQ(2.5f, g_rotateStepSize);
    EXPECT_EQ(0.0000125f, g_defaultImageAlpha);
    EXPECT_EQ(2500.5f, g_mouseJointForce);
}

// A file an earlier kelp wrote, numbers in the store's encoded form, still
// reads; its keys keep that form until they are changed.
TEST_F(SettingsWriters, AFileOfTheOldFormStillReads)
{
    // 1.0 as the store encoded a float, written out by hand.
    writeRawFile("[display]\ndefaultimagealpha=@Variant(\\0\\0\\0\\x87?\\x80\\0\\0)\n");
    {
        QSettings old(filePath(), QSettings::IniFormat);
        old.setValue(QStringLiteral("display/tooltipdelaytime"), QVariant::fromValue(750.5f));
        old.setValue(QStringLiteral("player/mousejointforce"), QVariant::fromValue(2500.0f));
        old.setValue(QStringLiteral("files/maxscenefilebackups"), 4);
        old.setValue(QStringLiteral("colors/staticbody"), QColor(1, 2, 3, 4));
    }
    ASSERT_TRUE(rawValue(QStringLiteral("colors/staticbody")).contains("@Variant("));
    // Quoted where the encoded bytes hold a character of the file's syntax.
    ASSERT_TRUE(rawValue(QStringLiteral("display/tooltipdelaytime")).contains("@Variant("));
    const QByteArray oldForce = rawValue(QStringLiteral("player/mousejointforce"));
    ASSERT_TRUE(oldForce.contains("@Variant("));

    LogCapture log(LL_WARNING);
    readSettings();
    EXPECT_EQ(log.text(), QString());
    EXPECT_EQ(g_defaultImageAlpha, 1.0f);
    EXPECT_EQ(g_tooltipDelayTimeMs, 750.5f);
    EXPECT_EQ(g_mouseJointForce, 2500.0f);
    EXPECT_EQ(g_maxSceneFileBackups, 4);
    EXPECT_EQ(g_staticBodyColor, QColor(1, 2, 3, 4));

    writeSettings();
    g_tooltipDelayTimeMs = 800;
    writeSettings();
    EXPECT_EQ(rawValue(QStringLiteral("display/tooltipdelaytime")), "800");
    EXPECT_EQ(rawValue(QStringLiteral("player/mousejointforce")), oldForce);
    EXPECT_EQ(rawValue(QStringLiteral("files/maxscenefilebackups")), "4");
}

} // namespace
