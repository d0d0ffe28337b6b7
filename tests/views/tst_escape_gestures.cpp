// Escape ends the gesture under way whatever modifier is held with it, and
// the mouse button let go after it does nothing: the scene, the selection and
// the history (a waiting redo step too) are as before the gesture, and a
// click elsewhere afterwards commits nothing. With real key and mouse events
// on the canvas.
#include "views/editorScene.h"

#include "app/ScopedValue.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"

namespace {

// The first three start with a key and run without a mouse button; CONTROL_POINT_DRAG starts with
// a press on the point and has the button down throughout.
enum Gesture { MOVE, ROTATE, SCALE, CONTROL_POINT_DRAG };

// The modifier held with Escape, as its key and as the events' modifiers.
struct Held
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Any other name, "no modifier" included, gives Key_unknown, which pressHeld and releaseHeld take
// as no key to send.
Held heldOf(const QString& name)
{
    if (name == QLatin1String("Shift"))
        return {Qt::Key_Shift, Qt::ShiftModifier};
    if (name == QLatin1String("Ctrl"))
        return {Qt::Key_Control, Qt::ControlModifier};
    if (name == QLatin1String("Alt"))
        return {Qt::Key_Alt, Qt::AltModifier};
    return {Qt::Key_unknown, Qt::NoModifier};
}

// These strings serve both as row names and as input to heldOf, so a new modifier has to be added
// in both places.
const char* const s_modifiers[] = {"no modifier", "Shift", "Ctrl", "Alt"};

// Returns the first fixture found on the body, or null if it has none. The bodies in this test
// carry one box each, so there is no choice to make.
MetaFixture* fixtureOf(EditorDocument* doc, MetaBody* body)
{
    for (MetaFixture* fixture : doc->getMetaFixtures()) {
        if (fixture->getBody() == body)
            return fixture;
    }
    return nullptr;
}

// The whole document as JSON text, so one string comparison finds a change in anything
// writeMetaworld writes out, not just in the items that were moved.
QString sceneText(EditorDocument* doc)
{
    return QString::fromStdString(doc->writeMetaworld(QString()).toStyledString());
}

void pressHeld(DocumentCanvas* canvas, const Held& held)
{
    if (held.key != Qt::Key_unknown)
        QTest::keyPress(canvas, held.key, held.modifiers);
}

// The release is sent without modifier flags, since the key is no longer held once it is up.
void releaseHeld(DocumentCanvas* canvas, const Held& held)
{
    if (held.key != Qt::Key_unknown)
        QTest::keyRelease(canvas, held.key);
}

// Both the press and the release of Escape carry the modifier, so the canvas receives
// Shift+Escape, for example, and not a plain Escape.
void escapeWith(DocumentCanvas* canvas, const Held& held)
{
    QTest::keyPress(canvas, Qt::Key_Escape, held.modifiers);
    QTest::keyRelease(canvas, Qt::Key_Escape, held.modifiers);
}

} // namespace

// Lets the enum travel through addColumn and QFETCH, which store their values by metatype. The
// macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Gesture)

class TstEscapeGestures : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_enableCommandRecording = true; }

    void escapeEndsTheGesture_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("modifier");
        QTest::addColumn<bool>("button");
        struct Row
        {
            const char* name;
            _editMethod method;
            Gesture gesture;
        };
        const Row rows[] = {{"G on bodies", EM_BODY, MOVE},         {"R on bodies", EM_BODY, ROTATE},
                            {"S on bodies", EM_BODY, SCALE},        {"G on a fixture", EM_FIXTURE, MOVE},
                            {"R on a fixture", EM_FIXTURE, ROTATE}, {"S on a fixture", EM_FIXTURE, SCALE}};
        // Six tools, four modifiers and the button up or down give 6 * 4 * 2 = 48 rows; the
        // control point drag below adds four more.
        for (const Row& row : rows) {
            for (const char* modifier : s_modifiers) {
                for (bool button : {false, true}) {
                    QTest::addRow("%s, %s%s", row.name, modifier, button ? ", the button down" : "")
                        << int(row.method) << row.gesture << QString::fromLatin1(modifier) << button;
                }
            }
        }
        // There is no variant with the button up, because the drag exists only while the button is
        // down.
        for (const char* modifier : s_modifiers) {
            QTest::addRow("a control point's drag, %s", modifier)
                << int(EM_SAMPLER) << CONTROL_POINT_DRAG << QString::fromLatin1(modifier) << true;
        }
    }
    void escapeEndsTheGesture()
    {
        QFETCH(int, method);
        QFETCH(Gesture, gesture);
        QFETCH(QString, modifier);
        QFETCH(bool, button);
        const Held held = heldOf(modifier);

        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(-2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = scene.body(b2Vec2(2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaSampler* sampler;
        {
            // The sampler and its path are built without commands, so they add nothing to the
            // history. The block ends before the move that has to be recorded.
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            sampler = scene.doc->addSampler(b2Vec2(0, -3));
            SamplerPath* path = sampler->addPath(MSPT_POLYGON);
            path->appendControlPoint(b2Vec2(-1, 0));
            path->appendControlPoint(b2Vec2(1, 0));
            path->appendControlPoint(b2Vec2(0, 1));
        }
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.setEditMethod(_editMethod(method));
        // The item type comes from the edit method, so what is selected is always what the view is
        // editing.
        const MetaItem::type type = EditorView::getMetaItemTypeFromEditMethod(_editMethod(method));
        if (method == EM_BODY)
            scene.select({a, b}, type);
        else if (method == EM_FIXTURE)
            scene.select({fixtureOf(scene.doc.get(), a)}, type);
        else
            scene.select({sampler}, type);
        DocumentCanvas* canvas = shown.canvas();
        QUndoStack* stack = scene.doc->getUndoStack();

        // A redo step waits: a move of the selection, undone (the view
        // brought up to date after it, as the window has it).
        shown.move(b2Vec2(0, 1));
        shown.key(Qt::Key_G);
        // The click commits the move as one step, from (0, 1) to (0.5, 2), and the undo below
        // turns it into the waiting redo step.
        shown.click(b2Vec2(0.5f, 2));
        QCOMPARE(shown.word(), 0u);
        QVERIFY(scene.doc->undo());
        shown.view.onUndoRedo();
        QVERIFY(stack->canRedo());
        // The reference is taken after the undo, so it describes the scene with the redo step
        // waiting.
        const QString before = sceneText(scene.doc.get());
        const int count = stack->count();
        const int index = stack->index();
        const ItemSet<MetaItem> selection = scene.selected(type);

        b2Vec2 at(1, 2);
        if (gesture == CONTROL_POINT_DRAG) {
            // The path's points are given relative to the sampler, while the mouse needs a world
            // position. Index 1 is the point added at (1, 0).
            const b2Vec2 point = sampler->getPath(0)->getControlPoint_world(1);
            shown.key(Qt::Key_E);
            shown.move(point);
            shown.press(point);
            at = point + b2Vec2(1, 1);
            shown.move(at);
            // Two flags are set: the point editing that E switched on and the drag inside it.
            // Escape is expected to clear both, as the word must be 0 afterwards.
            QCOMPARE(shown.word(), uint32_t(CS_PATH_POINTS | CS_PATH_POINT_DRAG));
        } else {
            shown.move(b2Vec2(0, 1.5f));
            shown.key(gesture == MOVE ? Qt::Key_G : gesture == ROTATE ? Qt::Key_R : Qt::Key_S);
            // The mouse really moves, so a gesture that was ended but not reverted would show up
            // in the scene text.
            shown.move(b2Vec2(0.5f, 2));
            QVERIFY(shown.word() != 0);
        }
        // The modifier held on through the move, the button pressed, Escape.
        pressHeld(canvas, held);
        shown.move(at, held.modifiers);
        // The drag already holds the button. For the key tools the press comes now, which puts
        // Escape between a press and its release, the point where a click would commit.
        if (button && gesture != CONTROL_POINT_DRAG)
            shown.press(at);
        escapeWith(canvas, held);
        // Checked before the modifier and the button are let go, so it is Escape itself that ended
        // the gesture.
        QCOMPARE(shown.word(), 0u);
        releaseHeld(canvas, held);
        if (button)
            shown.release(at);

        QCOMPARE(sceneText(scene.doc.get()), before);
        QCOMPARE(scene.selected(type), selection);
        QCOMPARE(stack->count(), count);
        // The count alone would miss a stray commit. With 3 steps and index 2, a push drops the
        // waiting step and adds its own: still 3 steps, but index 3 and nothing to redo.
        QCOMPARE(stack->index(), index);
        QVERIFY(stack->canRedo());
        // A click elsewhere after it commits nothing.
        shown.click(b2Vec2(0, 4.5f));
        QCOMPARE(shown.word(), 0u);
        QCOMPARE(sceneText(scene.doc.get()), before);
    }

    // A right drag zooming (Shift: to the dragged rectangle at the release;
    // Control: as the mouse goes) ended by Escape leaves the view where its
    // press found it, zooms no more as the mouse goes on, and its release
    // neither zooms nor opens a menu.
    void escapeEndsARightDragZoom_data()
    {
        QTest::addColumn<QString>("zoomWith");
        QTest::addColumn<QString>("modifier");
        // Two kinds of zoom with four ways of holding Escape make eight rows.
        for (const char* zoomWith : {"Shift", "Ctrl"}) {
            for (const char* modifier : s_modifiers)
                QTest::addRow("%s zoom, Escape with %s", zoomWith, modifier)
                    << QString::fromLatin1(zoomWith) << QString::fromLatin1(modifier);
        }
    }
    void escapeEndsARightDragZoom()
    {
        QFETCH(QString, zoomWith);
        QFETCH(QString, modifier);
        const Held zoom = heldOf(zoomWith);
        const Held held = heldOf(modifier);
        const bool actionMenu = g_useRightClickActionMenu;
        // The menu is switched on so that counting none means something: with it off, a release
        // wrongly taken as a plain right click would go unnoticed.
        g_useRightClickActionMenu = true;
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        DocumentCanvas* canvas = shown.canvas();
        int menus = 0;
        connect(&shown.view, &EditorView::contextMenuShowing, this, [&](QMenu* menu) {
            menus++;
            // A menu that does open is counted and closed from the event loop, so the test fails
            // on the count and does not hang in the menu.
            QTimer::singleShot(0, menu, &QMenu::close);
        });
        const b2Vec2 centre = canvas->m_viewCenter;
        const float span = canvas->m_viewVerticalSpan;

        const QPoint from = shown.at(b2Vec2(-2, -1));
        shown.movePixel(from);
        pressHeld(canvas, zoom);
        QTest::mousePress(shown.window(), Qt::RightButton, zoom.modifiers, from);
        QTest::mouseEvent(QTest::MouseMove, shown.window(), Qt::NoButton, zoom.modifiers, from + QPoint(60, -40));
        // At this point the Shift zoom has only begun its rectangle, while the Ctrl zoom has
        // already changed the span. Escape thus has to drop the one and take back the other.
        if (zoom.key == Qt::Key_Shift)
            QVERIFY(canvas->m_dragZooming);
        else
            QVERIFY(canvas->m_viewVerticalSpan != span);
        // When Escape is held with the zoom's own modifier, that key is already down. It is not
        // pressed a second time and is released once, at the end.
        if (held.key != zoom.key)
            pressHeld(canvas, held);
        escapeWith(canvas, held);
        if (held.key != zoom.key)
            releaseHeld(canvas, held);
        // The span must be back right after Escape, before any further event. The moves below then
        // check that it stays there.
        QCOMPARE(canvas->m_viewVerticalSpan, span);
        QTest::mouseEvent(QTest::MouseMove, shown.window(), Qt::NoButton, zoom.modifiers, from + QPoint(90, -80));
        QTest::mouseRelease(shown.window(), Qt::RightButton, zoom.modifiers, from + QPoint(90, -80));
        releaseHeld(canvas, zoom);

        QCOMPARE(canvas->m_viewVerticalSpan, span);
        QCOMPARE(canvas->m_viewCenter, centre);
        QCOMPARE(menus, 0);
        // The next right drag zooms again.
        pressHeld(canvas, zoom);
        // Ending one zoom must not block the next. Both kinds have changed the span by the time
        // this drag is released.
        QTest::mousePress(shown.window(), Qt::RightButton, zoom.modifiers, from);
        QTest::mouseEvent(QTest::MouseMove, shown.window(), Qt::NoButton, zoom.modifiers, from + QPoint(60, -40));
        QTest::mouseRelease(shown.window(), Qt::RightButton, zoom.modifiers, from + QPoint(60, -40));
        releaseHeld(canvas, zoom);
        QVERIFY(canvas->m_viewVerticalSpan != span);
        g_useRightClickActionMenu = actionMenu;
    }
};

QTEST_MAIN(TstEscapeGestures)
#include "tst_escape_gestures.moc"
