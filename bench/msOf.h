#ifndef MSOF_H
#define MSOF_H

// The wall time of one piece of work, in milliseconds.
#include <chrono>
#include <functional>

inline double msOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

#endif
