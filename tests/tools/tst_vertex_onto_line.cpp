// A polygon's vertex moved with the mouse onto the line through two others
// (the grid snap lands it there exactly): the move is one step, the outline
// builds no piece and says why, the body's other fixture stays built, and
// undo builds the polygon again.
#include "views/editorScene.h"

#include "geometry/Shape.h"
#include "support/LogCapture.h"

// QTest's addColumn and QFETCH keep the values in QVariants, so b2Vec2 has to be a known metatype.
// The macro specialises a template of Qt's and so must stand at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(b2Vec2)

namespace {

// The corners keep the order a, b, c, so the vertex the test moves is the last of the outline. The
// name "c" is what the test looks the fixture up by.
QString triangle(b2Vec2 a, b2Vec2 b, b2Vec2 c)
{
    return QStringLiteral(R"({"name":"c","density":1,"vertices":{"x":[%1,%2,%3],"y":[%4,%5,%6]},)"
                          R"("shapes":[{"type":"polygon"}]})")
        .arg(double(a.x))
        .arg(double(b.x))
        .arg(double(c.x))
        .arg(double(a.y))
        .arg(double(b.y))
        .arg(double(c.y));
}

// Looks at shape 0 alone, which is enough here: each fixture is given a single polygon shape.
int piecesOf(MetaFixture* fixture)
{
    return fixture->getShape(0)->getNumPieces();
}

} // namespace

class TstVertexOntoLine : public QObject
{
    Q_OBJECT

private slots:
    // In each row a and b span the line, moved starts off it and target lies on it, so the moved
    // triangle has area 0. "Beyond" puts the target outside the segment from a to b, and the last
    // row winds the other way round.
    void snappedOntoTheLine_data()
    {
        QTest::addColumn<b2Vec2>("a");
        QTest::addColumn<b2Vec2>("b");
        QTest::addColumn<b2Vec2>("moved");
        QTest::addColumn<b2Vec2>("target");
        // The pointer ends a little off the target; the grid takes it there.
        QTest::newRow("horizontal, between") << b2Vec2(-2, 0) << b2Vec2(2, 0) << b2Vec2(0, 2) << b2Vec2(0, 0);
        QTest::newRow("horizontal, beyond") << b2Vec2(-2, 0) << b2Vec2(0, 0) << b2Vec2(1, 2) << b2Vec2(2, 0);
        QTest::newRow("vertical") << b2Vec2(0, -2) << b2Vec2(0, 2) << b2Vec2(-2, 1) << b2Vec2(0, 1);
        QTest::newRow("diagonal") << b2Vec2(-2, -2) << b2Vec2(2, 2) << b2Vec2(-2, 2) << b2Vec2(1, 1);
        QTest::newRow("diagonal, clockwise") << b2Vec2(-2, -2) << b2Vec2(2, 2) << b2Vec2(2, -2) << b2Vec2(-1, -1);
    }
    void snappedOntoTheLine()
    {
        QFETCH(b2Vec2, a);
        QFETCH(b2Vec2, b);
        QFETCH(b2Vec2, moved);
        QFETCH(b2Vec2, target);
        EditorScene scene;
        // The box is the neighbour that must survive: 1 × 1 at density 1, so mass 1, and clear of
        // the points of every row.
        MetaBody* body = scene.body(b2Vec2(0, 0), "dynamic",
                                    EditorScene::box(4, -3, 0.5f) + QLatin1Char(',') + triangle(a, b, moved));
        MetaFixture* c = scene.doc->getFixtureByName(QStringLiteral("c"));
        MetaFixture* deck = scene.doc->getFixtureByID(1);
        QVERIFY(c && deck && c != deck);
        QVERIFY(piecesOf(c) > 0);
        const float massBefore = body->getB2Body()->GetMass();

        TestViewHost host;
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.setEditMethod(EM_VERTEX);
        const int snapMode = shown.view.getOwnControlState().snapMode;
        shown.view.getOwnControlState().snapMode = 1;
        g_enableCommandRecording = true;
        shown.click(moved);
        QCOMPARE(int(scene.doc->getSelectedVertices().size()), 1);
        // Counted after the click, so that a step made by selecting the vertex would not be taken
        // for the move.
        const int steps = scene.doc->getUndoStack()->count();
        LogCapture log;
        shown.key(Qt::Key_G);
        QCOMPARE(shown.word(), uint32_t(CS_TRANSLATE));
        // QTest sends just the modifiers it is given, so Control is held from before the move
        // until after the click and is also passed with each mouse event.
        QTest::keyPress(shown.canvas(), Qt::Key_Control);
        // At 32 pixels a unit this is 6 pixels right and 4 down, whole pixels that lose nothing to
        // rounding.
        const b2Vec2 nearly = target + b2Vec2(0.1875f, -0.125f);
        shown.move(nearly, Qt::ControlModifier);
        // Sent directly because the click() helper passes no modifiers.
        QTest::mousePress(shown.window(), Qt::LeftButton, Qt::ControlModifier, shown.at(nearly));
        QTest::mouseRelease(shown.window(), Qt::LeftButton, Qt::ControlModifier, shown.at(nearly));
        QTest::keyRelease(shown.canvas(), Qt::Key_Control);
        shown.view.getOwnControlState().snapMode = snapMode;

        QCOMPARE(shown.word(), 0u);
        QCOMPARE(scene.doc->getUndoStack()->count(), steps + 1);
        QCOMPARE(c->getVertices(), (std::vector<b2Vec2>{a, b, target}));
        QCOMPARE(piecesOf(c), 0);
        QVERIFY2(log.has("ERROR  ]: Triangle was not created because the area is too small (body coords): ("),
                 qPrintable(log.text()));
        QCOMPARE(piecesOf(deck), 1);
        // Exactly the box's mass: the flattened triangle adds nothing.
        QCOMPARE(body->getB2Body()->GetMass(), 1.0f);

        scene.doc->getUndoStack()->undo();
        // The vertices come back with the undo; the fixtures are rebuilt here before pieces and
        // mass are read.
        scene.doc->reconstructB2Fixtures();
        QCOMPARE(c->getVertices(), (std::vector<b2Vec2>{a, b, moved}));
        QVERIFY(piecesOf(c) > 0);
        QCOMPARE(body->getB2Body()->GetMass(), massBefore);
    }
};

QTEST_MAIN(TstVertexOntoLine)
#include "tst_vertex_onto_line.moc"
