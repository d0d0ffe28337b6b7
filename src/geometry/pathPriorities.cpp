/*
 * Reduces a path by removing one point at a time from a list of trackers, each with its original
 * index and a score. A score depends only on a point and its two neighbours, so each removal
 * rescores just the two points beside the gap. maxPointsRanks removes the smallest triangle first
 * and records the order; minAngleSets removes the straightest point first, once per angle on
 * worker threads, and turns the survivors into bits. The ends of an open path are protected by a
 * special score that the selection loops pass over.
 */
#include "geometry/pathPriorities.h"

#include "app/kelpmath.h"
#include "geometry/samplerWorkers.h"

#include <cfloat>
#include <cmath>

namespace {

struct Tracker {
    int index;
    b2Vec2 position;
    float score;
};

// Scores the tracker at position t of the current list from its neighbours
// (cyclic), except the ends of an open list.
template <typename Score>
void rescore(std::vector<Tracker>& trackers, size_t t, bool keepEnds, float endScore, Score score)
{
    const size_t m = trackers.size();
    // Kept ends are not removed, so positions 0 and m - 1 go on being the original ends.
    if (keepEnds && (t == 0 || t == m - 1)) {
        trackers[t].score = endScore;
        return;
    }
    // m is added before subtracting 1 because t is unsigned: with m = 5, t = 0 gives 4.
    trackers[t].score =
        score(trackers[(t + m - 1) % m].position, trackers[t].position, trackers[(t + 1) % m].position);
}

template <typename Score>
std::vector<Tracker> makeTrackers(const std::vector<b2Vec2>& points, bool keepEnds, float endScore, Score score)
{
    std::vector<Tracker> trackers;
    for (size_t i = 0; i < points.size(); i++)
        trackers.push_back({(int)i, points[i], 0});
    // A second loop, since the first point's score already needs the last point in the list.
    for (size_t t = 0; t < trackers.size(); t++)
        rescore(trackers, t, keepEnds, endScore, score);
    return trackers;
}

// After removing position o, its former neighbours get new scores.
template <typename Score>
void rescoreAround(std::vector<Tracker>& trackers, size_t o, bool keepEnds, float endScore, Score score)
{
    const size_t m = trackers.size();
    if (m == 0)
        return;
    // After the erase, position o holds the former next neighbour. Removing the last of 5 points
    // (o = 4, m = 4) rescores positions 3 and 0.
    rescore(trackers, (o + m - 1) % m, keepEnds, endScore, score);
    rescore(trackers, o % m, keepEnds, endScore, score);
}

float areaScore(b2Vec2 a, b2Vec2 b, b2Vec2 c)
{
    const float s = areaAndSliverScoreOfTriangle(a, b, c);
    // A rounding NaN would never count as smallest; it is a degenerate triangle.
    return std::isnan(s) ? 0.f : s;
}

b2Vec2 unitOrRaw(b2Vec2 v)
{
    const float length = v.Length();
    // Nearly coincident points have no usable direction. The raw vector avoids a division by
    // almost 0 and gives a score near 0, like that of a right angle.
    return length >= FLT_EPSILON ? (1.f / length) * v : v;
}

// 1 on a straight run, 0 at a right angle, -1 at a full turn back.
float straightness(b2Vec2 previous, b2Vec2 point, b2Vec2 next)
{
    const b2Vec2 u = unitOrRaw(point - previous), w = unitOrRaw(next - point);
    return (float)((double)u.x * w.x + (double)u.y * w.y);
}

std::vector<char> minAngleSurvivors(const std::vector<b2Vec2>& points, bool keepEnds, int angle)
{
    // Degrees to radians, then the cosine. At 60 degrees the threshold is 0.5: a turn of 30
    // degrees scores about 0.87 and can be dropped, one of 90 degrees scores 0 and stays.
    const float threshold = std::cos((float)angle * 0.017453292f);
    std::vector<Tracker> trackers = makeTrackers(points, keepEnds, FLT_MIN, straightness);
    while (trackers.size() >= 3) {
        size_t best = trackers.size();
        // The angle decides only when to stop, not which point is the straightest, so a larger
        // angle continues the same sequence of drops. FLT_MIN, the score of kept ends, fails the
        // strict comparison even where the threshold is about 0. Of equal scores the first wins.
        for (size_t t = 0; t < trackers.size(); t++) {
            const float s = trackers[t].score;
            if (s > threshold && s > FLT_MIN && (best == trackers.size() || s > trackers[best].score))
                best = t;
        }
        if (best == trackers.size())
            break;
        trackers.erase(trackers.begin() + (long)best);
        rescoreAround(trackers, best, keepEnds, FLT_MIN, straightness);
    }
    std::vector<char> survives(points.size(), 0);
    for (const Tracker& t : trackers)
        survives[(size_t)t.index] = 1;
    return survives;
}

} // namespace

std::vector<int> maxPointsRanks(const std::vector<b2Vec2>& points, bool keepEnds)
{
    std::vector<Tracker> trackers = makeTrackers(points, keepEnds, FLT_MAX, areaScore);
    std::vector<int> dropOrder;
    while (trackers.size() > 2) {
        size_t smallest = 0;
        float minimum = FLT_MAX;
        for (size_t t = 0; t < trackers.size(); t++) {
            // Strict, so an end scored FLT_MAX is not chosen here and the first of equal scores
            // goes first.
            if (trackers[t].score < minimum) {
                minimum = trackers[t].score;
                smallest = t;
            }
        }
        dropOrder.push_back(trackers[smallest].index);
        trackers.erase(trackers.begin() + (long)smallest);
        rescoreAround(trackers, smallest, keepEnds, FLT_MAX, areaScore);
    }
    // The two points left take the highest ranks, in path order.
    for (const Tracker& t : trackers)
        dropOrder.push_back(t.index);
    std::vector<int> ranks(points.size(), 0);
    // Inverts the order: drops 2, 1, 3, 0, 4 give the ranks 3, 1, 0, 2, 4. Keeping k of n points
    // then means keeping ranks of n - k and above.
    for (size_t rank = 0; rank < dropOrder.size(); rank++)
        ranks[(size_t)dropOrder[rank]] = (int)rank;
    return ranks;
}

std::vector<MinAngleSet> minAngleSets(const std::vector<b2Vec2>& points, bool keepEnds, int workers)
{
    // Each worker writes only its own angles' entries; the bits, which share
    // words of a set, are merged after the join.
    std::vector<std::vector<char>> perAngle(91);
    runSamplerBlocks(workers, 91, [&](int begin, int end) {
        for (int a = begin; a < end; a++)
            perAngle[(size_t)a] = minAngleSurvivors(points, keepEnds, a);
    });
    std::vector<MinAngleSet> sets(points.size());
    // Runs on the calling thread alone, after all angles are done.
    for (int a = 0; a <= 90; a++)
        for (size_t i = 0; i < points.size(); i++)
            if (perAngle[(size_t)a][i])
                sets[i].set((size_t)a);
    return sets;
}
