#include "geometry/samplerWorkers.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {
std::atomic<int> s_workerCountOverride{0};
}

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

void runSamplerWorkers(int n, const std::function<void(int k, int n)>& work)
{
    n = std::max(n, 1);
    if (n == 1) {
        work(0, 1);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve((size_t)n);
    for (int k = 0; k < n; k++)
        threads.emplace_back(work, k, n);
    for (std::thread& t : threads)
        t.join();
}
