/*
 * Exercises the rules a fixture's shapes keep: which type and radius changes are accepted, what
 * they turn into when too few vertices are left, how they are named and written to JSON, which
 * Box2D fixtures they build and how they answer hit tests. Every test makes its own FixtureScene,
 * so bodies and fixtures do not carry over, but g_shapeTooSmallDuringGather is global and has to
 * be reset by hand. Tests that read the pieces need constructB2Fixtures to run first.
 */
#include "../items/fixtureScene.h"

#include "geometry/Shape.h"

#include <gtest/gtest.h>

namespace {

TEST(ShapeRules, SetTypeAndSetRadius)
{
    enum Op { TYPE, RADIUS };
    // One row is one call. value holds either a shape type or a radius, depending on op, and a
    // type is cast back through int before use. logged needs to be only a part of the captured
    // text.
    struct Case {
        const char* name;
        int vertices;
        _metaFixtureShapeType start;
        float startRadius;
        Op op;
        float value;
        bool accepted;
        const char* logged; // nullptr: nothing at WARNING or above
    };
    // As a float, 0.005f is about 0.00499999989, just under the double 0.005, so the rows using it
    // sit right at the limit: refused for a circle, accepted with a warning for a polygon.
    const Case cases[] = {
        {"same type", 4, MFST_POLYGON, 0, TYPE, MFST_POLYGON, false, nullptr},
        {"circle without radius", 4, MFST_POLYGON, 0, TYPE, MFST_CIRCLE,
         false, "Please set a radius value greater than 0.005 to create a circle shape."},
        {"circle with radius 0.3", 4, MFST_POLYGON, 0.3f, TYPE, MFST_CIRCLE, true, nullptr},
        {"circle with radius 0.005f", 4, MFST_POLYGON, 0.005f, TYPE, MFST_CIRCLE,
         false, "Please set a radius value greater than 0.005 to create a circle shape."},
        {"polygon from two vertices", 2, MFST_LINE, 0, TYPE, MFST_POLYGON, false,
         "You need at least three vertices in the fixture to create a polygon. The edges of the polygon should not cross over each other."},
        {"loop from two vertices", 2, MFST_LINE, 0, TYPE, MFST_LOOP, false,
         "You need at least three vertices in the fixture to create a loop."},
        {"loop from three vertices", 3, MFST_LINE, 0, TYPE, MFST_LOOP, true, nullptr},
        {"line from anything", 1, MFST_CIRCLE, 1, TYPE, MFST_LINE, true, nullptr},
        {"radius 0.005f on a circle", 1, MFST_CIRCLE, 1, RADIUS, 0.005f,
         false, "Circle shapes should have a radius value greater than 0.005"},
        {"radius 0.005f on a polygon", 3, MFST_POLYGON, 0, RADIUS, 0.005f,
         true, "Radius values of less than 0.005 for non-circle shapes will be taken as zero."},
        {"radius 0 on a polygon", 3, MFST_POLYGON, 0.5f, RADIUS, 0, true, nullptr},
        {"radius 0.001 on a line", 2, MFST_LINE, 0, RADIUS, 0.001f,
         true, "Radius values of less than 0.005 for non-circle shapes will be taken as zero."},
        {"negative radius", 3, MFST_POLYGON, 0, RADIUS, -1, false,
         "Please set a radius value of zero or greater.\nTo create a circle shape, please set a radius value greater than 0.005"},
        {"NaN radius", 3, MFST_LOOP, 0, RADIUS, std::nanf(""), false, "Please set a radius value of zero or greater."},
        {"radius 2 on a circle", 1, MFST_CIRCLE, 1, RADIUS, 2, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureScene scene;
        MetaFixture* f = scene.fixture({});
        // The vertices lie on a parabola, (0,0), (1,1), (2,4), (3,9), so no two coincide and no
        // three are in line.
        for (int i = 0; i < c.vertices; i++)
            f->addVertex(b2Vec2(float(i), float(i * i)));
        Shape* s = f->addShape(c.start, nullptr);
        // A start radius of 0 is not set, so those rows also rely on a new shape having radius 0.
        if (c.startRadius != 0)
            ASSERT_TRUE(s->setRadius(c.startRadius));
        // Created after the setup, so that a warning from setting the start radius is not taken
        // for one from the call under test.
        LogCapture log;
        const bool accepted = c.op == TYPE ? f->setShapeType(0, _metaFixtureShapeType(int(c.value)))
                                           : f->setShapeRadius(0, c.value);
        EXPECT_EQ(c.accepted, accepted);
        // A refused call must leave the old value in place. An accepted radius reads back exactly
        // as given, even 0.001 on a line, where the log says it will be taken as zero.
        if (c.op == TYPE)
            EXPECT_EQ(accepted ? _metaFixtureShapeType(int(c.value)) : c.start, s->getType());
        else if (accepted)
            EXPECT_EQ(c.value, s->getRadius());
        else
            EXPECT_EQ(c.startRadius, s->getRadius());
        if (c.logged)
            EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.logged))) << log.text().toStdString();
        else
            EXPECT_FALSE(log.has("WARNING") || log.has("ERROR")) << log.text().toStdString();
    }
}

TEST(ShapeRules, RefusedCircleRadiusIsRememberedWhenNoBoxCanBeShown)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}}, {{MFST_CIRCLE, 1}});
    // Cleared first so that a leftover true cannot pass the check, and again at the end so that
    // later tests do not see it.
    g_shapeTooSmallDuringGather = false;
    EXPECT_FALSE(f->setShapeRadius(0, 0.001f));
    EXPECT_TRUE(g_shapeTooSmallDuringGather);
    g_shapeTooSmallDuringGather = false;
}

TEST(ShapeRules, DeletedVerticesForceCircleOrLine)
{
    FixtureScene scene;
    MetaFixture* one = scene.fixture({{0, 0}}, {{MFST_POLYGON, 0}, {MFST_LOOP, 0.2f}, {MFST_CIRCLE, 1}});
    LogCapture log;
    // The fixture already has a single vertex, so the handler is called directly on each shape
    // without deleting anything.
    for (int k = 0; k < one->getNumShapes(); k++)
        one->getShape(k)->onVerticesRemoved(&scene.doc);
    const QString name = scene.doc.getNameOfFixture(one);
    EXPECT_EQ(MFST_CIRCLE, one->getShape(0)->getType());
    // The polygon had radius 0, too small for a circle, so it gets 0.5. The loop's 0.2 is large
    // enough and is kept, which is why no radius message may appear for index 1.
    EXPECT_EQ(0.5f, one->getShapeRadius(0));
    EXPECT_EQ(MFST_CIRCLE, one->getShape(1)->getType());
    EXPECT_EQ(0.2f, one->getShapeRadius(1));
    EXPECT_EQ(1.0f, one->getShapeRadius(2));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Shape radius set to 0.5: %1:0 (This happens").arg(name)));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Shape type forced to circle: %1:0").arg(name)));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Shape type forced to circle: %1:1").arg(name)));
    EXPECT_FALSE(log.text().contains(QStringLiteral("Shape radius set to 0.5: %1:1").arg(name)));
    // Built again as their step ended: three circles.
    std::vector<b2Fixture*> pieces;
    one->getB2Fixtures(pieces);
    ASSERT_EQ(3u, pieces.size());
    for (b2Fixture* piece : pieces)
        EXPECT_EQ(b2Shape::e_circle, piece->GetType());

    MetaFixture* two = scene.fixture({{0, 0}, {1, 0}}, {{MFST_POLYGON, 0}, {MFST_LINE, 0}});
    LogCapture log2;
    for (int k = 0; k < two->getNumShapes(); k++)
        two->getShape(k)->onVerticesRemoved(&scene.doc);
    EXPECT_EQ(MFST_LINE, two->getShape(0)->getType());
    // Exactly one message: the polygon is changed, while the shape that was a line already stays
    // silent.
    EXPECT_EQ(1, log2.text().count("Shape type forced to line:"));
}

TEST(ShapeRules, JsonAndNames)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {1, 0}, {1, 1}}, {{MFST_LOOP, 0}, {MFST_LINE, 0.5f}});
    // A radius of 0 is left out of the JSON. FastWriter puts the keys in alphabetical order and
    // ends with a newline, so the whole text can be compared.
    EXPECT_EQ("{\"type\":\"loop\"}\n", Json::FastWriter().write(f->getShape(0)->writeToInternalJsonValues(true)));
    EXPECT_EQ("{\"radius\":0.5,\"type\":\"line\"}\n",
              Json::FastWriter().write(f->getShape(1)->writeToInternalJsonValues(true)));
    EXPECT_EQ("Loop", Shape::getShapeTypeName(3));
    EXPECT_EQ("Unknown shape type", Shape::getShapeTypeName(4));
    EXPECT_STREQ("unknown", Shape::getShapeTypeJsonName(-1));
    EXPECT_EQ(2, Shape::shapeTypeFromJsonName("line"));
    // Names are matched with their case, and -1 stands for no match.
    EXPECT_EQ(-1, Shape::shapeTypeFromJsonName("Line"));
    // Three vertices give a loop 3 edges, as it closes back to the start, but a line only 2.
    EXPECT_EQ(4, f->getShape(0)->getNumEdges() + 1);
    EXPECT_EQ(2, f->getShape(1)->getNumEdges());
}

TEST(ShapeConstruction, DirectPiecesAndSafeRefusals)
{
    // pieces is checked twice, against the shape's own count and against the fixtures found on the
    // body.
    struct Case {
        const char* name;
        std::vector<b2Vec2> vertices;
        _metaFixtureShapeType type;
        float radius;
        int pieces;
    };
    const std::vector<b2Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Case cases[] = {
        {"circles on every vertex", square, MFST_CIRCLE, 0.5f, 4},
        {"line as one chain", square, MFST_LINE, 0, 1},
        {"loop as one chain", square, MFST_LOOP, 0, 1},
        {"convex polygon", square, MFST_POLYGON, 0, 1},
        {"loop with coincident neighbours", {{0, 0}, {1, 0}, {1, 0.001f}, {0, 1}}, MFST_LOOP, 0, 0},
        {"sliver polygon", {{0, 0}, {1, 0.0001f}, {2, 0}, {1, -0.0001f}}, MFST_POLYGON, 0, 0},
        // The two triangles the engine would weld are left out; the third is built.
        {"welded polygon corners", {{0, 0}, {1, 0.001f}, {2, 0}, {1, 1}, {1, 0.002f}}, MFST_POLYGON, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureScene scene;
        MetaFixture* f = scene.fixture({});
        std::vector<b2Vec2> v = c.vertices;
        f->setVertices(v);
        f->addShape(c.type, nullptr)->setRadius(c.radius);
        f->setDensity(1);
        f->updateSelfIntersectingSegments();
        f->constructB2Fixtures(&scene.doc);
        EXPECT_EQ(c.pieces, f->getShape(0)->getNumPieces());
        // Rebuilding replaces the pieces rather than adding to them.
        f->constructB2Fixtures(&scene.doc);
        EXPECT_EQ(c.pieces, f->getShape(0)->getNumPieces());
        // Counting on the body as well shows that the first build's fixtures were removed from it,
        // not just forgotten by the shape.
        int bodyFixtures = 0;
        for (b2Fixture* x = scene.body->getB2Body()->GetFixtureList(); x; x = x->GetNext())
            bodyFixtures++;
        EXPECT_EQ(c.pieces, bodyFixtures);
    }
}

TEST(ShapeConstruction, PropertiesReachThePiecesSafely)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{MFST_POLYGON, 0}});
    f->constructB2Fixtures(&scene.doc);
    f->setDensity(2);
    f->setFriction(0.4f);
    f->setSensor(true);
    // The int passed in is -1; the piece must still end up with all 32 mask bits set.
    f->setFilterMaskBits(int(0xFFFFFFFFu));
    // This pointer is used until the end of the test, so the later setDensity calls must change
    // the piece in place rather than rebuild it.
    b2Fixture* piece = scene.body->getB2Body()->GetFixtureList();
    ASSERT_NE(nullptr, piece);
    EXPECT_EQ(2, piece->GetDensity());
    EXPECT_FLOAT_EQ(0.4f, piece->GetFriction());
    EXPECT_TRUE(piece->IsSensor());
    EXPECT_EQ(0xFFFFFFFFu, piece->GetFilterData().maskBits);
    // The square has area 1, so density 2 gives mass 2.
    EXPECT_FLOAT_EQ(2, f->getMass());

    // The engine asserts on these; the pieces get 0 instead.
    for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
        LogCapture log;
        f->setDensity(bad);
        EXPECT_EQ(0, piece->GetDensity());
        EXPECT_TRUE(log.has("WARNING"));
    }
}

TEST(ShapeHitTests, PointOverLowersOnlyTheCallersDistance)
{
    FixtureScene scene;
    MetaFixture* f = scene.fixture({{0, 0}, {3, 0}}, {{MFST_CIRCLE, 1}});
    float distance = 0.1f;
    // The point is 0.5 from the circle at the origin, which is inside its radius, but the caller
    // already has something at 0.1, so this is no hit and the distance stays.
    EXPECT_FALSE(f->getShape(0)->isPointOver(b2Vec2(0.5f, 0), 1, distance));
    EXPECT_EQ(0.1f, distance);
    distance = FLT_MAX;
    // The nearest circle is now the one at (3,0), 0.5 away.
    EXPECT_TRUE(f->getShape(0)->isPointOver(b2Vec2(2.5f, 0), 1, distance));
    EXPECT_FLOAT_EQ(0.5f, distance);

    // A line of radius 0.003 is tested by its edges, like one of radius 0.
    MetaFixture* line = scene.fixture({{0, 0}, {2, 0}}, {{MFST_LINE, 0.003f}});
    distance = FLT_MAX;
    EXPECT_TRUE(line->getShape(0)->isPointOver(b2Vec2(1, 0.2f), 0.5f, distance));
    EXPECT_FLOAT_EQ(0.2f, distance);

    // A built polygon is hit inside, at the distance to its mass centre.
    MetaFixture* square = scene.fixture({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{MFST_POLYGON, 0}});
    square->setDensity(1);
    square->constructB2Fixtures(&scene.doc);
    distance = FLT_MAX;
    // The mass centre is (1,1), so the distance is 0.5. Being inside is enough for a hit, even
    // with 0 as the second argument.
    EXPECT_TRUE(square->getShape(0)->isPointOver(b2Vec2(1, 1.5f), 0, distance));
    EXPECT_NEAR(0.5f, distance, 1e-5);
    // distance still holds 0.5 from the call before, and this point is outside the square and 2
    // from its centre.
    EXPECT_FALSE(square->getShape(0)->isPointOver(b2Vec2(3, 1), 10, distance));
}

} // namespace
