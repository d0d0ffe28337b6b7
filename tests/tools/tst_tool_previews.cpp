// The previews of the transform tools through the recording draw layer: what
// is drawn where while a gesture runs, and in which colour.
#include "views/editorScene.h"

#include "document/RecordingOff.h"
#include "items/MetaFixture.h"
#include "views/glcalls.h"

#include <cmath>
#include <functional>

namespace {

bool sameRgb(const QColor& a, const QColor& b)
{
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

// The vertices drawn in about the colour that match the test.
int drawnNear(const GLRecorder& recorder, const QColor& colour, b2Vec2 at, float within = 0.05f)
{
    int count = 0;
    for (const GLPrimitive& primitive : recorder.primitives())
        for (const GLVertex& v : primitive.vertices)
            count += sameRgb(v.color, colour) && (v.position - at).Length() < within;
    return count;
}

} // namespace

Q_DECLARE_METATYPE(b2Vec2)

class TstToolPreviews : public QObject
{
    Q_OBJECT

private:
    EditorScene m_scene;
    MetaBody* m_moved = nullptr;
    MetaBody* m_still = nullptr;

private slots:
    void init()
    {
        m_scene.doc.reset(new EditorDocument);
        RecordingOff off;
        m_moved = m_scene.body(b2Vec2(2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        m_still = m_scene.body(b2Vec2(-3, 3), "dynamic", EditorScene::box(0, 0, 0.5f));
        m_scene.select({m_moved}, MetaItem::MIT_BODY);
    }

    // The selected body at p + d in the candidate colour; the other body not at all.
    void translateBodies()
    {
        ShownEditorView shown(m_scene.doc.get());
        ControlState& state = shown.view.getOwnControlState();
        state.word = CS_TRANSLATE;
        state.currentPoint = b2Vec2(1, 0.5f);
        GLRecorder recorder;
        shown.view.renderTranslateUI_Bodies();
        for (b2Vec2 corner : {b2Vec2(2.5f, 0), b2Vec2(3.5f, 0), b2Vec2(3.5f, 1), b2Vec2(2.5f, 1)})
            QVERIFY(drawnNear(recorder, g_bodyCandidateColor, corner) > 0);
        QCOMPARE(drawnNear(recorder, g_bodyCandidateColor, b2Vec2(1.5f, -0.5f), 0.3f), 0);
        QCOMPARE(drawnNear(recorder, g_bodyCandidateColor, b2Vec2(-3, 3), 1), 0);
    }

    // Turned a quarter about the cursor at the origin: the body at (0, 2).
    void rotateBodies()
    {
        ShownEditorView shown(m_scene.doc.get());
        ControlState& state = shown.view.getOwnControlState();
        state.word = CS_ROTATE;
        state.startPoint = b2Vec2(2, 0);
        state.currentPoint = b2Vec2(0, 2);
        GLRecorder recorder;
        shown.view.renderRotateUI_Bodies();
        for (b2Vec2 corner : {b2Vec2(-0.5f, 1.5f), b2Vec2(0.5f, 2.5f)})
            QVERIFY(drawnNear(recorder, g_bodyCandidateColor, corner) > 0);
        QCOMPARE(drawnNear(recorder, g_bodyCandidateColor, b2Vec2(2.5f, -0.5f), 0.3f), 0);
    }

    // Mirrored along X about the origin: the outline at the mirrored place.
    void mirrorBodies()
    {
        ShownEditorView shown(m_scene.doc.get());
        ControlState& state = shown.view.getOwnControlState();
        state.word = CS_SCALE | CS_LOCK_X;
        state.startPoint = b2Vec2(2, 0.25f);
        state.currentPoint = b2Vec2(-2, 0.25f);
        QCOMPARE(shown.view.getScaledFactor(), b2Vec2(-1, 1));
        GLRecorder recorder;
        shown.view.renderScaleUI_Bodies();
        for (b2Vec2 corner : {b2Vec2(-2.5f, -0.5f), b2Vec2(-1.5f, 0.5f)})
            QVERIFY(drawnNear(recorder, g_bodyCandidateColor, corner) > 0);
        QCOMPARE(drawnNear(recorder, g_bodyCandidateColor, b2Vec2(2.5f, -0.5f), 0.3f), 0);
    }

    // A vertex dragged across the outline: the edges that would cross are
    // drawn red; a move that crosses nothing draws no red.
    void crossingEdgesInRed_data()
    {
        QTest::addColumn<b2Vec2>("move");
        QTest::addColumn<bool>("crosses");
        QTest::newRow("across") << b2Vec2(-1.25f, 0) << true;
        QTest::newRow("outward") << b2Vec2(0.5f, 0.5f) << false;
    }
    void crossingEdgesInRed()
    {
        QFETCH(b2Vec2, move);
        QFETCH(bool, crosses);
        MetaFixture* box = nullptr;
        {
            ItemSet<MetaItem> fixtures;
            m_scene.doc->getMetaFixturesForBody(m_moved, fixtures);
            box = qobject_cast<MetaFixture*>(*fixtures.begin());
            RecordingOff off;
            std::set<MetaVertex> corner{MetaVertex(box, 2)};
            m_scene.doc->selectVertices(corner, ST_REPLACE);
        }
        ShownEditorView shown(m_scene.doc.get());
        shown.view.setEditMethod(EM_VERTEX);
        ControlState& state = shown.view.getOwnControlState();
        state.word = CS_TRANSLATE;
        state.currentPoint = move;
        GLRecorder recorder;
        shown.view.renderTranslateUI_Vertices();
        int red = 0;
        for (const GLPrimitive& primitive : recorder.primitives())
            for (const GLVertex& v : primitive.vertices)
                red += sameRgb(v.color, QColor(255, 0, 0));
        QCOMPARE(red > 0, crosses);
        // The moved corner in the vertex candidate colour.
        QVERIFY(drawnNear(recorder, g_vertexCandidateColor, box->getVertexWorldPosition_simple(2) + move) > 0);
    }
};

QTEST_MAIN(TstToolPreviews)
#include "tst_tool_previews.moc"
