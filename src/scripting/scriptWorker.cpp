/*
 * Keeps one thread alive that waits for a job, runs it outside the lock and waits again, so
 * posting does not block while a job runs. On destruction, a job still in the slot is run before
 * the thread ends.
 */
#include "scripting/scriptWorker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class ScriptWorker
{
public:
    ScriptWorker() : m_thread([this] { loop(); }) {}
    ~ScriptWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = std::move(job);
        }
        m_wake.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || m_job; });
                if (!m_job)
                    break;
                job = std::move(m_job);
                // A moved-from std::function has an unspecified state, so it is emptied for the
                // next wait.
                m_job = nullptr;
            }
            // Each job frees the engine's data for this thread itself, before
            // it tells its waiter that it has finished.
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_stopping = false;
    // Declared last: the thread uses the members above as soon as it starts.
    std::thread m_thread;
};

} // namespace

void runOnScriptWorker(std::function<void()> job)
{
    static ScriptWorker s_worker;
    s_worker.post(std::move(job));
}
