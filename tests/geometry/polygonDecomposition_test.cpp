/*
 * Checks how an outline is divided into convex pieces for Box2D, both by the pieces handed back
 * and by the exact lines written to the log. The fixture class points the global log at a file in
 * a temporary directory, run() divides an outline under a fixed fixture name, and logLines() reads
 * the file back. Method 0 tries the convex division first and falls back to triangles with a
 * warning and a reason, while method 1 triangulates at once. A true result can still come with no
 * pieces, because parts that are too small are left out with an error line; false means the
 * outline was refused.
 */
#include "geometry/polygonDecomposition.h"

#include "app/Log.h"
#include "app/kelpmath.h"
#include "geometry/polygonPieces.h"
#include "support/farSquares.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::vector<b2Vec2>>;

// These expected lines begin inside the level's bracket because logLines() cuts each line through
// its first '['. The padding before WARNING is part of the text compared.
const QString s_fallback = "  WARNING]: Bayazit decomposition attempt failed, falling back to poly2tri for fixture: %1";
const QString s_winding = "  WARNING]:     This can be caused by using polygons with a non-counter-clockwise winding";
const QString s_area = "  WARNING]:     This can be caused by the decomposition calculation producing a sub-polygon with too small an area.";

// Runs the construction with the log in a file of its own; lines without their time.
class PolygonPiecesOfOutline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("test.log");
        m_savedLevel = g_log.m_minLevel;
        // At this level the tests that expect an empty log also rule out informational lines, not
        // just warnings.
        g_log.m_minLevel = LL_INFO;
        g_log.setFile(m_path.toStdString(), true);
    }
    void TearDown() override
    {
        // The log is global, so its file and level are put back for the tests that follow. This
        // runs before m_dir is destroyed, so the log is redirected while the directory still
        // exists.
        g_log.setFile(std::string(), true);
        g_log.m_minLevel = m_savedLevel;
    }
    bool run(const std::vector<b2Vec2>& outline, int method, Pieces& pieces)
    {
        return polygonPiecesOfOutline(outline, method, "fixture7", pieces);
    }
    // Reads the whole file on each call, so lines from earlier runs in the same test are included.
    // Tests that loop take the count first and look at mid(before).
    QStringList logLines() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        // A line without '[' gives index -1, so mid(0) keeps it whole.
        for (QString& line : lines)
            line = line.mid(line.indexOf('[') + 1);
        return lines;
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_savedLevel = 0;
};

// Pieces that overlap or leave a gap show up as a difference from the outline's own area.
float totalArea(const Pieces& pieces)
{
    float total = 0;
    for (const std::vector<b2Vec2>& piece : pieces)
        total += areaOfPolygon(piece);
    return total;
}

TEST_F(PolygonPiecesOfOutline, ConvexQuadrilateralIsOnePieceWithoutMessages)
{
    Pieces pieces;
    ASSERT_TRUE(run({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0, pieces));
    ASSERT_EQ(pieces.size(), 1u);
    // The comparison is exact, so the piece must keep the outline's starting point and order as
    // well as its shape.
    EXPECT_EQ(pieces[0], (std::vector<b2Vec2>{{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();
}

// Twelve vertices are more than the eight a Box2D polygon holds, so even a convex outline must be
// cut. The cut from vertex 0 to vertex 6 puts both ends in both pieces: 12 + 2 = 14, or seven
// each.
TEST_F(PolygonPiecesOfOutline, ConvexTwelveGonSplitsIntoTwoSevens)
{
    std::vector<b2Vec2> outline;
    for (int k = 0; k < 12; k++)
        outline.emplace_back(std::cos(k * float(M_PI) / 6), std::sin(k * float(M_PI) / 6));
    Pieces pieces;
    ASSERT_TRUE(run(outline, 0, pieces));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::vector<b2Vec2>(outline.begin(), outline.begin() + 7));
    // Vertices 6 to 11 are six points; vertex 0 closes the piece along the shared cut.
    std::vector<b2Vec2> second(outline.begin() + 6, outline.end());
    second.push_back(outline[0]);
    EXPECT_EQ(pieces[1], second);
}

TEST_F(PolygonPiecesOfOutline, ConcaveOutlineKeepsTheDecompositionOrder)
{
    Pieces pieces;
    // The only reflex vertex is (3, 1). Its two edges, extended, meet the bottom at (2, 0) and (4,
    // 0), and the cut ends midway at (3, 0), a point the outline does not have. Each piece has
    // area 7.5, together the outline's 24 - 9 = 15.
    ASSERT_TRUE(run({{0, 0}, {6, 0}, {6, 4}, {3, 1}, {0, 4}}, 0, pieces));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (std::vector<b2Vec2>{{3, 0}, {6, 0}, {6, 4}, {3, 1}}));
    EXPECT_EQ(pieces[1], (std::vector<b2Vec2>{{3, 1}, {0, 4}, {0, 0}, {3, 0}}));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(PolygonPiecesOfOutline, ClockwiseSquareFallsBackWithTheWindingReason)
{
    Pieces pieces;
    ASSERT_TRUE(run({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0, pieces));
    EXPECT_EQ(logLines(), (QStringList{s_fallback.arg("fixture7"), s_winding}));
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_FLOAT_EQ(totalArea(pieces), 1);
}

TEST_F(PolygonPiecesOfOutline, TriangulateOnlyMethodGivesNoWarning)
{
    Pieces pieces;
    // An L with six vertices gives 6 - 2 = 4 triangles, and its area is 16 - 4 = 12.
    ASSERT_TRUE(run({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, 1, pieces));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_EQ(pieces.size(), 4u);
    EXPECT_FLOAT_EQ(totalArea(pieces), 12);
}

// The sliver passes the area rule but the engine would weld two of its
// points and assert: it must never be handed over as a piece.
TEST_F(PolygonPiecesOfOutline, SliverNeverBecomesAPiece)
{
    // The area is 0.0005, but the last two points are 0.001 apart and Box2D welds points closer
    // than half its linear slop, 0.0025. Only two points would remain.
    const std::vector<b2Vec2> sliver{{0, 0}, {1, 0}, {1, 0.001f}};
    Pieces pieces;
    // Leaving out the only triangle is not a failure: the result is true with no pieces. The log
    // shows both stages, the failed division with its reason and then the triangle dropped by the
    // fallback.
    ASSERT_TRUE(run(sliver, 0, pieces));
    EXPECT_TRUE(pieces.empty());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], s_fallback.arg("fixture7"));
    EXPECT_EQ(lines[1], s_area);
    EXPECT_TRUE(lines[2].startsWith("* ERROR  ]: Triangle was not created because the area is too small (body coords): ("));
}

TEST_F(PolygonPiecesOfOutline, TinyTriangleIsLeftOutWithTheSixCoordinates)
{
    Pieces pieces;
    // The area is 1 x 1e-7 / 2 = 5e-8, and the height is too small to show in the six decimals
    // logged.
    ASSERT_TRUE(run({{0, 0}, {1, 0}, {0.5f, 1e-7f}}, 1, pieces));
    EXPECT_TRUE(pieces.empty());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    // The message prints x and y with nothing between them and ends in a space, so 0.5 and 1e-7
    // read as 0.5000000.000000.
    const QRegularExpression pattern(
        R"(^\* ERROR  \]: Triangle was not created because the area is too small \(body coords\): )"
        R"(\((\d\.\d{6}){2}\),\((\d\.\d{6}){2}\),\((\d\.\d{6}){2}\) $)");
    EXPECT_TRUE(pattern.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("(0.5000000.000000)"));
}

// Outlines enclosing nothing have no triangle at all: each is left out as a
// sliver is, named by its first three points, after the fallback when the
// division was tried.
TEST_F(PolygonPiecesOfOutline, OutlineEnclosingNothingIsLeftOutAsASliverIs)
{
    struct Case { const char* name; std::vector<b2Vec2> outline; const char* points; };
    const Case cases[] = {
        {"on one line", {{1, 0}, {0, 0}, {2, 0}, {0.5f, 0}}, "(1.0000000.000000),(0.0000000.000000),(2.0000000.000000)"},
        {"spikes out and back", {{0, 0}, {1, 0}, {1, 1}, {1, 0}}, "(0.0000000.000000),(1.0000000.000000),(1.0000001.000000)"},
    };
    for (const Case& c : cases) {
        for (int method : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", method " << method);
            const int before = logLines().size();
            // Starts with a leftover piece, so an empty result proves that the call clears what it
            // was given.
            Pieces pieces{{{9, 9}}};
            EXPECT_TRUE(run(c.outline, method, pieces));
            EXPECT_TRUE(pieces.empty());
            const QStringList lines = logLines().mid(before);
            // Method 0 logs the fallback, its reason and the left-out triangle; method 1 logs the
            // last alone.
            ASSERT_EQ(lines.size(), method == 0 ? 3 : 1) << lines.join('\n').toStdString();
            if (method == 0)
                EXPECT_EQ(lines[0], s_fallback.arg("fixture7"));
            EXPECT_EQ(lines.last(), QString("* ERROR  ]: Triangle was not created because the area is too small "
                                            "(body coords): %1 ").arg(c.points));
        }
    }
}

// Far from the origin a small square is built as near it: its own piece
// with nothing logged, the engine's area in two triangles when only
// triangulated, and clockwise it falls back for its winding alone.
TEST_F(PolygonPiecesOfOutline, SmallSquaresFarOutAreBuiltAsNearTheOrigin)
{
    for (b2Vec2 corner : s_farSquareCorners) {
        SCOPED_TRACE(testing::Message() << "square at (" << corner.x << ", " << corner.y << ")");
        const std::vector<b2Vec2> square = farSquare(corner);
        b2MassData engine;
        // At density 1 the mass is the area, as the engine itself computes it from these rounded
        // coordinates.
        enginePolygon(square).ComputeMass(&engine, 1);
        const int before = logLines().size();
        Pieces pieces;
        ASSERT_TRUE(run(square, 0, pieces));
        EXPECT_EQ(pieces, Pieces{square});
        EXPECT_TRUE(outlineIsItsOwnPiece(square, 0));
        EXPECT_EQ(logLines().size(), before) << logLines().join('\n').toStdString();

        ASSERT_TRUE(run(square, 1, pieces));
        EXPECT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(totalArea(pieces), engine.mass, 1e-5);
        EXPECT_EQ(logLines().size(), before) << logLines().join('\n').toStdString();

        ASSERT_TRUE(run(std::vector<b2Vec2>(square.rbegin(), square.rend()), 0, pieces));
        EXPECT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(totalArea(pieces), engine.mass, 1e-5);
        // One count serves all three runs because the first two must log nothing. An area reason
        // here would add a third line and fail the comparison.
        EXPECT_EQ(logLines().mid(before), (QStringList{s_fallback.arg("fixture7"), s_winding}));
    }
}

// Near the origin the least area a piece needs is what it was: a triangle
// just below it is left out, one just above it is built.
TEST_F(PolygonPiecesOfOutline, LeastAreaNearTheOriginStays)
{
    struct Case { float height; bool built; };
    // Area height / 2 against 2^-22, about 2.38e-7.
    const Case cases[] = {{4.6e-7f, false}, {4.8e-7f, true}};
    // The heights give 2.3e-7 and 2.4e-7, either side of the limit. The points lie at least about
    // 0.5 apart, so welding plays no part and the area alone decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const int before = logLines().size();
        Pieces pieces;
        ASSERT_TRUE(run({{0, 0}, {1, 0}, {0.5f, c.height}}, 1, pieces));
        EXPECT_EQ(pieces.size(), c.built ? 1u : 0u);
        const QStringList lines = logLines().mid(before);
        EXPECT_EQ(lines.size(), c.built ? 0 : 1) << lines.join('\n').toStdString();
        // The size check above does not end the test, so lines[0] is read only if there is a line.
        if (!c.built && !lines.isEmpty())
            EXPECT_TRUE(lines[0].startsWith("* ERROR  ]: Triangle was not created because the area is too small (body coords): ("));
    }
}

TEST_F(PolygonPiecesOfOutline, RefusedTriangulationEndsWithoutPieces)
{
    Pieces pieces{{{9, 9}}};
    // The edges (0, 0)-(2, 2) and (2, 0)-(0, 2) cross at (1, 1). The two halves cancel in a signed
    // area, yet this is a refusal with false, unlike the outlines enclosing nothing, which give
    // true.
    EXPECT_FALSE(run({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 1, pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(logLines(), QStringList{"  WARNING]: Unauthorized intersections of constraints"});
}

// Whatever the outline, every piece handed out is one the engine takes.
TEST_F(PolygonPiecesOfOutline, EveryPieceIsFitForTheEngine)
{
    // The slit is 0.002 wide at the top and its tip is 0.0015 above the bottom edge, both under
    // the welding distance, so careless cuts there would yield points the engine merges.
    const std::vector<std::vector<b2Vec2>> outlines{
        {{0, 0}, {6, 0}, {6, 4}, {3, 3}, {0, 4}},
        {{0, 0}, {10, 0}, {10, 1}, {5.001f, 1}, {5, 0.0015f}, {4.999f, 1}, {0, 1}}, // thin slit
        {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
    };
    for (int method : {0, 1}) {
        for (const std::vector<b2Vec2>& outline : outlines) {
            Pieces pieces;
            // The result is ignored: an outline may be refused or lose parts, and only the pieces
            // handed out are judged.
            run(outline, method, pieces);
            for (const std::vector<b2Vec2>& piece : pieces) {
                EXPECT_GE(piece.size(), 3u);
                EXPECT_LE(piece.size(), 8u);
                EXPECT_TRUE(isAcceptablePolygonPiece(piece));
            }
        }
    }
}

} // namespace

// Division searches the whole outline at every cut: an outline past the
// limit is refused with an error naming the fixture, whatever the method.
TEST_F(PolygonPiecesOfOutline, OutlinesPastTheVertexLimitAreRefused)
{
    for (int count : {g_maxDecomposedOutlineVertices, g_maxDecomposedOutlineVertices + 1}) {
        std::vector<b2Vec2> outline;
        // On a radius of 1000 neighbouring vertices are about 0.63 apart, far beyond the welding
        // distance, so the vertex count is what separates the two cases.
        for (int k = 0; k < count; k++)
            outline.emplace_back(1000 * std::cos(2 * M_PI * k / count), 1000 * std::sin(2 * M_PI * k / count));
        for (int method : {0, 1}) {
            SCOPED_TRACE(std::to_string(count) + " vertices, method " + std::to_string(method));
            Pieces pieces{{{9, 9}}};
            const bool refused = count > g_maxDecomposedOutlineVertices;
            EXPECT_EQ(!refused, run(outline, method, pieces));
            // The accepted outline must replace the leftover piece with real ones, and the refused
            // one must clear it.
            EXPECT_EQ(refused, pieces.empty());
            const QString error = QString("* ERROR  ]: The polygon of fixture fixture7 has %1 vertices, more than the "
                                          "10000 kelp divides into pieces: the fixture has no pieces.")
                                      .arg(count);
            EXPECT_EQ(refused, logLines().contains(error)) << logLines().mid(0, 3).join('\n').toStdString();
        }
    }
}
