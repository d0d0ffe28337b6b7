#ifndef LOG_H
#define LOG_H

#include <QString>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// Message levels; plain ints so any value can be logged (unknown ones get an empty label).
enum LogLevel {
    LL_DEBUG = 1,
    LL_INFO = 2,
    LL_SYSTEM = 4,
    LL_SYSTEM2 = 8,
    LL_SCRIPT = 16,
    LL_WARNING = 32,
    LL_ERROR = 64,
    LL_FATAL = 128,
};

// Where the main window shows a message: the log panel or the script feedback pane.
enum _logOutputArea {
    LOA_LOG = 0,
    LOA_SCRIPT = 1,
};
extern _logOutputArea g_logOutputArea;

// Where passing messages go besides the log file and the standard streams:
// the main window's panels. Called on the thread that logs, with the time
// ("%H:%M:%S") and the area of g_logOutputArea.
class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void logMessage(int level, const std::string& time, const char* text, _logOutputArea area) = 0;
};

class Log;

// A kind of message that one file can ask for by the thousand: a refused
// definition per entry of a scene, a missing script per hook. Logged with its
// kind, such a message is summarised inside a LogRepeats of that kind.
struct LogKind {
    // The line that stands for the messages held back, translated in the
    // context "Log"; %L1 is their number ("... and %L1 more definitions refused").
    const char* summary;
    // Messages that each name a record of a file the user must find: the
    // command line names every one (its standard error is read, not
    // scrolled); the window still summarises them.
    bool wholeOnCommandLine = false;
};

// How many messages of one kind a LogRepeats lets through before it only
// counts them.
constexpr int g_logRepeatsShown = 10;

// While it lives, the messages of its kind logged on its thread are
// summarised: the first g_logRepeatsShown pass as usual, the others are only
// counted, and its end logs the kind's summary once, at the highest level
// held back. A line per message would bury the log file and freeze the
// window's panel. The innermost run of a kind counts; runs of other kinds and
// other threads are not touched.
class LogRepeats
{
public:
    explicit LogRepeats(const LogKind& kind);
    ~LogRepeats();
    LogRepeats(const LogRepeats&) = delete;
    LogRepeats& operator=(const LogRepeats&) = delete;

private:
    friend class Log;
    const LogKind& m_kind;
    LogRepeats* m_outer;
    Log* m_log = nullptr;       // the log the held-back messages were meant for
    long long m_count = 0;      // messages of the kind that passed the level filters
    int m_heldLevel = 0;
};

// The program's message log. Each passing message is appended to the log file
// (opened and closed per message, so nothing is held back), handed to every
// sink, and echoed to the standard streams in the command-line mode; a
// LogHold of the logging thread holds it back instead.
class Log
{
public:
    static const int s_bufferSize = 8192;

    Log();
    ~Log();

    // Finished text, written literally: a '%' in user data is just a '%'.
    void log(int level, const QString& text);
    // Finished text of a kind that comes in runs (see LogRepeats).
    void log(int level, const QString& text, const LogKind& kind);
    // printf-style; the format is the caller's own literal.
    void log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void vlog_ap(int level, const char* format, va_list args);

    void setFile(std::string name, bool append);

    // A message the file already holds, for the sinks and the standard
    // streams that were not there or not chosen when it was logged: those of
    // the start-up, before the mode and the window exist.
    void repeat(int level, const QString& text);

    // A sink receives every passing message until it is removed; removing
    // waits for a message being handed to it on another thread.
    void addSink(LogSink* sink);
    void removeSink(LogSink* sink);

    // While standard output takes a result (-e /dev/stdout), the lines
    // meant for it go to standard error instead: they never mix into it.
    void keepOffStandardOutput(bool keepOff) { m_offStandardOutput = keepOff; }

    int m_minLevel;

private:
    FILE* standardOutput() const;

    bool passes(int level) const;
    void write(int level, const char* text);
    void pass(int level, const std::string& time, const char* label, const char* text);

    std::string m_fileName;
    std::recursive_mutex m_sinksMutex;
    std::vector<LogSink*> m_sinks;
    std::atomic<bool> m_offStandardOutput{false};
};

extern Log g_log;

const char* getLogLevelLabel(int level);
std::string currentTime(bool full);

#endif
