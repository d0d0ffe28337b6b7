#include "geometry/samplerWorkers.h"

#include <algorithm>
#include <thread>
#include <vector>

int samplerWorkerCount()
{
    const int hardware = (int)std::thread::hardware_concurrency();
    return std::clamp(hardware, 1, 16);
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
