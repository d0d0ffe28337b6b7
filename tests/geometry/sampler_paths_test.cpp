// Route search, smoothing, straight-point removal and the point reductions
// of sampler paths.

#include "geometry/pathPriorities.h"
#include "geometry/samplerRoute.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A mask of W × H (rows from the top) with the given pixels set to 255;
// pixel (x, i) has i counted from the bottom.
SamplerMap mapOf(int w, int h, const std::vector<std::pair<int, int>>& pixels)
{
    std::vector<unsigned char> mask((size_t)w * h, 0);
    for (auto [x, i] : pixels)
        mask[(size_t)(h - 1 - i) * w + x] = 255;
    SamplerMap map;
    map.build(mask.data(), w, h, 1);
    return map;
}

b2Vec2 pointOf(const SamplerMap& map, int index)
{
    return b2Vec2(map.points()[(size_t)index].x, map.points()[(size_t)index].y);
}

} // namespace

TEST(SamplerRoute, EmptyMapOrSameSnapGivesNoTracedPoints)
{
    const SamplerMap empty;
    EXPECT_TRUE(findPathBetweenPoints_map(empty, b2Vec2(0, 0), b2Vec2(1, 1), false).empty());
    const SamplerMap one = mapOf(4, 4, {{1, 1}});
    EXPECT_TRUE(findPathBetweenPoints_map(one, b2Vec2(-1, -1), b2Vec2(1, 1), false).empty());
}

TEST(SamplerRoute, RouteLeavesOutTheStartsPointAndEndsAtTheGoalsPoint)
{
    // An L of pixels: along the bottom row, then up the last column.
    const SamplerMap map = mapOf(8, 8, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}});
    const b2Vec2 start = pointOf(map, 0), goal = pointOf(map, map.findClosestPoint(b2Vec2(1, 1)));
    for (bool weighted : {false, true}) {
        const auto route = findPathBetweenPoints_map(map, start, goal, weighted);
        ASSERT_GE(route.size(), 2u);
        EXPECT_NE(route.front(), start);
        EXPECT_EQ(route.back(), goal);
    }
}

TEST(SamplerRoute, SmoothingKeepsCollinearPointsOnTheLineAndRemovalDropsThem)
{
    std::vector<b2Vec2> line = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0)};
    smoothPoints(line);
    EXPECT_EQ(line[1], b2Vec2(1, 0));
    removeStraightLinePoints(line);
    EXPECT_EQ(line, (std::vector<b2Vec2>{b2Vec2(0, 0), b2Vec2(2, 0)}));

    // A right angle with long legs: smoothing rounds it a little and the
    // straight stretches go, but the bend stays.
    std::vector<b2Vec2> corner;
    for (int i = 0; i <= 6; i++)
        corner.push_back(b2Vec2((float)i, 0));
    for (int i = 1; i <= 6; i++)
        corner.push_back(b2Vec2(6, (float)i));
    smoothPoints(corner);
    removeStraightLinePoints(corner);
    EXPECT_EQ(corner.front(), b2Vec2(0, 0));
    EXPECT_EQ(corner.back(), b2Vec2(6, 6));
    ASSERT_GE(corner.size(), 3u);
    for (size_t i = 1; i + 1 < corner.size(); i++)
        EXPECT_GT(corner[i].x, 4.f) << "only points near the corner remain";

    std::vector<b2Vec2> rightAngle = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1)};
    removeStraightLinePoints(rightAngle);
    EXPECT_EQ(rightAngle.size(), 3u);
}

TEST(SamplerPriorities, MaxPointsRanksKeepLineEndsLast)
{
    const std::vector<b2Vec2> points = {b2Vec2(0, 0), b2Vec2(1, 0.01f), b2Vec2(2, 1), b2Vec2(3, 0), b2Vec2(4, 0)};
    const auto open = maxPointsRanks(points, true);
    ASSERT_EQ(open.size(), 5u);
    EXPECT_GE(open[0], 3);
    EXPECT_GE(open[4], 3);
    EXPECT_EQ(open[1], 0); // the flattest triangle goes first
    std::vector<int> sorted = open;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(maxPointsRanks({}, false).empty());
}

TEST(SamplerPriorities, MinAngleZeroKeepsAllAndNinetyDropsGentleBends)
{
    // A square with an extra point in the middle of each side.
    const std::vector<b2Vec2> square = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0), b2Vec2(2, 1),
                                        b2Vec2(2, 2), b2Vec2(1, 2), b2Vec2(0, 2), b2Vec2(0, 1)};
    const auto sets = minAngleSets(square, false, 1);
    for (size_t i = 0; i < square.size(); i++) {
        EXPECT_TRUE(sets[i].test(0)) << i;
        // Corners turn by exactly 90 degrees and survive; side middles do not turn.
        EXPECT_EQ(sets[i].test(90), i % 2 == 0) << i;
    }
}

TEST(SamplerPriorities, MultiThreadedMinAngleSetsEqualASingleThreadedRun)
{
    std::vector<b2Vec2> wobbly;
    for (int i = 0; i < 300; i++) {
        const float a = (float)i * 0.021f;
        const float r = 1 + 0.1f * std::sin(7 * a) + 0.03f * std::cos(23 * a);
        wobbly.push_back(b2Vec2(r * std::cos(a), r * std::sin(a)));
    }
    for (bool keepEnds : {false, true}) {
        const auto single = minAngleSets(wobbly, keepEnds, 1);
        for (int workers : {2, 7, 16})
            EXPECT_EQ(minAngleSets(wobbly, keepEnds, workers), single) << workers;
        if (keepEnds)
            for (int a = 0; a <= 90; a++)
                EXPECT_TRUE(single.front().test((size_t)a) && single.back().test((size_t)a)) << a;
    }
}
