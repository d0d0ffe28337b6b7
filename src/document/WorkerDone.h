#ifndef WORKERDONE_H
#define WORKERDONE_H

#include <chrono>
#include <condition_variable>
#include <mutex>

// The end of a job that another thread waits for. The worker's last touch of
// the job is the unlock at the end of finish(): a waiter learns of the end
// only by taking the same lock, after that unlock, so it may free the job
// (often on its stack) as soon as it sees it done.
class WorkerDone
{
public:
    void finish()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_wake.notify_all();
    }
    bool isDone() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_done;
    }
    // Up to ms, less when the job ends sooner; whether it has ended.
    bool wait(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
};

#endif
