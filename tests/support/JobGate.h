#ifndef JOBGATE_H
#define JOBGATE_H

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds a worker at a point of the test's choosing until the test lets it
// go, so that a test orders what happens by states instead of by sleeping:
// the worker calls hold(), the test sees isHeld() (or waits for it) and
// calls release(). A hold lasts a minute at the most and a wait for one as
// long, only so that a test that fails on the way ends instead of hanging;
// timedOut() then says so. One pass: the next hold after a release goes
// straight through until reset().
class JobGate
{
public:
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, s_guard, [this] { return m_released; }))
            m_timedOut = true;
    }
    bool isHeld() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held && !m_released;
    }
    // Blocks until a worker holds; false when none came.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, s_guard, [this] { return m_held; }))
            m_timedOut = true;
        return m_held;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    bool timedOut() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_timedOut;
    }
    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = m_released = m_timedOut = false;
    }

private:
    static constexpr std::chrono::minutes s_guard{1};

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    bool m_timedOut = false;
};

#endif
