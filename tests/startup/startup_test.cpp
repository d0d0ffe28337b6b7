/*
 * Checks how the program starts, runs and stops: the exception trap around the main loop, the
 * start and shutdown of the subsystems, the library paths, the scripting engine version and the
 * choice between command-line and window mode. The tests built on the fixture call the startup
 * functions in this process and judge them by the log file, the global pointers and the window's
 * widgets. Those globals, the log target and the current directory are shared by the whole
 * process, so the fixture sets them before a test and resets them after it. The trap test with a
 * real exit and the last test use child processes instead, and read the files these leave behind.
 */
#include "childHangBound.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/exceptionTrace.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"
#include "scripttools/ScriptHooksManager.h"
#include "scripttools/ScriptLibrary.h"
#include "startup/startup.h"
#include "support/testPaths.h"

#include <angelscript.h>
#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <cstdlib>
#include <stdexcept>

namespace {

// Creates the parent folders as needed and replaces an existing file. A relative path lands in the
// fixture's temporary folder, because that is the current directory. A failed open ends only this
// helper, not the test that called it. The content is flushed when the file object goes out of
// scope.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A file that cannot be opened reads as an empty string, so a caller may poll for a log that does
// not exist yet.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Gives bare file names without the folder. Callers must prepend the folder, or have it as the
// current directory, before they open or remove one.
QStringList traceFilesIn(const QString& dir)
{
    return QDir(dir).entryList(QStringList() << QStringLiteral("kelp-exception-trace-*.log"));
}

// Runs each test in a fresh working directory with its own log file, so trace
// files and config folders of one test never meet another's.
class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // The log name is relative, so the directory change has to come first; log() looks for the
        // file in the temporary folder.
        g_log.setFile("startup.log", false);
        g_log.m_minLevel = LL_DEBUG;
        g_showDebugMessages = true;
    }
    void TearDown() override
    {
        // This also runs after a test that has already called shutDownSubsystems itself, so a
        // second call in a row must stay harmless.
        shutDownSubsystems();
        g_mainWindow = nullptr;
        g_showDebugMessages = false;
        g_openMostRecentFileAfterStartup = false;
        g_lastSessionOpenedFilesList.clear();
        g_log.setFile("", true);
        // Leaves the temporary folder before the fixture's destruction removes it; otherwise the
        // next test would begin in a directory that is gone.
        QDir::setCurrent(m_oldCurrent);
    }
    QString log() const { return readFile(m_dir.filePath(QStringLiteral("startup.log"))); }

    QTemporaryDir m_dir;
    QString m_oldCurrent;
};

// Runs the trapped loop below `depth` extra frames, so the trace must be cut.
int throwThroughDeepStack(int depth)
{
    // A depth of 40 gives 41 nested calls (40 down to 0), and the innermost one runs the loop. The
    // exit code is handed back unchanged through all of them.
    if (depth > 0) {
        const int code = throwThroughDeepStack(depth - 1);
        return code;
    }
    // The explicit return type is needed: a body that only throws would be deduced as void and
    // would not fit a callable that returns int. The same holds for the throwing loops in
    // MainLoopOutcomes.
    return runMainLoop([]() -> int { throw std::runtime_error("disk on fire"); });
}

} // namespace

TEST(ExceptionTrace, FileNameIsTwoDigitLocalDateAndTime)
{
    // The cases pin the zero padding and the two-digit year: 5 January 2021 at 09:08:07 becomes
    // 210105-090807, and the year 2000 becomes 00.
    const struct {
        QDateTime when;
        const char* name;
    } cases[] = {
        { QDateTime(QDate(2021, 1, 5), QTime(9, 8, 7)), "kelp-exception-trace-210105-090807.log" },
        { QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), "kelp-exception-trace-991231-235959.log" },
        { QDateTime(QDate(2000, 10, 1), QTime(0, 0, 0)), "kelp-exception-trace-001001-000000.log" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(exceptionTraceFileName(c.when), QString::fromLatin1(c.name));
}

// A child process whose event loop throws: it must leave a trace and fail.
TEST(MainTrap, ProcessEndedByAnExceptionWritesTraceAndExitsNonZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child re-runs this body up to the statement, so the folder must be
    // the same one in both processes.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("main-trap-child"));
    // Only the parent clears the folder. Traces left by an earlier run would break the count of
    // exactly one below.
    if (!testing::internal::InDeathTestChild()) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    // The block runs in the child alone, so its directory change and log target do not reach the
    // parent. The code returned by the trap becomes the child's exit status, which the parent
    // expects to be 1.
    EXPECT_EXIT(
        {
            QDir::setCurrent(dir);
            g_log.setFile("child.log", false);
            const int code = throwThroughDeepStack(40);
            shutDownSubsystems();
            std::exit(code);
        },
        testing::ExitedWithCode(1), "");

    const QString log = readFile(dir + QStringLiteral("/child.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("[* FATAL  ]: Exiting due to exception - disk on fire.\n"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("goodbye")));
    const QStringList traces = traceFilesIn(dir);
    // Must stop the test on failure, since the lines below index the first entry.
    ASSERT_EQ(traces.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[* ERROR  ]: Stack trace written to %1.").arg(traces[0])));

    const QString trace = readFile(dir + QLatin1Char('/') + traces[0]);
    const QString header = QStringLiteral("Exiting due to exception - disk on fire.\n\n");
    ASSERT_TRUE(trace.startsWith(header)) << trace.toStdString();
    // Behind the header each non-empty line counts as one frame. Equality with the limit holds
    // only while the child's stack is deeper than k_maxTraceFrames, so raising that limit may call
    // for a recursion deeper than 40.
    EXPECT_EQ(trace.mid(header.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), k_maxTraceFrames);
    QDir(dir).removeRecursively();
}

TEST_F(StartupTest, MainLoopOutcomes)
{
    const struct {
        const char* name;
        std::function<int()> loop;
        int exitCode;
        const char* logLine;
        int traceFiles;
    } cases[] = {
        { "returns", [] { return 3; }, 3, "[  INFO   ]: Exiting KELP - goodbye!\n", 0 },
        { "std exception", []() -> int { throw std::logic_error("bad state"); }, 1,
          "[* FATAL  ]: Exiting due to exception - bad state.\n", 1 },
        { "other exception", []() -> int { throw 7; }, 1, "[* FATAL  ]: Exiting due to exception.\n", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's trace so that the count belongs to this case. The bare names
        // resolve because the fixture made this folder the current directory.
        for (const QString& name : traceFilesIn(m_dir.path()))
            QFile::remove(name);
        MainWindow window;
        g_mainWindow = &window;
        EXPECT_EQ(runMainLoop(c.loop), c.exitCode);
        // The log is not emptied between cases, so the expected lines must differ from one
        // another. "exception.\n" of the last case does not match the earlier "exception - bad
        // state.\n".
        EXPECT_TRUE(log().contains(QString::fromLatin1(c.logLine))) << log().toStdString();
        EXPECT_EQ(traceFilesIn(m_dir.path()).size(), c.traceFiles);
        // Only a loop that returned clears the window; the trap leaves it to its destructor.
        EXPECT_EQ(g_mainWindow == nullptr, c.exitCode == 3);
    }
}

TEST_F(StartupTest, SubsystemsStartInOrderAndShutDownClean)
{
    // The library should pick up b.ks and sub/a.KS, whatever the case of the extension, and leave
    // notes.txt out, which gives the two entries checked below.
    writeFile(QStringLiteral("config/scriptLibrary/b.ks"), "// Name: b\n");
    writeFile(QStringLiteral("config/scriptLibrary/sub/a.KS"), "\n");
    writeFile(QStringLiteral("config/scriptLibrary/notes.txt"), "\n");
    writeFile(QStringLiteral("config/actionMenu/tools/layout.json"), "{}");
    writeFile(QStringLiteral("config/actionMenu/old-/layout.json"), "{}");
    QDir().mkpath(QStringLiteral("config/actionMenu/empty"));
    writeFile(QStringLiteral("hooks/one.ks"), "\n");
    // Mixes a leading comment line, a hook script that does not exist, a numeric trigger and an
    // entry that is no object. The KEY_1 event must still load with both of its scripts.
    writeFile(QStringLiteral("config/scripthooks.json"),
              "// hooks\n{ \"events\": [ { \"trigger\": \"KEY_1\", \"scripts\": [\"hooks/one.ks\", \"hooks/gone.ks\"] },"
              " { \"trigger\": 5 }, \"junk\" ] }");
    // Has to be set before startSubsystems, which acts on it. Neither of the two listed documents
    // is ever created, hence the error about 2 files.
    g_openMostRecentFileAfterStartup = true;
    g_lastSessionOpenedFilesList = QStringList() << QStringLiteral("a.kelp") << QStringLiteral("b.kelp");

    MainWindow window;
    g_mainWindow = &window;
    // The files of the last session are opened: the missing ones are told in one box.
    QTimer dismisser;
    // A modal box runs its own event loop and holds up startSubsystems until it is closed. The
    // timer fires inside that loop every 20 ms and accepts the visible box; without it the test
    // would hang.
    QObject::connect(&dismisser, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->accept();
        }
    });
    dismisser.start(20);
    startSubsystems(window);
    dismisser.stop();

    const QString text = log();
    const QStringList inOrder = {
        QStringLiteral("Started K.E.L.P %1.%2.%3 - hello!").arg(g_kelpVersion.major).arg(g_kelpVersion.minor).arg(g_kelpVersion.revision),
        QStringLiteral("Using Box2D %1.%2.%3").arg(b2_version.major).arg(b2_version.minor).arg(b2_version.revision),
        QStringLiteral("Using Angelscript " ANGELSCRIPT_VERSION_STRING),
        QStringLiteral("Supported image formats: "),
        QStringLiteral("Initializing global script functions"),
        QStringLiteral("Loading action menu: tools"),
        QStringLiteral("Found script file in library: "),
        QStringLiteral("Loading script hooks setup"),
        QStringLiteral("Opening most recent documents"),
        QStringLiteral("[* ERROR  ]: 2 files do not exist:\na.kelp\nb.kelp\n"),
    };
    int at = 0;
    for (const QString& line : inOrder) {
        const int found = text.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing in order: " << line.toStdString() << "\n" << text.toStdString();
        // A missing line yields -1, and the maximum then keeps the old position, so one absent
        // line does not upset the search for those after it. A hit at 120 makes the next search
        // start at 120.
        at = std::max(at, found);
    }
    EXPECT_FALSE(text.contains(QStringLiteral("2.31.2")));
    EXPECT_FALSE(text.contains(QStringLiteral("Using Box2D 2.3.0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ignoring action menu: old-")));
    EXPECT_TRUE(text.contains(QStringLiteral("[  WARNING]: Could not find file 'config/actionMenu/empty/layout.json'")));
    EXPECT_TRUE(text.contains(QStringLiteral("[* ERROR  ]: Could not find script file 'hooks/gone.ks' for hook event KEY_1")));

    // "Ready" came before the last session's files, whose opening says more.
    EXPECT_EQ(window.customMenuLayoutFiles(), QStringList() << QStringLiteral("config/actionMenu/tools/layout.json"));
    ASSERT_NE(g_scriptLibrary, nullptr);
    ASSERT_EQ(g_scriptLibrary->getEntryCount(), 2);
    // The file at the top level comes before the one in the subfolder, although a.KS sorts before
    // b.ks by name.
    EXPECT_EQ(g_scriptLibrary->getEntry(0)->file(), m_dir.filePath(QStringLiteral("config/scriptLibrary/b.ks")));
    EXPECT_EQ(g_scriptLibrary->getEntry(1)->file(), m_dir.filePath(QStringLiteral("config/scriptLibrary/sub/a.KS")));
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("libraryScriptNameComboBox"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Scratch-pad"));
    // Item 0 is the scratch-pad, so library entry i appears at item i + 1; entry 1 is therefore
    // item 2.
    EXPECT_EQ(combo->itemText(2), QStringLiteral("a.KS"));
    ASSERT_NE(g_scriptHooksManager, nullptr);
    const ScriptEventTreeNode* key1 = g_scriptHooksManager->getEventNode(KEY_1);
    ASSERT_NE(key1, nullptr);
    ASSERT_EQ(key1->childCount(), 2);
    EXPECT_EQ(key1->child(0)->scriptfile(), QStringLiteral("hooks/one.ks"));
    // Kept for the next save, passed over by the runs.
    EXPECT_TRUE(key1->child(1)->isMissing());
    EXPECT_NE(g_textAreaMutex, nullptr);
    EXPECT_NE(g_currentScriptContextDocumentMutex, nullptr);

    // The add-ons' names reached the highlighter's patterns.
    EXPECT_TRUE(EditorDocument::s_objectTypeNamesRegExp.contains(QStringLiteral("\\bstring\\b")));
    EXPECT_TRUE(EditorDocument::s_objectTypeNamesRegExp.contains(QStringLiteral("\\barray\\b")));
    EXPECT_TRUE(EditorDocument::s_globalFunctionNamesRegExp.contains(QStringLiteral("\\bsqrt\\b")));
    EXPECT_TRUE(EditorDocument::s_objectFunctionNamesRegExp.contains(QStringLiteral("\\blength\\b")));

    shutDownSubsystems();
    EXPECT_EQ(g_textAreaMutex, nullptr);
    EXPECT_EQ(g_currentScriptContextDocumentMutex, nullptr);
    EXPECT_EQ(g_scriptHooksManager, nullptr);
    EXPECT_EQ(g_scriptLibrary, nullptr);
    // The window still exists after the trap; logging then must not touch a freed mutex.
    g_log.log(LL_INFO, QStringLiteral("after shutdown"));
    EXPECT_TRUE(window.logTextBrowser()->toPlainText().contains(QStringLiteral("after shutdown")));
}

TEST_F(StartupTest, NothingToReopenLogsNothing)
{
    writeFile(QStringLiteral("config/scripthooks.json"), "{ not json");
    g_openMostRecentFileAfterStartup = true;
    MainWindow window;
    g_mainWindow = &window;
    startSubsystems(window);
    EXPECT_FALSE(log().contains(QStringLiteral("Opening most recent documents")));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Ready"));
    EXPECT_TRUE(log().contains(QStringLiteral("[* ERROR  ]: Failed to parse JSON from file 'config/scripthooks.json'")));
    // A hooks file that fails to parse must not stop the startup: the manager exists all the same,
    // just without a runnable script for this key.
    EXPECT_FALSE(g_scriptHooksManager->hasRunnableScript(KEY_1));
}

TEST_F(StartupTest, WithoutLibFolderTheExecutableFolderComesFirstAndPluginsStayFound)
{
    // The library paths belong to the whole process, so they are kept here and put back at the end
    // for the tests that follow.
    const QStringList saved = QCoreApplication::libraryPaths();
    const QString appDir = QCoreApplication::applicationDirPath();
    // A precondition: with a lib folder beside the test executable, the case named by this test
    // would not be the one exercised.
    ASSERT_FALSE(QFileInfo::exists(appDir + QStringLiteral("/lib")));
    setupLibraryPaths();
    const QStringList paths = QCoreApplication::libraryPaths();
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.first(), QDir(appDir).absolutePath());
    for (const QString& path : saved)
        EXPECT_TRUE(paths.contains(path)) << path.toStdString();
    // A set drops repeats, so equal sizes prove that no path was added twice; three paths with one
    // repeated would give a set of two.
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size());
    EXPECT_TRUE(log().contains(QStringLiteral("Amended library path: %1").arg(QDir(appDir).absolutePath())));
    QCoreApplication::setLibraryPaths(saved);
}

TEST(ScriptEngine, LibraryVersionGivesAnEngineTheRegistrationAccepts)
{
    using namespace AngelScript;
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    ASSERT_NE(engine, nullptr);
    EditorDocument::setupScripting(engine);
    EXPECT_NE(engine->GetGlobalFunctionCount(), 0u);
    engine->ShutDownAndRelease();
    // The version the old design asked for is refused by this library.
    EXPECT_EQ(asCreateScriptEngine(23102), nullptr);
}

// The real program: which arguments select the command-line mode.
TEST(KelpProcess, ToolkitOptionsDoNotSelectTheCommandLineMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config-home")));

    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.setProcessEnvironment(env);
    // The platform option and its value belong to Qt, which leaves scene.kelp as the argument that
    // selects the command-line mode. It does not count as an input file there, so the run ends
    // with code 1.
    cli.start(kelpBinary(), QStringList() << QStringLiteral("-platform") << QStringLiteral("offscreen")
                                                         << QStringLiteral("scene.kelp"));
    // The bounds here only keep a program that never ends, or never starts,
    // from hanging the test.
    ASSERT_TRUE(cli.waitForFinished(s_childHangMs));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("kelp.log"))).contains(QStringLiteral("No input file given.")));

    // Without this the polling below could read the first run's log instead of the second's.
    QFile::remove(dir.filePath(QStringLiteral("kelp.log")));
    QProcess gui;
    gui.setWorkingDirectory(dir.path());
    gui.setProcessEnvironment(env);
    gui.start(kelpBinary(), QStringList() << QStringLiteral("-style") << QStringLiteral("fusion"));
    ASSERT_TRUE(gui.waitForStarted());
    bool started = false;
    // Allows up to 1200 waits of 100 ms, about two minutes. waitForFinished serves as the pause
    // and also updates the process state, so the loop ends early if the program exits.
    for (int i = 0; i < 1200 && !started && gui.state() == QProcess::Running; ++i) {
        gui.waitForFinished(100);
        started = readFile(dir.filePath(QStringLiteral("kelp.log"))).contains(QStringLiteral("Started K.E.L.P"));
    }
    EXPECT_TRUE(started) << readFile(dir.filePath(QStringLiteral("kelp.log"))).toStdString();
    // Command-line mode would have ended by itself; a process still running after its start
    // message is in window mode.
    EXPECT_EQ(gui.state(), QProcess::Running);
    gui.terminate();
    gui.waitForFinished(10000);
}
