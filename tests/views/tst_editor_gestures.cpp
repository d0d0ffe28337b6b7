// Keys and mouse gestures of the editor view, with real events on its canvas.
#include "views/editorScene.h"

#include <QLineEdit>
#include <QMenu>

#include <cmath>

namespace {

// What is selected before the keys: bodies, joints of some types, a vertex, nothing.
enum Selection { NOTHING, BODIES, MOTOR, DISTANCE_REVOLUTE, DISTANCE, PRISMATIC, REVOLUTE, PRISMATIC_REVOLUTE, VERTEX };

// One text serves all the joint types in the tests. Each arg() fills the lowest marker still open,
// so the calls must stay in the order type, first body, second body.
QString jointJson(const char* type, unsigned long a, unsigned long b)
{
    return QStringLiteral(R"({"type":"%1","bodyA":%2,"bodyB":%3,"anchorA":0,"anchorB":0,"maxLength":3})")
        .arg(QLatin1String(type))
        .arg(a)
        .arg(b);
}

// Turns a name from the key table into a Qt key. The letter keys of Qt follow one another like the
// letters, so "G" is Key_A + 6. Apart from "Esc", a name must begin with a capital letter, and the
// rest of it is ignored.
Qt::Key keyOf(const QString& name)
{
    if (name == QLatin1String("Esc"))
        return Qt::Key_Escape;
    return Qt::Key(Qt::Key_A + (name.at(0).toLatin1() - 'A'));
}

// Compares x and y separately, each to within 0.0001, because positions that went through mouse
// events and float sums are rarely equal to the last bit.
bool near(b2Vec2 a, b2Vec2 b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

} // namespace

// Lets addColumn and QFETCH carry a Selection inside a QVariant. The macro has to stand outside
// any namespace and after the enum is complete.
Q_DECLARE_METATYPE(Selection)

class TstEditorGestures : public QObject
{
    Q_OBJECT

private:
    // Two bodies with boxes, and joints between them as the selection asks.
    void buildScene(EditorScene& scene, Selection selection)
    {
        // The bodies lie evenly about the origin. cursorKeys relies on it for the middle of the
        // selection, and the rotation test for where the bodies end up.
        MetaBody* a = scene.body(b2Vec2(-2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = scene.body(b2Vec2(2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        // Makes one joint per type, all between the same two bodies, and selects exactly these.
        const auto joints = [&](std::initializer_list<const char*> types) {
            ItemSet<MetaItem> made;
            for (const char* type : types)
                made.insert(scene.joint(jointJson(type, scene.id(a), scene.id(b))));
            scene.select(made, MetaItem::MIT_JOINT);
        };
        switch (selection) {
        case NOTHING: break;
        case BODIES: scene.select({a, b}, MetaItem::MIT_BODY); break;
        case MOTOR: joints({"motor", "motor"}); break;
        case DISTANCE_REVOLUTE: joints({"distance", "revolute"}); break;
        // Both of these types have a length, and the pair below has an axis in common. Such pairs
        // show what G and R offer when all the selected joints share a property.
        case DISTANCE: joints({"distance", "rope"}); break;
        case PRISMATIC: joints({"prismatic", "wheel"}); break;
        case REVOLUTE: joints({"revolute"}); break;
        case PRISMATIC_REVOLUTE: joints({"prismatic", "revolute"}); break;
        case VERTEX: {
            // Picks the vertex with index 2 on whichever fixture comes first, so there must be a
            // fixture with at least three vertices.
            std::set<MetaVertex> one{MetaVertex(*scene.doc->getMetaFixtures().begin(), 2)};
            scene.doc->selectVertices(one, ST_REPLACE);
            break;
        }
        }
    }

private slots:
    void init() { g_enableCommandRecording = true; }

    void keyTable_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QString>("keys");
        // The whole control state, compared bit for bit. Flags add up: the rows below show 0x20
        // for translating, 0x40 for rotating and 0x200 more for anchor A, so G on anchor A gives
        // 0x220 and R gives 0x240.
        QTest::addColumn<uint>("word");
        const auto row = [](const char* name, _editMethod m, Selection s, const char* keys, uint word) {
            QTest::newRow(name) << int(m) << s << QString::fromLatin1(keys) << word;
        };
        row("G translates", EM_BODY, BODIES, "G", 0x20);
        row("T translates", EM_BODY, BODIES, "T", 0x20);
        // On bodies a second G has nothing to move on to. On joints each further G takes the next
        // thing that can be moved.
        row("G twice keeps translating", EM_BODY, BODIES, "G G", 0x20);
        row("G needs a selection", EM_BODY, NOTHING, "G", 0);
        // Motor joints offer nothing after anchor A, so the second G leaves the state as it was.
        row("G on motor joints stays on anchor A", EM_JOINT, MOTOR, "G G", 0x220);
        row("G on distance and revolute: anchor B", EM_JOINT, DISTANCE_REVOLUTE, "G G", 0x420);
        // One revolute joint in the selection is enough to leave the length out of the round, so
        // the third G is back at anchor A.
        row("G on distance and revolute: back to A", EM_JOINT, DISTANCE_REVOLUTE, "G G G", 0x220);
        // With distance and rope joints alone the round has three stops: anchor A, anchor B, then
        // the length.
        row("G on distance and rope: the length", EM_JOINT, DISTANCE, "G G G", 0x2000020);
        row("G after the length: anchor A", EM_JOINT, DISTANCE, "G G G G", 0x220);
        // R goes round in the same way as G, with the axis as its third stop where all the
        // selected joints have one.
        row("R on prismatic and wheel: the axis", EM_JOINT, PRISMATIC, "R R R", 0x8040);
        row("R after the axis: anchor A", EM_JOINT, PRISMATIC, "R R R R", 0x240);
        // L starts nothing on mixed types, although the revolute joint would accept it when
        // selected alone, as two rows further down.
        row("L on a prismatic and a revolute joint", EM_JOINT, PRISMATIC_REVOLUTE, "L", 0);
        row("L on a prismatic and a wheel joint", EM_JOINT, PRISMATIC, "L", 0);
        // The limit of a revolute joint is an angle, so the state carries the rotating bit 0x40
        // along with the one for the limit.
        row("L on revolute joints", EM_JOINT, REVOLUTE, "L", 0x2040);
        row("L switches to the upper limit", EM_JOINT, REVOLUTE, "L L", 0x4040);
        // A refused key does not end the running tool: rotating goes on as if X had not been
        // pressed.
        row("X refused while rotating", EM_BODY, BODIES, "R X", 0x40);
        row("X refused on a limit", EM_JOINT, REVOLUTE, "L X", 0x2040);
        // Y takes the place of X. The scaling row shows X as 0x4 and the cursor row shows Y as
        // 0x8, and here only 0x8 is left beside the 0x20.
        row("X then Y while translating", EM_BODY, BODIES, "G X Y", 0x28);
        // The second X lifts the restriction again and translating goes on freely.
        row("X twice", EM_BODY, BODIES, "G X X", 0x20);
        row("X while scaling", EM_BODY, BODIES, "S X", 0x84);
        row("Y while placing the cursor", EM_BODY, NOTHING, "C Y", 0x9);
        // A tool key pressed during another tool switches over directly, and no bit of the first
        // tool is left behind.
        row("S after G", EM_BODY, BODIES, "G S", 0x80);
        row("R after S", EM_BODY, BODIES, "S R", 0x40);
        // Rotating needs a selection in the other methods, but not in this one.
        row("R in the WORLD method", EM_WORLD, NOTHING, "R", 0x40);
        row("R again in the WORLD method", EM_WORLD, NOTHING, "R R", 0x40);
        row("M measures", EM_BODY, NOTHING, "M", 0x10);
        row("M again measures again", EM_BODY, NOTHING, "M M", 0x10);
        row("M refused while translating", EM_BODY, BODIES, "G M", 0x20);
        // While the cursor is being placed S does not scale. It sets the cursor and ends the tool,
        // hence 0; cursorKeys checks where the cursor goes.
        row("C then S puts the cursor on the selection", EM_BODY, BODIES, "C S", 0);
        // The round for E is on an edge, after the vertex, before the vertex, and back to the edge
        // with the fourth press.
        row("E inserts on an edge", EM_VERTEX, VERTEX, "E", 0x10000);
        row("E then after the vertex", EM_VERTEX, VERTEX, "E E", 0x40000);
        row("E then before it", EM_VERTEX, VERTEX, "E E E", 0x20000);
        row("E round again", EM_VERTEX, VERTEX, "E E E E", 0x10000);
        row("E without a vertex stays on edges", EM_VERTEX, NOTHING, "E E", 0x10000);
        row("E in another method", EM_BODY, BODIES, "E", 0);
        row("Esc ends the tool", EM_JOINT, DISTANCE, "G G G Esc", 0);
    }
    void keyTable()
    {
        QFETCH(int, method);
        QFETCH(Selection, selection);
        QFETCH(QString, keys);
        QFETCH(uint, word);
        EditorScene scene;
        buildScene(scene, selection);
        ShownEditorView shown(scene.doc.get());
        shown.view.setEditMethod(_editMethod(method));
        // A known place over neither box, so that the result does not depend on where the mouse
        // was before.
        shown.move(b2Vec2(0, 1));
        for (const QString& key : keys.split(QLatin1Char(' ')))
            shown.key(keyOf(key));
        // Compared as a whole, so a flag left over from an earlier key in the row fails the test
        // too.
        QCOMPARE(shown.word(), uint32_t(word));
        QCOMPARE(shown.view.getEditMethod(), _editMethod(method));
    }

    void cursorKeys()
    {
        EditorScene scene;
        buildScene(scene, BODIES);
        // Declared before the view and so destroyed after it. The view can report to this host for
        // its whole life.
        TestViewHost host;
        ShownEditorView shown(scene.doc.get());
        shown.move(b2Vec2(0, 1));
        shown.key(Qt::Key_C);
        shown.key(Qt::Key_S);
        // The middle between (-2, 0) and (2, 0), although the mouse is at (0, 1).
        QCOMPARE(scene.doc->getCursorPosition(), b2Vec2(0, 0));
        // C while placing asks for the position.
        const b2Vec2 typed(3, -1.5f);
        // The host gets a pointer to the answer, so typed has to stay alive while questions may
        // come.
        host.typedLocation = &typed;
        shown.key(Qt::Key_C);
        shown.key(Qt::Key_C);
        // One question for two presses: the first C starts placing and the second asks. The part
        // after the bar is the place where S had put the cursor, not the mouse.
        QCOMPARE(host.locationQuestions, std::vector<QString>{QStringLiteral("New position:|0, 0")});
        QCOMPARE(scene.doc->getCursorPosition(), typed);
        // A typed answer finishes the placing, with no click needed.
        QCOMPARE(shown.word(), 0u);
        // A click commits the placed cursor.
        shown.key(Qt::Key_C);
        shown.move(b2Vec2(1, 2));
        shown.click(b2Vec2(1, 2));
        QCOMPARE(scene.doc->getCursorPosition(), b2Vec2(1, 2));
    }

    // Refreshes follow only a change of tool or method.
    void keysRefreshOnlyWhenTheToolChanges()
    {
        EditorScene scene;
        buildScene(scene, BODIES);
        TestViewHost host;
        ShownEditorView shown(scene.doc.get());
        shown.key(Qt::Key_G);
        // Exactly one entry, so showing the view before the key has not asked for help either.
        QCOMPARE(host.helpIds, std::vector<QString>{QStringLiteral("editor_body_translate")});
        shown.key(Qt::Key_G);
        shown.key(Qt::Key_Q);
        // Neither the second G, which keeps the tool, nor Q, which starts none, may add another
        // entry.
        QCOMPARE(host.helpIds.size(), size_t(1));
    }

    void digitKeysRunTheirHook()
    {
        EditorScene scene;
        buildScene(scene, BODIES);
        TestViewHost host;
        {
            // This view was given no document, and a digit must not run a hook for it. It is not
            // shown either, so the key is handed to keyDown directly.
            EditorView without;
            without.keyDown(Qt::Key_3);
            QVERIFY(host.keyHooks.empty());
        }
        ShownEditorView shown(scene.doc.get());
        // A tool is running when the digits come, which shows that their hooks do not wait for it
        // to end.
        shown.key(Qt::Key_G);
        shown.key(Qt::Key_3);
        // Control is sent as a key of its own and again as the modifier of the digit, the way a
        // keyboard does it.
        QTest::keyPress(shown.canvas(), Qt::Key_Control);
        shown.key(Qt::Key_0, Qt::ControlModifier);
        QTest::keyRelease(shown.canvas(), Qt::Key_Control);
        // Only the two digits count. G and Control itself run no hook.
        QCOMPARE(int(host.keyHooks.size()), 2);
        QCOMPARE(host.keyHooks[0].digit, 3);
        QVERIFY(!host.keyHooks[0].ctrl);
        QCOMPARE(host.keyHooks[1].digit, 0);
        QVERIFY(host.keyHooks[1].ctrl);
    }

    // D and F show the fixture colour modes while held, in the FIXTURE method only.
    void heldColourModes()
    {
        EditorScene scene;
        buildScene(scene, NOTHING);
        ShownEditorView shown(scene.doc.get());
        shown.view.setEditMethod(EM_FIXTURE);
        // Press and release are sent separately here, because the mode must be seen between them.
        QTest::keyPress(shown.canvas(), Qt::Key_D);
        QVERIFY(scene.doc->isRenderingDensityRelativeFixtures());
        QCOMPARE(viewHost().manipulatingView(), &shown.view);
        QTest::keyRelease(shown.canvas(), Qt::Key_D);
        QVERIFY(!scene.doc->isRenderingDensityRelativeFixtures());
        QTest::keyPress(shown.canvas(), Qt::Key_F);
        QVERIFY(scene.doc->isRenderingMatchingFilterFixtures());
        QTest::keyRelease(shown.canvas(), Qt::Key_F);
        QVERIFY(!scene.doc->isRenderingMatchingFilterFixtures());
        // The held key had set this view as the manipulating one. It is cleared by hand before the
        // next part.
        viewHost().setManipulatingView(nullptr);
        // Measuring is a running tool, and while one runs D must not switch the colours.
        shown.key(Qt::Key_M);
        QTest::keyPress(shown.canvas(), Qt::Key_D);
        QVERIFY(!scene.doc->isRenderingDensityRelativeFixtures());
        QTest::keyRelease(shown.canvas(), Qt::Key_D);
        shown.key(Qt::Key_Escape);
        shown.view.setEditMethod(EM_BODY);
        QTest::keyPress(shown.canvas(), Qt::Key_F);
        QVERIFY(!scene.doc->isRenderingMatchingFilterFixtures());
        QTest::keyRelease(shown.canvas(), Qt::Key_F);

        // Let go while another widget had the keyboard (these keys never
        // reached the display): they end when the canvas has it back.
        shown.view.setEditMethod(EM_FIXTURE);
        shown.view.activateWindow();
        // Focus comes and goes properly only in an active window, so the test waits for that
        // before it depends on focus changes.
        QVERIFY(QTest::qWaitForWindowActive(&shown.view));
        shown.canvas()->setFocus();
        QTRY_VERIFY(shown.canvas()->hasFocus());
        QTest::keyPress(shown.canvas(), Qt::Key_D);
        QVERIFY(scene.doc->isRenderingDensityRelativeFixtures());
        // Declared after shown, so it is destroyed first. The other way round, its parent would
        // try to delete an object on the stack.
        QLineEdit elsewhere(&shown.view);
        elsewhere.show();
        elsewhere.setFocus();
        QTRY_VERIFY(elsewhere.hasFocus());
        // Losing the focus does not end the mode by itself. It ends below when the canvas gets the
        // focus back, without any release of D.
        QVERIFY(scene.doc->isRenderingDensityRelativeFixtures());
        shown.canvas()->setFocus();
        QTRY_VERIFY(shown.canvas()->hasFocus());
        QVERIFY(!scene.doc->isRenderingDensityRelativeFixtures());
    }

    // A left drag of 4 pixels is still a click; at 5 a rectangle starts.
    void dragThreshold_data()
    {
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<uint>("word");
        QTest::newRow("4 pixels across") << QPoint(4, 0) << 0u;
        QTest::newRow("4 pixels down") << QPoint(0, 4) << 0u;
        // The distance is measured in a straight line. 2 and 3 add up to 5 but are only 3.6 apart,
        // so this is a click, while 3 and 3 reach 4.2 and start a rectangle with neither axis
        // above 4.
        QTest::newRow("2 and 3 (3.6)") << QPoint(2, -3) << 0u;
        QTest::newRow("3 and 3 (4.2)") << QPoint(3, 3) << uint(CS_RECT_SELECT);
        QTest::newRow("5 pixels") << QPoint(-5, 0) << uint(CS_RECT_SELECT);
    }
    void dragThreshold()
    {
        QFETCH(QPoint, drag);
        QFETCH(uint, word);
        EditorScene scene;
        buildScene(scene, NOTHING);
        ShownEditorView shown(scene.doc.get());
        const QPoint from(100, 100);
        const QPoint to = from + drag;
        shown.movePixel(from);
        // The events go to the window and not straight to the canvas, so they find their way to it
        // as those of a user would.
        QTest::mousePress(shown.window(), Qt::LeftButton, Qt::NoModifier, from);
        shown.movePixel(to);
        QCOMPARE(shown.word(), uint32_t(word));
        QTest::mouseRelease(shown.window(), Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(shown.word(), 0u);

        // Never in the WORLD method.
        shown.view.setEditMethod(EM_WORLD);
        QTest::mousePress(shown.window(), Qt::LeftButton, Qt::NoModifier, from);
        // 40 pixels is far beyond the threshold, so only the method can be what keeps the
        // rectangle from starting.
        shown.movePixel(from + QPoint(40, 0));
        QCOMPARE(shown.word(), 0u);
        QTest::mouseRelease(shown.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    }

    // Esc ends a rectangle; dragging on starts none and the release selects nothing.
    void escapeDuringARectangle()
    {
        EditorScene scene;
        buildScene(scene, BODIES);
        // Both bodies are selected, and a release that still counted would change that.
        ItemSet<MetaItem> before = scene.selected(MetaItem::MIT_BODY);
        ShownEditorView shown(scene.doc.get());
        shown.move(b2Vec2(-3, -1));
        shown.press(b2Vec2(-3, -1));
        shown.move(b2Vec2(-1, 1));
        QCOMPARE(shown.word(), uint32_t(CS_RECT_SELECT));
        // The rectangle from (-3, -1) to (-1, 1) takes in the body at (-2, 0) and leaves out the
        // one at (2, 0).
        QCOMPARE(shown.view.getCandidateBodies().size(), size_t(1));
        shown.key(Qt::Key_Escape);
        QCOMPARE(shown.word(), 0u);
        // The button is still down and the mouse goes far enough for a new rectangle. After Esc
        // this press must start none.
        shown.move(b2Vec2(3, 1));
        QCOMPARE(shown.word(), 0u);
        shown.release(b2Vec2(3, 1));
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), before);
        // The next press starts afresh.
        shown.press(b2Vec2(-3, -1));
        shown.move(b2Vec2(-1, 1));
        QCOMPARE(shown.word(), uint32_t(CS_RECT_SELECT));
        shown.release(b2Vec2(-1, 1));
        // The new rectangle replaces the selection, so 2 bodies become 1.
        QCOMPARE(int(scene.selected(MetaItem::MIT_BODY).size()), 1);
    }

    // The right button opens a menu only for a still click, long enough after
    // the view was activated, over items or with the action menu preference.
    void rightClickMenus()
    {
        EditorScene scene;
        buildScene(scene, NOTHING);
        ShownEditorView shown(scene.doc.get());
        int menus = 0;
        connect(&shown.view, &EditorView::contextMenuShowing, this, [&](QMenu* menu) {
            menus++;
            // The timer fires once the signal has returned and events are handled again, so the
            // menu closes without a user. Should the menu be gone before that, the call is
            // dropped.
            QTimer::singleShot(0, menu, &QMenu::close);
        });
        const bool actionMenu = g_useRightClickActionMenu;

        shown.click(b2Vec2(-2, 0), Qt::RightButton);
        QCOMPARE(menus, 1);
        // Sets the activation to this very moment, so that the click counts as the one that
        // brought the view to the front.
        shown.view.setLastActivatedTime(monotonicMilliseconds());
        shown.click(b2Vec2(-2, 0), Qt::RightButton);
        QCOMPARE(menus, 1);
        // An activation 250 ms ago is long enough for the click to open its menu again.
        shown.view.setLastActivatedTime(monotonicMilliseconds() - 250);
        shown.click(b2Vec2(-2, 0), Qt::RightButton);
        QCOMPARE(menus, 2);
        // A move of one pixel between press and release.
        shown.move(b2Vec2(-2, 0));
        shown.press(b2Vec2(-2, 0), Qt::RightButton);
        QTest::mouseEvent(QTest::MouseMove, shown.window(), Qt::NoButton, Qt::NoModifier,
                          shown.at(b2Vec2(-2, 0)) + QPoint(1, 0));
        QTest::mouseRelease(shown.window(), Qt::RightButton, Qt::NoModifier, shown.at(b2Vec2(-2, 0)) + QPoint(1, 0));
        QCOMPARE(menus, 2);
        // Moving with the right button down can shift the view. The centre is set back so that the
        // clicks below start from a known place.
        shown.canvas()->m_viewCenter.Set(0, 0);
        // Empty space: only with the action menu preference.
        g_useRightClickActionMenu = false;
        shown.click(b2Vec2(0, 3), Qt::RightButton);
        QCOMPARE(menus, 2);
        g_useRightClickActionMenu = true;
        shown.click(b2Vec2(0, 3), Qt::RightButton);
        QCOMPARE(menus, 3);
        // Nor while a tool runs.
        shown.key(Qt::Key_M);
        // The click is over a body and the preference is on, so the running tool is the only thing
        // that can hold the menu back.
        shown.click(b2Vec2(-2, 0), Qt::RightButton);
        QCOMPARE(menus, 3);
        g_useRightClickActionMenu = actionMenu;
    }

    // Releasing Shift keeps the fine translation as shown; releasing Control
    // drops the snap, so the items jump back to the mouse.
    void releasingShiftOrControlReanchors()
    {
        EditorScene scene;
        buildScene(scene, BODIES);
        ShownEditorView shown(scene.doc.get());
        // The step size and the snap mode are changed for this test and put back at its end, as
        // the numbers below need a step of 1.
        const float step = g_translateStepSize;
        const int snapMode = shown.view.getOwnControlState().snapMode;
        g_translateStepSize = 1;
        shown.view.getOwnControlState().snapMode = 0;

        shown.move(b2Vec2(0, 0));
        shown.key(Qt::Key_G);
        shown.move(b2Vec2(1, 0));
        QTest::keyPress(shown.canvas(), Qt::Key_Shift);
        shown.move(b2Vec2(3, 0), Qt::ShiftModifier);
        // With Shift a movement counts for a tenth: 1 without it, then 2 * 0.1 for the way from 1
        // to 3, makes 1.2.
        QVERIFY(near(shown.view.getTranslatedDelta(), b2Vec2(1.2f, 0)));
        QTest::keyRelease(shown.canvas(), Qt::Key_Shift);
        // The mouse is at 3 now, but the items must not jump there. From here on full movements
        // are added to the 1.2, so one more unit gives 2.2.
        QVERIFY(near(shown.view.getTranslatedDelta(), b2Vec2(1.2f, 0)));
        shown.move(b2Vec2(4, 0));
        QVERIFY(near(shown.view.getTranslatedDelta(), b2Vec2(2.2f, 0)));

        shown.key(Qt::Key_Escape);
        shown.move(b2Vec2(0, 0));
        shown.key(Qt::Key_G);
        // 1.40625 is 45/32 and exact as a float. It also lies clearly between two steps, so a
        // snapped value cannot be mistaken for a free one.
        shown.move(b2Vec2(1.40625f, 0));
        QVERIFY(near(shown.view.getTranslatedDelta(), b2Vec2(1.40625f, 0)));
        QTest::keyPress(shown.canvas(), Qt::Key_Control);
        // Pressing Control is enough for the snap to show. No mouse movement comes in between.
        QVERIFY(near(shown.view.getTranslatedDelta(), b2Vec2(1, 0)));
        shown.move(b2Vec2(1.40625f, 0.0625f), Qt::ControlModifier);
        QVERIFY(near(shown.view.getTranslatedDelta(), b2Vec2(1, 0)));
        QTest::keyRelease(shown.canvas(), Qt::Key_Control);
        // Unlike with Shift, the items go to where the mouse is, with the 0.0625 in y that the
        // snap had held back at 0.
        QVERIFY(near(shown.view.getTranslatedDelta(), b2Vec2(1.40625f, 0.0625f)));
        shown.click(b2Vec2(1.40625f, 0.0625f));
        for (MetaItem* item : scene.selected(MetaItem::MIT_BODY)) {
            const b2Vec2 p = qobject_cast<MetaBody*>(item)->getB2Body()->GetPosition();
            // The click commits the free delta: -2 + 1.40625 is -0.59375 and 2 + 1.40625 is
            // 3.40625.
            QVERIFY(near(p, b2Vec2(-0.59375f, 0.0625f)) || near(p, b2Vec2(3.40625f, 0.0625f)));
        }
        g_translateStepSize = step;
        shown.view.getOwnControlState().snapMode = snapMode;
    }

    // A rotation commits as one step about the cursor and runs the after-rotate hook.
    void rotationCommitsAndRunsItsHook()
    {
        EditorScene scene;
        buildScene(scene, BODIES);
        TestViewHost host;
        ShownEditorView shown(scene.doc.get());
        const int steps = scene.doc->getUndoStack()->count();
        // Seen from the cursor at the origin the mouse starts at angle 0. Going to (0, 2) then
        // makes a quarter turn, which is the b2_pi / 2 expected below.
        shown.move(b2Vec2(2, 0));
        shown.key(Qt::Key_R);
        shown.move(b2Vec2(0, 2));
        QVERIFY(std::fabs(shown.view.getRotatedAngle() - b2_pi / 2) < 1e-5f);
        shown.click(b2Vec2(0, 2));
        QCOMPARE(scene.doc->getUndoStack()->count(), steps + 1);
        // The hook runs once, for the commit, and not for the movements before it.
        QCOMPARE(int(host.manipulationHooks.size()), 1);
        QCOMPARE(host.manipulationHooks[0].hook, MH_ROTATE);
        for (MetaItem* item : scene.selected(MetaItem::MIT_BODY)) {
            b2Body* body = qobject_cast<MetaBody*>(item)->getB2Body();
            // A quarter turn takes (2, 0) to (0, 2) and (-2, 0) to (0, -2). The angle is checked
            // as well, since each body has to turn itself and not just travel round the cursor.
            QVERIFY(near(body->GetPosition(), b2Vec2(0, 2)) || near(body->GetPosition(), b2Vec2(0, -2)));
            QVERIFY(std::fabs(body->GetAngle() - b2_pi / 2) < 1e-5f);
        }
    }
};

QTEST_MAIN(TstEditorGestures)
#include "tst_editor_gestures.moc"
