// The arithmetic of the tools on a view's gesture record: the translation
// with fine mode, snapping and locks, the snapped angle, the scale factor,
// and where the cursor lands.
#include "views/editorScene.h"

#include "app/ScopedValue.h"
#include "document/RecordingOff.h"

#include <QUndoStack>

#include <cmath>

namespace {

// Strict absolute tolerance on each component, so results of float arithmetic can be compared with
// decimal literals. A NaN in either vector makes the comparison false, so it fails the test.
bool near(b2Vec2 a, b2Vec2 b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f;
}

// Radians per degree. The tables are written in degrees, while the view returns radians.
const float s_degree = 0.017453292f;

} // namespace

// Qt Test keeps table cells in QVariant, so addColumn and QFETCH need both types declared as
// metatypes, at global scope.
Q_DECLARE_METATYPE(b2Vec2)
Q_DECLARE_METATYPE(_editMethod)

class TstToolTables : public QObject
{
    Q_OBJECT

private:
    EditorScene m_scene;
    // The view gets only a raw pointer to the scene's document, so it must be detached before that
    // document is replaced.
    std::unique_ptr<EditorView> m_view;
    // The live record inside the view. The tests write its fields directly in place of mouse and
    // key events, then ask the view for the result.
    ControlState& state() { return m_view->getOwnControlState(); }

    // One selected body at p, so the selection centre is p.
    void selectBodyAt(b2Vec2 p)
    {
        RecordingOff off;
        MetaBody* body = m_scene.body(p);
        m_scene.select({body}, MetaItem::MIT_BODY);
    }

private slots:
    // Qt Test runs this before every data row, not just once per test function, so each row starts
    // with a new document and a new gesture record, and fields a test leaves alone have their
    // initial values.
    void init()
    {
        m_scene.doc.reset(new EditorDocument);
        m_view.reset(new EditorView);
        m_view->setDocument(m_scene.doc.get());
        // The step sizes are globals that outlive a view, and the expected values in the tables
        // are worked out from these four numbers. Changing one means reworking the snap rows.
        g_translateStepSize = 0.1f;
        g_snapGridCellSize = 1;
        g_rotateStepSize = 5;
        g_scaleStepSize = 0.1f;
    }
    void cleanup()
    {
        // This also runs after the test that has already detached the document, so setDocument
        // must accept null twice in a row.
        m_view->setDocument(nullptr);
        m_view.reset();
    }

    void translatedDelta_data()
    {
        QTest::addColumn<b2Vec2>("start");
        QTest::addColumn<b2Vec2>("current");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<int>("snapMode");
        QTest::addColumn<uint>("locks");
        QTest::addColumn<b2Vec2>("delta");
        // The selection centre is (0.3, 2.5).
        QTest::newRow("plain") << b2Vec2(1, 1) << b2Vec2(1.25f, 0.5f) << false << false << 0 << 0u << b2Vec2(0.25f, -0.5f);
        // In steps of 0.1 the move is 1.49 and -1.5, which round to 1 and -2.
        QTest::newRow("step, half away from zero")
            << b2Vec2(0, 0) << b2Vec2(0.149f, -0.15f) << false << true << 0 << 0u << b2Vec2(0.1f, -0.2f);
        QTest::newRow("step, below half") << b2Vec2(0, 0) << b2Vec2(0.04f, 0) << false << true << 0 << 0u << b2Vec2(0, 0);
        // The grid applies to where the selection centre lands, not to the move: (0.3, 2.5) +
        // (0.4, 0.2) = (0.7, 2.7) goes to (1, 3), which is a delta of (0.7, 0.5).
        QTest::newRow("grid") << b2Vec2(0, 0) << b2Vec2(0.4f, 0.2f) << false << true << 1 << 0u << b2Vec2(0.7f, 0.5f);
        // The X lock leaves only movement along X. It has to win over the grid, which would
        // otherwise pull the centre's y from 2.5 to 3.
        QTest::newRow("grid, X lock")
            << b2Vec2(0, 0) << b2Vec2(0.4f, 0.2f) << false << true << 1 << uint(CS_LOCK_X) << b2Vec2(0.7f, 0);
        QTest::newRow("Y lock") << b2Vec2(0, 0) << b2Vec2(0.4f, 0.2f) << false << false << 0 << uint(CS_LOCK_Y)
                                << b2Vec2(0, 0.2f);
        // Snapping is on, but mode 2 is neither steps nor grid here, so the move comes back
        // unchanged.
        QTest::newRow("other snap mode")
            << b2Vec2(0, 0) << b2Vec2(0.44f, 0.2f) << false << true << 2 << 0u << b2Vec2(0.44f, 0.2f);
        // The fine anchor is at (1, 0).
        QTest::newRow("fine") << b2Vec2(0, 0) << b2Vec2(2, 0) << true << false << 0 << 0u << b2Vec2(1.1f, 0);
    }
    void translatedDelta()
    {
        QFETCH(b2Vec2, start);
        QFETCH(b2Vec2, current);
        QFETCH(bool, fine);
        QFETCH(bool, snap);
        QFETCH(int, snapMode);
        QFETCH(uint, locks);
        QFETCH(b2Vec2, delta);
        selectBodyAt(b2Vec2(0.3f, 2.5f));
        state().word = CS_TRANSLATE | locks;
        state().startPoint = start;
        // Only the fine row depends on this. Movement up to the anchor counts in full and movement
        // past it a tenth: 1 + (2 - 1) * 0.1 = 1.1.
        state().fineAnchorPoint = b2Vec2(1, 0);
        state().currentPoint = current;
        state().fine = fine;
        state().snap = snap;
        state().snapMode = snapMode;
        const b2Vec2 d = m_view->getTranslatedDelta();
        QVERIFY2(near(d, delta), qPrintable(QStringLiteral("%1, %2").arg(double(d.x)).arg(double(d.y))));
        // A locked component is exactly 0.
        if (locks & CS_LOCK_X)
            QCOMPARE(d.y, 0.0f);
        if (locks & CS_LOCK_Y)
            QCOMPARE(d.x, 0.0f);
    }

    // A prismatic limit moves along the joint's axis in whole steps, cut
    // toward zero, whichever way the mouse goes.
    void prismaticLimitDelta_data()
    {
        QTest::addColumn<b2Vec2>("current");
        QTest::addColumn<float>("along");
        // 0.27 is 2.7 steps, cut to 2. Rounding, as used for bodies, would give 0.3.
        QTest::newRow("forward") << b2Vec2(0.27f, 0.05f) << 0.2f;
        // -2.7 steps are cut to -2, not down to -3, and the 3 units across the axis drop out.
        QTest::newRow("backward") << b2Vec2(-0.27f, 3) << -0.2f;
    }
    void prismaticLimitDelta()
    {
        QFETCH(b2Vec2, current);
        QFETCH(float, along);
        MetaBody* a = m_scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = m_scene.body(b2Vec2(3, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        {
            // The joint text names its bodies by id, so both bodies have to exist before this
            // block.
            RecordingOff off;
            MetaJoint* joint = m_scene.joint(QStringLiteral(R"({"type":"prismatic","bodyA":%1,"bodyB":%2,)"
                                                            R"("localAxisA":{"x":1,"y":0}})")
                                                 .arg(m_scene.id(a))
                                                 .arg(m_scene.id(b)));
            m_scene.select({joint}, MetaItem::MIT_JOINT);
        }
        m_view->setEditMethod(EM_JOINT);
        // For bodies the Y lock would zero the x component. Here the expected move is still along
        // x, so the lock must not stop a limit from following its axis.
        state().word = CS_TRANSLATE | CS_JOINT_UPPER_LIMIT | CS_LOCK_Y;
        state().currentPoint = current;
        state().snap = true;
        QVERIFY(near(m_view->getTranslatedDelta(), b2Vec2(along, 0)));
    }

    void rotatedAngle_data()
    {
        QTest::addColumn<float>("degrees");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<float>("expected");
        // 7.4 / 5 = 1.48 rounds to one step, and 7.6 / 5 = 1.52 in the next row to two.
        QTest::newRow("7.4 snapped") << 7.4f << false << true << 5.0f;
        QTest::newRow("7.6 snapped") << 7.6f << false << true << 10.0f;
        QTest::newRow("-7.6 snapped") << -7.6f << false << true << -10.0f;
        QTest::newRow("2.4 snapped") << 2.4f << false << true << 0.0f;
        QTest::newRow("fine quarter") << 90.0f << true << false << 9.0f;
        // Fine mode comes before snapping: 90 becomes 9, which rounds to 10. Snapping first would
        // leave 90 and end at 9.
        QTest::newRow("fine quarter snapped") << 90.0f << true << true << 10.0f;
        // The angle is taken the short way round, so 270 comes back as -90.
        QTest::newRow("three quarters") << 270.0f << false << false << -90.0f;
    }
    void rotatedAngle()
    {
        QFETCH(float, degrees);
        QFETCH(bool, fine);
        QFETCH(bool, snap);
        QFETCH(float, expected);
        // About the cursor at the origin, from straight up.
        state().word = CS_ROTATE;
        state().startPoint = b2Vec2(0, 2);
        const float a = degrees * s_degree;
        // The start point (0, 2) turned counterclockwise by a, at the same distance from the
        // cursor. For 90 degrees this is (-2, 0).
        state().currentPoint = b2Vec2(-2 * std::sin(a), 2 * std::cos(a));
        state().fine = fine;
        state().snap = snap;
        const float angle = m_view->getRotatedAngle();
        // The tolerance is in radians, but a failure prints degrees to match the table.
        QVERIFY2(std::fabs(angle - expected * s_degree) < 1e-5f, qPrintable(QString::number(angle / s_degree)));
        if (expected == 0)
            QCOMPARE(angle, 0.0f);
    }

    void scaledFactor_data()
    {
        QTest::addColumn<_editMethod>("method");
        QTest::addColumn<b2Vec2>("start");
        QTest::addColumn<b2Vec2>("current");
        QTest::addColumn<uint>("locks");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<b2Vec2>("factor");
        // About the cursor at the origin.
        QTest::newRow("uniform is a ratio of lengths")
            << EM_BODY << b2Vec2(1, 0) << b2Vec2(0, -2) << 0u << false << false << b2Vec2(2, 2);
        // With a lock the factor is a signed ratio of one coordinate, -2 / 1, and the y of 5 has
        // no effect.
        QTest::newRow("X lock mirrors bodies")
            << EM_BODY << b2Vec2(1, 1) << b2Vec2(-2, 5) << uint(CS_LOCK_X) << false << false << b2Vec2(-2, 1);
        QTest::newRow("X lock on images keeps the sign")
            << EM_IMAGE << b2Vec2(1, 1) << b2Vec2(-2, 5) << uint(CS_LOCK_X) << false << false << b2Vec2(2, 1);
        // Fine mode scales the distance from 1, not the factor itself: 1 + (2 - 1) * 0.1 = 1.1. In
        // the next row 1 + (0.5 - 1) * 0.1 = 0.95.
        QTest::newRow("fine 2") << EM_BODY << b2Vec2(1, 0) << b2Vec2(2, 0) << 0u << true << false << b2Vec2(1.1f, 1.1f);
        QTest::newRow("fine 0.5")
            << EM_BODY << b2Vec2(1, 0) << b2Vec2(0.5f, 0) << 0u << true << false << b2Vec2(0.95f, 0.95f);
        // Scale steps are truncated, unlike translation steps: 12.7 steps become 12.
        QTest::newRow("snap 1.27")
            << EM_BODY << b2Vec2(1, 0) << b2Vec2(1.27f, 0) << 0u << false << true << b2Vec2(1.2f, 1.2f);
        // Truncation goes toward zero for negative factors too: -3.5 steps become -3.
        QTest::newRow("snap -0.35")
            << EM_BODY << b2Vec2(1, 1) << b2Vec2(-0.35f, 1) << uint(CS_LOCK_X) << false << true << b2Vec2(-0.3f, 1);
        QTest::newRow("snap 0.05 to 0")
            << EM_BODY << b2Vec2(1, 0) << b2Vec2(0.05f, 0) << 0u << false << true << b2Vec2(0, 0);
        QTest::newRow("Y lock with snap")
            << EM_BODY << b2Vec2(1, 1) << b2Vec2(1.27f, 1.27f) << uint(CS_LOCK_Y) << false << true << b2Vec2(1, 1.2f);
        // A quotient just below 1 would be truncated to 0.9, so an unmoved mouse must give exactly
        // 1.
        QTest::newRow("snap without a move")
            << EM_BODY << b2Vec2(0.7f, 0.3f) << b2Vec2(0.7f, 0.3f) << 0u << false << true << b2Vec2(1, 1);
        // The start length is 0 and no ratio exists, so the factor must stay 1 instead of becoming
        // infinite or NaN.
        QTest::newRow("start on the centre")
            << EM_BODY << b2Vec2(0, 0) << b2Vec2(3, 1) << 0u << false << false << b2Vec2(1, 1);
    }
    void scaledFactor()
    {
        QFETCH(_editMethod, method);
        QFETCH(b2Vec2, start);
        QFETCH(b2Vec2, current);
        QFETCH(uint, locks);
        QFETCH(bool, fine);
        QFETCH(bool, snap);
        QFETCH(b2Vec2, factor);
        // Set before the record is filled, so that a change of method cannot disturb the values
        // under test.
        m_view->setEditMethod(method);
        state().word = CS_SCALE | locks;
        state().startPoint = start;
        state().currentPoint = current;
        state().fine = fine;
        state().snap = snap;
        const b2Vec2 f = m_view->getScaledFactor();
        QVERIFY2(near(f, factor), qPrintable(QStringLiteral("%1, %2").arg(double(f.x)).arg(double(f.y))));
        // Exact values stay exact: the locked axis, no movement, a truncated 0.
        if (factor.x == 1 || factor.x == 0)
            QCOMPARE(f.x, factor.x);
        if (factor.y == 1 || factor.y == 0)
            QCOMPARE(f.y, factor.y);
    }

    // The pivot flag scales about the selection centre instead of the cursor.
    void scaleCentre()
    {
        selectBodyAt(b2Vec2(4, -1));
        // Cursor and selection centre are kept apart, so each check can pass for only one of the
        // two pivots.
        m_scene.doc->setCursorPosition(b2Vec2(1, 2));
        state().word = CS_SCALE;
        QCOMPARE(m_view->getScaleCenter(), b2Vec2(1, 2));
        state().pivotAtSelectionCenter = true;
        QCOMPARE(m_view->getScaleCenter(), b2Vec2(4, -1));
    }

    void cursorPlacement_data()
    {
        QTest::addColumn<b2Vec2>("mouse");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<int>("snapMode");
        QTest::addColumn<uint>("locks");
        QTest::addColumn<b2Vec2>("cursor");
        // From the cursor at (0.05, 0).
        QTest::newRow("steps from the cursor") << b2Vec2(0.32f, 0.11f) << true << 0 << 0u << b2Vec2(0.35f, 0.1f);
        QTest::newRow("grid") << b2Vec2(0.32f, 0.11f) << true << 1 << 0u << b2Vec2(0, 0);
        QTest::newRow("X lock keeps y") << b2Vec2(0.32f, 0.11f) << false << 0 << uint(CS_LOCK_X) << b2Vec2(0.32f, 0);
        QTest::newRow("Y lock keeps x")
            << b2Vec2(0.32f, 0.11f) << false << 0 << uint(CS_LOCK_Y) << b2Vec2(0.05f, 0.11f);
        QTest::newRow("no move") << b2Vec2(0.05f, 0) << false << 0 << 0u << b2Vec2(0.05f, 0);
    }
    void cursorPlacement()
    {
        QFETCH(b2Vec2, mouse);
        QFETCH(bool, snap);
        QFETCH(int, snapMode);
        QFETCH(uint, locks);
        QFETCH(b2Vec2, cursor);
        {
            // Placing the cursor for the setup must not leave an undo step, because the count
            // below expects only the one from accept.
            RecordingOff off;
            m_scene.doc->setCursorPosition(b2Vec2(0.05f, 0));
        }
        ScopedValue<bool> recording(g_enableCommandRecording, true);
        state().word = CS_CURSOR | locks;
        state().currentPoint = mouse;
        state().snap = snap;
        state().snapMode = snapMode;
        // Accepting succeeds and ends the gesture even when the cursor stays put. Only the undo
        // step depends on a real move.
        QVERIFY(m_view->accept(true));
        QVERIFY(near(m_scene.doc->getCursorPosition(), cursor));
        QCOMPARE(state().word, uint32_t(0));
        // Taken from the expected position with an exact comparison, so the row without a move
        // must repeat the setup's literal.
        const bool moved = !(cursor == b2Vec2(0.05f, 0));
        QCOMPARE(m_scene.doc->getUndoStack()->count(), moved ? 1 : 0);
        if (moved)
            QCOMPARE(m_scene.doc->getUndoStack()->text(0), QStringLiteral("set cursor position"));
    }

    // No document: nothing to commit.
    void acceptWithoutADocument()
    {
        // A tool is active, so the refusal comes from the missing document and not from an idle
        // view.
        m_view->setDocument(nullptr);
        state().word = CS_TRANSLATE;
        QVERIFY(!m_view->accept(true));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it, or the meta-object is missing at link time.
QTEST_MAIN(TstToolTables)
#include "tst_tool_tables.moc"
