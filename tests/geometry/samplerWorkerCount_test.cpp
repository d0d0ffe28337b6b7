// The worker count of the sampler analysis and the override that tests and
// benchmarks set.

#include "geometry/samplerWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

TEST(SamplerWorkerCount, HardwareCappedOrOverridden)
{
    const int hardware = std::clamp((int)std::thread::hardware_concurrency(), 1, 16);
    EXPECT_EQ(hardware, samplerWorkerCount());
    setSamplerWorkerCountOverride(1);
    EXPECT_EQ(1, samplerWorkerCount());
    setSamplerWorkerCountOverride(3);
    EXPECT_EQ(3, samplerWorkerCount());
    setSamplerWorkerCountOverride(100);
    EXPECT_EQ(16, samplerWorkerCount());
    setSamplerWorkerCountOverride(-2);
    EXPECT_EQ(hardware, samplerWorkerCount());
    setSamplerWorkerCountOverride(5);
    setSamplerWorkerCountOverride(0);
    EXPECT_EQ(hardware, samplerWorkerCount());
}
