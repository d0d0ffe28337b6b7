// A small square far from its body's origin is built as the engine builds it
// alone, however it comes: opened from a scene file, added by a script, or
// made by dragging a vertex; and undo and redo of the drag build it again.

#include "savedScene.h"

#include "app/kelpmath.h"
#include "geometry/Shape.h"
#include "items/MetaFixture.h"
#include "support/LogCapture.h"
#include "support/farSquares.h"

#include <QFile>
#include <QUndoStack>

#include <memory>
#include <set>
#include <vector>

namespace {

using Outline = std::vector<b2Vec2>;

struct FarSmallPolygons : SavedScene
{
    // The ground with the fixtures, saved in the test's folder.
    QString sceneWith(const QStringList& fixtures)
    {
        const QString path = folder.filePath(QStringLiteral("scene.kelp"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(groundSceneJson(fixtures));
        return path;
    }

    // The ledge is one piece, the engine's own polygon of the square, and
    // nothing was refused on the way.
    static void expectBuilt(ScriptHost& host, int id, const Outline& square, const LogCapture& log)
    {
        SCOPED_TRACE(testing::Message() << "ledge" << id << " at (" << square[0].x << ", " << square[0].y << ")");
        MetaFixture* ledge = host.doc.getFixtureByID(unsigned(id));
        ASSERT_NE(nullptr, ledge);
        EXPECT_EQ(square, ledge->getVertices());
        ASSERT_EQ(1, ledge->getNumShapes());
        const std::vector<b2Fixture*>& pieces = ledge->getShape(0)->getPieces();
        ASSERT_EQ(1u, pieces.size());
        expectSamePolygon(pieces[0]->GetShape(), enginePolygon(square));
        EXPECT_FALSE(log.has("Triangle was not created")) << log.text().toStdString();
        EXPECT_FALSE(log.has("Bayazit decomposition attempt failed")) << log.text().toStdString();
    }
};

TEST_F(FarSmallPolygons, OpenedFromASceneFile)
{
    QStringList fixtures;
    for (size_t i = 0; i < s_farSquareCorners.size(); i++)
        fixtures << ledgeJson(int(i) + 1, farSquare(s_farSquareCorners[i]));
    const QString path = sceneWith(fixtures);
    LogCapture log;
    std::unique_ptr<ScriptHost> host = openedScene(path);
    ASSERT_TRUE(host->doc.isValid());
    for (size_t i = 0; i < s_farSquareCorners.size(); i++)
        expectBuilt(*host, int(i) + 1, farSquare(s_farSquareCorners[i]), log);
}

TEST_F(FarSmallPolygons, AddedByAScript)
{
    std::unique_ptr<ScriptHost> host = openedScene(sceneWith({}));
    LogCapture log;
    QString script;
    for (size_t i = 0; i < s_farSquareCorners.size(); i++)
        script += QStringLiteral("expect(getBody(1).addFixture(%1, '%2').valid, 'ledge%1');\n")
                      .arg(i + 1)
                      .arg(ledgeJson(int(i) + 1, farSquare(s_farSquareCorners[i])));
    {
        Recording recording(true);
        ASSERT_TRUE(host->run(script));
    }
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join('\n').toStdString();
    host->doc.reconstructB2Fixtures();
    for (size_t i = 0; i < s_farSquareCorners.size(); i++)
        expectBuilt(*host, int(i) + 1, farSquare(s_farSquareCorners[i]), log);
}

// The ledge starts with its third corner pulled out by (1, 1); the drag
// moves that vertex onto the square's corner as the editor's vertex tool
// moves each selected vertex.
TEST_F(FarSmallPolygons, MadeByDraggingAVertex)
{
    b2Mat33 drag = g_identityMat;
    setMat33Translation(drag, b2Vec2(-1, -1));
    for (b2Vec2 corner : s_farSquareCorners) {
        Outline pulled = farSquare(corner);
        pulled[2] += b2Vec2(1, 1);
        // Where the drag puts the vertex, to the last bit.
        Outline square = pulled;
        square[2] = b2Mul(drag, pulled[2]);
        std::unique_ptr<ScriptHost> host = openedScene(sceneWith({ledgeJson(1, pulled)}));
        MetaFixture* ledge = host->doc.getFixtureByID(1);
        ASSERT_NE(nullptr, ledge);
        LogCapture log;
        {
            Recording recording(true);
            std::set<MetaVertex> one{MetaVertex(ledge, 2)};
            ASSERT_TRUE(host->doc.alterTransformOfVertices(one, drag, QStringLiteral("translation"), false));
        }
        host->doc.reconstructB2Fixtures();
        expectBuilt(*host, 1, square, log);

        host->doc.getUndoStack()->undo();
        host->doc.reconstructB2Fixtures();
        EXPECT_EQ(pulled, ledge->getVertices());
        EXPECT_GT(ledge->getShape(0)->getNumPieces(), 0);

        host->doc.getUndoStack()->redo();
        host->doc.reconstructB2Fixtures();
        expectBuilt(*host, 1, square, log);
    }
}

// A rounded loop or line along a far square keeps the box of every edge
// beside its vertex circles.
TEST_F(FarSmallPolygons, RoundedOutlinesKeepTheirEdgeBoxes)
{
    QStringList fixtures;
    for (size_t i = 0; i < s_farSquareCorners.size(); i++) {
        const Outline square = farSquare(s_farSquareCorners[i]);
        fixtures << ledgeJson(int(2 * i + 1), square, QStringLiteral(R"({"type":"loop","radius":0.05})"))
                 << ledgeJson(int(2 * i + 2), square, QStringLiteral(R"({"type":"line","radius":0.05})"));
    }
    LogCapture log(LL_WARNING);
    std::unique_ptr<ScriptHost> host = openedScene(sceneWith(fixtures));
    for (size_t i = 0; i < 2 * s_farSquareCorners.size(); i++) {
        SCOPED_TRACE(testing::Message() << "ledge" << i + 1);
        MetaFixture* ledge = host->doc.getFixtureByID(unsigned(i) + 1);
        ASSERT_NE(nullptr, ledge);
        int circles = 0, boxes = 0;
        for (b2Fixture* piece : ledge->getShape(0)->getPieces()) {
            const b2Shape* shape = piece->GetShape();
            if (shape->GetType() == b2Shape::e_circle) {
                circles++;
            } else {
                const b2PolygonShape* box = static_cast<const b2PolygonShape*>(shape);
                expectSamePolygon(box, enginePolygon(Outline(box->m_vertices, box->m_vertices + box->m_count)));
                boxes++;
            }
        }
        EXPECT_EQ(4, circles);
        EXPECT_EQ(i % 2 == 0 ? 4 : 3, boxes);
    }
    EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
}

} // namespace
