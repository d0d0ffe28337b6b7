#ifndef LOG_H
#define LOG_H

#include <QString>

#include <cstdarg>
#include <string>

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

// The program's message log. Each passing message is appended to the log file
// (opened and closed per message, so nothing is held back), handed to the main
// window, and echoed to the standard streams in the command-line mode.
class Log
{
public:
    static const int s_bufferSize = 8192;

    Log();
    ~Log();

    // Finished text, written literally: a '%' in user data is just a '%'.
    void log(int level, const QString& text);
    // printf-style; the format is the caller's own literal.
    void log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void vlog_ap(int level, const char* format, va_list args);

    void setFile(std::string name, bool append);

    int m_minLevel;

private:
    bool passes(int level) const;
    void write(int level, const char* text);

    std::string m_fileName;
};

extern Log g_log;

const char* getLogLevelLabel(int level);
std::string currentTime(bool full);

#endif
