/*
 * Checks a polygon decomposition, from its geometric helpers up to whole outlines. The first tests
 * fix the sign, tolerance and index rules of the helpers. The outline tests then call
 * decomposePoly, which returns false on failure and appends its pieces to the caller's list; they
 * compare pieces vertex by vertex or, for generated shapes, by convexity and summed area. The last
 * tests cover makeNibbles, which breaks a polygon of more than 8 points into smaller ones.
 */
#include "geometry/bayazit.h"
#include "geometry/common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

bzPolygon poly(std::initializer_list<Point> points)
{
    return bzPolygon(points);
}

// Exact comparison: pieces must be the input's own vertices and cut points.
void expectSamePolygon(const bzPolygon& actual, const bzPolygon& expected)
{
    // A fatal assertion here leaves just this helper, not the calling test, and keeps the loop
    // from indexing past the shorter polygon.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); i++) {
        EXPECT_EQ(actual[i].x, expected[i].x) << "vertex " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << "vertex " << i;
    }
}

// Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones, 0 for an
// empty one. The unit square from (0, 0) sums to 0 + 1 + 1 + 0 = 2, halved to 1.
double signedArea(const bzPolygon& p)
{
    double sum = 0;
    for (size_t i = 0; i < p.size(); i++) {
        const Point& a = p[i];
        // The modulo closes the outline by pairing the last vertex with the first.
        const Point& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5 * sum;
}

// Looks for reflex corners and nothing else, so collinear runs pass. It says nothing about the
// sign of the area, which the star test checks separately.
bool isConvex(const bzPolygon& p)
{
    for (int i = 0; i < int(p.size()); i++)
        if (isReflex(p, i))
            return false;
    return true;
}

TEST(BayazitPredicates, SignsAreExactWithoutTolerance)
{
    const Point a(0, 0), b(1, 0);
    struct Case { Point c; bool left, leftOn, right, rightOn; };
    const Case cases[] = {
        {Point(0.5, 1), true, true, false, false},
        {Point(0.5, -1), false, false, true, true},
        {Point(2, 0), false, true, false, true},       // collinear
        {Point(0.5, 1e-300), true, true, false, false}, // tiny but not zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "c = (" << c.c.x << ", " << c.c.y << ")");
        EXPECT_EQ(left(a, b, c.c), c.left);
        EXPECT_EQ(leftOn(a, b, c.c), c.leftOn);
        EXPECT_EQ(right(a, b, c.c), c.right);
        EXPECT_EQ(rightOn(a, b, c.c), c.rightOn);
    }
    // area() gives twice the triangle's signed area: the 4 by 3 right triangle covers 6, so 12 is
    // expected.
    EXPECT_EQ(area(Point(0, 0), Point(4, 0), Point(0, 3)), 12);
    EXPECT_EQ(sqdist(Point(1, 1), Point(4, 5)), 25);
    // The tolerance belongs to eq() and not to the sign tests above. A difference of 1e-8 still
    // counts as equal, 1.1e-8 does not.
    EXPECT_TRUE(eq(1.0, 1.0 + 1e-9));
    EXPECT_TRUE(eq(0.0, 1e-8));
    EXPECT_FALSE(eq(0.0, 1.1e-8));
}

TEST(BayazitPredicates, WrapFoldsNegativeIndices)
{
    // C++ % keeps the sign of the dividend, so -6 % 5 is -1 and needs 5 added to give 4. -5 must
    // give 0 and not 5, which would be one past the end.
    const int cases[][3] = {{0, 5, 0}, {4, 5, 4}, {5, 5, 0}, {7, 5, 2}, {-1, 5, 4}, {-5, 5, 0}, {-6, 5, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(wrap(c[0], c[1]), c[2]) << "wrap(" << c[0] << ", " << c[1] << ")";
    const bzPolygon p = poly({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(at(p, -1).y, 1);
    EXPECT_EQ(at(p, 3).x, 0);
}

TEST(BayazitPredicates, IntersectionOfInfiniteLines)
{
    // Beyond both segments: the lines, not the segments, are crossed.
    const Point p = intersection(Point(0, 0), Point(1, 1), Point(4, 0), Point(3, 1));
    // The lines are y = x and x + y = 4, which meet at (2, 2), past the ends (1, 1) and (3, 1).
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_DOUBLE_EQ(p.y, 2);
    // Two horizontal lines, y = 1 and y = 3, never meet; the result is then exactly the origin.
    const Point parallel = intersection(Point(1, 1), Point(2, 1), Point(1, 3), Point(5, 3));
    EXPECT_EQ(parallel.x, 0);
    EXPECT_EQ(parallel.y, 0);
}

// Extending the two edges at the reflex vertex (3, 1) hits the bottom edge at x = 2 and x = 4. No
// vertex lies between the hits, so the cut goes to their midpoint, the new point (3, 0). The order
// of the pieces and the vertex each one starts with are part of the expectation.
TEST(BayazitDecomposition, SteinerCutGivesExactHalvesUpperFirst)
{
    std::vector<bzPolygon> out;
    ASSERT_TRUE(decomposePoly(poly({{0, 0}, {6, 0}, {6, 4}, {3, 1}, {0, 4}}), out));
    ASSERT_EQ(out.size(), 2u);
    expectSamePolygon(out[0], poly({{3, 0}, {6, 0}, {6, 4}, {3, 1}}));
    expectSamePolygon(out[1], poly({{3, 1}, {0, 4}, {0, 0}, {3, 0}}));
}

// Here the extended edges at (3, 3) hit the left and right sides at y = 2, with (0, 0) and (6, 0)
// between the hits. Both corners are at squared distance 18, and the earlier one in the outline
// wins, so no new point appears.
TEST(BayazitDecomposition, VertexCutTakesFirstOfEquallyNearVertices)
{
    std::vector<bzPolygon> out;
    ASSERT_TRUE(decomposePoly(poly({{0, 0}, {6, 0}, {6, 4}, {3, 3}, {0, 4}}), out));
    ASSERT_EQ(out.size(), 2u);
    expectSamePolygon(out[0], poly({{3, 3}, {0, 4}, {0, 0}}));
    expectSamePolygon(out[1], poly({{0, 0}, {6, 0}, {6, 4}, {3, 3}}));
}

TEST(BayazitDecomposition, OnlyAppendsToTheOutputList)
{
    // The single point stands in for earlier results: it must stay first, with the two new pieces
    // behind it.
    std::vector<bzPolygon> out{poly({{9, 9}})};
    ASSERT_TRUE(decomposePoly(poly({{0, 0}, {6, 0}, {6, 4}, {3, 1}, {0, 4}}), out));
    ASSERT_EQ(out.size(), 3u);
    expectSamePolygon(out[0], poly({{9, 9}}));
}

// Nothing to cut is a success with one piece, even for two points, one point or none. An empty
// polygon thus yields a list holding one empty piece, not an empty list.
TEST(BayazitDecomposition, PolygonsWithoutReflexVertexPassUnchanged)
{
    const bzPolygon cases[] = {
        poly({{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}}), // convex hexagon
        poly({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}),  // collinear runs
        poly({{0, 0}, {1, 1}}),
        poly({{5, 5}}),
        poly({}),
    };
    for (const bzPolygon& input : cases) {
        SCOPED_TRACE(testing::Message() << input.size() << " points");
        std::vector<bzPolygon> out;
        EXPECT_TRUE(decomposePoly(input, out));
        ASSERT_EQ(out.size(), 1u);
        expectSamePolygon(out[0], input);
    }
}

// Input must run counter-clockwise. In this order each corner turns right, and the call reports
// failure instead of reversing the outline.
TEST(BayazitDecomposition, ClockwiseSquareFails)
{
    std::vector<bzPolygon> out;
    EXPECT_FALSE(decomposePoly(poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), out));
}

// Crossing outlines whose cut lands on the reflex vertex itself: taken as it
// stands, that cut leaves a half of 1 point and one larger than the input,
// which then counts as convex. The cut must count as failed instead.
TEST(BayazitDecomposition, CutThatDoesNotShrinkBothHalvesFails)
{
    const bzPolygon cases[] = {
        poly({{3, 0}, {2, 2}, {1, 1}, {3, 0}, {1, 3}, {0, 1}, {2, 1}}),
        poly({{2, 0}, {1, 3}, {0, 0}, {3, 1}, {1, 2}, {0, 3}}),
    };
    for (const bzPolygon& input : cases) {
        std::vector<bzPolygon> out;
        EXPECT_FALSE(decomposePoly(input, out)) << input.size() << " points";
        // The failed cut must not leave partial pieces behind in the list.
        EXPECT_TRUE(out.empty());
    }
}

// Random counter-clockwise stars. The method's cuts do not check that the
// chosen vertex is visible, so a few stars fail (and fall back); every
// success must tile the star with convex pieces.
TEST(BayazitDecomposition, RandomStarsSplitIntoConvexPiecesOfTheSameArea)
{
    std::mt19937 random(12345);
    // The seed fixes the generator's numbers, but the standard leaves the distribution's algorithm
    // to the library, so the stars can differ between platforms.
    std::uniform_real_distribution<double> radius(0.5, 3.0);
    int succeeded = 0;
    for (int round = 0; round < 200; round++) {
        // Runs through 4 to 43 vertices, five times each over the 200 rounds.
        const int n = 4 + round % 40;
        bzPolygon star;
        for (int k = 0; k < n; k++) {
            // Rising angles with gaps of at most 90 degrees give a simple counter-clockwise
            // outline around the origin, whatever the radii.
            const double angle = 2 * M_PI * k / n;
            const double r = radius(random);
            star.emplace_back(r * std::cos(angle), r * std::sin(angle));
        }
        std::vector<bzPolygon> out;
        if (!decomposePoly(star, out))
            continue;
        succeeded++;
        double total = 0;
        for (const bzPolygon& piece : out) {
            EXPECT_TRUE(isConvex(piece)) << "round " << round;
            // Positive areas matter for the sum below: a reversed piece could otherwise cancel out
            // an overlap.
            EXPECT_GT(signedArea(piece), 0) << "round " << round;
            total += signedArea(piece);
        }
        EXPECT_NEAR(total, signedArea(star), 1e-9 * std::fabs(signedArea(star))) << "round " << round;
    }
    // Failed stars are skipped above, so without this floor of 180 in 200 the test would pass even
    // if each decomposition failed.
    EXPECT_GE(succeeded, 180);
}

// A comb of many teeth cuts one tooth at a time; deep nesting must not
// exhaust the stack.
TEST(BayazitDecomposition, LongCombDecomposesWithoutDeepRecursion)
{
    const int teeth = 3000;
    // The base runs left to right and the teeth are then added from right to left, which keeps the
    // outline counter-clockwise. With 3000 teeth it has 6002 vertices.
    bzPolygon comb{{0, 0}, {2.0 * teeth, 0}};
    // Irregular heights keep extended edges off other vertices.
    for (int t = teeth - 1; t >= 0; t--) {
        // Tips cycle through 3 heights and valleys through 5, so the pattern repeats after 15
        // teeth.
        comb.emplace_back(2.0 * t + 2, 10 + 0.5 * (t % 3));
        comb.emplace_back(2.0 * t + 1, 1 + 0.37 * (t % 5));
    }
    std::vector<bzPolygon> out;
    ASSERT_TRUE(decomposePoly(comb, out));
    double total = 0;
    for (const bzPolygon& piece : out) {
        EXPECT_TRUE(isConvex(piece));
        total += signedArea(piece);
    }
    EXPECT_NEAR(total, signedArea(comb), 1e-6 * signedArea(comb));
}

// Parts are index ranges of the input; x holds each vertex's index.
TEST(BayazitNibbles, SplitsAlongChordsFromVertexZero)
{
    struct Case { int n; std::vector<std::vector<int>> parts; };
    // A chord joins vertex 0 to vertex n / 2, and both parts keep its two ends. Parts above 8
    // points are split again: 16 gives 0..8 and 8..15, 0, each of 9 points, and those split at
    // their own fifth vertex. With 12 points both parts have 7 and stay whole.
    const Case cases[] = {
        {9, {{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8, 0}}},
        {12, {{0, 1, 2, 3, 4, 5, 6}, {6, 7, 8, 9, 10, 11, 0}}},
        {16, {{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8, 0}, {8, 9, 10, 11, 12}, {12, 13, 14, 15, 0, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " points");
        bzPolygon input;
        for (int k = 0; k < c.n; k++)
            input.emplace_back(k, 0);
        std::vector<bzPolygon> out;
        makeNibbles(input, out);
        ASSERT_EQ(out.size(), c.parts.size());
        for (size_t p = 0; p < out.size(); p++) {
            std::vector<int> indices;
            for (const Point& v : out[p])
                indices.push_back(int(v.x));
            EXPECT_EQ(indices, c.parts[p]) << "part " << p;
        }
    }
}

TEST(BayazitNibblesDeathTest, EightPointsOrFewerIsAProgrammingError)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Parentheses make eight default points, where braces could mean one point. Eight is the
    // largest size that must be rejected.
    bzPolygon eight(8);
    std::vector<bzPolygon> out;
    EXPECT_DEATH(makeNibbles(eight, out), "poly.size\\(\\) > 8");
}

} // namespace
