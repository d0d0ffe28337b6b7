#include "app/LogHold.h"

#include "app/Log.h"

#include <QString>

namespace {
thread_local LogHold* t_hold = nullptr;
} // namespace

LogHold::LogHold() : m_outer(t_hold)
{
    t_hold = this;
}

LogHold::~LogHold()
{
    // Holds end in the reverse order they began, being scopes of one thread.
    if (t_hold == this)
        t_hold = m_outer;
}

LogHold* LogHold::current()
{
    return t_hold;
}

void LogHold::release()
{
    std::vector<std::pair<int, std::string>> held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        held.swap(m_held);
    }
    if (t_hold == this)
        t_hold = m_outer;
    // Through the log again: a hold around this one keeps them in turn.
    for (const auto& [level, text] : held)
        g_log.log(level, QString::fromStdString(text));
}

bool LogHold::keeps(int level, const char* text)
{
    LogHold* hold = t_hold;
    if (!hold)
        return false;
    std::lock_guard<std::mutex> lock(hold->m_mutex);
    if (hold->m_released)
        return false;
    hold->m_held.emplace_back(level, text);
    return true;
}

LogHoldCarried::LogHoldCarried(LogHold* hold) : m_before(t_hold)
{
    t_hold = hold;
}

LogHoldCarried::~LogHoldCarried()
{
    t_hold = m_before;
}
