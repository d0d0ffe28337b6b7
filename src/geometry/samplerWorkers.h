#ifndef SAMPLERWORKERS_H
#define SAMPLERWORKERS_H

#include <functional>

// The short-lived pool of the sampler analysis: the hardware's thread count
// capped at 16, and at least one worker when the hardware reports none.
int samplerWorkerCount();
// For tests and benchmarks: samplerWorkerCount() gives n (capped at 16)
// instead; 0 gives the hardware's count back.
void setSamplerWorkerCountOverride(int n);

// Runs work(k, n) for k in 0..n-1 on n plain threads (the calling thread when
// n is 1) and joins them all. n below 1 counts as 1.
void runSamplerWorkers(int n, const std::function<void(int k, int n)>& work);

#endif
