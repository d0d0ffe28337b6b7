// Seeded outlines of no area, or of parts of no area, through the document's
// rebuild as every fixture edit reaches it (crossing search, chain checks,
// pieces, on the rebuild's worker thread): points on one line or within
// 1e-7 of it, repeated points, spikes, zero-area tails, self-touching
// outlines, 3 to 1,000 points, as every shape type. None may stop kelp or
// make the engine assert (both would end this program), and every polygon
// piece the engine holds is one it took as given.
#include "../items/fixtureScene.h"
#include "pieceShapes.h"

#include "app/kelpmath.h"
#include "geometry/Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Outline = std::vector<b2Vec2>;
using Random = std::mt19937;

float uniform(Random& random, float lo, float hi)
{
    return std::uniform_real_distribution<float>(lo, hi)(random);
}

int between(Random& random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

// Mostly a few points, now and then up to a thousand.
int pointCount(Random& random)
{
    return between(random, 0, 9) == 0 ? between(random, 13, 1000) : between(random, 3, 12);
}

// A unit direction: along an axis, a diagonal, or any.
b2Vec2 direction(Random& random)
{
    switch (between(random, 0, 3)) {
    case 0: return b2Vec2(1, 0);
    case 1: return b2Vec2(0, 1);
    case 2: return b2Vec2(std::sqrt(0.5f), std::sqrt(0.5f));
    default: {
        const float angle = uniform(random, 0, 2 * b2_pi);
        return b2Vec2(std::cos(angle), std::sin(angle));
    }
    }
}

b2Vec2 origin(Random& random)
{
    const float reach = between(random, 0, 3) == 0 ? 1e4f : 5;
    return b2Vec2(uniform(random, -reach, reach), uniform(random, -reach, reach));
}

// Points on one line in any order, some repeated; within 1e-7 of it when near.
Outline onOneLine(Random& random, int n, bool near)
{
    const b2Vec2 o = origin(random), d = direction(random);
    const b2Vec2 normal(-d.y, d.x);
    Outline outline;
    for (int i = 0; i < n; i++) {
        if (i > 0 && between(random, 0, 5) == 0) {
            outline.push_back(outline[size_t(between(random, 0, i - 1))]);
            continue;
        }
        const float t = uniform(random, -3, 3);
        const float off = near ? uniform(random, -1e-7f, 1e-7f) : 0;
        outline.push_back(o + t * d + off * normal);
    }
    return outline;
}

// A star-shaped polygon around a point, counter-clockwise or not.
Outline star(Random& random, int n)
{
    std::vector<float> angles;
    for (int i = 0; i < n; i++)
        angles.push_back(uniform(random, 0, 2 * b2_pi));
    std::sort(angles.begin(), angles.end());
    const b2Vec2 o = origin(random);
    Outline outline;
    for (float a : angles) {
        const float r = uniform(random, 0.2f, 3);
        outline.push_back(o + b2Vec2(r * std::cos(a), r * std::sin(a)));
    }
    if (between(random, 0, 1))
        std::reverse(outline.begin(), outline.end());
    return outline;
}

// A star with a vertex repeated, next to itself or further on.
Outline repeated(Random& random, int n)
{
    Outline outline = star(random, std::max(3, n - 1));
    const size_t from = size_t(between(random, 0, int(outline.size()) - 1));
    const size_t to = between(random, 0, 1) ? from + 1 : size_t(between(random, 0, int(outline.size())));
    outline.insert(outline.begin() + std::ptrdiff_t(to), outline[from]);
    return outline;
}

// A star with spikes: out from a vertex and back to it, or to a point on
// the way out (a tail of no area).
Outline spiked(Random& random, int n)
{
    Outline outline = star(random, std::max(3, n - 2));
    const int spikes = between(random, 1, 3);
    for (int s = 0; s < spikes; s++) {
        const size_t at = size_t(between(random, 0, int(outline.size()) - 1));
        const b2Vec2 base = outline[at];
        const b2Vec2 tip = base + uniform(random, 0.01f, 4) * direction(random);
        const b2Vec2 back = between(random, 0, 1) ? base : base + uniform(random, 0.1f, 0.9f) * (tip - base);
        outline.insert(outline.begin() + std::ptrdiff_t(at) + 1, {tip, back});
    }
    return outline;
}

// Two stars sharing a vertex, or a vertex laid on another edge.
Outline selfTouching(Random& random, int n)
{
    Outline a = star(random, std::max(3, n / 2));
    if (between(random, 0, 1)) {
        const Outline b = star(random, std::max(3, n - n / 2));
        const b2Vec2 shift = a[0] - b[0];
        for (b2Vec2 v : b)
            a.push_back(v + shift);
        a.push_back(a[0]);
        return a;
    }
    const size_t k = size_t(between(random, 0, int(a.size()) - 1));
    const size_t m = size_t(between(random, 0, int(a.size()) - 1));
    const b2Vec2 onEdge = a[k] + uniform(random, 0, 1) * (a[(k + 1) % a.size()] - a[k]);
    a.insert(a.begin() + std::ptrdiff_t(m), onEdge);
    return a;
}

Outline degenerateOutline(Random& random)
{
    const int n = pointCount(random);
    switch (between(random, 0, 5)) {
    case 0: return onOneLine(random, n, false);
    case 1: return onOneLine(random, n, true);
    case 2: return repeated(random, n);
    case 3: return spiked(random, n);
    case 4: return selfTouching(random, n);
    default: {
        // Collinear runs along the sides of a polygon.
        Outline outline = star(random, std::max(3, n / 4));
        Outline runs;
        for (size_t i = 0; i < outline.size(); i++) {
            const b2Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            for (int k = 0; k < 4; k++)
                runs.push_back(a + (k / 4.0f) * (b - a));
        }
        return runs;
    }
    }
}

const _metaFixtureShapeType s_types[] = {MFST_CIRCLE, MFST_POLYGON, MFST_LINE, MFST_LOOP};
const float s_radii[] = {0, 0.004f, 0.005f, 0.1f, 1};

TEST(DegenerateOutlines, NoneStopsTheRebuild)
{
    LogCapture log(LL_ERROR);
    Random random(112);
    for (int run = 0; run < 300; run++) {
        const Outline outline = degenerateOutline(random);
        const _metaFixtureShapeType type = s_types[between(random, 0, 3)];
        float radius = s_radii[between(random, 0, 4)];
        if (type == MFST_CIRCLE && radius < 0.005f)
            radius = 0.1f;
        MethodSetting method(between(random, 0, 1));
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << outline.size() << " points, shape type "
                                        << type << ", radius " << radius << ", method "
                                        << g_polygonDecompositionMethod);

        FixtureScene scene;
        MetaFixture* fixture = scene.fixture({}, {{type, radius}});
        Outline v = outline;
        fixture->setVertices(v);
        fixture->setDensity(1);
        scene.doc.queueFixtureForReconstruction(fixture);
        scene.doc.reconstructB2Fixtures();

        // Rounded sides reach the radius out; far from the origin, rounding a little more.
        const b2AABB box = outlineBox(outline, radius + 0.01f);
        b2Body* body = scene.body->getB2Body();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            expectPolygonPieceWithin(f, box);
        EXPECT_TRUE(std::isfinite(body->GetMass()) && body->GetMass() >= 0);
        EXPECT_TRUE(std::isfinite(body->GetInertia()));
    }
}

} // namespace
