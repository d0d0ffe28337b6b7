// The tool overlays of the editor view, drawn without smoothing and checked
// at computed pixels (32 pixels a unit, world (0, 0) at canvas pixel 240, 180).
#include "views/editorScene.h"

#include "views/rendering.h"

#include <QImage>

#include <cmath>

namespace {

QImage frameOf(EditorView& view)
{
    view.getCanvas()->makeCurrent();
    view.render();
    return view.getCanvas()->grabFrameBuffer();
}

// Image row of a world y, and column of a world x.
int rowOf(float y)
{
    return ShownEditorView::H - 1 - int(std::floor(180 + 32 * y));
}
int columnOf(float x)
{
    return int(std::floor(240 + 32 * x));
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether the colour is seen at the column within a row or two of the row.
bool seenAtRow(const QImage& frame, int x, int row, const QColor& colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        if (near(frame.pixelColor(x, row + dy), colour, 6))
            return true;
    return false;
}
bool seenAtColumn(const QImage& frame, int column, int y, const QColor& colour)
{
    for (int dx = -1; dx <= 1; ++dx)
        if (near(frame.pixelColor(column + dx, y), colour, 6))
            return true;
    return false;
}

const QColor s_lockX(255, 127, 127), s_lockY(127, 255, 127);

// A horizontal line in the colour from the left edge of the canvas to the
// right, through world y (sampled clear of the tests' items).
bool spansAcross(const QImage& frame, float y, const QColor& colour)
{
    const int row = rowOf(y);
    for (int x : {0, 1, 100, ShownEditorView::W - 2, ShownEditorView::W - 1})
        if (!seenAtRow(frame, x, row, colour))
            return false;
    return true;
}
bool spansUpDown(const QImage& frame, float x, const QColor& colour)
{
    const int column = columnOf(x);
    for (int y : {0, 1, ShownEditorView::H / 3, ShownEditorView::H - 2, ShownEditorView::H - 1})
        if (!seenAtColumn(frame, column, y, colour))
            return false;
    return true;
}

// Pixels of the measure texts' green in the rectangle (the lines are a purer green).
int measureTextPixels(const QImage& frame, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            count += c.green() > 120 && c.red() > 25 && c.red() < 100 && std::abs(c.red() - c.blue()) < 12;
        }
    return count;
}

} // namespace

class TstEditorOverlays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_canvasAntialiasing = false;
        g_enableCommandRecording = true;
    }
    void cleanupTestCase() { g_canvasAntialiasing = true; }

    // Measuring from (0, 0) to (3, -4): "5" 6 pixels right of and 26 above
    // the current point, "3" below the middle of the horizontal leg, "-4"
    // beside the middle of the vertical one.
    void measureTextsAtTheirOffsets()
    {
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.move(b2Vec2(0, 0));
        shown.key(Qt::Key_M);
        shown.move(b2Vec2(3, -4));
        QCOMPARE(shown.word(), uint32_t(CS_MEASURE));
        const QImage frame = frameOf(shown.view);
        const auto boxAt = [&](b2Vec2 p, int dx, int dy) {
            const QPoint corner = shown.at(p) + QPoint(dx, dy);
            return QRect(corner, QSize(24, 20));
        };
        const QRect length = boxAt(b2Vec2(3, -4), 6, -26);
        const QRect dx = boxAt(b2Vec2(1.5f, 0), -40, 6);
        const QRect dy = boxAt(b2Vec2(0, -2), 6, -12);
        QVERIFY2(measureTextPixels(frame, length) > 5, "length");
        QVERIFY2(measureTextPixels(frame, dx) > 5, "x leg");
        QVERIFY2(measureTextPixels(frame, dy) > 8, "y leg, a minus and a digit");
        // Nowhere else: not on the other side of the current point, not above the legs.
        QCOMPARE(measureTextPixels(frame, boxAt(b2Vec2(3, -4), -30, 6)), 0);
        QCOMPARE(measureTextPixels(frame, boxAt(b2Vec2(1.5f, 0), -40, -30)), 0);
        // The measured line itself, a dot at its start.
        QVERIFY(near(frame.pixelColor(columnOf(0), rowOf(0)), QColor(0, 192, 0), 8));
        shown.key(Qt::Key_Escape);
    }

    // Lock lines come from the view in which the tool started; a second view
    // of the document in the same method shows the gesture without them.
    void lockLinesOnlyInTheOwningView()
    {
        EditorScene scene;
        // Placed so that no moved box has an edge on the centre's row or column.
        MetaBody* a = scene.body(b2Vec2(-2.5f, -1), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = scene.body(b2Vec2(2, -2.5f), "dynamic", EditorScene::box(0, 0, 0.5f));
        scene.select({a, b}, MetaItem::MIT_BODY);
        ShownEditorView owner(scene.doc.get()), other(scene.doc.get());
        QVERIFY(owner.exposed && other.exposed);
        owner.move(b2Vec2(0, 0));
        owner.key(Qt::Key_G);
        owner.key(Qt::Key_X);
        owner.move(b2Vec2(1.5f, 1));
        QVERIFY(owner.word() & CS_TRANSLATE);
        QVERIFY(owner.view.getOwnControlState().word & CS_LOCK_X);
        QCOMPARE(other.word(), owner.word());

        const b2Vec2 p = owner.view.getPointForRestrictedAxis();
        QCOMPARE(p, scene.doc->getSelectionCenter(EM_BODY));
        QVERIFY(spansAcross(frameOf(owner.view), p.y, s_lockX));
        const QImage seen = frameOf(other.view);
        QVERIFY(!spansAcross(seen, p.y, s_lockX));
        QVERIFY(!seenAtRow(seen, 0, rowOf(p.y), s_lockX));

        // Y instead of X, then both (a state the keys never make, drawn all the same).
        owner.key(Qt::Key_Y);
        QImage frame = frameOf(owner.view);
        QVERIFY(spansUpDown(frame, p.x, s_lockY));
        QVERIFY(!spansAcross(frame, p.y, s_lockX));
        owner.view.getOwnControlState().word |= CS_LOCK_X | CS_LOCK_Y;
        frame = frameOf(owner.view);
        QVERIFY(spansUpDown(frame, p.x, s_lockY));
        QVERIFY(spansAcross(frame, p.y, s_lockX));
        QVERIFY(!spansUpDown(frameOf(other.view), p.x, s_lockY));

        // At another zoom and pan the lines still run edge to edge.
        owner.canvas()->m_viewVerticalSpan = 3;
        owner.canvas()->m_viewCenter = b2Vec2(p.x + 1, p.y - 0.5f);
        frame = frameOf(owner.view);
        const float k = 360 / 3.0f;
        const int row = ShownEditorView::H - 1 - int(std::floor(180 + k * 0.5f));
        const int column = int(std::floor(240 - k * 1));
        for (int x : {0, ShownEditorView::W - 1})
            QVERIFY(seenAtRow(frame, x, row, s_lockX));
        for (int y : {0, ShownEditorView::H - 1})
            QVERIFY(seenAtColumn(frame, column, y, s_lockY));
        owner.key(Qt::Key_Escape);
    }

    // Scaling shows its lock lines through the selection centre and a grey
    // guide line from the scale centre to the pointer.
    void scaleLockAndGuideLines()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(-2, -1), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = scene.body(b2Vec2(2, -1), "dynamic", EditorScene::box(0, 0, 0.5f));
        scene.select({a, b}, MetaItem::MIT_BODY);
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.move(b2Vec2(3, 3));
        shown.key(Qt::Key_S);
        QVERIFY(shown.word() & CS_SCALE);
        shown.key(Qt::Key_Y);
        shown.move(b2Vec2(4, 4));
        const QImage frame = frameOf(shown.view);
        const b2Vec2 centre = scene.doc->getSelectionCenter(EM_BODY);
        QVERIFY(spansUpDown(frame, centre.x, s_lockY));
        QVERIFY(!spansAcross(frame, centre.y, s_lockX));
        // Halfway along the guide from the scale centre to the pointer.
        const b2Vec2 pivot = shown.view.getScaleCenter();
        const b2Vec2 mid = 0.5f * (pivot + b2Vec2(4, 4));
        bool grey = false;
        for (int dx = -2; dx <= 2 && !grey; ++dx)
            for (int dy = -2; dy <= 2 && !grey; ++dy)
                grey = near(frame.pixelColor(columnOf(mid.x) + dx, rowOf(mid.y) + dy), QColor(192, 192, 192), 6);
        QVERIFY(grey);
        shown.key(Qt::Key_Escape);
    }

    // In the WORLD method scaling shows only its lock lines and its guide
    // line, translating only its lock lines.
    void worldMethodFrames()
    {
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.setEditMethod(EM_WORLD);
        shown.move(b2Vec2(4, 3));
        ControlState* state = shown.view.getSharedControlState();
        const b2Vec2 p = scene.doc->getSelectionCenter(EM_WORLD);
        const auto greyNear = [&](const QImage& frame, b2Vec2 at) {
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (near(frame.pixelColor(columnOf(at.x) + dx, rowOf(at.y) + dy), QColor(192, 192, 192), 6))
                        return true;
            return false;
        };
        state->word = CS_SCALE | CS_LOCK_X;
        state->currentPoint = b2Vec2(4, 3);
        QImage frame = frameOf(shown.view);
        QVERIFY(spansAcross(frame, p.y, s_lockX));
        QVERIFY(greyNear(frame, 0.5f * (shown.view.getScaleCenter() + b2Vec2(4, 3))));
        state->word = CS_TRANSLATE | CS_LOCK_Y;
        frame = frameOf(shown.view);
        QVERIFY(spansUpDown(frame, p.x, s_lockY));
        QVERIFY(!spansAcross(frame, p.y, s_lockX));
        QVERIFY(!greyNear(frame, 0.5f * (shown.view.getScaleCenter() + b2Vec2(4, 3))));
        state->word = 0;
    }

    // The translate lock lines of selected joints pass through the middle of
    // the box of their moving anchors; without joints, the selection centre.
    void restrictedAxisPoint()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(0, 0), "static");
        MetaBody* b = scene.body(b2Vec2(0, 0), "dynamic");
        const auto revolute = [&](b2Vec2 anchorA, b2Vec2 anchorB) {
            return scene.joint(QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2,)"
                                              R"("anchorA":{"x":%3,"y":%4},"anchorB":{"x":%5,"y":%6}})")
                                   .arg(scene.id(a))
                                   .arg(scene.id(b))
                                   .arg(double(anchorA.x))
                                   .arg(double(anchorA.y))
                                   .arg(double(anchorB.x))
                                   .arg(double(anchorB.y)));
        };
        MetaJoint* first = revolute(b2Vec2(1, 1), b2Vec2(-3, -2));
        MetaJoint* second = revolute(b2Vec2(3, 4), b2Vec2(-1, -6));
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.setEditMethod(EM_JOINT);
        scene.select({}, MetaItem::MIT_JOINT);
        QCOMPARE(shown.view.getPointForRestrictedAxis(), scene.doc->getSelectionCenter(EM_JOINT));
        scene.select({first, second}, MetaItem::MIT_JOINT);
        QCOMPARE(shown.view.getPointForRestrictedAxis(), b2Vec2(-2, -4));
        shown.view.getSharedControlState()->word |= CS_JOINT_ANCHOR_A;
        QCOMPARE(shown.view.getPointForRestrictedAxis(), b2Vec2(2, 2.5f));
        shown.view.getSharedControlState()->word &= ~uint32_t(CS_JOINT_ANCHOR_A);

        // Drawn through it when translating with both locks.
        shown.view.getSharedControlState()->word |= CS_TRANSLATE | CS_LOCK_X | CS_LOCK_Y;
        const QImage frame = frameOf(shown.view);
        QVERIFY(spansAcross(frame, -4, s_lockX));
        QVERIFY(spansUpDown(frame, -2, s_lockY));
        shown.view.getSharedControlState()->word = 0;
    }

    // The white cross of the selection centre shows only with a selection.
    void selectionCentreCross()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(-3, 2), "static", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = scene.body(b2Vec2(3, 2), "static", EditorScene::box(0, 0, 0.5f));
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        const auto crossSeen = [&](const QImage& frame) {
            // Arms 18 pixels long: a pixel 12 out on the horizontal arm.
            return seenAtRow(frame, columnOf(0) + 12, rowOf(2), QColor(255, 255, 255))
                   && seenAtColumn(frame, columnOf(0), rowOf(2) - 12, QColor(255, 255, 255));
        };
        QVERIFY(!crossSeen(frameOf(shown.view)));
        scene.select({a, b}, MetaItem::MIT_BODY);
        QVERIFY(crossSeen(frameOf(shown.view)));
        shown.view.setEditMethod(EM_FIXTURE);
        QVERIFY(!crossSeen(frameOf(shown.view)));
    }
};

QTEST_MAIN(TstEditorOverlays)
#include "tst_editor_overlays.moc"
