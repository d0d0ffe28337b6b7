#include "geometry/samplerWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Helper threads, kept once started: starting threads for each step of the
// analysis would cost more than many of the steps themselves. A job is a
// loop that takes pieces of shared work until none is left; the caller runs
// it and so does every helper that comes while the job is open. A helper
// that the system holds up therefore holds up nobody: the others take its
// share, and the job closes without it.
class HelperPool
{
public:
    static HelperPool& instance()
    {
        static HelperPool pool;
        return pool;
    }

    ~HelperPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    // False, doing nothing, when another job holds the pool (a second
    // caller, or a job that starts one of its own). `loop` must not throw.
    bool run(int helpers, const std::function<void()>& loop)
    {
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while ((int)m_threads.size() < helpers)
                m_threads.emplace_back(&HelperPool::serve, this, (int)m_threads.size());
            m_loop = &loop;
            m_helpers = helpers;
            m_open = true;
            m_job++;
        }
        m_wake.notify_all();
        loop();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = false;
        }
        watch([&] { return m_inside.load(std::memory_order_acquire) == 0; });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_inside == 0; });
        m_loop = nullptr;
        return true;
    }

private:
    // The analysis runs its steps back to back: watching a little while for
    // what comes next is much quicker than sleeping and being woken.
    template <typename Condition>
    static void watch(Condition condition)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (!condition() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }

    void serve(int index)
    {
        unsigned seen = 0;
        for (;;) {
            watch([&] { return m_job.load(std::memory_order_relaxed) != seen; });
            const std::function<void()>* loop;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_job != seen; });
                if (m_stop)
                    return;
                seen = m_job;
                if (!m_open || index >= m_helpers)
                    continue;
                loop = m_loop;
                m_inside++;
            }
            (*loop)();
            if (m_inside.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done.notify_one();
            }
        }
    }

    std::mutex m_busy;
    std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    const std::function<void()>* m_loop = nullptr;
    int m_helpers = 0;
    bool m_open = false;
    std::atomic<int> m_inside{0}; // helpers running the job's loop
    std::atomic<unsigned> m_job{0};
    bool m_stop = false;
};

// Runs `loop` on the calling thread and on up to n - 1 more at once. The
// first exception any of them throws (a failed allocation) is thrown here
// once all have stopped; the others finish the work that is left.
void runShared(int n, const std::function<void()>& loop)
{
    std::mutex failureMutex;
    std::exception_ptr failure;
    const std::function<void()> guarded = [&] {
        try {
            loop();
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    if (!HelperPool::instance().run(n - 1, guarded)) {
        std::vector<std::thread> threads;
        threads.reserve((size_t)n - 1);
        for (int k = 1; k < n; k++)
            threads.emplace_back(guarded);
        guarded();
        for (std::thread& t : threads)
            t.join();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Set by tests and benchmarks; 0 for none.
std::atomic<int> s_workerCountOverride{0};

} // namespace

int samplerWorkerCount()
{
    const int wanted = s_workerCountOverride.load(std::memory_order_relaxed);
    const int count = wanted > 0 ? wanted : (int)std::thread::hardware_concurrency();
    return std::clamp(count, 1, 16);
}

void setSamplerWorkerCountOverride(int n)
{
    s_workerCountOverride.store(std::max(n, 0), std::memory_order_relaxed);
}

void runSamplerBlocks(int n, int count, const std::function<void(int begin, int end)>& work)
{
    if (count <= 0)
        return;
    n = std::clamp(n, 1, count);
    if (n == 1) {
        work(0, count);
        return;
    }
    // About eight blocks a worker: small enough to even out, large enough
    // that taking one costs nothing next to its work.
    const int size = std::max(1, (count + 8 * n - 1) / (8 * n));
    std::atomic<int> next{0};
    runShared(n, [&] {
        for (int begin = next.fetch_add(size); begin < count; begin = next.fetch_add(size))
            work(begin, std::min(begin + size, count));
    });
}
