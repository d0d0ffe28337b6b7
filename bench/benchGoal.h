#ifndef BENCHGOAL_H
#define BENCHGOAL_H

// A benchmark's goal, kept beside the code that measures it: the program
// prints one line per measured path, which bench/run.sh gathers into its
// table. The ratio is the path's time over its baseline's (or a growth,
// speed-up or other figure the goal names); most goals are an upper bound,
// a speed-up is a lower one.
#include <algorithm>
#include <cstdio>
#include <vector>

struct BenchGoal
{
    const char* path;
    const char* baseline;
    double goal;
    bool atLeast = false;
};

inline void reportGoal(const BenchGoal& goal, double ratio)
{
    std::printf("GOAL\t%s\t%s\t%s\t%g\t%.4f\n", goal.path, goal.baseline, goal.atLeast ? ">=" : "<=", goal.goal,
                ratio);
    std::fflush(stdout);
}

// A measured path that has no sensible goal, and why, in place of a goal line.
inline void reportNoGoal(const char* path, const char* reason)
{
    std::printf("NOGOAL\t%s\t%s\n", path, reason);
    std::fflush(stdout);
}

// The median of a program's samples: of an even count the upper of the two
// middle ones, so that the figure is always one of the samples; 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

#endif
