#ifndef LOGLINECOUNT_H
#define LOGLINECOUNT_H

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/Settings.h"

#include <QByteArray>

#include <string>

// Counts the messages of exactly the text while it lives, DEBUG ones
// included (the editor's refreshes log "onUndoRedo").
class LogLineCount : public LogSink
{
public:
    explicit LogLineCount(const char* text)
        : m_text(text), m_debug(g_showDebugMessages, true), m_level(g_log.m_minLevel, int(LL_DEBUG))
    {
        g_log.addSink(this);
    }
    ~LogLineCount() override { g_log.removeSink(this); }
    LogLineCount(const LogLineCount&) = delete;
    LogLineCount& operator=(const LogLineCount&) = delete;

    void logMessage(int, const std::string&, const char* text, _logOutputArea) override
    {
        if (qstrcmp(text, m_text) == 0)
            count++;
    }
    int count = 0;

private:
    const char* m_text;
    ScopedValue<bool> m_debug;
    ScopedValue<int> m_level;
};

#endif
