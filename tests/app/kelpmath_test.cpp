#include "app/kelpmath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr float s_inf = std::numeric_limits<float>::infinity();
constexpr float s_nan = std::numeric_limits<float>::quiet_NaN();

void expectVecNear(b2Vec2 expected, b2Vec2 actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

b2Mat33 translation(float x, float y)
{
    b2Mat33 m;
    setMat33Translation(m, b2Vec2(x, y));
    return m;
}

b2Mat33 rotation(float angle)
{
    b2Mat33 m;
    setMat33Rotation(m, angle);
    return m;
}

TEST(Mat33Transform, ProductAppliesFirstArgumentFirst)
{
    // Translate by (1,0), then rotate a quarter turn: the origin ends at (0,1).
    expectVecNear(b2Vec2(0, 1), b2Mul(b2Mul(translation(1, 0), rotation(b2_pi / 2)), b2Vec2(0, 0)));
    // The other order rotates the origin in place, then moves it to (1,0).
    expectVecNear(b2Vec2(1, 0), b2Mul(b2Mul(rotation(b2_pi / 2), translation(1, 0)), b2Vec2(0, 0)));

    b2Mat33 scale;
    setMat33Scale(scale, 2, 3);
    const b2Mat33 combined = b2Mul(b2Mul(scale, rotation(b2_pi / 2)), translation(5, 7));
    const b2Vec2 p(1, 1);
    expectVecNear(b2Mul(translation(5, 7), b2Mul(rotation(b2_pi / 2), b2Mul(scale, p))), b2Mul(combined, p));
    // The homogeneous row survives the product.
    EXPECT_EQ(0, combined.ex.z);
    EXPECT_EQ(0, combined.ey.z);
    EXPECT_EQ(1, combined.ez.z);
}

TEST(Mat33Transform, MatchesBox2DTransformAndReportsItsAngle)
{
    b2Mat33 m;
    setMat33Transform(m, b2Transform(b2Vec2(2, 3), b2Rot(b2_pi / 2)));
    expectVecNear(b2Vec2(2, 4), b2Mul(m, b2Vec2(1, 0)));
    EXPECT_NEAR(b2_pi / 2, getMat33Angle(m), 1e-6f);

    const b2Transform xf(b2Vec2(-1.5f, 0.25f), b2Rot(-2.3f));
    setMat33Transform(m, xf);
    const b2Vec2 p(0.7f, -4.2f);
    expectVecNear(b2Mul(xf, p), b2Mul(m, p));
    EXPECT_NEAR(-2.3f, getMat33Angle(m), 1e-6f);
}

TEST(Mat33Transform, IdentitiesChangeNothing)
{
    const b2Vec2 p(3.5f, -2);
    EXPECT_TRUE(areVecsEqual(p, b2Mul(g_identityMat, p)));
    EXPECT_TRUE(areVecsEqual(p, b2Mul(g_identityTransform, p)));
    EXPECT_EQ(0, g_identityRot.s);
    EXPECT_EQ(1, g_identityRot.c);
}

TEST(ClosestPoint, ClampsToTheSegmentAndReportsTheFraction)
{
    const b2Vec2 a(0, 0), b(4, 0);
    struct Case { b2Vec2 p; b2Vec2 expected; float fraction; };
    const Case cases[] = {
        { b2Vec2(6, 2), b, 1 },
        { b2Vec2(-1, -3), a, 0 },
        { b2Vec2(1, 5), b2Vec2(1, 0), 0.25f },
    };
    for (const Case& c : cases) {
        float fraction = -1;
        expectVecNear(c.expected, closestPointOnLineToPoint(a, b, c.p, &fraction));
        EXPECT_FLOAT_EQ(c.fraction, fraction);
    }
    // The fraction may be omitted.
    expectVecNear(b2Vec2(1, 0), closestPointOnLineToPoint(a, b, b2Vec2(1, 5), nullptr));
}

TEST(ClosestPoint, InfiniteLineDoesNotClampAndSurvivesADegenerateLine)
{
    expectVecNear(b2Vec2(6, 0), closestPointOnLineToPoint_infiniteLine(b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(6, 2)));
    const b2Vec2 r = closestPointOnLineToPoint_infiniteLine(b2Vec2(1, 1), b2Vec2(1, 1), b2Vec2(6, 2));
    EXPECT_TRUE(areVecsEqual(b2Vec2(1, 1), r));
}

TEST(LinesCross, Cases)
{
    struct Case {
        const char* what;
        b2Vec2 p1, p2, q1, q2;
        bool crosses;
        b2Vec2 at;
    };
    const Case cases[] = {
        { "X crossing", b2Vec2(0, 0), b2Vec2(2, 2), b2Vec2(0, 2), b2Vec2(2, 0), true, b2Vec2(1, 1) },
        { "shared end point", b2Vec2(0, 0), b2Vec2(1, 1), b2Vec2(1, 1), b2Vec2(2, 0), false, b2Vec2() },
        { "shared start points", b2Vec2(0, 0), b2Vec2(1, 1), b2Vec2(0, 0), b2Vec2(2, 0), false, b2Vec2() },
        { "T-touch", b2Vec2(0, 0), b2Vec2(2, 0), b2Vec2(1, 0), b2Vec2(1, 3), true, b2Vec2(1, 0) },
        { "apart", b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, -1), b2Vec2(2, 1), false, b2Vec2() },
        { "parallel", b2Vec2(0, 0), b2Vec2(2, 0), b2Vec2(0, 1), b2Vec2(2, 1), false, b2Vec2() },
        { "collinear overlap", b2Vec2(0, 0), b2Vec2(3, 0), b2Vec2(2, 0), b2Vec2(5, 0), true, b2Vec2(2, 0) },
        { "collinear overlap reversed", b2Vec2(3, 3), b2Vec2(0, 0), b2Vec2(1, 1), b2Vec2(5, 5), true, b2Vec2(3, 3) },
        { "collinear containment", b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(3, 0), b2Vec2(1, 0), true, b2Vec2(1, 0) },
        { "collinear apart", b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0), b2Vec2(3, 0), false, b2Vec2() },
        { "point on segment", b2Vec2(1, 0), b2Vec2(1, 0), b2Vec2(0, 0), b2Vec2(2, 0), true, b2Vec2(1, 0) },
        { "point off segment", b2Vec2(5, 0), b2Vec2(5, 0), b2Vec2(0, 0), b2Vec2(2, 0), false, b2Vec2() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b2Vec2 at(-99, -99);
        EXPECT_EQ(c.crosses, linesCross(c.p1, c.p2, c.q1, c.q2, at));
        if (c.crosses) {
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
            expectVecNear(c.at, at);
        }
    }
}

TEST(NormalizeAngle, BringsAnglesIntoRange)
{
    struct Case { float in; float out; };
    const Case cases[] = {
        { 0, 0 },
        { b2_pi, b2_pi },
        { -b2_pi, -b2_pi },
        { 3 * b2_pi / 2, -b2_pi / 2 },
        { -7, -0.7168147f },
        { 13, 13 - 2 * 6.2831855f },
    };
    for (const Case& c : cases) {
        float a = c.in;
        normalizeAngle(a);
        EXPECT_NEAR(c.out, a, 1e-6f) << "angle " << c.in;
    }
}

// A loop of whole turns would not end for the largest of them.
TEST(NormalizeAngle, HugeAndNonFiniteAnglesComeBackInRange)
{
    for (float huge : { 1e9f, -1e9f, 3e38f, -3e38f, std::numeric_limits<float>::max() }) {
        float a = huge;
        normalizeAngle(a);
        EXPECT_GE(a, -b2_pi) << huge;
        EXPECT_LE(a, b2_pi) << huge;
    }
    float a = s_inf;
    normalizeAngle(a);
    EXPECT_EQ(s_inf, a);
    a = -s_inf;
    normalizeAngle(a);
    EXPECT_EQ(-s_inf, a);
    a = s_nan;
    normalizeAngle(a);
    EXPECT_TRUE(std::isnan(a));
}

TEST(Areas, PolygonIsSignedAndTrianglesAreNeverNaN)
{
    std::vector<b2Vec2> square = { b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0, 1) };
    EXPECT_FLOAT_EQ(1, areaOfPolygon(square));
    std::vector<b2Vec2> reversed(square.rbegin(), square.rend());
    EXPECT_FLOAT_EQ(-1, areaOfPolygon(reversed));
    EXPECT_EQ(0, areaOfPolygon({}));

    EXPECT_NEAR(6, areaOfTriangle(b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(0, 3)), 1e-5f);
    EXPECT_EQ(areaOfTriangle(b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(0, 3)),
              areaAndSliverScoreOfTriangle(b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(0, 3)));
    // Nearly collinear points, where rounding can push Heron's product below 0.
    for (int i = 1; i < 200; i++) {
        const float x = 0.1f * float(i);
        const float area = areaAndSliverScoreOfTriangle(b2Vec2(0, 0), b2Vec2(x, x * 1.0000001f), b2Vec2(2 * x, 2 * x));
        ASSERT_FALSE(std::isnan(area)) << x;
        ASSERT_GE(area, 0) << x;
    }
}

TEST(Areas, CoincidentVerticesAreFoundAmongAnyPair)
{
    EXPECT_TRUE(polygonHasCoincidentVertices({ b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0, 0.5f), b2Vec2(1, 0) }));
    EXPECT_FALSE(polygonHasCoincidentVertices({ b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1) }));
}

// n points from a, step apart along (1, 0).
std::vector<b2Vec2> run(b2Vec2 a, float step, int n)
{
    std::vector<b2Vec2> points;
    for (int i = 0; i < n; i++)
        points.push_back(a + b2Vec2(step * float(i), 0));
    return points;
}

std::vector<b2Vec2> joined(std::initializer_list<std::vector<b2Vec2>> parts)
{
    std::vector<b2Vec2> all;
    for (const std::vector<b2Vec2>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(CleanPoints, DropsPointsTooCloseToTheLastOneKept)
{
    struct Case {
        const char* what;
        std::vector<b2Vec2> in;
        bool closed;
        std::vector<b2Vec2> out;
    };
    const Case cases[] = {
        { "closed, first pair", { b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(1, 0), b2Vec2(1, 1) }, true,
          { b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1) } },
        { "open, last pair keeps the end", { b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1.001f, 0) }, false,
          { b2Vec2(0, 0), b2Vec2(1.001f, 0) } },
        { "closed, wrap pair keeps the first", { b2Vec2(0.001f, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0, 0) }, true,
          { b2Vec2(0.001f, 0), b2Vec2(1, 0), b2Vec2(1, 1) } },
        { "open, wrap pair untouched", { b2Vec2(0.001f, 0), b2Vec2(1, 0), b2Vec2(0, 0) }, false,
          { b2Vec2(0.001f, 0), b2Vec2(1, 0), b2Vec2(0, 0) } },
        { "just over the limit apart, untouched", { b2Vec2(0, 0), b2Vec2(0.0052f, 0), b2Vec2(0.0052f, 0.0052f) }, true,
          { b2Vec2(0, 0), b2Vec2(0.0052f, 0), b2Vec2(0.0052f, 0.0052f) } },
        { "closed, all close shrinks to the first", { b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(0.002f, 0) }, true,
          { b2Vec2(0, 0) } },
        { "open, all close shrinks to the first", { b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(0.002f, 0) }, false,
          { b2Vec2(0, 0) } },
        { "single point", { b2Vec2(1, 1) }, true, { b2Vec2(1, 1) } },
        { "empty", {}, true, {} },
        // A traced outline at a fine output: points a thousandth apart. The
        // run keeps a point every 0.006 (the limit is about 0.0051), and the
        // open line its tip, where 0.018 gives way to it.
        { "open, dense run keeps points along it and its tip", run(b2Vec2(0, 0), 0.001f, 21), false,
          { b2Vec2(0, 0), b2Vec2(0.006f, 0), b2Vec2(0.012f, 0), b2Vec2(0.02f, 0) } },
        { "closed, dense run", joined({ run(b2Vec2(0, 0), 0.001f, 21), { b2Vec2(0.01f, 1) } }), true,
          { b2Vec2(0, 0), b2Vec2(0.006f, 0), b2Vec2(0.012f, 0), b2Vec2(0.018f, 0), b2Vec2(0.01f, 1) } },
        // The run goes on past the last point into the first ones: the
        // points before the first that lie too close to it give way.
        { "closed, dense run across the wrap",
          joined({ run(b2Vec2(0.003f, 0), 0.001f, 18), { b2Vec2(0.01f, 1) }, run(b2Vec2(-0.008f, 0), 0.001f, 11) }), true,
          { b2Vec2(0.003f, 0), b2Vec2(0.009f, 0), b2Vec2(0.015f, 0), b2Vec2(0.01f, 1), b2Vec2(-0.008f, 0) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<b2Vec2> points = c.in;
        cleanPointsForFixtureCreation(points, c.closed);
        ASSERT_EQ(c.out.size(), points.size());
        for (size_t i = 0; i < points.size(); i++)
            expectVecNear(c.out[i], points[i], 1e-7f);
    }
}

// Long runs of close points, as traced paths have them, and points far
// apart, at random: what the cleaning promises holds for each list.
TEST(CleanPoints, KeepsNeighboursApartWithoutMovingAnyPoint)
{
    const double limit = std::sqrt(s_cleanLimitSquared);
    const auto close = [](b2Vec2 a, b2Vec2 b) { return double((b - a).LengthSquared()) <= s_cleanLimitSquared; };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> step(0, 0.012f), far(0.5f, 2);
    std::bernoulli_distribution jump(0.1);
    for (int round = 0; round < 400; round++) {
        std::vector<b2Vec2> points;
        b2Vec2 p(0, 0);
        const int n = int(random() % 60);
        // Every fifth list has its points all apart.
        const bool sparse = round % 5 == 0;
        for (int i = 0; i < n; i++) {
            p += sparse || jump(random) ? b2Vec2(far(random), -far(random)) : b2Vec2(step(random), step(random) - 0.006f);
            points.push_back(p);
        }
        if (n > 2 && round % 3 == 0)
            points.back() = points.front() + b2Vec2(sparse ? 0.1f : step(random), 0); // the wrap pair
        for (bool closed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "round " << round << (closed ? ", closed" : ", open"));
            std::vector<b2Vec2> cleaned = points;
            cleanPointsForFixtureCreation(cleaned, closed);
            if (sparse) {
                ASSERT_EQ(points.size(), cleaned.size());
                for (size_t i = 0; i < points.size(); i++)
                    ASSERT_TRUE(areVecsEqual(points[i], cleaned[i])) << i;
                continue;
            }
            if (points.empty()) {
                EXPECT_TRUE(cleaned.empty());
                continue;
            }
            // Points of the list, in its order, the first among them.
            ASSERT_FALSE(cleaned.empty());
            EXPECT_TRUE(areVecsEqual(points.front(), cleaned.front()));
            size_t next = 0;
            for (const b2Vec2& q : cleaned) {
                while (next < points.size() && !areVecsEqual(points[next], q))
                    next++;
                ASSERT_LT(next, points.size()) << "a point that is not one of the list's, or out of order";
                next++;
            }
            const size_t m = cleaned.size();
            if (!closed && m > 1)
                EXPECT_TRUE(areVecsEqual(points.back(), cleaned.back())) << "the end of a line";
            for (size_t i = 1; i < m + (closed && m > 1 ? 1 : 0); i++)
                ASSERT_FALSE(close(cleaned[i - 1], cleaned[i % m])) << i;
            // Nothing slides: every point of the list stays near one kept.
            // (An open list whose ends lie too close keeps only its first
            // point, a little farther from what the last had near it.)
            const double reach = (!closed && m == 1 ? 3 : 2) * limit;
            for (const b2Vec2& q : points) {
                double nearest = 1e30;
                for (const b2Vec2& k : cleaned)
                    nearest = std::min(nearest, double((k - q).Length()));
                ASSERT_LE(nearest, reach * 1.0001);
            }
        }
    }
}

TEST(CleanPoints, CleanedPointsPassTheChainCheck)
{
    // Right at the chain limit: cleaning drops a point, so the chain check never fails afterwards.
    std::vector<b2Vec2> points = { b2Vec2(0, 0), b2Vec2(0.005f, 0), b2Vec2(1, 0), b2Vec2(1, 1) };
    cleanPointsForFixtureCreation(points, true);
    EXPECT_EQ(3u, points.size());
    EXPECT_TRUE(checkVerticesForChain(points));
}

TEST(ChainCheck, ChecksNeighboursIncludingTheWrapPair)
{
    EXPECT_TRUE(checkVerticesForChain({}));
    EXPECT_TRUE(checkVerticesForChain({ b2Vec2(3, 3) }));
    EXPECT_TRUE(checkVerticesForChain({ b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1) }));
    EXPECT_FALSE(checkVerticesForChain({ b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0.004f, 0) }));
    EXPECT_FALSE(checkVerticesForChain({ b2Vec2(0, 0), b2Vec2(0.004f, 0), b2Vec2(1, 1) }));
    EXPECT_FALSE(checkVerticesForChain({ b2Vec2(0, 0), b2Vec2(s_nan, 0), b2Vec2(1, 1) }));
}

// A loop closes itself, so its last point on its first is a pair too close; an
// open chain may end where it starts (that is how loops are written).
TEST(ChainCheck, OpenChainsSkipTheClosingPair)
{
    const std::vector<b2Vec2> closedByHand = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0.001f, 0)};
    EXPECT_TRUE(chainVerticesApart(closedByHand, false));
    EXPECT_FALSE(chainVerticesApart(closedByHand, true));
    EXPECT_FALSE(chainVerticesApart({b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(1, 1)}, false));
}

// ---- what the engine can hold of a dynamic body's mass

struct MassWorld
{
    b2World world{b2Vec2(0, 0)};
    b2Body* body(bool fixedRotation = false)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = fixedRotation;
        return world.CreateBody(&def);
    }
};

b2CircleShape circleAt(float x, float radius)
{
    b2CircleShape circle;
    circle.m_p.Set(x, 0);
    circle.m_radius = radius;
    return circle;
}

// The prediction is the engine's own arithmetic: at the last distance it
// accepts the engine holds the circle, one float further the engine asserts.
TEST(EngineMass, PredictsTheInertiaAssertionToTheLastFloat)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    MassWorld w;
    b2Body* probe = w.body();
    float held = 1, refused = 1e12f;
    ASSERT_TRUE(engineHoldsMassWithShape(probe, circleAt(held, 0.5f), 1));
    ASSERT_FALSE(engineHoldsMassWithShape(probe, circleAt(refused, 0.5f), 1));
    while (std::nextafter(held, refused) != refused) {
        const float middle = held + (refused - held) / 2;
        const float between = middle > held && middle < refused ? middle : std::nextafter(held, refused);
        (engineHoldsMassWithShape(probe, circleAt(between, 0.5f), 1) ? held : refused) = between;
    }
    const b2CircleShape last = circleAt(held, 0.5f);
    const b2CircleShape first = circleAt(refused, 0.5f);
    b2Body* near = w.body();
    near->CreateFixture(&last, 1);
    EXPECT_GT(near->GetInertia() - near->GetMass() * b2Dot(near->GetLocalCenter(), near->GetLocalCenter()), 0);
    EXPECT_DEATH(w.body()->CreateFixture(&first, 1), "m_I > 0");
}

TEST(EngineMass, RefusesWhatWouldAssertOrNotBeFinite)
{
    MassWorld w;
    b2Body* body = w.body();
    EXPECT_TRUE(engineHoldsMassWithShape(body, circleAt(3, 0.5f), 1));
    EXPECT_FALSE(engineHoldsMassWithShape(body, circleAt(1e10f, 0.5f), 1)) << "inertia lost to rounding";
    EXPECT_FALSE(engineHoldsMassWithShape(body, circleAt(0, 1e20f), 1)) << "mass overflows";
    EXPECT_FALSE(engineHoldsMassWithShape(body, circleAt(0, 2), 1e38f)) << "mass overflows";
    EXPECT_FALSE(engineHoldsMassWithShape(body, circleAt(0, 1e-20f), 1)) << "1/mass overflows";
    // Without rotational inertia only the mass and centre count, and they must be finite.
    b2Body* fixed = w.body(true);
    EXPECT_TRUE(engineHoldsMassWithShape(fixed, circleAt(1e10f, 0.5f), 1));
    EXPECT_FALSE(engineHoldsMassWithShape(fixed, circleAt(0, 1e20f), 1));
    // Density 0 adds no mass; bodies that are not dynamic have none.
    EXPECT_TRUE(engineHoldsMassWithShape(body, circleAt(0, 1e20f), 0));
    b2BodyDef still;
    EXPECT_TRUE(engineHoldsMassWithShape(w.world.CreateBody(&still), circleAt(1e10f, 0.5f), 1));
}

// A far fixture beside a heavy near one is held: the engine sums the body's
// mass as a whole, and the far one alone would make it assert. When the
// near one goes, the far one is beyond what the body holds.
TEST(EngineMass, ABodyIsJudgedAsAWhole)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    MassWorld w;
    b2Body* body = w.body();
    const b2CircleShape heavy = circleAt(0, 1);
    b2Fixture* near = body->CreateFixture(&heavy, 1);
    const b2CircleShape far = circleAt(1e5f, 0.01f);
    b2MassData farMass;
    far.ComputeMass(&farMass, 1);
    EXPECT_FALSE(engineHoldsMass({farMass}, false, body->GetTransform())) << "on its own";
    EXPECT_TRUE(engineHoldsMassWithShape(body, far, 1));

    b2Fixture* farFixture = body->CreateFixture(&far, 1);
    EXPECT_TRUE(engineHoldsMassOfBody(body, false));
    EXPECT_TRUE(fixturesBeyondTheMassHeld(body).empty());
    body->DestroyFixture(near, false);
    EXPECT_FALSE(engineHoldsMassOfBody(body, false));
    EXPECT_TRUE(engineHoldsMassOfBody(body, true)) << "no inertia to lose";
    EXPECT_EQ(std::vector<b2Fixture*>{farFixture}, fixturesBeyondTheMassHeld(body));
    EXPECT_DEATH(body->ResetMassData(), "m_I > 0");
}

// Where the whole is not held, the fixtures are taken in the order made,
// each kept if the engine holds it with those kept before it; density 0
// adds nothing, and bodies that are not dynamic hold anything.
TEST(EngineMass, BeyondTheMassHeldInTheOrderMade)
{
    MassWorld w;
    b2Body* body = w.body();
    const b2CircleShape unit = circleAt(0, 1);
    const b2CircleShape far = circleAt(1e5f, 0.01f);
    b2FixtureDef def;
    def.density = 1;
    def.shape = &unit;
    body->CreateFixture(&def, false);
    def.shape = &far;
    b2Fixture* farFixture = body->CreateFixture(&def, false);
    def.density = 0;
    def.shape = &unit;
    body->CreateFixture(&def, false);
    // Each of mass 3.1e38: two overflow the mass.
    def.density = 1e38f;
    body->CreateFixture(&def, false);
    b2Fixture* heavyToo = body->CreateFixture(&def, false);
    def.density = 2;
    body->CreateFixture(&def, false);
    EXPECT_EQ(std::vector<b2Fixture*>{heavyToo}, fixturesBeyondTheMassHeld(body));
    body->DestroyFixture(heavyToo, false);
    EXPECT_TRUE(fixturesBeyondTheMassHeld(body).empty());
    body->ResetMassData();
    EXPECT_GT(body->GetMass(), 3e38f);
    EXPECT_TRUE(body->GetWorldCenter().IsValid() && std::isfinite(body->GetInertia()));

    // Made first, the far one on its own is beyond; the first heavy one
    // after it is held, alone.
    b2Body* farFirst = w.body();
    def.density = 1;
    def.shape = &far;
    b2Fixture* first = farFirst->CreateFixture(&def, false);
    def.shape = &unit;
    def.density = 1e38f;
    farFirst->CreateFixture(&def, false);
    b2Fixture* second = farFirst->CreateFixture(&def, false);
    EXPECT_EQ((std::vector<b2Fixture*>{first, second}), fixturesBeyondTheMassHeld(farFirst));

    b2BodyDef still;
    b2Body* staticBody = w.world.CreateBody(&still);
    staticBody->CreateFixture(&def, false);
    EXPECT_TRUE(fixturesBeyondTheMassHeld(staticBody).empty());
}

TEST(Predicates, EqualityAndContainment)
{
    EXPECT_TRUE(areVecsEqual(b2Vec2(1, 2), b2Vec2(1, 2)));
    EXPECT_FALSE(areVecsEqual(b2Vec2(1, 2), b2Vec2(1, 2.0000002f)));
    EXPECT_FALSE(areVecsEqual(b2Vec2(s_nan, 2), b2Vec2(s_nan, 2)));
    EXPECT_TRUE(areColorsEqual(QColor(1, 2, 3), QColor(1, 2, 3)));
    EXPECT_FALSE(areColorsEqual(QColor(1, 2, 3), QColor(1, 2, 3, 4)));

    b2AABB box;
    box.lowerBound.Set(-1, -2);
    box.upperBound.Set(3, 4);
    for (b2Vec2 corner : { b2Vec2(-1, -2), b2Vec2(3, -2), b2Vec2(3, 4), b2Vec2(-1, 4) })
        EXPECT_TRUE(aabbContainsPoint(box, corner));
    EXPECT_TRUE(aabbContainsPoint(box, b2Vec2(0, 0)));
    EXPECT_FALSE(aabbContainsPoint(box, b2Vec2(3.0001f, 0)));
    EXPECT_FALSE(aabbContainsPoint(box, b2Vec2(0, -2.0001f)));
}

TEST(BodiesShouldCollide, FollowsBodyTypesAndJoints)
{
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    b2Body* ground = world.CreateBody(&def);
    b2Body* wall = world.CreateBody(&def);
    def.type = b2_dynamicBody;
    b2Body* ball = world.CreateBody(&def);
    b2Body* box = world.CreateBody(&def);
    b2Body* loose = world.CreateBody(&def);

    EXPECT_FALSE(bodiesShouldCollide(ground, wall));
    EXPECT_TRUE(bodiesShouldCollide(ground, ball));
    EXPECT_TRUE(bodiesShouldCollide(ball, loose));

    b2DistanceJointDef joint;
    joint.Initialize(ball, box, b2Vec2(0, 0), b2Vec2(1, 0));
    joint.collideConnected = false;
    world.CreateJoint(&joint);
    EXPECT_FALSE(bodiesShouldCollide(ball, box));
    EXPECT_FALSE(bodiesShouldCollide(box, ball));

    joint.Initialize(ball, loose, b2Vec2(0, 0), b2Vec2(1, 0));
    joint.collideConnected = true;
    world.CreateJoint(&joint);
    EXPECT_TRUE(bodiesShouldCollide(ball, loose));
}

} // namespace
