#include "scripttools/SystemHookProcess.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "document/afterExportCommand.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <signal.h>

namespace {

// Runs the command template in folder and waits until its process is gone;
// false when it outlived the wait.
bool runToEnd(const QString& command, const SystemCommandMacros& macros, const QString& folder)
{
    QObject owner;
    QPointer<SystemHookProcess> process =
        SystemHookProcess::run(&owner, QStringLiteral("after export"), command, resolveSystemCommand(command, macros), folder);
    if (!process)
        return true;
    // The bound only keeps a program that never ends from hanging the test.
    return QTest::qWaitFor([&] { return process.isNull(); }, 60000);
}

QStringList linesAt(const LogCapture& log, const char* label)
{
    QStringList found;
    for (const QString& line : log.lines()) {
        if (line.startsWith(QLatin1String(label)))
            found << line.mid(int(strlen(label)));
    }
    return found;
}

class SystemHookProcessTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QTemporaryDir m_dir;
    SystemCommandMacros m_macros;
};

} // namespace

// One line of output is one level-8 entry without its line feed; start and
// end are SYSTEM lines naming the command.
TEST_F(SystemHookProcessTest, OutputIsOneEntry)
{
    LogCapture log(LL_SYSTEM2);
    ASSERT_TRUE(runToEnd(QStringLiteral("echo hello"), m_macros, m_dir.path()));
    EXPECT_EQ(linesAt(log, "[  SYSTEM ]: "), QStringList{"hello"}) << log.text().toStdString();
    LogCapture all(LL_SYSTEM);
    ASSERT_TRUE(runToEnd(QStringLiteral("echo hello"), m_macros, m_dir.path()));
    EXPECT_EQ(linesAt(all, "[  SYSTEM ]: "), (QStringList{"Started system command [after export]: echo hello", "hello",
                                                         "Completed system command [after export]: echo hello"}));
}

// A program that is not there: the error line, no completion, and the
// process is gone.
TEST_F(SystemHookProcessTest, AMissingProgramIsAnError)
{
    LogCapture log(LL_SYSTEM);
    ASSERT_TRUE(runToEnd(QStringLiteral("/no/such/program arg"), m_macros, m_dir.path()));
    EXPECT_TRUE(log.has("[* ERROR  ]: Error executing system command [after export]: /no/such/program arg"));
    EXPECT_FALSE(log.has("Completed system command"));
}

// A crash: the error line, then the completion line; the process is
// deleted once, after it finished.
TEST_F(SystemHookProcessTest, ACrashIsReportedThenCompleted)
{
    LogCapture log(LL_SYSTEM);
    ASSERT_TRUE(runToEnd(QStringLiteral("sh -c \"kill -SEGV $$\""), m_macros, m_dir.path()));
    const QString text = log.text();
    const int error = text.indexOf(QStringLiteral("Error executing system command"));
    const int done = text.indexOf(QStringLiteral("Completed system command"));
    EXPECT_GE(error, 0) << text.toStdString();
    EXPECT_GT(done, error) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Completed system command")), 1);
}

// A command reading its standard input ends: nothing is written to it and
// it is closed.
TEST_F(SystemHookProcessTest, StandardInputIsClosed)
{
    LogCapture log(LL_SYSTEM);
    ASSERT_TRUE(runToEnd(QStringLiteral("cat"), m_macros, m_dir.path()));
    EXPECT_TRUE(log.has("Completed system command [after export]: cat"));
}

// A path with blanks stays one argument; printf shows one bracket pair.
TEST_F(SystemHookProcessTest, AValueWithBlanksIsOneArgument)
{
    m_macros.exportFile = m_dir.filePath(QStringLiteral("my  export file.json"));
    LogCapture log(LL_SYSTEM2);
    ASSERT_TRUE(runToEnd(QStringLiteral("printf [%s] %{EXPORTFILE}"), m_macros, m_dir.path()));
    EXPECT_EQ(linesAt(log, "[  SYSTEM ]: "), QStringList{QStringLiteral("[%1]").arg(m_macros.exportFile)});
}

// Command text and arguments reach the log as data, never as a format.
TEST_F(SystemHookProcessTest, FormatCharactersAreLoggedVerbatim)
{
    ScopedValue<bool> debug(g_showDebugMessages, true);
    LogCapture log(LL_DEBUG);
    ASSERT_TRUE(runToEnd(QStringLiteral("echo %s%n"), m_macros, m_dir.path()));
    EXPECT_TRUE(log.has("Started system command [after export]: echo %s%n")) << log.text().toStdString();
    EXPECT_TRUE(log.has("[  DEBUG  ]: %s%n"));
}

// The working folder is the one given.
TEST_F(SystemHookProcessTest, RunsInTheWorkingFolder)
{
    ASSERT_TRUE(runToEnd(QStringLiteral("touch made"), m_macros, m_dir.path()));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("made"))));
}

// Nothing to run: a warning, no process.
TEST_F(SystemHookProcessTest, AnEmptyCommandIsIgnored)
{
    LogCapture log(LL_WARNING);
    QObject owner;
    EXPECT_EQ(SystemHookProcess::run(&owner, QStringLiteral("after export"), QStringLiteral("\"\""), {}, m_dir.path()),
              nullptr);
    EXPECT_TRUE(log.has("Ignoring system hook for [after export]: command is empty"));
}

// Its owner going first ends a program still running, without reporting
// into the half-destroyed process: the program is gone with its owner, and
// never got to its last step (an owner that waited for it would take half
// a minute and then find the step done).
TEST_F(SystemHookProcessTest, TheOwnerEndsARunningProgram)
{
    const QString done = m_dir.filePath(QStringLiteral("done"));
    qint64 pid = 0;
    {
        QObject owner;
        SystemHookProcess* process =
            SystemHookProcess::run(&owner, QStringLiteral("after export"), QStringLiteral("sleep 30; touch done"),
                                   {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("sleep 30; touch done")},
                                   m_dir.path());
        ASSERT_NE(process, nullptr);
        ASSERT_TRUE(process->waitForStarted());
        pid = process->processId();
    }
    EXPECT_EQ(-1, ::kill(pid_t(pid), 0));
    EXPECT_EQ(ESRCH, errno);
    EXPECT_FALSE(QFile::exists(done));
}
