// The items under the mouse (hover candidates) and the selections made of
// them, with real mouse and key events on a 32-pixels-a-unit canvas.
#include "views/editorScene.h"

#include "items/MetaImage.h"

#include <QImage>

namespace {

// Builds the expected side of a comparison. The list holds base pointers, so a braced list of
// MetaBody, MetaJoint or MetaImage pointers converts to them, and QCOMPARE sees the same set type
// on both sides.
ItemSet<MetaItem> items(std::initializer_list<MetaItem*> list)
{
    return ItemSet<MetaItem>(list);
}

// Both anchors are 0, which puts them at the origins of their bodies. A test therefore places a
// joint's anchors by placing its two bodies.
QString revoluteJson(unsigned long a, unsigned long b)
{
    return QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2,"anchorA":0,"anchorB":0})").arg(a).arg(b);
}

} // namespace

// Each test builds its own scene and shown view, so documents and selections don't carry over;
// only the g_ globals do. A slot whose name ends in _data supplies the rows for the test of the
// same name.
class TstEditorCandidates : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and again for each data row. Recording has to be
    // on for the tests that count undo steps.
    void init() { g_enableCommandRecording = true; }

    // r > d, strictly; the radius is 32 screen pixels at every zoom.
    void bodyHitRadiusIsStrict_data()
    {
        QTest::addColumn<float>("span");
        QTest::addColumn<float>("x");
        QTest::addColumn<bool>("hit");
        // A span of 11.25 units gives 32 pixels a unit, so x = 1 is 32 pixels from the mouse and
        // 0.96875 (31/32) is 31. Doubling the span to 22.5 halves the scale to 16 pixels a unit,
        // so the same pixel distances need x = 2 and x = 1.9375.
        QTest::newRow("exactly 32 px away") << 11.25f << 1.0f << false;
        QTest::newRow("31 px away") << 11.25f << 0.96875f << true;
        QTest::newRow("zoomed out, exactly 32 px") << 22.5f << 2.0f << false;
        QTest::newRow("zoomed out, 31 px") << 22.5f << 1.9375f << true;
    }
    void bodyHitRadiusIsStrict()
    {
        QFETCH(float, span);
        QFETCH(float, x);
        QFETCH(bool, hit);
        EditorScene scene;
        MetaBody* body = scene.body(b2Vec2(x, 0));
        ShownEditorView shown(scene.doc.get());
        shown.canvas()->m_viewVerticalSpan = span;
        // This pixel must map exactly to world (0, 0), which the next check confirms; otherwise
        // the one-pixel difference between the rows would mean nothing.
        shown.movePixel(QPoint(240, 180));
        QCOMPARE(shown.view.getWorldMousePosition(), b2Vec2(0, 0));
        QCOMPARE(shown.view.getCandidateBodies().count(body) == 1, hit);
        QCOMPARE(shown.view.haveCandidate(), hit ? 1 : 0);
    }

    void coincidingBodiesAreBothCandidatesAndBothSelected()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(0.5f, 0.5f));
        MetaBody* b = scene.body(b2Vec2(0.5f, 0.5f));
        // Only 0.25 units, or 8 pixels, from the click, so well within the hit radius. It loses
        // because the other two are at distance 0: only the nearest bodies, ties included, become
        // candidates.
        MetaBody* near = scene.body(b2Vec2(0.75f, 0.5f));
        ShownEditorView shown(scene.doc.get());
        shown.click(b2Vec2(0.5f, 0.5f));
        QCOMPARE(shown.view.getCandidateBodies(), items({a, b}));
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({a, b}));
        QVERIFY(!scene.doc->isItemSelected(near));
        QCOMPARE(shown.view.getInspectorHeadingLabelText(), QStringLiteral("2 bodies selected"));
    }

    // The nearer anchors 0.5 and 0.5 + gap away: within 0.00001 both count.
    void jointTiesHaveATolerance_data()
    {
        QTest::addColumn<float>("gap");
        QTest::addColumn<int>("candidates");
        QTest::newRow("0.000005 apart") << 0.000005f << 2;
        QTest::newRow("0.0001 apart") << 0.0001f << 1;
    }
    void jointTiesHaveATolerance()
    {
        QFETCH(float, gap);
        QFETCH(int, candidates);
        EditorScene scene;
        // About 5.7 units from the mouse, so the B anchors never decide the distance. Each joint
        // is measured by its A anchor, at 0.5 or 0.5 + gap.
        MetaBody* far = scene.body(b2Vec2(4, 4));
        MetaBody* first = scene.body(b2Vec2(0.5f, 0));
        MetaBody* second = scene.body(b2Vec2(0, 0.5f + gap));
        MetaJoint* nearer = scene.joint(revoluteJson(scene.id(first), scene.id(far)));
        MetaJoint* other = scene.joint(revoluteJson(scene.id(second), scene.id(far)));
        QVERIFY(nearer && other);
        ShownEditorView shown(scene.doc.get());
        shown.view.setEditMethod(EM_JOINT);
        shown.move(b2Vec2(0, 0));
        QCOMPARE(int(shown.view.getCandidateJoints().size()), candidates);
        // Holds in both rows: the tolerance may add the second joint but must not push out the
        // nearest one.
        QVERIFY(shown.view.getCandidateJoints().count(nearer));
    }

    // A 2 × 1 picture at scale 1 is 2 wide and 1 high: the mouse anywhere
    // inside makes it a candidate, and of two the nearer centre wins.
    void imagesAreHitInsideAndTheNearerCentreWins()
    {
        EditorScene scene;
        const QString file = scene.m_dir.filePath(QStringLiteral("wide.png"));
        QImage picture(2, 1, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(file));
        ShownEditorView shown(scene.doc.get());
        // Any OpenGL work done while the images are added and updated needs a current context, so
        // this comes first.
        shown.canvas()->makeCurrent();
        MetaImage* left = scene.doc->addImage(file, b2Vec2(0, 0));
        // The left picture covers x from -1 to 1 and the right one from 0.5 to 2.5, so they
        // overlap between 0.5 and 1.
        MetaImage* right = scene.doc->addImage(file, b2Vec2(1.5f, 0));
        QVERIFY(left && right);
        left->updateAfterLoad(false);
        right->updateAfterLoad(false);
        shown.view.setEditMethod(EM_IMAGE);

        // Three pixels inside the left picture's corner and almost a unit from its centre: being
        // inside counts, not closeness to the centre.
        shown.move(b2Vec2(-0.90625f, 0.40625f));
        QCOMPARE(shown.view.getCandidateImages(), items({left}));
        // In the overlap, 0.875 from the left centre and 0.625 from the right, so the right one
        // wins. At 0.5625 below, the distances are 0.5625 and 0.9375, and the left one wins.
        shown.move(b2Vec2(0.875f, 0));
        QCOMPARE(shown.view.getCandidateImages(), items({right}));
        shown.move(b2Vec2(0.5625f, 0));
        QCOMPARE(shown.view.getCandidateImages(), items({left}));
        // Eight pixels beyond the left edge. A body that close would be hit, but pictures get no
        // margin.
        shown.move(b2Vec2(-1.25f, 0));
        QVERIFY(shown.view.getCandidateImages().empty());
    }

    // A drag from (0, 0) to (3, 3): what qualifies, kind by kind.
    void rectangleRulesPerKind()
    {
        EditorScene scene;
        // Bodies by their origin only, whatever their fixtures cover.
        MetaBody* inside = scene.body(b2Vec2(2, 2), "dynamic", EditorScene::box(-4, -4, 0.5f));
        MetaBody* outside = scene.body(b2Vec2(-3, -3), "dynamic", EditorScene::box(4, 4, 2));
        MetaBody* farAway = scene.body(b2Vec2(4, -2));
        // Joints by either anchor.
        MetaJoint* byA = scene.joint(revoluteJson(scene.id(inside), scene.id(farAway)));
        MetaJoint* byB = scene.joint(revoluteJson(scene.id(farAway), scene.id(inside)));
        MetaJoint* neither = scene.joint(revoluteJson(scene.id(outside), scene.id(farAway)));
        ShownEditorView shown(scene.doc.get());

        // One full rectangle selection: the control word must show the rectangle state once the
        // mouse has moved with the button down, and be back to 0 after the release. The selection
        // is read only after that.
        const auto drag = [&](b2Vec2 from, b2Vec2 to) {
            shown.move(from);
            shown.press(from);
            QTest::mouseEvent(QTest::MouseMove, shown.window(), Qt::NoButton, Qt::NoModifier, shown.at(to));
            QCOMPARE(shown.word(), uint32_t(CS_RECT_SELECT));
            shown.release(to);
            QCOMPARE(shown.word(), 0u);
        };
        // No method is set first, so this relies on a new view working on bodies. The box of the
        // inside body lies around (-2, -2), outside the rectangle, and that of the outside body
        // reaches into it, so a rule based on fixtures would give the opposite result.
        drag(b2Vec2(0, 0), b2Vec2(3, 3));
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({inside}));

        shown.view.setEditMethod(EM_JOINT);
        drag(b2Vec2(0, 0), b2Vec2(3, 3));
        // Each of the two has one anchor at (2, 2) and the other at (4, -2), so one anchor in the
        // rectangle is enough, whichever end it belongs to.
        QCOMPARE(scene.selected(MetaItem::MIT_JOINT), items({byA, byB}));
        QVERIFY(!scene.doc->isItemSelected(neither));

        // Fixtures whose shape overlaps: the big box of the outside body
        // (around (1, 1)), not the small one far below.
        shown.view.setEditMethod(EM_FIXTURE);
        // The press at (0, 0) lands inside the big box itself, and the drag must still become a
        // rectangle selection.
        drag(b2Vec2(0, 0), b2Vec2(3, 3));
        ItemSet<MetaItem> big;
        scene.doc->getMetaFixturesForBody(outside, big);
        QCOMPARE(scene.selected(MetaItem::MIT_FIXTURE), big);

        // Vertices inside, bounds included: of the big box's corners (-1..3
        // each way) only (3, 3).
        shown.view.setEditMethod(EM_VERTEX);
        drag(b2Vec2(0, 0), b2Vec2(3, 3));
        const std::set<MetaVertex> vertices = scene.doc->getSelectedVertices();
        // Must precede the next line: a failed QCOMPARE returns, so begin() is not dereferenced on
        // an empty set.
        QCOMPARE(int(vertices.size()), 1);
        QCOMPARE(vertices.begin()->fixture->getVertexWorldPosition_simple(vertices.begin()->index), b2Vec2(3, 3));
    }

    void shiftAddsAndControlToggles()
    {
        EditorScene scene;
        MetaBody* left = scene.body(b2Vec2(-2, 0));
        MetaBody* right = scene.body(b2Vec2(2, 0));
        ShownEditorView shown(scene.doc.get());
        // The key goes to the canvas and the mouse events to the window, all while the key is
        // held. The mouse events carry the modifier as well, so both ways of reading it agree.
        const auto clickWith = [&](b2Vec2 p, Qt::Key key, Qt::KeyboardModifier modifier) {
            QTest::keyPress(shown.canvas(), key);
            shown.move(p, modifier);
            QTest::mousePress(shown.window(), Qt::LeftButton, modifier, shown.at(p));
            QTest::mouseRelease(shown.window(), Qt::LeftButton, modifier, shown.at(p));
            QTest::keyRelease(shown.canvas(), key);
        };
        shown.click(b2Vec2(-2, 0));
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({left}));
        clickWith(b2Vec2(2, 0), Qt::Key_Shift, Qt::ShiftModifier);
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({left, right}));
        // Shift on an item that is already selected leaves it selected; it adds and does not
        // toggle.
        clickWith(b2Vec2(2, 0), Qt::Key_Shift, Qt::ShiftModifier);
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({left, right}));
        clickWith(b2Vec2(-2, 0), Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({right}));
        // A plain click replaces; on empty space it clears.
        shown.click(b2Vec2(-2, 0));
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({left}));
        shown.click(b2Vec2(0, 3));
        QVERIFY(scene.selected(MetaItem::MIT_BODY).empty());
    }

    // A click on empty space ends an image's body pick with no body; a
    // joint's pick goes on until a body is clicked.
    void bodyPicks()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(-2, 0));
        MetaBody* b = scene.body(b2Vec2(2, 0));
        MetaBody* c = scene.body(b2Vec2(0, 2));
        MetaJoint* joint = scene.joint(revoluteJson(scene.id(a), scene.id(b)));
        // startJointBodyChange is given only which end to change, 0 for A or 1 for B, so the joint
        // must be selected beforehand.
        scene.select({joint}, MetaItem::MIT_JOINT);
        TestViewHost host;
        g_showTip_selectNewBodyForJoint = true;
        ShownEditorView shown(scene.doc.get());
        shown.view.setEditMethod(EM_JOINT);
        QVERIFY(shown.view.startJointBodyChange(0));
        QCOMPARE(shown.view.getEditMethod(), EM_BODY);
        QCOMPARE(shown.word(), uint32_t(CS_PICK_BODY_A));
        QCOMPARE(host.tips, std::vector<QString>{QStringLiteral("Select body for joint")});
        // A second pick is refused while one is running.
        QVERIFY(!shown.view.startJointBodyChange(1));

        // More than 3 units from the nearest body, so nothing is hit and the pick stays active.
        shown.click(b2Vec2(0, -3));
        QCOMPARE(shown.word(), uint32_t(CS_PICK_BODY_A));
        shown.click(b2Vec2(0, 2));
        QCOMPARE(shown.word(), 0u);
        QCOMPARE(shown.view.getEditMethod(), EM_JOINT);
        QCOMPARE(joint->getBodyA(), c);
        // The pick passes through the body method, yet the joint is still the selected one
        // afterwards.
        QCOMPARE(scene.selected(MetaItem::MIT_JOINT), items({joint}));

        // Esc ends a pick and returns to the method it came from.
        QVERIFY(shown.view.startJointBodyChange(1));
        shown.key(Qt::Key_Escape);
        QCOMPARE(shown.view.getEditMethod(), EM_JOINT);
        QCOMPARE(shown.word(), 0u);
        QCOMPARE(joint->getBodyB(), b);
    }

    void deleteIsRefusedWhileItemsMayNotBeDeleted()
    {
        EditorScene scene;
        MetaBody* body = scene.body(b2Vec2(0, 0));
        scene.select({body}, MetaItem::MIT_BODY);
        ShownEditorView shown(scene.doc.get());
        const int steps = scene.doc->getUndoStack()->count();
        g_allowItemDelete = false;
        shown.key(Qt::Key_Delete);
        // Restored before the checks, since a failing QCOMPARE leaves the function and would
        // otherwise leave deletion disabled for later tests.
        g_allowItemDelete = true;
        QCOMPARE(scene.doc->getBodyCount(), 1);
        QCOMPARE(scene.doc->getUndoStack()->count(), steps);
        shown.key(Qt::Key_Delete);
        QCOMPARE(scene.doc->getBodyCount(), 0);
        QCOMPARE(scene.doc->getUndoStack()->count(), steps + 1);
        // Undo indexes start at 0, so the old count is the index of the new step: with 3 steps
        // before, the new one is at 3.
        QCOMPARE(scene.doc->getUndoStack()->text(steps), QStringLiteral("delete 1 body"));
    }

    void changingItemsAlreadyInTheWantedStateOpensNoStep()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(0, 0));
        MetaBody* b = scene.body(b2Vec2(1, 0));
        scene.select({a, b}, MetaItem::MIT_BODY);
        ShownEditorView shown(scene.doc.get());
        const int steps = scene.doc->getUndoStack()->count();
        ItemSet<MetaItem> set{a, b};
        // The set is also an output: items already in the wanted state are taken out of it. Both
        // are, so it ends up empty and no undo step is added.
        shown.view.changeSelectionStatusOfItems(set, true);
        QVERIFY(set.empty());
        QCOMPARE(scene.doc->getUndoStack()->count(), steps);
        // Refilled because the call above emptied it.
        set = {a, b};
        shown.view.changeSelectionStatusOfItems(set, false);
        QVERIFY(scene.selected(MetaItem::MIT_BODY).empty());
    }

    void selectAllPerMethod()
    {
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = scene.body(b2Vec2(3, 0));
        ShownEditorView shown(scene.doc.get());
        TestViewHost host;
        shown.view.doSelectAll();
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({a, b}));
        shown.view.setEditMethod(EM_VERTEX);
        shown.view.doSelectAll();
        // The four corners of the first body's box; the second body adds none.
        QCOMPARE(scene.doc->getSelectedVertexCount(), 4);
        // The WORLD method selects nothing, yet refreshes.
        shown.view.setEditMethod(EM_WORLD);
        // Zeroed here so that redraws from the earlier steps don't count.
        host.redraws = 0;
        shown.view.doSelectAll();
        QVERIFY(host.redraws > 0);
        // Bodies are still selected at this point, as the check after the refused deselect shows,
        // so the answer is for the current method only.
        QCOMPARE(shown.view.haveSelection(), 0);
        // Refused while a tool runs.
        shown.view.setEditMethod(EM_BODY);
        // Sets the control word directly to stand for a running tool. Once it is 0 again the same
        // call succeeds, which shows that the word alone caused the refusal.
        shown.view.getOwnControlState().word = CS_MEASURE;
        shown.view.doDeselectAll();
        QCOMPARE(scene.selected(MetaItem::MIT_BODY), items({a, b}));
        shown.view.getOwnControlState().word = 0;
        shown.view.doDeselectAll();
        QVERIFY(scene.selected(MetaItem::MIT_BODY).empty());
    }
};

// Supplies main(), which creates the application and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TstEditorCandidates)
#include "tst_editor_candidates.moc"
