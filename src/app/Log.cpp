/*
 * Filters messages by level, stamps them with time and label, and sends them to the log file, the
 * sinks and, in the command-line mode, the standard streams. A message that passes the filters
 * reaches write(), which offers it to LogHold, then writes the file and calls pass() for the sinks
 * and streams; repeat() enters at pass() and so skips the file. LogRepeats and AlsoInLogPanel work
 * through thread-local state, so they must end in reverse order on the thread that made them.
 */
#include "app/Log.h"

#include "app/AlsoInLogPanel.h"
#include "app/LogHold.h"
#include "app/Settings.h"
#include "app/process.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
// Whole lines from several threads must never interleave in the file or on a
// stream. Defined before g_log so it outlives the log's closing line.
std::mutex s_writeMutex;

// The runs of repeated messages open on this thread, innermost first.
thread_local LogRepeats* t_innermostRepeats = nullptr;
// An AlsoInLogPanel lives on this thread.
thread_local bool t_alsoInLogPanel = false;
std::atomic<int> s_alsoInLogPanelMade{0};
}

// Saving the earlier flag lets instances nest: the end of an inner one leaves the flag set while
// an outer one still lives.
AlsoInLogPanel::AlsoInLogPanel() : m_outer(t_alsoInLogPanel)
{
    t_alsoInLogPanel = true;
    s_alsoInLogPanelMade++;
}

int AlsoInLogPanel::made()
{
    return s_alsoInLogPanelMade;
}

AlsoInLogPanel::~AlsoInLogPanel()
{
    t_alsoInLogPanel = m_outer;
}

Log g_log;
_logOutputArea g_logOutputArea = LOA_LOG;

const char* getLogLevelLabel(int level)
{
    switch (level) {
    case LL_DEBUG: return "  DEBUG  ";
    case LL_INFO: return "  INFO   ";
    case LL_SYSTEM:
    case LL_SYSTEM2: return "  SYSTEM ";
    case LL_SCRIPT: return "  SCRIPT ";
    case LL_WARNING: return "  WARNING";
    case LL_ERROR: return "* ERROR  ";
    case LL_FATAL: return "* FATAL  ";
    default: return "";
    }
}

std::string currentTime(bool full)
{
    char buffer[64];
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    size_t n = std::strftime(buffer, sizeof(buffer), full ? "%c" : "%H:%M:%S", &local);
    return std::string(buffer, n);
}

Log::Log()
    : m_minLevel(LL_INFO)
{
}

Log::~Log()
{
    if (!g_nonInteractive)
        log(LL_INFO, QCoreApplication::translate("Log", "Finished log\n"));
}

// Debug messages need both g_showDebugMessages and an m_minLevel of LL_DEBUG or less; the default
// LL_INFO stops them even with the flag set.
bool Log::passes(int level) const
{
    if (level == LL_DEBUG && !g_showDebugMessages)
        return false;
    return level >= m_minLevel;
}

void Log::log(int level, const QString& text)
{
    if (!passes(level))
        return;
    QByteArray bytes = text.toUtf8();
    // The limit is in bytes, not characters: at most 8191, as many as vlog_ap's buffer holds
    // besides its terminator.
    if (bytes.size() > s_bufferSize - 1)
        bytes.truncate(s_bufferSize - 1);
    write(level, bytes.constData());
}

void Log::log(int level, const QString& text, const LogKind& kind)
{
    if (!passes(level))
        return;
    const bool whole = kind.wholeOnCommandLine && g_nonInteractive;
    // Kinds are compared by address, so a caller must pass the same LogKind object that the run
    // was given; an equal copy would go uncounted. With ten shown, the tenth message makes the
    // count 10 and is logged, the eleventh makes it 11 and is held.
    for (LogRepeats* run = whole ? nullptr : t_innermostRepeats; run; run = run->m_outer) {
        if (&run->m_kind != &kind)
            continue;
        if (++run->m_count > g_logRepeatsShown) {
            run->m_log = this;
            run->m_heldLevel = std::max(run->m_heldLevel, level);
            return;
        }
        break;
    }
    log(level, text);
}

LogRepeats::LogRepeats(const LogKind& kind)
    : m_kind(kind)
    , m_outer(t_innermostRepeats)
{
    t_innermostRepeats = this;
}

LogRepeats::~LogRepeats()
{
    // Runs end in the reverse order they began, being scopes of one thread.
    t_innermostRepeats = m_outer;
    // m_log is set only once a message was held, so a short run ends silently. After 25 messages
    // the summary reports 25 - 10 = 15.
    if (m_log) {
        m_log->log(m_heldLevel,
                   QCoreApplication::translate("Log", m_kind.summary).arg(m_count - g_logRepeatsShown));
    }
}

void Log::log(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vlog_ap(level, format, args);
    va_end(args);
}

void Log::vlog_ap(int level, const char* format, va_list args)
{
    if (!passes(level))
        return;
    // A buffer per call keeps concurrent messages apart. Formatted in the C
    // locale, on this thread only, whatever the program's: numbers keep the
    // point, as in every other text kelp writes.
    static const locale_t s_plain = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char buffer[s_bufferSize];
    const locale_t before = uselocale(s_plain);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    uselocale(before);
    write(level, buffer);
}

void Log::write(int level, const char* text)
{
    // A held message returns before the clock is read, so once released it carries the time of its
    // release, not of its first logging.
    if (LogHold::keeps(level, text))
        return;
    const std::string time = currentTime(false);
    const char* label = getLogLevelLabel(level);
    {
        // The lock ends before pass(), which takes the same non-recursive mutex for its own stream
        // output and would deadlock.
        std::lock_guard<std::mutex> lock(s_writeMutex);
        FILE* file = m_fileName.empty() ? nullptr : std::fopen(m_fileName.c_str(), "a");
        if (file) {
            std::fprintf(file, "%s [%s]: %s\n", time.c_str(), label, text);
            std::fclose(file);
        } else {
            FILE* stream = standardOutput();
            std::fprintf(stream, "%s [%s]: %s\n", time.c_str(), label, text);
            std::fflush(stream);
        }
    }

    pass(level, time, label, text);
}

FILE* Log::standardOutput() const
{
    return m_offStandardOutput ? stderr : stdout;
}

void Log::pass(int level, const std::string& time, const char* label, const char* text)
{
    {
        // The mutex is recursive, so a sink may log from inside logMessage on the same thread.
        std::lock_guard<std::recursive_mutex> lock(m_sinksMutex);
        const _logOutputArea area = g_logOutputArea;
        for (LogSink* sink : m_sinks) {
            sink->logMessage(level, time, text, area);
            if (area != LOA_LOG && t_alsoInLogPanel)
                sink->logMessage(level, time, text, LOA_LOG);
        }
    }

    if (g_nonInteractive) {
        FILE* stream = nullptr;
        // Warnings and worse reach standard error even under g_niQuiet; lower levels are dropped
        // only when it is set without g_niVerbose.
        if (level >= LL_WARNING)
            stream = stderr;
        else if (g_niVerbose || !g_niQuiet)
            stream = standardOutput();
        if (stream) {
            std::lock_guard<std::mutex> lock(s_writeMutex);
            std::fprintf(stream, "%s: %s\n", label, text);
            std::fflush(stream);
        }
    }
}

void Log::repeat(int level, const QString& text)
{
    if (passes(level))
        pass(level, currentTime(false), getLogLevelLabel(level), text.toUtf8().left(s_bufferSize - 1).constData());
}

void Log::setFile(std::string name, bool append)
{
    m_fileName = std::move(name);
    if (append)
        return;
    if (FILE* file = std::fopen(m_fileName.c_str(), "w"))
        std::fclose(file);
    log(LL_INFO, QCoreApplication::translate("Log", "Started log"));
}

void Log::addSink(LogSink* sink)
{
    std::lock_guard<std::recursive_mutex> lock(m_sinksMutex);
    // Adding a sink twice keeps one entry, so it gets each message once and one removeSink is
    // enough.
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink)
{
    std::lock_guard<std::recursive_mutex> lock(m_sinksMutex);
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
}
