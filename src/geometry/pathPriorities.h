#ifndef PATHPRIORITIES_H
#define PATHPRIORITIES_H

#include <box2d/box2d.h>

#include <bitset>
#include <vector>

// The precomputed point reductions of a sampler path, so that its sliders
// only filter stored lists. With keepEnds (line and circle paths) the first
// and last points are never dropped; otherwise the list counts as closed.

// Per point, the step at which dropping the point of smallest triangle score
// (area and sliver) removes it: 0 first, n - 1 for the last one kept.
std::vector<int> maxPointsRanks(const std::vector<b2Vec2>& points, bool keepEnds);

// Per point, bit a set when the point survives the reduction at a whole
// degrees (0..90): points where the path turns by less than a degrees are
// dropped, the straightest first. The 91 angles are shared by `workers`.
typedef std::bitset<91> MinAngleSet;
std::vector<MinAngleSet> minAngleSets(const std::vector<b2Vec2>& points, bool keepEnds, int workers);

#endif
