/*
 * Checks triangulateOutline by its result, its error text and the triangles it adds. Accepted
 * outlines are judged by properties that do not depend on which triangles are chosen: their
 * number, total area, winding and corners. An outline that encloses nothing counts as a success
 * without triangles, while one that crosses itself or holds a NaN is refused with a text and
 * leaves the caller's list alone.
 */
#include "geometry/triangulation.h"

#include "app/kelpmath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Triangles = std::vector<std::vector<b2Vec2>>;

// An empty list sums to 0, which the cases without triangles rely on.
float totalArea(const Triangles& triangles)
{
    float total = 0;
    for (const std::vector<b2Vec2>& t : triangles)
        total += areaOfPolygon(t);
    return total;
}

// Compares coordinates exactly: corners are expected to be the outline's own points, so even a
// rounding difference counts as a new point.
bool contains(const std::vector<b2Vec2>& points, b2Vec2 p)
{
    return std::find(points.begin(), points.end(), p) != points.end();
}

// The area is 4 x 4 less the 2 x 2 notch, which is 12, and six corners give 6 - 2 = 4 triangles.
const std::vector<b2Vec2> s_lShape{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

TEST(Triangulation, ConcaveOutlineGivesOnlyInsideTriangles)
{
    // The same corners in reverse order, to show that the input's winding does not reach the
    // output.
    const std::vector<b2Vec2> clockwise(s_lShape.rbegin(), s_lShape.rend());
    for (const std::vector<b2Vec2>& outline : {s_lShape, clockwise}) {
        Triangles triangles;
        QString error;
        ASSERT_TRUE(triangulateOutline(outline, triangles, error));
        EXPECT_TRUE(error.isEmpty());
        ASSERT_EQ(triangles.size(), 4u);
        EXPECT_FLOAT_EQ(totalArea(triangles), 12);
        for (const std::vector<b2Vec2>& t : triangles) {
            ASSERT_EQ(t.size(), 3u);
            EXPECT_GT(areaOfPolygon(t), 0) << "counter-clockwise whatever the outline's winding";
            for (const b2Vec2& p : t)
                EXPECT_TRUE(contains(s_lShape, p)) << "no new points";
            // The notch [2,4]x[2,4] is outside the L.
            const b2Vec2 centre = (1.0f / 3) * (t[0] + t[1] + t[2]);
            // A triangle across the notch, such as (4, 2), (2, 4), (2, 2), has its centre near
            // (2.67, 2.67) and fails here.
            EXPECT_FALSE(centre.x > 2 && centre.y > 2);
        }
    }
}

TEST(Triangulation, CollinearAndTouchingOutlinesAreAccepted)
{
    struct Case { const char* name; std::vector<b2Vec2> outline; float area; };
    const Case cases[] = {
        {"midpoints on every edge", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, 4},
        {"repeated point", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
        {"fewer than three points", {{0, 0}, {1, 1}}, 0},
        {"no points", {}, 0},
    };
    for (const Case& c : cases) {
        Triangles triangles;
        QString error;
        EXPECT_TRUE(triangulateOutline(c.outline, triangles, error)) << c.name;
        // EXPECT_FLOAT_EQ allows a few units in the last place, so an expected 0 leaves
        // practically no room for stray area.
        EXPECT_FLOAT_EQ(totalArea(triangles), c.area) << c.name;
    }
}

// Points on one line triangulate to a line, which has no faces: such an
// outline encloses nothing, whatever its direction, order or repeats.
TEST(Triangulation, OutlinesOnOneLineGiveNoTriangles)
{
    struct Case { const char* name; std::vector<b2Vec2> outline; };
    const Case cases[] = {
        {"horizontal", {{0, 0}, {1, 0}, {2, 0}}},
        {"vertical", {{0, 0}, {0, 1}, {0, 2}}},
        {"diagonal", {{0, 0}, {1, 1}, {2, 2}}},
        {"middle point last", {{0, 0}, {2, 0}, {1, 0}}},
        {"one point repeated", {{0, 0}, {1, 0}, {2, 0}, {1, 0}}},
        {"out and back", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2.5f, 0}, {0.5f, 0}}},
        {"one point", {{1, 1}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        Triangles triangles;
        QString error;
        EXPECT_TRUE(triangulateOutline(c.outline, triangles, error)) << c.name;
        EXPECT_TRUE(error.isEmpty()) << c.name;
        // Asks for an empty list and not for zero area, as a flat triangle would have zero area
        // too.
        EXPECT_TRUE(triangles.empty()) << c.name;
    }
}

TEST(Triangulation, RefusedOutlinesGiveTheTriangulatorsTextAndNothingElse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; std::vector<b2Vec2> outline; const char* error; };
    // The bow tie's diagonals cross at (1, 1). In the second outline the first edges are sound,
    // and only the edge from (4, 4) to (2, -1) cuts the base, at x = 2.4.
    const Case cases[] = {
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "Unauthorized intersections of constraints"},
        {"crossing after a good start", {{0, 0}, {4, 0}, {4, 4}, {2, -1}, {0, 4}}, "Unauthorized intersections of constraints"},
        {"not a number", {{0, 0}, {1, 0}, {nan, 1}}, "Triangulation refused an outline with a coordinate that is not a finite number"},
    };
    for (const Case& c : cases) {
        // The list starts with a triangle of its own, so that clearing it and adding to it before
        // the refusal would both change the size.
        Triangles triangles{{{7, 7}, {8, 7}, {7, 8}}};
        QString error;
        EXPECT_FALSE(triangulateOutline(c.outline, triangles, error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        EXPECT_EQ(triangles.size(), 1u) << c.name << ": the list is left as it was";
    }
}

} // namespace
