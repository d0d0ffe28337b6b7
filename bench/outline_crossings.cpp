// The self-intersection check of a fixture outline at 5,000 and 50,000
// vertices, against its floor: one plain pass over the segments computing
// their boxes. Growth is the time at 50,000 over the time at 5,000 (10 is
// linear). At 5,000 the comparison of every pair is timed as well.
// Only pairs whose boxes overlap are compared, found in n log n: goal, the
// growth within 10% of n log n's (x12.7). Times are the least of the rounds,
// the two sizes taking turns.

#include "benchGoal.h"

#include "app/kelpmath.h"
#include "items/FixtureOutline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Outline = std::vector<b2Vec2>;

// A closed ring with an edge as rough as a traced outline's: each vertex is
// off the circle by up to its distance to the next.
Outline roughRing(int n)
{
    std::mt19937 rng(7);
    const float spacing = 2 * b2_pi * 100 / float(n);
    std::uniform_real_distribution<float> noise(-spacing, spacing);
    Outline v;
    for (int k = 0; k < n; k++) {
        const float angle = 2 * b2_pi * float(k) / float(n);
        const float r = 100 + noise(rng);
        v.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    return v;
}

// An open ground line: a random walk to the right, steep and uneven.
Outline terrain(int n)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dy(-2, 2);
    Outline v;
    float y = 0;
    for (int k = 0; k < n; k++) {
        y += dy(rng);
        v.emplace_back(0.5f * float(k), y);
    }
    return v;
}

std::set<int> everyPair(const Outline& vertices, OutlineTestFlags flags)
{
    std::set<int> result;
    const int n = int(vertices.size());
    const std::set<int> none;
    const bool withClosing = flags.closingSegmentTakesPart();
    for (int c = 0; c < n; c++) {
        if (c == n - 1 && !withClosing)
            continue;
        const OutlineSegment sc = tentativeSegment(vertices, c, g_identityMat, none);
        for (int j = 0; j < n; j++) {
            if (j == c || j == (c + n - 1) % n || j == (c + 1) % n || (j == n - 1 && !withClosing))
                continue;
            const OutlineSegment sj = tentativeSegment(vertices, j, g_identityMat, none);
            b2Vec2 unused;
            if (segmentBoxesOverlap(sc.box, sj.box) && linesCross(sc.start, sc.end, sj.start, sj.end, unused)) {
                result.insert(c);
                result.insert(j);
            }
        }
    }
    return result;
}

// Best of several rounds, in milliseconds.
double bestOf(int rounds, const std::function<size_t()>& run)
{
    double best = 1e300;
    size_t sink = 0;
    for (int r = 0; r < rounds; r++) {
        const Clock::time_point start = Clock::now();
        sink += run();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (sink == size_t(-1))
        std::printf("%zu\n", sink);
    return best;
}

struct Timing
{
    double check;
    double baseline;
};

Timing measure(const Outline& v, OutlineTestFlags flags, int rounds)
{
    Timing t;
    t.check = bestOf(rounds, [&] { return findSelfIntersectingSegments(v, flags).size(); });
    const std::set<int> none;
    t.baseline = bestOf(rounds, [&] {
        std::vector<OutlineSegment> segments;
        segments.reserve(v.size());
        for (int k = 0; k < int(v.size()); k++)
            segments.push_back(tentativeSegment(v, k, g_identityMat, none));
        return segments.size();
    });
    return t;
}

void run(const char* name, Outline (*make)(int), OutlineTestFlags flags)
{
    const Outline small = make(5000);
    const Outline large = make(50000);
    // The sizes take turns, so that a busy spell of the machine falls on both.
    Timing a{1e300, 1e300}, b{1e300, 1e300};
    for (int round = 0; round < 7; round++) {
        const Timing smallOnce = measure(small, flags, 3), largeOnce = measure(large, flags, 1);
        a = {std::min(a.check, smallOnce.check), std::min(a.baseline, smallOnce.baseline)};
        b = {std::min(b.check, largeOnce.check), std::min(b.baseline, largeOnce.baseline)};
    }
    const double pairs = bestOf(1, [&] { return everyPair(small, flags).size(); });
    std::printf("%-12s | %9.3f %9.3f %7.1fx | %9.3f %9.3f %7.1fx | %7.1f | %10.1f\n", name, a.check,
                a.baseline, a.check / a.baseline, b.check, b.baseline, b.check / b.baseline,
                b.check / a.check, pairs);
    const double n = double(small.size()), m = double(large.size());
    const double nLogN = m * std::log(m) / (n * std::log(n));
    reportGoal({(std::string("self-intersection check growth, ") + name + " 5,000 -> 50,000").c_str(),
                "the time at 5,000 over n log n", 1.1},
               b.check / a.check / nLogN);
}

} // namespace

int main()
{
    OutlineTestFlags polygon;
    polygon.polygon = true;
    OutlineTestFlags line;
    line.openLine = true;
    std::printf("milliseconds (best of the rounds); ratio = check / baseline;\n");
    std::printf("baseline: one pass computing every segment's box; growth: 50,000 over 5,000 (10 = linear)\n\n");
    std::printf("%-12s | %9s %9s %8s | %9s %9s %8s | %7s | %10s\n", "outline", "5k check", "baseline",
                "ratio", "50k check", "baseline", "ratio", "growth", "5k pairs");
    run("rough ring", roughRing, polygon);
    run("terrain", terrain, line);
    return 0;
}
