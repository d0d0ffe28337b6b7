// Runs of messages of one kind: the first few pass, the rest become one line.
#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <thread>

namespace {

const LogKind s_refused{"... and %L1 more refused"};
const LogKind s_missing{"... and %L1 more missing"};

// What reached a sink (the window's panels), each line with its level.
class RecordingSink : public LogSink
{
public:
    void logMessage(int level, const std::string&, const char* text, _logOutputArea) override
    {
        lines << QStringLiteral("%1 %2").arg(level).arg(QString::fromUtf8(text));
    }
    QStringList lines;
};

// A log of its own writing to a file, with a sink, at the interactive
// defaults (debug messages off, minimum level INFO).
class LogRepeatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedDebug = g_showDebugMessages;
        m_savedNi = g_nonInteractive;
        g_showDebugMessages = false;
        g_nonInteractive = false;
        m_log.setFile(QFile::encodeName(m_dir.filePath("test.log")).toStdString(), true);
        m_log.addSink(&m_sink);
    }
    void TearDown() override
    {
        m_log.removeSink(&m_sink);
        g_showDebugMessages = m_savedDebug;
        g_nonInteractive = m_savedNi;
    }
    // The file's lines without their time stamps.
    QStringList fileLines() const
    {
        QFile file(m_dir.filePath("test.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.mid(9);
        return lines;
    }
    void logMany(int count, int level, const LogKind& kind, const char* what)
    {
        for (int i = 0; i < count; i++)
            m_log.log(level, QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(i), kind);
    }

    QTemporaryDir m_dir;
    Log m_log;
    RecordingSink m_sink;
    bool m_savedDebug = false, m_savedNi = false;
};

// The first ten of a run pass, then one line at the highest level held back
// counts the rest, in the file and in the panels alike.
TEST_F(LogRepeatsTest, ARunShowsTheFirstFewAndCountsTheRest)
{
    {
        LogRepeats run(s_refused);
        logMany(g_logRepeatsShown, LL_WARNING, s_refused, "refused");
        logMany(14, LL_WARNING, s_refused, "later");
        m_log.log(LL_ERROR, QStringLiteral("the worst"), s_refused);
        logMany(1000, LL_WARNING, s_refused, "last");
    }
    const QStringList lines = fileLines();
    ASSERT_EQ(g_logRepeatsShown + 1, lines.size()) << lines.join('\n').toStdString();
    for (int i = 0; i < g_logRepeatsShown; i++)
        EXPECT_EQ(QStringLiteral("[  WARNING]: refused %1").arg(i), lines[i]);
    // The count in the locale's digits ("1,015" in English).
    const QString summary = QStringLiteral("... and %L1 more refused").arg(1015);
    EXPECT_EQ(QStringLiteral("[* ERROR  ]: ") + summary, lines.last());
    ASSERT_EQ(g_logRepeatsShown + 1, m_sink.lines.size());
    EXPECT_EQ(QStringLiteral("64 ") + summary, m_sink.lines.last());

    // Past its end the kind is not summarised any more.
    logMany(12, LL_WARNING, s_refused, "after");
    EXPECT_EQ(g_logRepeatsShown + 1 + 12, fileLines().size());
}

// A run no longer than the few shown ends without a line of its own, and
// messages the level filters drop are not counted.
TEST_F(LogRepeatsTest, ShortRunsAndDroppedMessagesLeaveNoSummary)
{
    {
        LogRepeats run(s_refused);
        logMany(g_logRepeatsShown, LL_ERROR, s_refused, "refused");
        logMany(50, LL_DEBUG, s_refused, "unseen");
    }
    EXPECT_EQ(g_logRepeatsShown, fileLines().size());
    EXPECT_EQ(g_logRepeatsShown, m_sink.lines.size());
}

// Only messages of the run's kind, logged on its thread, are held back; a
// run inside a run of another kind counts its own.
TEST_F(LogRepeatsTest, OtherKindsAndThreadsPassUntouched)
{
    {
        LogRepeats outer(s_missing);
        logMany(15, LL_ERROR, s_missing, "missing");
        {
            LogRepeats inner(s_refused);
            logMany(12, LL_WARNING, s_refused, "refused");
            logMany(5, LL_ERROR, s_missing, "still missing");
            m_log.log(LL_WARNING, QStringLiteral("of no kind"));
        }
        std::thread other([this] { logMany(30, LL_ERROR, s_missing, "elsewhere"); });
        other.join();
    }
    const QStringList lines = fileLines();
    EXPECT_EQ(10, lines.filter(QStringLiteral("]: missing ")).size());
    EXPECT_EQ(0, lines.filter(QStringLiteral("still missing")).size());
    EXPECT_EQ(10, lines.filter(QStringLiteral("]: refused ")).size());
    EXPECT_EQ(1, lines.filter(QStringLiteral("of no kind")).size());
    EXPECT_EQ(30, lines.filter(QStringLiteral("elsewhere")).size());
    // The inner run ends first.
    const int refusedSummary = lines.indexOf(QStringLiteral("[  WARNING]: ... and 2 more refused"));
    const int missingSummary = lines.indexOf(QStringLiteral("[* ERROR  ]: ... and 10 more missing"));
    EXPECT_GE(refusedSummary, 0) << lines.join('\n').toStdString();
    EXPECT_GT(missingSummary, refusedSummary) << lines.join('\n').toStdString();
}

// Without a run a message of a kind is an ordinary message.
TEST_F(LogRepeatsTest, WithoutARunEveryMessagePasses)
{
    logMany(25, LL_ERROR, s_refused, "refused");
    EXPECT_EQ(25, fileLines().size());
    EXPECT_EQ(25, m_sink.lines.size());
}

} // namespace
