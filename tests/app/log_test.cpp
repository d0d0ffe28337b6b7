/*
 * Tests the application log by writing messages through a Log object and reading back what reached
 * the file, standard output or standard error. The fixture gives each test a temporary folder and
 * switches off four globals that steer filtering and echoing, so a test turns on just what it
 * needs. Many tests set m_minLevel to 1000 once their messages are written: that is above the
 * highest labelled level, 128, so nothing logged later can reach the file they count.
 */
#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "support/DecimalComma.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>
#include <thread>
#include <vector>

namespace {

// Each test logs into its own file with its own globals, restored afterwards.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("test.log").toStdString();
        m_savedDebug = g_showDebugMessages;
        m_savedNi = g_nonInteractive;
        m_savedVerbose = g_niVerbose;
        m_savedQuiet = g_niQuiet;
        g_showDebugMessages = false;
        g_nonInteractive = false;
        g_niVerbose = false;
        g_niQuiet = false;
    }
    // The globals belong to the whole process, so without this a test that turns on command line
    // mode or debug messages would change the tests run after it.
    void TearDown() override
    {
        g_showDebugMessages = m_savedDebug;
        g_nonInteractive = m_savedNi;
        g_niVerbose = m_savedVerbose;
        g_niQuiet = m_savedQuiet;
    }
    // A file ending in a line break splits into its lines plus one empty string, so "a\n" gives
    // "a" and "", and that last one is dropped. Empty lines elsewhere stay and count. A file that
    // can't be opened gives an empty list, which the tests read as nothing written.
    QStringList fileLines() const
    {
        QFile file(QString::fromStdString(m_path));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The text after "hh:mm:ss " of a log line.
    static QString withoutTime(const QString& line) { return line.mid(9); }

    QTemporaryDir m_dir;
    std::string m_path;
    // Initialised because TearDown runs even when the assertion at the top of SetUp fails, and
    // would then assign these before anything was saved.
    bool m_savedDebug = false, m_savedNi = false, m_savedVerbose = false, m_savedQuiet = false;
};

// The levels are single bits from 1 to 128. A combination such as 3, zero, or a bit past the last
// must give an empty string and not a null pointer, which EXPECT_STREQ tells apart.
TEST(LogLabels, EveryLevelHasItsNineCharacterLabel)
{
    const struct { int level; const char* label; } cases[] = {
        {1, "  DEBUG  "}, {2, "  INFO   "}, {4, "  SYSTEM "}, {8, "  SYSTEM "},
        {16, "  SCRIPT "}, {32, "  WARNING"}, {64, "* ERROR  "}, {128, "* FATAL  "},
        {3, ""}, {0, ""}, {256, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(getLogLevelLabel(c.level), c.label) << "level " << c.level;
}

TEST_F(LogTest, SetFileTruncatesAndWritesStartedLine)
{
    // Old content goes in first, so finding exactly one line afterwards proves that passing false
    // truncates the file.
    QFile old(QString::fromStdString(m_path));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content\n");
    old.close();

    Log log;
    log.setFile(m_path, false);
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(withoutTime(lines[0]), "[  INFO   ]: Started log");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(lines[0].left(8)).hasMatch()) << lines[0].toStdString();
}

// The minimum is inclusive: with 32 a warning (32) is written and an info message (2) is not.
// Debug messages must pass the preference as well as the minimum.
TEST_F(LogTest, LevelFilterAndDebugPreference)
{
    struct Case { int minLevel; bool debugPref; int level; bool written; };
    const Case cases[] = {
        {1, false, LL_DEBUG, false},   // debug preference off: no trace even at minimum level 1
        {1, true, LL_DEBUG, true},
        {2, true, LL_DEBUG, false},
        {32, false, LL_INFO, false},
        {32, false, LL_WARNING, true},
        {64, false, LL_WARNING, false},
        {64, false, LL_FATAL, true},
        {1, false, 3, true},            // a level without a label still passes
    };
    for (const Case& c : cases) {
        Log log;
        log.setFile(m_path, true);
        // Removed after setFile, so just the message under test can be counted. A case expecting a
        // line then passes only if the log creates the file again when it writes.
        QFile::remove(QString::fromStdString(m_path));
        log.m_minLevel = c.minLevel;
        g_showDebugMessages = c.debugPref;
        log.log(c.level, QStringLiteral("message"));
        log.m_minLevel = 1000; // keep the closing line out of the file
        EXPECT_EQ(fileLines().size(), c.written ? 1 : 0)
            << "minLevel " << c.minLevel << " level " << c.level << " debugPref " << c.debugPref;
    }
}

TEST_F(LogTest, UnlabelledLevelHasEmptyBrackets)
{
    Log log;
    log.setFile(m_path, true);
    log.log(3, QStringLiteral("odd"));
    log.m_minLevel = 1000;
    ASSERT_EQ(fileLines().size(), 1);
    EXPECT_EQ(withoutTime(fileLines()[0]), "[]: odd");
}

// A QString is finished text, so its percent signs must come out untouched. The overload taking a
// C string and arguments is the one that formats.
TEST_F(LogTest, FinishedTextIsWrittenLiterally)
{
    Log log;
    log.setFile(m_path, true);
    log.log(LL_INFO, QStringLiteral("100% of %s and %d, %n"));
    log.log(LL_INFO, "count %d of %s", 3, "five");
    log.m_minLevel = 1000;
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(withoutTime(lines[0]), "[  INFO   ]: 100% of %s and %d, %n");
    EXPECT_EQ(withoutTime(lines[1]), "[  INFO   ]: count 3 of five");
}

// A message's numbers keep the point under a language with a decimal comma.
TEST_F(LogTest, NumbersKeepThePointUnderADecimalComma)
{
    // Logs the same message into a fresh file on each call. The first call runs before the decimal
    // comma is set up and gives the reference for the second.
    const auto lines = [this] {
        QFile::remove(QString::fromStdString(m_path));
        Log log;
        log.setFile(m_path, true);
        // %f keeps six decimals, so -1.5e-5 becomes -0.000015, and %08llX pads BEEF to 0000BEEF.
        // The text argument "0.5" must pass through as it is.
        log.log(LL_INFO, "at (%f,%f) %d %s %08llX", 0.5, -1.5e-5, -3, "0.5", 0xBEEFull);
        log.m_minLevel = 1000;
        QStringList texts;
        for (const QString& line : fileLines())
            texts << withoutTime(line);
        return texts;
    };
    const QStringList plain = lines();
    ASSERT_EQ(1, plain.size());
    EXPECT_EQ("[  INFO   ]: at (0.500000,-0.000015) -3 0.5 0000BEEF", plain[0]);
    DecimalComma comma;
    SKIP_WITHOUT_DECIMAL_COMMA(comma);
    EXPECT_EQ(plain, lines());
}

TEST_F(LogTest, LongMessagesAreCutAt8191Bytes)
{
    // Tries the limit and one byte past it, through both overloads. 8191 bytes arrive whole and
    // 8192 lose one, so both give a line of 13 + 8191 = 8204 characters after the time. With 'x'
    // bytes and characters are the same count.
    for (int extra : {0, 1}) {
        QFile::remove(QString::fromStdString(m_path));
        Log log;
        log.setFile(m_path, true);
        const std::string text(8191 + extra, 'x');
        log.log(LL_INFO, QString::fromStdString(text));
        log.log(LL_INFO, "%s", text.c_str());
        log.m_minLevel = 1000;
        const QStringList lines = fileLines();
        ASSERT_EQ(lines.size(), 2);
        for (const QString& line : lines)
            EXPECT_EQ(withoutTime(line).size(), int(std::string("[  INFO   ]: ").size()) + 8191);
    }
}

TEST_F(LogTest, UnwritableFileFallsBackToStandardOutput)
{
    Log log;
    // The folder is never created, so the log can't open this path. The capture starts after this
    // call and holds what the message itself prints.
    log.setFile(m_dir.filePath("no/such/folder/x.log").toStdString(), true);
    testing::internal::CaptureStdout();
    log.log(LL_WARNING, QStringLiteral("still seen"));
    log.m_minLevel = 1000;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[  WARNING]: still seen\n"), std::string::npos) << out;
}

// Each thread repeats its own letter 300 times, so a line broken into by another thread shows a
// wrong letter or length, and a lost or split one changes the total of 8 * 200 = 1600. The order
// of lines between threads is left open.
TEST_F(LogTest, LinesFromManyThreadsStayWhole)
{
    Log log;
    log.setFile(m_path, true);
    // Constants, so the lambda below can use perThread without capturing it. Keep threads at ten
    // or fewer, as the check reads the thread number from a single digit.
    const int threads = 8, perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&log, t] {
            const std::string body(300, char('a' + t));
            for (int i = 0; i < perThread; ++i)
                log.log(LL_INFO, "%d:%s", t, body.c_str());
        });
    }
    for (auto& w : workers)
        w.join();
    log.m_minLevel = 1000;

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), threads * perThread);
    for (const QString& line : lines) {
        const QString text = withoutTime(line).mid(QString("[  INFO   ]: ").size());
        const int t = text.left(1).toInt();
        EXPECT_EQ(text, QString("%1:%2").arg(t).arg(QString(300, QChar('a' + t))));
    }
}

// In these cases warnings and worse go to standard error even when quiet, while lower levels go to
// standard output unless quiet is set without verbose.
TEST_F(LogTest, CommandLineEchoGoesToTheRightStream)
{
    struct Case { bool verbose; bool quiet; int level; bool toOut; bool toErr; };
    const Case cases[] = {
        {false, false, LL_INFO, true, false},
        {false, false, LL_WARNING, false, true},
        {false, true, LL_INFO, false, false},
        {false, true, LL_ERROR, false, true},
        {true, false, LL_SCRIPT, true, false},
        {true, false, LL_FATAL, false, true},
        {true, true, LL_INFO, true, false}, // verbose wins the echo rule
    };
    g_nonInteractive = true;
    for (const Case& c : cases) {
        g_niVerbose = c.verbose;
        g_niQuiet = c.quiet;
        Log log;
        log.setFile(m_path, true);
        log.m_minLevel = 1;
        // Both captures begin after setFile and end before the Log is destroyed, so output from
        // opening or closing the log can't upset the exact comparison.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        log.log(c.level, QStringLiteral("echoed"));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // An echoed line has the padded label but no time and no brackets, for example "  INFO   :
        // echoed".
        const std::string echo = std::string(getLogLevelLabel(c.level)) + ": echoed\n";
        EXPECT_EQ(out, c.toOut ? echo : "") << "level " << c.level;
        EXPECT_EQ(err, c.toErr ? echo : "") << "level " << c.level;
    }
}

} // namespace
