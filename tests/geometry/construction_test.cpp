#include "../items/fixtureScene.h"
#include "pieceShapes.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "geometry/Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Outline = std::vector<b2Vec2>;

// The pieces of a shape as letters in creation order: P polygon, C circle,
// H chain; a box of the rounded outline is a 4-point polygon and shows as B.
std::string pieceKinds(Shape* shape)
{
    std::string kinds;
    for (b2Fixture* f : shape->getPieces()) {
        switch (f->GetShape()->GetType()) {
        case b2Shape::e_circle: kinds += 'C'; break;
        case b2Shape::e_chain: kinds += 'H'; break;
        case b2Shape::e_polygon: kinds += 'P'; break;
        default: kinds += '?'; break;
        }
    }
    return kinds;
}

// A registered fixture with the given outline and shapes.
MetaFixture* fixtureWith(FixtureScene& scene, Outline outline,
                         std::initializer_list<std::pair<_metaFixtureShapeType, float>> shapes)
{
    MetaFixture* f = scene.fixture({}, shapes);
    f->setVertices(outline);
    return f;
}

struct Built
{
    FixtureScene scene;
    MetaFixture* fixture = nullptr;
    Shape* shape = nullptr;
};

// A fixture of one shape, built as the document's rebuild builds it.
void build(Built& b, const Outline& outline, _metaFixtureShapeType type, float radius)
{
    b.fixture = b.scene.fixture({});
    Outline v = outline;
    b.fixture->setVertices(v);
    b.shape = b.fixture->addShape(type, nullptr);
    if (radius != 0)
        b.shape->setRadius(radius);
    b.fixture->setDensity(1);
    b.fixture->updateSelfIntersectingSegments();
    b.fixture->constructB2Fixtures(&b.scene.doc);
}

Outline regularPolygon(int n, float radius)
{
    Outline v;
    for (int i = 0; i < n; i++)
        v.emplace_back(radius * std::cos(2 * b2_pi * i / n), radius * std::sin(2 * b2_pi * i / n));
    return v;
}

const Outline s_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Outline s_clockwiseSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// Counter-clockwise, reflex at (3,1): Bayazit cuts it into two quadrilaterals.
const Outline s_notch = {{0, 0}, {6, 0}, {6, 4}, {3, 1}, {0, 4}};
const char* const s_smallRadius = "Radius values of less than 0.005 for non-circle shapes will be taken as zero.";
const Outline s_line4 = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
// The float nearest 0.005 lies below it and counts as zero, as a circle of
// it is refused; the next float up is the smallest rounding kept.
const float s_smallestRounding = std::nextafter(0.005f, 1.0f);

TEST(FixtureConstruction, PiecesPerShapeKindInCreationOrder)
{
    struct Case {
        const char* name;
        Outline outline;
        _metaFixtureShapeType type;
        float radius;
        int method;
        std::string kinds;
        const char* warning; // expected WARNING text, nullptr: no WARNING at all
    };
    const Case cases[] = {
        {"convex quadrilateral", s_square, MFST_POLYGON, 0, 0, "P", nullptr},
        {"rounded quadrilateral", s_square, MFST_POLYGON, 0.2f, 0, "P" "CCCC" "PPPP", nullptr},
        {"convex 12-gon split in two", regularPolygon(12, 2), MFST_POLYGON, 0, 0, "PP", nullptr},
        {"concave outline", s_notch, MFST_POLYGON, 0, 0, "PP", nullptr},
        {"concave outline, triangles only", s_notch, MFST_POLYGON, 0, 1, "PPP", nullptr},
        {"clockwise square falls back", s_clockwiseSquare, MFST_POLYGON, 0, 0, "PP",
         "    This can be caused by using polygons with a non-counter-clockwise winding"},
        {"coincident neighbours", {{0, 0}, {1, 0}, {1, 0.001f}, {0, 1}}, MFST_POLYGON, 0.2f, 0, "",
         "Aborting polygon fixture creation due to coincident vertices in fixture: fixture0"},
        {"self-intersecting", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, MFST_POLYGON, 0.2f, 0, "",
         "Aborting polygon decomposition for self-intersecting fixture: fixture0"},
        {"plain line", s_line4, MFST_LINE, 0, 0, "H", nullptr},
        {"rounded line", s_line4, MFST_LINE, 0.1f, 0, "CCCC" "PPP", nullptr},
        {"line below the rounding radius", s_line4, MFST_LINE, 0.004f, 0, "H", s_smallRadius},
        {"line at exactly 0.005f", s_line4, MFST_LINE, 0.005f, 0, "H", s_smallRadius},
        {"line just above 0.005", s_line4, MFST_LINE, s_smallestRounding, 0, "CCCC" "PPP", nullptr},
        {"plain loop", s_square, MFST_LOOP, 0, 0, "H", nullptr},
        {"loop below the rounding radius", s_square, MFST_LOOP, 0.004f, 0, "H", s_smallRadius},
        {"loop at exactly 0.005f", s_square, MFST_LOOP, 0.005f, 0, "H", s_smallRadius},
        {"loop just above 0.005", s_square, MFST_LOOP, s_smallestRounding, 0, "CCCC" "PPPP", nullptr},
        {"polygon below the rounding radius", s_square, MFST_POLYGON, 0.004f, 0, "P", s_smallRadius},
        {"polygon at exactly 0.005f", s_square, MFST_POLYGON, 0.005f, 0, "P", s_smallRadius},
        {"polygon just above 0.005", s_square, MFST_POLYGON, s_smallestRounding, 0, "P" "CCCC" "PPPP", nullptr},
        {"rounded loop", s_square, MFST_LOOP, 0.1f, 0, "CCCC" "PPPP", nullptr},
        {"loop with coincident ends", {{0, 0}, {1, 0}, {1, 1}, {0, 0.001f}}, MFST_LOOP, 0, 0, "",
         "Aborting loop fixture creation due to coincident vertices in fixture: fixture0"},
        {"line with coincident neighbours", {{0, 0}, {1, 0}, {1, 0.001f}}, MFST_LINE, 0, 0, "",
         "Aborting chain fixture creation due to coincident vertices in fixture: fixture0"},
        {"loop whose last vertex is its first", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, MFST_LOOP, 0, 0, "",
         "Aborting loop fixture creation due to coincident vertices in fixture: fixture0"},
        {"line whose ends meet", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, MFST_LINE, 0, 0, "H", nullptr},
        {"circles", {{0, 0}, {3, 0}, {0, 3}}, MFST_CIRCLE, 0.5f, 0, "CCC", nullptr},
        // Zero-length and too-short edges get no box; their vertex circles cover them.
        {"rounded line with repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {1, 0.001f}, {2, 0}}, MFST_LINE, 0.1f, 0,
         "CCCCC" "PP", nullptr},
        {"rounded loop with repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, MFST_LOOP, 0.1f, 0,
         "CCCC" "PPP", nullptr},
        // Vertex counts a scene file can break: skipped before the engine sees them.
        {"line of one vertex", {{0, 0}}, MFST_LINE, 0, 0, "", "Skipping line shape with 1 vertices"},
        {"rounded line of one vertex", {{0, 0}}, MFST_LINE, 0.2f, 0, "", "Skipping line shape with 1 vertices"},
        {"loop of two vertices", {{0, 0}, {1, 0}}, MFST_LOOP, 0, 0, "", "Skipping loop shape with 2 vertices"},
        {"polygon of two vertices", {{0, 0}, {1, 0}}, MFST_POLYGON, 0.2f, 0, "",
         "Skipping polygon shape with 2 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MethodSetting method(c.method);
        LogCapture log;
        Built b;
        build(b, c.outline, c.type, c.radius);
        EXPECT_EQ(c.kinds, pieceKinds(b.shape));
        if (c.warning)
            EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.warning))) << log.text().toStdString();
        else
            EXPECT_FALSE(log.text().contains("WARNING")) << log.text().toStdString();
        int onBody = 0;
        for (b2Fixture* f = b.scene.body->getB2Body()->GetFixtureList(); f; f = f->GetNext())
            onBody++;
        EXPECT_EQ(int(c.kinds.size()), onBody);
    }
}

// The fallback is announced with one reason and leaves only triangles; the
// triangulation-only setting takes the same road silently.
TEST(FixtureConstruction, TriangulationFallbackAndSettingGiveTriangles)
{
    const char* const fallback = "Bayazit decomposition attempt failed, falling back to poly2tri for fixture: fixture0";
    const char* const winding = "    This can be caused by using polygons with a non-counter-clockwise winding";
    const char* const otherReasons[] = {"sub-polygon with too small an area", "co-linear vertices"};
    const Outline clockwiseNotch(s_notch.rbegin(), s_notch.rend());
    const Outline twelve = regularPolygon(12, 2);
    const Outline clockwiseTwelve(twelve.rbegin(), twelve.rend());
    struct Case {
        const char* name;
        Outline outline;
        int method;
        int triangles;
        bool warned;
    };
    const Case cases[] = {
        {"clockwise square", s_clockwiseSquare, 0, 2, true},
        {"clockwise notch", clockwiseNotch, 0, 3, true},
        {"clockwise 12-gon", clockwiseTwelve, 0, 10, true},
        {"clockwise square, triangles only", s_clockwiseSquare, 1, 2, false},
        {"square, triangles only", s_square, 1, 2, false},
        {"notch, triangles only", s_notch, 1, 3, false},
        {"12-gon, triangles only", twelve, 1, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MethodSetting method(c.method);
        LogCapture log;
        Built b;
        build(b, c.outline, MFST_POLYGON, 0);
        const QString text = log.text();
        ASSERT_EQ(c.triangles, b.shape->getNumPieces()) << text.toStdString();
        float area = 0;
        for (b2Fixture* f : b.shape->getPieces()) {
            ASSERT_EQ(b2Shape::e_polygon, f->GetShape()->GetType());
            EXPECT_EQ(3u, polygonPoints(f).size());
            area += areaOfPolygon(polygonPoints(f));
        }
        EXPECT_NEAR(std::fabs(areaOfPolygon(c.outline)), area, 1e-4);
        if (c.warned) {
            const int at = text.indexOf(fallback);
            ASSERT_GE(at, 0) << text.toStdString();
            // The reason follows the announcement, once, and no other reason is given.
            EXPECT_GT(text.indexOf(winding), at);
            EXPECT_EQ(1, text.count(winding));
            EXPECT_EQ(2, text.count("WARNING")) << text.toStdString();
            for (const char* other : otherReasons)
                EXPECT_FALSE(text.contains(other));
        } else {
            EXPECT_FALSE(text.contains("WARNING")) << text.toStdString();
            EXPECT_FALSE(text.contains("Bayazit")) << text.toStdString();
        }
    }
}

// Refused outlines build nothing at all, whatever the radius: no pieces and
// no rounded outline, and nothing left on the body from an earlier build.
TEST(FixtureConstruction, RefusedOutlinesLeaveNoPiecesAtAnyRadius)
{
    struct Case {
        const char* name;
        Outline outline;
        const char* warning;
    };
    const Case cases[] = {
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, "Aborting polygon decomposition for self-intersecting fixture: fixture0"},
        {"crossing star", {{0, 0}, {4, 0}, {1, 3}, {2, -1}, {3, 3}}, "Aborting polygon decomposition for self-intersecting fixture: fixture0"},
        {"coincident neighbours", {{0, 0}, {1, 0}, {1, 0.001f}, {0, 1}}, "Aborting polygon fixture creation due to coincident vertices in fixture: fixture0"},
        {"repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, "Aborting polygon fixture creation due to coincident vertices in fixture: fixture0"},
        {"coincident ends", {{0, 0}, {1, 0}, {1, 1}, {0.001f, 0.002f}}, "Aborting polygon fixture creation due to coincident vertices in fixture: fixture0"},
    };
    for (const Case& c : cases) {
        for (int method : {0, 1}) {
            for (float radius : {0.0f, 0.005f, 0.2f}) {
                SCOPED_TRACE(testing::Message() << c.name << ", method " << method << ", radius " << radius);
                MethodSetting setting(method);
                Built b;
                // Built once as a good square, so a refusal must also remove old pieces.
                build(b, s_square, MFST_POLYGON, radius);
                ASSERT_GT(b.shape->getNumPieces(), 0);
                Outline v = c.outline;
                b.fixture->setVertices(v);
                b.fixture->updateSelfIntersectingSegments();
                LogCapture log;
                b.fixture->constructB2Fixtures(&b.scene.doc);
                EXPECT_EQ(0, b.shape->getNumPieces());
                EXPECT_EQ(nullptr, b.scene.body->getB2Body()->GetFixtureList());
                EXPECT_TRUE(log.text().contains(c.warning)) << log.text().toStdString();
                EXPECT_FALSE(log.text().contains("Bayazit")) << log.text().toStdString();
            }
        }
    }
}

// The rounded outline, piece by piece: after any polygon pieces, one circle
// of the radius on each vertex in list order, then one box per edge in edge
// order (the closing edge only for loops and polygons), 2r wide and centred
// on its edge.
TEST(FixtureConstruction, RoundedOutlineFollowsTheVerticesInOrder)
{
    struct Case {
        const char* name;
        Outline outline;
        _metaFixtureShapeType type;
        float radius;
        int leadingPieces;
    };
    const Case cases[] = {
        {"rounded quadrilateral", s_square, MFST_POLYGON, 0.2f, 1},
        {"rounded concave polygon", s_notch, MFST_POLYGON, 0.3f, 2},
        {"rounded line", s_line4, MFST_LINE, 0.1f, 0},
        {"rounded loop", {{0, 0}, {2, 0}, {3, 2}, {-1, 1}}, MFST_LOOP, 0.25f, 0},
        {"loop just above 0.005", s_square, MFST_LOOP, s_smallestRounding, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b;
        build(b, c.outline, c.type, c.radius);
        const size_t n = c.outline.size();
        const size_t edges = c.type == MFST_LINE ? n - 1 : n;
        const std::vector<b2Fixture*>& pieces = b.shape->getPieces();
        ASSERT_EQ(c.leadingPieces + n + edges, pieces.size());
        for (int i = 0; i < c.leadingPieces; i++)
            EXPECT_LE(polygonPoints(pieces[size_t(i)]).size(), 8u);
        for (size_t i = 0; i < n; i++) {
            SCOPED_TRACE(testing::Message() << "circle " << i);
            b2Fixture* f = pieces[c.leadingPieces + i];
            ASSERT_EQ(b2Shape::e_circle, f->GetShape()->GetType());
            const b2CircleShape* circle = static_cast<const b2CircleShape*>(f->GetShape());
            EXPECT_EQ(c.outline[i], circle->m_p);
            EXPECT_EQ(c.radius, circle->m_radius);
        }
        for (size_t i = 0; i < edges; i++) {
            SCOPED_TRACE(testing::Message() << "box " << i);
            b2Fixture* f = pieces[c.leadingPieces + n + i];
            ASSERT_EQ(b2Shape::e_polygon, f->GetShape()->GetType());
            const b2Vec2 a = c.outline[i], e = c.outline[(i + 1) % n];
            const b2Vec2 d = e - a;
            const b2Vec2 o = (c.radius / d.Length()) * b2Vec2(-d.y, d.x);
            const b2Vec2 corners[] = {a - o, e - o, e + o, a + o};
            const std::vector<b2Vec2> points = polygonPoints(f);
            ASSERT_EQ(4u, points.size());
            // The engine may start the hull at another corner: match as a set.
            for (b2Vec2 corner : corners) {
                bool found = false;
                for (b2Vec2 p : points)
                    found = found || (p - corner).Length() < 1e-5f;
                EXPECT_TRUE(found) << corner.x << "," << corner.y;
            }
        }
    }

    // The quadrilateral's own piece is the outline itself.
    Built quad;
    build(quad, s_square, MFST_POLYGON, 0.2f);
    const std::vector<b2Vec2> piece = polygonPoints(quad.shape->getPieces()[0]);
    ASSERT_EQ(4u, piece.size());
    for (b2Vec2 v : s_square)
        EXPECT_NE(piece.end(), std::find(piece.begin(), piece.end(), v)) << v.x << "," << v.y;
}

// The raw reader makes a polygon piece a polygon fixture of the engine's
// points: every box of a rounded outline builds there as that one piece
// again, however far out and narrow (near 1e6 a radius of 0.1 is a few float
// steps) or short (an edge just past where the engine welds) it is.
TEST(FixtureConstruction, EveryRoundedOutlineBoxReadsBackAsItsOwnPolygon)
{
    std::mt19937 random(135);
    std::uniform_real_distribution<float> offset(-5, 5), step(-3, 3), shortStep(0.002f, 0.007f);
    const float centres[] = {0, 1e3f, 1e5f, 1e6f, 3e6f};
    const float radii[] = {s_smallestRounding, 0.1f, 0.3f};
    int boxes = 0;
    for (int run = 0; run < 600; run++) {
        const float centre = centres[run % 5];
        const b2Vec2 a(centre + offset(random), -centre + offset(random));
        const b2Vec2 e = a + (run % 4 == 0 ? b2Vec2(shortStep(random), 0) : b2Vec2(step(random), step(random)));
        SCOPED_TRACE(testing::Message() << "run " << run << ": (" << a.x << ", " << a.y << ") to (" << e.x << ", "
                                        << e.y << "), radius " << radii[run % 3]);
        // Static: far out, a dynamic body holds no piece this small.
        Built line;
        line.scene.body->getB2Body()->SetType(b2_staticBody);
        build(line, {a, e}, MFST_LINE, radii[run % 3]);
        for (b2Fixture* piece : line.shape->getPieces()) {
            if (piece->GetShape()->GetType() != b2Shape::e_polygon)
                continue;
            boxes++;
            const Outline points = polygonPoints(piece);
            Built read;
            read.scene.body->getB2Body()->SetType(b2_staticBody);
            build(read, points, MFST_POLYGON, 0);
            ASSERT_EQ(1, read.shape->getNumPieces());
            EXPECT_EQ(points, polygonPoints(read.shape->getPieces()[0]));
        }
    }
    EXPECT_GT(boxes, 300);
}

// A slit cut into a square from its top edge, its mouth `width` wide; the
// lips are not neighbours, so no refusal catches them. Placed away from the
// origin, so the engine's replacement box for a refused hull shows.
Outline slit(float width, float tilt)
{
    const b2Vec2 o(10, 10);
    return {o + b2Vec2(0, 0), o + b2Vec2(4, 0), o + b2Vec2(4, 4), o + b2Vec2(2 + width / 2 + tilt, 4),
            o + b2Vec2(2, 0.5f), o + b2Vec2(2 - width / 2 + tilt, 4), o + b2Vec2(0, 4)};
}

// A slit outline's pieces are sound engine polygons that still cover it: a
// piece the engine welded, shrank or replaced would change the area or
// leave the outline.
TEST(FixtureConstruction, ThinSlitOutlinesGiveOnlySoundPieces)
{
    for (int method : {0, 1}) {
        for (float width : {0.01f, 0.001f, 1e-4f, 1e-5f, 1e-6f}) {
            for (float tilt : {0.0f, 0.7f, -1.3f}) {
                for (float radius : {0.0f, 0.1f}) {
                    SCOPED_TRACE(testing::Message() << "method " << method << ", width " << width << ", tilt " << tilt
                                                    << ", radius " << radius);
                    MethodSetting setting(method);
                    const Outline outline = slit(width, tilt);
                    LogCapture log;
                    Built b;
                    build(b, outline, MFST_POLYGON, radius);
                    const int polygonPieces = b.shape->getNumPieces() - (radius > 0 ? 2 * int(outline.size()) : 0);
                    float area = 0;
                    for (int i = 0; i < b.shape->getNumPieces(); i++) {
                        b2Fixture* f = b.shape->getPieces()[size_t(i)];
                        if (f->GetShape()->GetType() != b2Shape::e_polygon)
                            continue;
                        const std::vector<b2Vec2> points = polygonPoints(f);
                        ASSERT_GE(points.size(), 3u);
                        ASSERT_LE(points.size(), 8u);
                        for (size_t k = 0; k < points.size(); k++) {
                            const b2Vec2 p = points[k], q = points[(k + 1) % points.size()];
                            const b2Vec2 r = points[(k + 2) % points.size()];
                            EXPECT_GT((q - p).Length(), 0.5f * b2_linearSlop) << "welded hull edge";
                            EXPECT_GT(b2Cross(q - p, r - q), 0) << "not convex";
                            EXPECT_GT(p.x, 10 - 2 * radius - 1e-4f);
                            EXPECT_GT(p.y, 10 - 2 * radius - 1e-4f);
                            EXPECT_LT(p.x, 14 + 2 * radius + 1e-4f);
                            EXPECT_LT(p.y, 14 + 2 * radius + 1e-4f);
                        }
                        if (i < polygonPieces)
                            area += areaOfPolygon(points);
                    }
                    if (polygonPieces > 0) {
                        // Only the triangulation may leave out a too-small triangle, and says so.
                        if (!log.text().contains("Triangle was not created"))
                            EXPECT_NEAR(areaOfPolygon(outline), area, 1e-3);
                    } else {
                        EXPECT_TRUE(log.has("WARNING") || log.has("ERROR")) << "pieces vanished silently";
                    }
                }
            }
        }
    }
}

TEST(FixtureConstruction, ConvexPiecesCoverTheOutlineExactly)
{
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        MethodSetting setting(method);
        Built b;
        build(b, s_notch, MFST_POLYGON, 0);
        float area = 0;
        for (b2Fixture* f : b.shape->getPieces()) {
            const std::vector<b2Vec2> points = polygonPoints(f);
            area += areaOfPolygon(points);
            for (size_t i = 0; i < points.size(); i++) {
                const b2Vec2 e1 = points[(i + 1) % points.size()] - points[i];
                const b2Vec2 e2 = points[(i + 2) % points.size()] - points[(i + 1) % points.size()];
                EXPECT_GT(b2Cross(e1, e2), 0) << "piece not convex";
            }
        }
        EXPECT_NEAR(areaOfPolygon(s_notch), area, 1e-4);
    }

    // The Bayazit cut of this outline, as the decomposition gives it.
    MethodSetting setting(0);
    Built b;
    build(b, s_notch, MFST_POLYGON, 0);
    ASSERT_EQ(2, b.shape->getNumPieces());
    EXPECT_NEAR(7.5f, areaOfPolygon(polygonPoints(b.shape->getPieces()[0])), 1e-5);

    // The 12-gon's parts are vertices 0..6 and 6..11 plus 0, 7 points each.
    Built twelve;
    build(twelve, regularPolygon(12, 2), MFST_POLYGON, 0);
    ASSERT_EQ(2, twelve.shape->getNumPieces());
    EXPECT_EQ(7u, polygonPoints(twelve.shape->getPieces()[0]).size());
    EXPECT_EQ(7u, polygonPoints(twelve.shape->getPieces()[1]).size());
}

TEST(FixtureConstruction, EveryPieceCarriesTheFixtureProperties)
{
    Built b;
    b.fixture = fixtureWith(b.scene, s_notch, {{MFST_POLYGON, 0.1f}});
    b.fixture->setDensity(2);
    b.fixture->setFriction(0.3f);
    b.fixture->setRestitution(0.4f);
    b.fixture->setSensor(true);
    b.fixture->setFilterCategoryBits(0x0004);
    b.fixture->setFilterMaskBits(int(0xFFFF0000u));
    b.fixture->setFilterGroupIndex(-3);
    b.fixture->updateSelfIntersectingSegments();
    b.fixture->constructB2Fixtures(&b.scene.doc);
    Shape* shape = b.fixture->getShape(0);
    ASSERT_EQ(2 + 5 + 5, shape->getNumPieces());
    for (b2Fixture* f : shape->getPieces()) {
        EXPECT_EQ(2, f->GetDensity());
        EXPECT_FLOAT_EQ(0.3f, f->GetFriction());
        EXPECT_FLOAT_EQ(0.4f, f->GetRestitution());
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(0x0004, f->GetFilterData().categoryBits);
        EXPECT_EQ(0xFFFF0000u, f->GetFilterData().maskBits);
        EXPECT_EQ(-3, f->GetFilterData().groupIndex);
        EXPECT_EQ(shape, Shape::ofPiece(f)) << "the shape it belongs to";
        if (f->GetShape()->GetType() == b2Shape::e_polygon)
            EXPECT_FLOAT_EQ(b2_polygonRadius, f->GetShape()->m_radius);
    }
    // The rounded outline's circles have the shape's radius; boxes are 2r wide.
    const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape->getPieces()[2]->GetShape());
    EXPECT_FLOAT_EQ(0.1f, circle->m_radius);
    EXPECT_EQ(s_notch[0], circle->m_p);
    EXPECT_NEAR(2 * 0.1f * 6, areaOfPolygon(polygonPoints(shape->getPieces()[7])), 1e-4);
}

// Outlines whose pieces or triangles the engine would weld, refuse (an
// assertion, which stays live) or replace by a 2x2 box.
TEST(FixtureConstruction, DegenerateOutlinesNeverReachTheEngineUnchecked)
{
    const Outline cases[] = {
        // A V-shaped slit whose mouth is 0.001 wide: its two lips are no
        // neighbours, so only the pieces can bring them together.
        {{0, 0}, {2, 0}, {2, 2}, {1.0005f, 2}, {1, 0.5f}, {0.9995f, 2}, {0, 2}},
        // A sliver triangle and a sliver diamond.
        {{0, 0}, {2, 0}, {1, 1e-7f}},
        {{0, 0}, {1, -0.0001f}, {2, 0}, {1, 0.0001f}},
        // Collinear runs on both sides.
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}},
        // A notch whose reflex vertex is 0.001 from the opposite corner's line.
        {{0, 0}, {4, 0}, {4, 4}, {2, 0.001f}, {0, 4}},
        // Near-duplicate points that are not neighbours.
        {{0, 0}, {3, 0}, {3, 3}, {0.002f, 0.001f}, {0, 3}},
    };
    for (int method : {0, 1}) {
        MethodSetting setting(method);
        for (float radius : {0.0f, 0.1f}) {
            for (const Outline& outline : cases) {
                SCOPED_TRACE(testing::Message() << "method " << method << ", radius " << radius
                                                << ", case of " << outline.size() << " points");
                Built b;
                build(b, outline, MFST_POLYGON, radius);
                const b2AABB box = outlineBox(outline, radius);
                for (b2Fixture* f : b.shape->getPieces())
                    expectPolygonPieceWithin(f, box);
            }
        }
    }
}

TEST(FixtureConstruction, TooSmallTriangleIsReportedAndLeftOut)
{
    MethodSetting setting(1);
    LogCapture log;
    Built b;
    build(b, {{0, 0}, {2, 0}, {1, 1e-7f}}, MFST_POLYGON, 0);
    EXPECT_EQ(0, b.shape->getNumPieces());
    EXPECT_TRUE(log.text().contains("Triangle was not created because the area is too small (body coords): ("))
        << log.text().toStdString();
}

// A line is the engine's open chain, which checks only neighbouring vertices:
// one may end where it starts, or next to it, or go out and back along one
// edge. Built as a loop or a polygon, whose last vertex is the first's
// neighbour, the same outlines are refused and marked invalid.
TEST(FixtureConstruction, AnOpenLineMayEndWhereItStarts)
{
    const struct {
        const char* name;
        Outline outline;
    } cases[] = {
        {"ends meet", {{-2, 0}, {2, 0}, {0, 3}, {-2, 0}}},
        {"ends 0.001 apart", {{-2, 0}, {2, 0}, {0, 3}, {-2, 0.001f}}},
        {"out and back", {{0, 0}, {2, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b2ChainShape engine;
        engine.CreateChain(c.outline.data(), int32(c.outline.size()));
        {
            LogCapture log;
            FixtureScene scene;
            MetaFixture* line = fixtureWith(scene, c.outline, {{MFST_LINE, 0}});
            scene.doc.reconstructB2Fixtures();
            EXPECT_FALSE(log.text().contains("WARNING")) << log.text().toStdString();
            EXPECT_FALSE(scene.doc.isInvalidFixture(line));
            ASSERT_EQ(1, line->getShape(0)->getNumPieces());
            const b2Shape* built = line->getShape(0)->getPieces()[0]->GetShape();
            ASSERT_EQ(b2Shape::e_chain, built->GetType());
            const b2ChainShape* chain = static_cast<const b2ChainShape*>(built);
            ASSERT_EQ(engine.m_count, chain->m_count);
            for (int32 i = 0; i < chain->m_count; i++)
                EXPECT_EQ(engine.m_vertices[i], chain->m_vertices[i]) << i;
            EXPECT_EQ(engine.m_hasPrevVertex, chain->m_hasPrevVertex);
            EXPECT_EQ(engine.m_hasNextVertex, chain->m_hasNextVertex);
        }
        for (const auto& closed : {std::make_pair(MFST_LOOP, "Aborting loop fixture creation"),
                                   std::make_pair(MFST_POLYGON, "Aborting polygon fixture creation")}) {
            LogCapture log;
            FixtureScene scene;
            MetaFixture* f = fixtureWith(scene, c.outline, {{closed.first, 0}});
            scene.doc.reconstructB2Fixtures();
            EXPECT_TRUE(log.text().contains(closed.second)) << log.text().toStdString();
            EXPECT_TRUE(scene.doc.isInvalidFixture(f));
            EXPECT_EQ(0, f->getShape(0)->getNumPieces());
        }
    }
}

TEST(FixtureRebuild, QueuedFixturesAreBuiltMappedAndMarked)
{
    FixtureScene scene;
    MetaFixture* good = fixtureWith(scene, s_notch, {{MFST_POLYGON, 0}});
    MetaFixture* crossed = scene.fixture({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {{MFST_POLYGON, 0}, {MFST_CIRCLE, 0.5f}});
    MetaFixture* closeEnds = scene.fixture({{0, 0}, {1, 0}, {1, 1}, {0, 0.001f}}, {{MFST_LOOP, 0}});
    ASSERT_EQ(3u, scene.doc.getFixturesToReconstruct().size());

    scene.doc.reconstructB2Fixtures();
    EXPECT_TRUE(scene.doc.getFixturesToReconstruct().empty());
    EXPECT_FALSE(scene.doc.isInvalidFixture(good));
    EXPECT_TRUE(scene.doc.isInvalidFixture(crossed));
    EXPECT_TRUE(scene.doc.isInvalidFixture(closeEnds));
    // An invalid outline still gets what its shapes can build: here the circles.
    EXPECT_EQ(0, crossed->getShape(0)->getNumPieces());
    EXPECT_EQ(4, crossed->getShape(1)->getNumPieces());
    // A loop's last vertex is its first one's neighbour.
    EXPECT_EQ(0, closeEnds->getShape(0)->getNumPieces());

    for (b2Fixture* f = scene.body->getB2Body()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_NE(nullptr, scene.doc.getMetaFixtureForb2Fixture(f));
    std::vector<b2Fixture*> before;
    good->getB2Fixtures(before);
    ASSERT_EQ(2u, before.size());
    for (b2Fixture* f : before)
        EXPECT_EQ(good, scene.doc.getMetaFixtureForb2Fixture(f));

    // Mending the crossing and rebuilding makes the fixture valid; the old
    // pieces leave the map.
    std::vector<b2Vec2> mended = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    crossed->setVertices(mended);
    std::vector<b2Fixture*> oldCircles;
    crossed->getB2Fixtures(oldCircles);
    scene.doc.queueFixtureForReconstruction(crossed);
    scene.doc.reconstructB2Fixtures();
    EXPECT_FALSE(scene.doc.isInvalidFixture(crossed));
    EXPECT_EQ(1, crossed->getShape(0)->getNumPieces());
    std::vector<b2Fixture*> now;
    crossed->getB2Fixtures(now);
    for (b2Fixture* f : now)
        EXPECT_EQ(crossed, scene.doc.getMetaFixtureForb2Fixture(f));
    for (b2Fixture* f : oldCircles)
        if (std::find(now.begin(), now.end(), f) == now.end())
            EXPECT_EQ(nullptr, scene.doc.getMetaFixtureForb2Fixture(f));

    // An empty queue changes nothing.
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(1, crossed->getShape(0)->getNumPieces());
}

TEST(FixtureRebuild, WaitsForTheContentLockHeldElsewhere)
{
    FixtureScene scene;
    MetaFixture* f = fixtureWith(scene, s_square, {{MFST_POLYGON, 0}});
    scene.doc.lockContent();
    std::atomic<bool> done(false);
    std::thread rebuild([&] {
        scene.doc.reconstructB2Fixtures();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    EXPECT_EQ(0, f->getShape(0)->getNumPieces());
    scene.doc.unlockContent();
    rebuild.join();
    EXPECT_EQ(1, f->getShape(0)->getNumPieces());
}

} // namespace
