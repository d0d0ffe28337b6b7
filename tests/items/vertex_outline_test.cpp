/*
 * Checks the geometry of fixture outlines without drawing anything: which segments cross, how
 * vertices are inserted, removed, reversed and transformed, and which vertex or segment lies
 * nearest to a point. Most tests build fixtures in a FixtureScene and compare results with values
 * worked out by hand, while one calls findSelfIntersectingSegments directly on bare vertex lists.
 * Segment i runs from vertex i to vertex i + 1, and in a closed outline the last one leads back to
 * vertex 0. Crossings are computed in two ways, for the stored outline and as a preview of a drag,
 * and the two differ on purpose for equal vertices.
 */
#include "fixtureScene.h"

#include "app/kelpmath.h"
#include "items/FixtureOutline.h"
#include "items/MetaVertex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

const float s_pi = 3.14159265f;

// (0,0), (1,1), (1,0), (0,1): segments 0 and 2 cross.
#define BOW_TIE {b2Vec2(0, 0), b2Vec2(1, 1), b2Vec2(1, 0), b2Vec2(0, 1)}

// A polygon has its outline tested at any radius, a line or loop only while its radius counts as
// zero, and a circle not at all. The bow-tie crosses at (0.5, 0.5) whether or not it is closed, so
// one vertex list serves all rows.
TEST(VertexSelfIntersection, ShapesDecideWhichSegmentsAreTested)
{
    struct Case {
        const char* name;
        std::vector<std::pair<_metaFixtureShapeType, float>> shapes;
        std::set<int> expected;
    };
    const Case cases[] = {
        {"no shapes", {}, {}},
        {"circle only", {{MFST_CIRCLE, 0.5f}}, {}},
        {"polygon", {{MFST_POLYGON, 0}}, {0, 2}},
        {"rounded polygon", {{MFST_POLYGON, 0.2f}}, {0, 2}},
        {"line radius 0", {{MFST_LINE, 0}}, {0, 2}},
        {"line radius 0.003 counts as 0", {{MFST_LINE, 0.003f}}, {0, 2}},
        {"line radius 0.1", {{MFST_LINE, 0.1f}}, {}},
        {"loop radius 0", {{MFST_LOOP, 0}}, {0, 2}},
        {"loop radius 0.1", {{MFST_LOOP, 0.1f}}, {}},
        {"circle and rounded line", {{MFST_CIRCLE, 0.5f}, {MFST_LINE, 0.1f}}, {}},
    };
    for (const Case& c : cases) {
        FixtureScene scene;
        MetaFixture* f = scene.fixture(BOW_TIE);
        for (auto s : c.shapes)
            f->addShape(s.first, nullptr)->setRadius(s.second);
        // Runs after the shapes and radii are set, as both decide whether the outline is tested.
        f->updateSelfIntersectingSegments();
        EXPECT_EQ(c.expected, f->getSelfIntersectingSegments()) << c.name;
        EXPECT_EQ(!c.expected.empty(), f->isSelfIntersecting()) << c.name;
    }
}

// In the collinear row segment 3 lies on segment 0, segment 2 ends on it at (3,0) and segment 4
// starts on it at (1,0). Segments 1 and 5 are missing from the result because they are neighbours
// of segment 0 and meet it only at their common vertex.
TEST(VertexSelfIntersection, OutlineCases)
{
    OutlineTestFlags polygon;
    polygon.polygon = true;
    OutlineTestFlags line;
    line.openLine = true;
    struct Case {
        const char* name;
        std::vector<b2Vec2> vertices;
        OutlineTestFlags flags;
        std::set<int> expected;
    };
    const Case cases[] = {
        {"triangle never crosses", {{0, 0}, {1, 0}, {0.5f, 1}}, polygon, {}},
        {"convex square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, polygon, {}},
        // The last vertex lies on segment 0: touching counts as crossing.
        {"line ending on its first segment", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}, line, {0, 3}},
        // Two non-adjacent segments meeting only at an equal vertex value.
        {"shared end points", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, polygon, {}},
        // Segment 3 runs along segment 0; 2 and 4 touch it.
        {"collinear overlap", {{0, 0}, {4, 0}, {4, 1}, {3, 0}, {1, 0}, {1, -1}}, polygon, {0, 2, 3, 4}},
        {"empty", {}, polygon, {}},
        {"single vertex", {{1, 1}}, polygon, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, findSelfIntersectingSegments(c.vertices, c.flags)) << c.name;
}

// The same vertices give {0, 3} for a thin line and nothing for a loop of radius 0.05, which no
// longer counts as zero.
TEST(VertexSelfIntersection, LineOnItsFirstSegmentWithRoundedLoopIsNotTested)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}, {{MFST_LINE, 0}});
    f->updateSelfIntersectingSegments();
    EXPECT_EQ(ints({0, 3}), f->getSelfIntersectingSegments());

    FixtureScene scene2;
    MetaFixture* g = scene2.fixture({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}, {{MFST_LOOP, 0.05f}});
    g->updateSelfIntersectingSegments();
    EXPECT_TRUE(g->getSelfIntersectingSegments().empty());
}

TEST(VertexSelfIntersection, PreviewCountsSharedEndPointsAndKeepsRunningTotal)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, {{MFST_POLYGON, 0}});
    f->updateSelfIntersectingSegments();
    EXPECT_FALSE(f->isSelfIntersecting());

    // Vertex 2 belongs to segments 1 and 2. They meet segments 4 and 5 at (1,1), the value vertex
    // 5 has too, so the preview reports four segments where the stored outline has none.
    std::set<int> moving = {2};
    std::set<int> crossing;
    EXPECT_EQ(4, f->isSelfIntersectingWithVerticesTransformed(g_identityMat, moving, crossing));
    EXPECT_EQ(ints({1, 2, 4, 5}), crossing);

    // An empty moving set adds nothing; the caller's set is not cleared.
    std::set<int> none;
    // The return value is the size of the caller's set, not the number of segments added by this
    // call.
    EXPECT_EQ(4, f->isSelfIntersectingWithVerticesTransformed(g_identityMat, none, crossing));
    // Indices outside the outline (a stale selection) are ignored.
    std::set<int> stale = {-1, 99};
    EXPECT_EQ(4, f->isSelfIntersectingWithVerticesTransformed(g_identityMat, stale, crossing));
}

TEST(VertexSelfIntersection, PreviewSeesTheOutlineAfterTheDrag)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{MFST_POLYGON, 0}});
    b2Mat33 drag = g_identityMat;
    setMat33Translation(drag, b2Vec2(-2, 0)); // vertex 1 to (-1, 0): a bow-tie
    std::set<int> moving = {1};
    std::set<int> crossing;
    // After the drag, segment 1 runs from (-1,0) to (1,1) and cuts the closing segment from (0,1)
    // to (0,0) at (0, 0.5). The fixture itself still holds the square.
    EXPECT_GT(f->isSelfIntersectingWithVerticesTransformed(drag, moving, crossing), 0);
    EXPECT_TRUE(crossing.count(1) || crossing.count(0));

    // Without shapes nothing is tested.
    FixtureScene bare;
    MetaFixture* g = bare.fixture({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    std::set<int> none;
    EXPECT_EQ(0, g->isSelfIntersectingWithVerticesTransformed(drag, moving, none));
}

TEST(VertexList, InsertRemoveAndWinding)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {1, 0}, {1, 1}});
    // addVertex returns the index the vertex ended up at. An index out of range appends, so -5
    // gives 3, and an index equal to the count does the same.
    EXPECT_EQ(3, f->addVertex(-5, b2Vec2(9, 9)));
    EXPECT_EQ(4, f->addVertex(4, b2Vec2(8, 8)));
    EXPECT_EQ(1, f->addVertex(1, b2Vec2(7, 7)));
    EXPECT_EQ(b2Vec2(7, 7), f->getVertexLocalPosition(1));
    // The insertion at 1 pushed (8,8) from index 4 to 5.
    EXPECT_EQ(b2Vec2(8, 8), f->getVertexLocalPosition(5));
    // With six vertices, 6 and -1 are both out of range, and the list stays as it is.
    f->removeVertex(6);
    f->removeVertex(-1);
    EXPECT_EQ(6, f->getNumVertices());

    FixtureScene scene2;
    MetaFixture* square = scene2.fixture({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The area is signed: positive for counterclockwise order, negative after reversing.
    EXPECT_FLOAT_EQ(1, square->getArea());
    square->reverseWinding();
    EXPECT_FLOAT_EQ(-1, square->getArea());
    // The whole list is turned round, so the former last vertex comes first; indices held from
    // before point to other vertices.
    EXPECT_EQ(b2Vec2(0, 1), square->getVertexLocalPosition(0));

    MetaFixture* single = scene2.fixture({{3, 4}});
    single->reverseWinding();
    EXPECT_EQ(b2Vec2(3, 4), single->getVertexLocalPosition(0));
    MetaFixture* empty = scene2.fixture({});
    empty->reverseWinding();
    EXPECT_EQ(0, empty->getArea());
}

TEST(VertexList, WorldSpaceTransformKeepsTheBody)
{
    FixtureScene scene(b2Vec2(2, 0), 0);
    MetaFixture* f = scene.fixture({{1, 0}});
    b2Mat33 rotation = g_identityMat;
    setMat33Rotation(rotation, 0.5f * s_pi);
    // In world space the vertex is at (3,0) and a quarter turn about the origin takes it to (0,3).
    // Taking off the body position (2,0) leaves (-2,3) as the new local position.
    f->alterTransform(rotation, true);
    EXPECT_NEAR(-2, f->getVertexLocalPosition(0).x, 1e-5);
    EXPECT_NEAR(3, f->getVertexLocalPosition(0).y, 1e-5);
    EXPECT_EQ(b2Vec2(2, 0), scene.body->getB2Body()->GetPosition());

    // World and local positions under a rotated body.
    FixtureScene turned(b2Vec2(1, 1), 0.5f * s_pi);
    // Local (1,0) turns to (0,1) and, moved by the body, lands at (1,2). The way back takes world
    // (0,1) to (-1,0) relative to the body and, turned back, to (0,1).
    MetaFixture* g = turned.fixture({{1, 0}});
    EXPECT_NEAR(1, g->getVertexWorldPosition_simple(0).x, 1e-5);
    EXPECT_NEAR(2, g->getVertexWorldPosition_simple(0).y, 1e-5);
    g->setVertexWorldPosition(0, b2Vec2(0, 1));
    EXPECT_NEAR(0, g->getVertexLocalPosition(0).x, 1e-5);
    EXPECT_NEAR(1, g->getVertexLocalPosition(0).y, 1e-5);
}

TEST(VertexPicking, NearestVertexAndSplitPoint)
{
    FixtureScene scene;
    float distance = 0;
    int index = 0;
    MetaFixture* empty = scene.fixture({});
    // The outputs are overwritten even when nothing is found, so a caller has to check the return
    // value before using the index.
    EXPECT_FALSE(empty->isMouseOverVertex(b2Vec2(0, 0), 1, distance, index));
    EXPECT_EQ(INT_MAX, index);
    EXPECT_EQ(FLT_MAX, distance);

    MetaFixture* single = scene.fixture({{0, 0}});
    metaVertexSplitInfo info;
    // One vertex makes no segment, so there is nothing to split, even with the point right on it.
    EXPECT_FALSE(single->getVertexSplitPoint(b2Vec2(0, 0), 1, distance, info));
    EXPECT_EQ(nullptr, info.fixture);

    MetaFixture* square = scene.fixture({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // (0.9, 0.1) is about 0.14 from vertex 1, within the limit of 0.5.
    EXPECT_TRUE(square->isMouseOverVertex(b2Vec2(0.9f, 0.1f), 0.5f, distance, index));
    EXPECT_EQ(1, index);

    struct Case { b2Vec2 point; int segment; float fraction; float distance; };
    const Case cases[] = {
        {b2Vec2(0.5f, -0.2f), 0, 0.5f, 0.2f},
        {b2Vec2(-0.2f, 0.5f), 3, 0.5f, 0.2f}, // the closing segment
        {b2Vec2(2, 0.5f), 1, 0.5f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(square->getVertexSplitPoint(c.point, 5, distance, info));
        EXPECT_EQ(square, info.fixture);
        EXPECT_EQ(c.segment, info.segmentIndex);
        EXPECT_NEAR(c.fraction, info.fraction, 1e-6);
        EXPECT_NEAR(c.distance, distance, 1e-6);
    }
    // The nearest segment is 0.2 away, beyond the limit of 0.1.
    EXPECT_FALSE(square->getVertexSplitPoint(b2Vec2(0.5f, -0.2f), 0.1f, distance, info));
}

// Order goes by serial first and then by vertex index, so b with serial 7 precedes a with serial 8
// despite its higher address. The repeated entry collapses, leaving three. The pointers are
// invented addresses, so building and comparing a MetaVertex must not read the fixture.
TEST(VertexPicking, MetaVertexSetsGroupByFixtureAndIndex)
{
    // Fixture b was made first (its serial is lower), at the higher address.
    MetaFixture* a = reinterpret_cast<MetaFixture*>(std::uintptr_t(0x1000));
    MetaFixture* b = reinterpret_cast<MetaFixture*>(std::uintptr_t(0x2000));
    std::set<MetaVertex> set = {{b, 0, 7}, {a, 2, 8}, {a, -1, 8}, {b, 0, 7}};
    std::vector<MetaVertex> order(set.begin(), set.end());
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(MetaVertex(b, 0, 7), order[0]);
    EXPECT_EQ(MetaVertex(a, -1, 8), order[1]);
    EXPECT_EQ(MetaVertex(a, 2, 8), order[2]);
}

} // namespace
