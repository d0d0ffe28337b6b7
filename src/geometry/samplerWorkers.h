#ifndef SAMPLERWORKERS_H
#define SAMPLERWORKERS_H

#include <functional>

// The workers of the sampler analysis: the hardware's thread count capped at
// 16, and at least one worker when the hardware reports none.
int samplerWorkerCount();
// For tests and benchmarks: samplerWorkerCount() gives n (capped at 16)
// instead; 0 gives the hardware's count back.
void setSamplerWorkerCountOverride(int n);

// Splits 0..count-1 into contiguous blocks that up to n workers (the calling
// thread among them) take one at a time in increasing order, so every worker
// writes whole runs of memory and an uneven load still spreads:
// work(begin, end) for each block. With one worker it is work(0, count) on
// the calling thread. Returns when every block is done.
void runSamplerBlocks(int n, int count, const std::function<void(int begin, int end)>& work);

#endif
