#include "geometry/polygonPieces.h"

#include "app/kelpmath.h"
#include "support/farSquares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(PolygonPieceCheck, TableOfPieces)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; std::vector<b2Vec2> piece; PieceFault fault; };
    const Case cases[] = {
        {"fine triangle", {{0, 0}, {1, 0}, {0, 1}}, PieceFault::None},
        {"fine octagon", {{2, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {2, 3}, {1, 2}, {1, 1}}, PieceFault::None},
        // The engine drops the middle point from its hull; that is harmless.
        {"collinear point on an edge", {{0, 0}, {1, 0}, {2, 0}, {0, 1}}, PieceFault::None},
        {"clockwise", {{0, 0}, {0, 1}, {1, 0}}, PieceFault::Area},
        {"all collinear", {{0, 0}, {1, 0}, {2, 0}}, PieceFault::Area},
        {"tiny area", {{0, 0}, {1e-3f, 0}, {0, 1e-4f}}, PieceFault::Area},
        // Area 5e-4 passes the area rule, but the engine welds the two
        // points 0.001 apart and is left with 2 (an assertion).
        {"sliver with welded points", {{0, 0}, {1, 0}, {1, 0.001f}}, PieceFault::Area},
        {"near duplicate in a quad", {{0, 0}, {1, 0}, {1.002f, 0.001f}, {1, 1}}, PieceFault::Area},
        {"exact duplicate", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, PieceFault::Coincident},
        {"two points", {{0, 0}, {1, 0}}, PieceFault::Area},
        {"nine points", {{0, 0}, {1, 0}, {2, 0.1f}, {3, 0.3f}, {4, 1}, {3, 2}, {2, 2.5f}, {1, 2.6f}, {0, 2}}, PieceFault::Area},
        {"not a number", {{0, 0}, {1, 0}, {nan, 1}}, PieceFault::Area},
        {"infinite", {{0, 0}, {1, 0}, {0, INFINITY}}, PieceFault::Area},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkPolygonPiece(c.piece), c.fault) << c.name;
        EXPECT_EQ(isAcceptablePolygonPiece(c.piece), c.fault == PieceFault::None) << c.name;
    }
}

// Every piece the check accepts must go through the engine without an
// assertion (which would end this program) and keep at least a triangle.
TEST(PolygonPieceCheck, AcceptedPiecesAreTakenByTheEngine)
{
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::uniform_real_distribution<float> nudge(-0.004f, 0.004f);
    std::uniform_int_distribution<int> count(3, 8);
    int accepted = 0;
    for (int round = 0; round < 20000; round++) {
        std::vector<b2Vec2> piece;
        const int n = count(random);
        const float scale = round % 3 == 0 ? 0.01f : 1.0f;
        for (int k = 0; k < n; k++) {
            // Now and then a point right next to an earlier one or on a line through two.
            if (k >= 2 && round % 4 == 1)
                piece.push_back(piece[k - 1] + b2Vec2(nudge(random), nudge(random)));
            else if (k >= 2 && round % 4 == 2)
                piece.push_back(piece[k - 1] + (piece[k - 1] - piece[k - 2]));
            else
                piece.emplace_back(scale * coordinate(random), scale * coordinate(random));
        }
        if (!isAcceptablePolygonPiece(piece))
            continue;
        accepted++;
        b2PolygonShape shape;
        shape.Set(piece.data(), int(piece.size()));
        EXPECT_GE(shape.m_count, 3);
        // Not the engine's silent 2x2 box.
        EXPECT_FALSE(shape.m_count == 4 && shape.m_vertices[0] == b2Vec2(-1, -1));
    }
    EXPECT_GT(accepted, 100);
}

// The area is the engine's own, to the bit (its mass at density 1), for
// polygons near the origin and far from it; a far square's is its true area,
// and the square is a fit piece.
TEST(PolygonArea, SummedAsTheEngineSumsIt)
{
    std::vector<std::vector<b2Vec2>> polygons = {
        {{0, 0}, {1, 0}, {0, 1}},
        {{2, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {2, 3}, {1, 2}, {1, 1}},
    };
    for (b2Vec2 corner : s_farSquareCorners)
        polygons.push_back(farSquare(corner));
    std::mt19937 random(129);
    std::uniform_real_distribution<float> place(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> size(0.1f, 1.0f);
    for (int k = 0; k < 200; k++) {
        const b2Vec2 centre(place(random), place(random));
        const float r = size(random);
        polygons.push_back({centre + b2Vec2(r, 0), centre + b2Vec2(0, r), centre + b2Vec2(-r, 0.1f * r), centre + b2Vec2(0.2f * r, -r)});
    }
    for (const std::vector<b2Vec2>& polygon : polygons) {
        SCOPED_TRACE(testing::Message() << "polygon from (" << polygon[0].x << ", " << polygon[0].y << ")");
        const b2PolygonShape shape = enginePolygon(polygon);
        b2MassData mass;
        shape.ComputeMass(&mass, 1);
        EXPECT_EQ(mass.mass, areaOfPolygon(std::vector<b2Vec2>(shape.m_vertices, shape.m_vertices + shape.m_count)));
    }
    for (b2Vec2 corner : s_farSquareCorners) {
        // Its sides (exact differences of its floats) multiplied exactly.
        const std::vector<b2Vec2> square = farSquare(corner);
        const double area = double(square[2].x - square[0].x) * double(square[2].y - square[0].y);
        EXPECT_NEAR(areaOfPolygon(square), area, 1e-8);
        EXPECT_TRUE(isAcceptablePolygonPiece(square));
    }
}

// A stored polygon reaches the engine whole: points that weld are let
// through (the engine drops them), a hull that would assert is not.
TEST(EngineKeepsPolygon, TableOfStoredPolygons)
{
    struct Case { const char* name; std::vector<b2Vec2> points; bool kept; };
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, true},
        {"near duplicate in a quad", {{0, 0}, {1, 0}, {1.002f, 0.001f}, {1, 1}}, true},
        {"exact duplicate", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, true},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false},
        {"welded to two points", {{0, 0}, {0.001f, 0.001f}, {0.002f, 0}}, false},
        {"vanishing area", {{0, 0}, {1e-3f, 0}, {0, 1e-5f}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engineKeepsPolygon(c.points), c.kept) << c.name;
}

TEST(EngineKeepsPolygon, KeptPolygonsAreTakenByTheEngine)
{
    std::mt19937 random(116);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::uniform_real_distribution<float> nudge(-0.004f, 0.004f);
    std::uniform_int_distribution<int> count(3, 8);
    int kept = 0;
    for (int round = 0; round < 20000; round++) {
        std::vector<b2Vec2> points;
        const int n = count(random);
        const float scale = round % 3 == 0 ? 0.005f : 1.0f;
        for (int k = 0; k < n; k++) {
            if (k >= 1 && round % 2 == 1)
                points.push_back(points[k - 1] + b2Vec2(nudge(random), nudge(random)));
            else
                points.emplace_back(scale * coordinate(random), scale * coordinate(random));
        }
        if (!engineKeepsPolygon(points))
            continue;
        kept++;
        b2PolygonShape shape;
        shape.Set(points.data(), int(points.size()));
        EXPECT_GE(shape.m_count, 3);
        EXPECT_FALSE(shape.m_count == 4 && shape.m_vertices[0] == b2Vec2(-1, -1));
    }
    EXPECT_GT(kept, 100);
}

} // namespace
