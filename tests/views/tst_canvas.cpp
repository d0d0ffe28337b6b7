/*
 * Sends key, mouse and wheel events to a shown canvas and checks the resulting centre, span, held
 * keys and callbacks. One view serves most tests; reset puts it back to a known state before each
 * of them, which matters because the canvas keeps buttons, keys and the mouse position between
 * events. Expected values follow from the scale: span 10 on 360 pixels is 36 pixels a unit, and
 * the width of 480 pixels is 13.33 units. Two tests at the end and the one about skipped frames
 * build views of their own. Global preferences are changed under a Preferences object that puts
 * them back.
 */
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "support/LogCapture.h"
#include "views/glcalls.h"
#include "views/rendering.h"

#include <QtTest>

#include "views/testView.h"

#include <QApplication>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QScreen>
#include <QSignalSpy>

#include <cmath>
#include <limits>

// Lets the type be stored in a QVariant, which the test data columns and QFETCH rely on.
Q_DECLARE_METATYPE(Vector2i)
Q_DECLARE_METATYPE(b2Vec2)

// Navigation of a scene canvas, driven with real events on a 480 × 360
// canvas that starts centred on (0, 0) showing 10 units: 36 pixels a unit.
class TstCanvas : public QObject
{
    Q_OBJECT

private:
    TestView m_view;
    // Points to the canvas that m_view owns; set in initTestCase and valid for the whole run.
    DocumentCanvas* c = nullptr;
    static constexpr int W = 480, H = 360;

    // Copies the navigation preferences when built and writes them back when destroyed. A failing
    // QVERIFY returns from the test early, and the destructor still runs then, so a failure does
    // not spill into the next test.
    struct Preferences
    {
        bool wheelPans = g_wheelZoomPansScene, reverseWheel = g_reverseWheelZoom, reversePull = g_reversePullZoom,
             rightClickMenu = g_useRightClickActionMenu, spaceMoves = g_spacebarMoveScene;
        ~Preferences()
        {
            g_wheelZoomPansScene = wheelPans;
            g_reverseWheelZoom = reverseWheel;
            g_reversePullZoom = reversePull;
            g_useRightClickActionMenu = rightClickMenu;
            g_spacebarMoveScene = spaceMoves;
        }
    };

    // Mouse events go to the native window, so they pass through Qt's own delivery to the widget.
    // It is null until the canvas has a window, which initTestCase checks.
    QWindow* window() { return c->windowHandle(); }
    // Widget coordinates (y downward) of a canvas pixel (y upward).
    static QPoint at(int x, int y) { return QPoint(x, H - y); }

    void move(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, modifiers, pos);
    }
    void press(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(window(), button, modifiers, pos);
    }
    void release(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(window(), button, modifiers, pos);
    }
    void wheel(QPoint angleDelta, QPoint pos)
    {
        // The pixel delta is left empty, so the angle delta alone carries the turn. The event is
        // sent straight to the canvas and handled before sendEvent returns.
        QWheelEvent event(pos, c->mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(c, &event);
    }

    // The start of every test: centre (0, 0), span 10, nothing held, the
    // mouse at canvas pixel (240, 180), nothing recorded.
    void reset()
    {
        // Iterates over a copy, because each release removes its key from m_keysDown and would
        // otherwise invalidate the loop's iterator.
        for (int key : std::set<int>(c->m_keysDown))
            QTest::keyRelease(c, Qt::Key(key));
        // The fields are written directly, so no setter calls back into the view or applies its
        // limits.
        c->m_viewCenter.Set(0, 0);
        c->m_viewVerticalSpan = 10;
        c->m_dragZooming = false;
        c->m_mouseButtonState = 0;
        std::fill(std::begin(c->m_keyDown), std::end(c->m_keyDown), false);
        c->m_keysDown.clear();
        // Moves the mouse after centre and span are set, so that the stored world position is
        // computed for the fresh view.
        move(at(240, 180));
        // Cleared last: the key releases and the mouse move above are recorded as well.
        m_view.zooms.clear();
        m_view.pans.clear();
        m_view.calls.clear();
        m_view.dragZooms = 0;
    }

    static bool near(b2Vec2 a, b2Vec2 b, float tolerance = 1e-4f)
    {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }

private slots:
    // Runs once, before the first test. The exact size, the window and the activation are checked
    // here, since the later tests depend on them.
    void initTestCase()
    {
        m_view.resize(W, H);
        c = m_view.m_canvas;
        QVERIFY(m_view.showCanvas(W, H));
        QVERIFY(window());
        QCOMPARE(c->m_mousePixelPos, Vector2i(-1, -1)); // no position before the first move
        m_view.activateWindow();
        // Keyboard focus needs an active window, so this waits for the window system instead of
        // going on at once.
        QVERIFY(QTest::qWaitForWindowActive(&m_view));
    }

    // Qt Test calls this before each test function and again before each data row, so rows do not
    // build on one another.
    void init() { reset(); }

    // Half the width is 240 / 36 = 6.6667 units and half the height is 5. Pixel (276, 216) lies 36
    // pixels from the centre on both axes, which is (1, 1).
    void conversions_data()
    {
        QTest::addColumn<Vector2i>("pixel");
        QTest::addColumn<b2Vec2>("world");
        QTest::newRow("bottom left") << Vector2i(0, 0) << b2Vec2(-6.666667f, -5);
        QTest::newRow("top right") << Vector2i(480, 360) << b2Vec2(6.666667f, 5);
        QTest::newRow("centre") << Vector2i(240, 180) << b2Vec2(0, 0);
        QTest::newRow("one unit in") << Vector2i(276, 216) << b2Vec2(1, 1);
    }
    // Checks both directions with one table, so the two conversions stay inverses of each other at
    // these points.
    void conversions()
    {
        QFETCH(Vector2i, pixel);
        QFETCH(b2Vec2, world);
        QVERIFY(near(c->pixelToWorld(pixel), world));
        QCOMPARE(c->worldToPixel(world), pixel);
    }

    // The left edge is at -20/3 and a pixel is 1/36 unit. Half a pixel outside is -0.5, which
    // becomes 0 and not -1; -1.5 becomes -1. Pixel 0 therefore also covers the strip just left of
    // the view.
    void worldToPixelTruncatesTowardZero_data()
    {
        QTest::addColumn<float>("worldX");
        QTest::addColumn<int>("pixelX");
        const float left = -20.0f / 3, pixel = 10.0f / 360;
        QTest::newRow("half a pixel left of the view") << left - 0.5f * pixel << 0;
        QTest::newRow("a pixel and a half left") << left - 1.5f * pixel << -1;
        QTest::newRow("half a pixel in") << left + 0.5f * pixel << 0;
        // 1e30 units are far beyond an int, and converting such a float would be undefined, so the
        // result is held at the largest value. The other side stops at its negative, one above the
        // smallest int.
        QTest::newRow("far away is held in range") << 1e30f << std::numeric_limits<int32_t>::max();
        QTest::newRow("far away the other way") << -1e30f << -std::numeric_limits<int32_t>::max();
    }
    void worldToPixelTruncatesTowardZero()
    {
        QFETCH(float, worldX);
        QFETCH(int, pixelX);
        QCOMPARE(c->worldToPixel(b2Vec2(worldX, 0)).x, pixelX);
    }

    void dimensionsViewBoxAndMouseEvents()
    {
        // The dimension functions convert lengths: they use the scale alone and take no account of
        // the centre.
        QCOMPARE(c->pixelToWorld_dimension(36), 1.0f);
        QCOMPARE(c->worldToPixel_dimension(1), 36.0f);
        const b2AABB box = c->getViewAABB();
        QVERIFY(near(box.lowerBound, b2Vec2(-6.666667f, -5)));
        QVERIFY(near(box.upperBound, b2Vec2(6.666667f, 5)));
        // Widget y runs down from the top edge: widget (1, 1) is canvas pixel (1, 359).
        move(QPoint(1, 1));
        QCOMPARE(c->m_mousePixelPos, Vector2i(1, 359));
        QVERIFY(near(c->m_mouseWorldPos, b2Vec2(-6.666667f + 1.0f / 36, 5 - 1.0f / 36)));
        // The static position mirrors the canvas that had the last mouse move, which here is this
        // one.
        QVERIFY(near(DocumentCanvas::lastMousePosition(), c->m_mouseWorldPos));
    }

    // The margin is 5 percent. The box of 20 × 5 needs a height of 20 × 360 / 480 = 15, times 1.05
    // is 15.75; the box of 2 × 8 needs 8 × 1.05 = 8.4. A point has no extent and gets the smallest
    // span.
    void moveViewToCoverFitsWithAMargin_data()
    {
        QTest::addColumn<b2Vec2>("lower");
        QTest::addColumn<b2Vec2>("upper");
        QTest::addColumn<float>("span");
        QTest::newRow("wide box: the width decides") << b2Vec2(-5, 0) << b2Vec2(15, 5) << 15.75f;
        QTest::newRow("tall box: the height decides") << b2Vec2(0, 0) << b2Vec2(2, 8) << 8.4f;
        QTest::newRow("a point: the minimum") << b2Vec2(3, 3) << b2Vec2(3, 3) << 0.01f;
        // Floats near 1e9 are 64 apart, so both x bounds round to 1e9 and the width is 0. The
        // height of 2 then decides: 2 × 1.05 = 2.1.
        QTest::newRow("a body at 1e9") << b2Vec2(1e9f - 1, -1) << b2Vec2(1e9f + 1, 1) << 2.1f;
    }
    void moveViewToCoverFitsWithAMargin()
    {
        QFETCH(b2Vec2, lower);
        QFETCH(b2Vec2, upper);
        QFETCH(float, span);
        b2AABB box;
        box.lowerBound = lower;
        box.upperBound = upper;
        c->moveViewToCover(box);
        QVERIFY(qFuzzyCompare(c->m_viewVerticalSpan, span));
        QCOMPARE(c->m_viewCenter, 0.5f * (lower + upper));
        QCOMPARE(m_view.zooms.size(), size_t(1));
        // Grows with the centre's x, because a float that far out cannot hold small differences:
        // at 1e9 it is about 1e6, near the origin 1e-4.
        const float tolerance = 1e-3f * std::fabs(c->m_viewCenter.x) + 1e-4f;
        // The mouse has not moved, but the view under it has, so its world position has to be
        // worked out anew.
        QVERIFY(near(c->m_mouseWorldPos, c->pixelToWorld(c->m_mousePixelPos), tolerance));
    }

    void nonFiniteCentresAndSpansAreRefused_data()
    {
        QTest::addColumn<float>("value");
        QTest::newRow("NaN") << std::nanf("");
        QTest::newRow("infinity") << std::numeric_limits<float>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity();
    }
    // One bad coordinate refuses the whole centre: the valid 1 beside it is not taken over either.
    // A refused span leaves the old one and is not reported to the view.
    void nonFiniteCentresAndSpansAreRefused()
    {
        QFETCH(float, value);
        LogCapture log;
        c->setViewCenter(b2Vec2(value, 1));
        c->setViewCenter(b2Vec2(1, value));
        QCOMPARE(c->m_viewCenter, b2Vec2(0, 0));
        c->setViewVerticalSpan(value);
        QCOMPARE(c->m_viewVerticalSpan, 10.0f);
        QVERIFY(m_view.zooms.empty());
        const QStringList lines = log.lines();
        // Two lines, one for the bad x and one for the bad y; each refused call logs once.
        QCOMPARE(lines.count(QStringLiteral("[* ERROR  ]: Invalid view center")), 2);
        QCOMPARE(lines.count(QStringLiteral("[* ERROR  ]: Invalid view height")), 1);

        // Far but finite centres are places like any other.
        c->setViewCenter(b2Vec2(1e30f, -1e9f));
        QCOMPARE(c->m_viewCenter, b2Vec2(1e30f, -1e9f));
    }

    // Spans are held between 0.01 and 100000. A negative request is finite, so it is not refused
    // but raised to the minimum.
    void spansAreClampedAndTheViewIsTold_data()
    {
        QTest::addColumn<float>("request");
        QTest::addColumn<float>("span");
        QTest::newRow("within") << 20.0f << 20.0f;
        QTest::newRow("too small") << 0.001f << 0.01f;
        QTest::newRow("too large") << 1e6f << 100000.0f;
        QTest::newRow("negative") << -3.0f << 0.01f;
    }
    void spansAreClampedAndTheViewIsTold()
    {
        QFETCH(float, request);
        QFETCH(float, span);
        c->setViewVerticalSpan(request);
        QCOMPARE(c->m_viewVerticalSpan, span);
        // One callback for one change, and its new span is the value after clamping, not the one
        // requested.
        QCOMPARE(m_view.zooms.size(), size_t(1));
        QCOMPARE(m_view.zooms[0].oldSpan, 10.0f);
        QCOMPARE(m_view.zooms[0].newSpan, span);
    }

    // One notch is 120; 10 percent a notch, fractions included.
    void wheelZoom_data()
    {
        QTest::addColumn<float>("startSpan");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<float>("span");
        QTest::newRow("a notch away zooms out") << 10.0f << 120 << false << 11.0f;
        // A notch is a tenth of the current span: 11 - 1.1 = 9.9. One notch out and one back
        // therefore do not return to exactly 10.
        QTest::newRow("a notch back from 11") << 11.0f << -120 << false << 9.9f;
        QTest::newRow("reversed") << 10.0f << 120 << true << 9.0f;
        QTest::newRow("half a notch") << 10.0f << 60 << false << 10.5f;
        QTest::newRow("half a notch back, reversed") << 10.0f << -60 << true << 10.5f;
        // A wheel with fine steps sends small deltas. 8 of 120 is a fifteenth of a notch, which
        // adds 10 × 8 / 1200 = 0.0667.
        QTest::newRow("a fifteenth of a notch") << 10.0f << 8 << false << 10.0f + 10.0f * 8 / 1200;
        QTest::newRow("at the maximum") << 100000.0f << 120 << false << 100000.0f;
        QTest::newRow("at the minimum") << 0.01f << -120 << false << 0.01f;
    }
    // The rows at the limits also expect one callback, with equal old and new spans, so the view
    // is told even when clamping leaves nothing to change.
    void wheelZoom()
    {
        QFETCH(float, startSpan);
        QFETCH(int, delta);
        QFETCH(bool, reverse);
        QFETCH(float, span);
        Preferences keep;
        g_reverseWheelZoom = reverse;
        g_wheelZoomPansScene = true;
        c->m_viewVerticalSpan = startSpan;
        // Away from the centre on purpose: at the centre the point under the mouse would stay in
        // place without any anchoring.
        const QPoint mouse = at(100, 80);
        move(mouse);
        // Taken before the wheel turns, as the point that must still be under the mouse
        // afterwards.
        const b2Vec2 under = c->m_mouseWorldPos;
        wheel(QPoint(0, delta), mouse);
        QVERIFY2(qFuzzyCompare(c->m_viewVerticalSpan, span), qPrintable(QString::number(c->m_viewVerticalSpan)));
        QCOMPARE(m_view.zooms.size(), size_t(1));
        QCOMPARE(m_view.zooms[0].oldSpan, startSpan);
        QCOMPARE(m_view.zooms[0].newSpan, c->m_viewVerticalSpan);
        // The world point under the mouse stays where it was.
        QVERIFY(near(c->pixelToWorld(Vector2i(100, 80)), under, 1e-5f * startSpan));
        // The stored mouse position must agree with the new view too, and not wait for the next
        // mouse move.
        QVERIFY(near(c->m_mouseWorldPos, under, 1e-5f * startSpan));
    }

    // With the preference off the span still changes but the centre stays exactly as it was,
    // wherever the mouse is.
    void wheelZoomWithoutAnchoringKeepsTheCentre()
    {
        Preferences keep;
        g_wheelZoomPansScene = false;
        c->m_viewCenter.Set(2, 3);
        move(at(100, 80));
        wheel(QPoint(0, 120), at(100, 80));
        QCOMPARE(c->m_viewVerticalSpan, 11.0f);
        QCOMPARE(c->m_viewCenter, b2Vec2(2, 3));
    }

    // A sideways turn has no vertical delta and causes neither a zoom nor a callback.
    void horizontalWheelsDoNotZoom()
    {
        wheel(QPoint(120, 0), at(100, 80));
        QCOMPARE(c->m_viewVerticalSpan, 10.0f);
        QCOMPARE(c->m_viewCenter, b2Vec2(0, 0));
        QVERIFY(m_view.zooms.empty());
    }

    void rightDragPans()
    {
        press(Qt::RightButton, at(240, 180));
        const b2Vec2 grabbed = c->m_mouseWorldPos;
        // Drops the press, so that the list below holds just what one move causes.
        m_view.calls.clear();
        move(at(250, 180));
        // Ten pixels right at 36 pixels a unit: the scene follows the pointer.
        QVERIFY(near(c->m_viewCenter, b2Vec2(-10.0f / 36, 0)));
        // The centre moved by as much as the pointer did, so the world point grabbed at the press
        // is still under it.
        QVERIFY(near(c->m_mouseWorldPos, grabbed));
        QCOMPARE(m_view.pans.size(), size_t(1));
        // The pan is given as the movement of the view's centre, so the pointer's 10 pixels to the
        // right are reported as -10.
        QCOMPARE(m_view.pans[0].pixels, b2Vec2(-10, 0));
        QVERIFY(near(m_view.pans[0].world, b2Vec2(-10.0f / 36, 0)));
        // The pan comes before the move, so the view handles mouseMove with the centre already in
        // its new place.
        QCOMPARE(m_view.calls, (std::vector<QString>{"onScenePanned", "mouseMove"}));
        // Ten pixels down this time: the centre goes up by 10 / 36 and keeps its x from the first
        // move.
        move(at(250, 170));
        QVERIFY(near(c->m_viewCenter, b2Vec2(-10.0f / 36, 10.0f / 36)));
        release(Qt::RightButton, at(250, 170));
        // With the button up a move leaves the centre alone.
        move(at(260, 170));
        QVERIFY(near(c->m_viewCenter, b2Vec2(-10.0f / 36, 10.0f / 36)));
    }

    void spaceAndLeftPansOnlyWithBothPreferences_data()
    {
        QTest::addColumn<bool>("rightClickMenu");
        QTest::addColumn<bool>("spaceMoves");
        QTest::newRow("both") << true << true;
        QTest::newRow("no right-click menu") << false << true;
        QTest::newRow("space does not move") << true << false;
    }
    // Three of the four combinations are tried, and just the one with both preferences on may move
    // the centre.
    void spaceAndLeftPansOnlyWithBothPreferences()
    {
        QFETCH(bool, rightClickMenu);
        QFETCH(bool, spaceMoves);
        Preferences keep;
        g_useRightClickActionMenu = rightClickMenu;
        g_spacebarMoveScene = spaceMoves;
        QTest::keyPress(c, Qt::Key_Space);
        QVERIFY(c->m_keyDown[Qt::Key_Space]);
        press(Qt::LeftButton, at(240, 180));
        move(at(250, 180));
        // Compares two truth values: whether the centre moved and whether it should have.
        QCOMPARE(c->m_viewCenter.x != 0, rightClickMenu && spaceMoves);
        QCOMPARE(c->m_mouseButtonState, 1); // the left button still counts as the left one
        release(Qt::LeftButton, at(250, 180));
        QTest::keyRelease(c, Qt::Key_Space);
    }

    void pullZoomScalesBySteps()
    {
        // One move of 10 pixels up: × 1.1; ten moves of one pixel: × 1.01 ten times.
        press(Qt::RightButton, at(240, 180), Qt::ControlModifier);
        move(at(240, 190), Qt::ControlModifier);
        QVERIFY(qFuzzyCompare(c->m_viewVerticalSpan, 11.0f));
        QCOMPARE(c->m_viewCenter, b2Vec2(0, 0));
        QVERIFY(m_view.pans.empty());
        // Puts the span back with the button still held. The drag goes on from pixel 190, where
        // the last move ended.
        c->m_viewVerticalSpan = 10;
        for (int y = 191; y <= 200; ++y)
            move(at(240, y), Qt::ControlModifier);
        // Each move multiplies the current span by 1 percent a pixel, so small moves compound:
        // 1.01 to the tenth is 1.1046, against 1.1 for one move of ten pixels. The result depends
        // on how the drag is split up.
        QVERIFY(qFuzzyCompare(c->m_viewVerticalSpan, float(10 * std::pow(1.01, 10))));
        // One callback from the single move and ten from the small ones.
        QCOMPARE(m_view.zooms.size(), size_t(11));
        release(Qt::RightButton, at(240, 200), Qt::ControlModifier);
    }

    // Ten pixels are 10 percent, so 10 becomes 9. Down and reversed up give the same result, and
    // at the minimum the span stays where it is.
    void pullZoomDirectionAndLimits_data()
    {
        QTest::addColumn<float>("startSpan");
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<float>("span");
        QTest::newRow("down zooms in") << 10.0f << -10 << false << 9.0f;
        QTest::newRow("reversed: up zooms in") << 10.0f << 10 << true << 9.0f;
        QTest::newRow("at the minimum") << 0.01f << -10 << false << 0.01f;
        QTest::newRow("sideways does nothing") << 10.0f << 0 << false << 10.0f;
    }
    void pullZoomDirectionAndLimits()
    {
        QFETCH(float, startSpan);
        QFETCH(int, dy);
        QFETCH(bool, reverse);
        QFETCH(float, span);
        Preferences keep;
        g_reversePullZoom = reverse;
        c->m_viewVerticalSpan = startSpan;
        press(Qt::RightButton, at(240, 180), Qt::ControlModifier);
        // Each row also moves ten pixels sideways. With dy = 0 that is the whole move, which shows
        // that x has no say in the zoom.
        move(at(250, 180 + dy), Qt::ControlModifier);
        QVERIFY(qFuzzyCompare(c->m_viewVerticalSpan, span));
        QCOMPARE(c->m_viewCenter, b2Vec2(0, 0));
        // A vertical move is reported even when the minimum holds the span in place; a purely
        // sideways one is not reported at all.
        if (dy != 0) {
            QCOMPARE(m_view.zooms.size(), size_t(1));
            QCOMPARE(m_view.zooms[0].oldSpan, startSpan);
            QCOMPARE(m_view.zooms[0].newSpan, span);
        } else {
            QVERIFY(m_view.zooms.empty());
        }
        release(Qt::RightButton, at(250, 180 + dy), Qt::ControlModifier);
    }

    // Shift with the right button spans a rectangle and the view changes on release. The pointer
    // goes 72 and 36 pixels, which is 2 × 1 units.
    void dragZoomToARectangle()
    {
        QTest::keyPress(c, Qt::Key_Shift);
        press(Qt::RightButton, at(240, 180), Qt::ShiftModifier);
        QVERIFY(c->m_dragZooming);
        move(at(312, 216), Qt::ShiftModifier); // 2 × 1 units: neither pans nor zooms yet
        QCOMPARE(c->m_viewCenter, b2Vec2(0, 0));
        QCOMPARE(c->m_viewVerticalSpan, 10.0f);
        const b2AABB bounds = c->getDragZoomBounds();
        QVERIFY(near(bounds.lowerBound, b2Vec2(0, 0)));
        QVERIFY(near(bounds.upperBound, b2Vec2(2, 1)));
        release(Qt::RightButton, at(312, 216), Qt::ShiftModifier);
        QVERIFY(!c->m_dragZooming);
        QCOMPARE(m_view.dragZooms, 1);
        QVERIFY(near(c->m_viewCenter, b2Vec2(1, 0.5f)));
        // The width decides: 2 units need a height of 1.5, times the margin of 1.05 gives 1.575.
        // The height of 1 alone would ask for 1.05.
        QVERIFY(qFuzzyCompare(c->m_viewVerticalSpan, 1.05f * 2 * 360 / 480));
        QTest::keyRelease(c, Qt::Key_Shift);
        // The drag ended with the button, so letting go of Shift later must not apply the
        // rectangle a second time.
        QCOMPARE(m_view.dragZooms, 1);
    }

    // The rectangle is 160 pixels wide but 18 high, so a small height alone is enough to refuse
    // the zoom.
    void tooFlatADragZoomRepaintsWithoutZooming()
    {
        // At span 0.1 a canvas pixel is 1/3600 units: 18 pixels are 0.005.
        c->m_viewVerticalSpan = 0.1f;
        QTest::keyPress(c, Qt::Key_Shift);
        press(Qt::RightButton, at(240, 180), Qt::ShiftModifier);
        move(at(400, 198), Qt::ShiftModifier);
        {
            GLRecorder recorder;
            c->drawDragZoomRectangle(QColor(255, 255, 255, 255));
            // The fill is primitive 0 and the outline primitive 1.
            QCOMPARE(recorder.primitives().size(), size_t(2));
            // Red: releasing now will not zoom. Filled with alpha 24, outlined with 82, dashed.
            QCOMPARE(recorder.primitives()[0].vertices[0].color, QColor(255, 0, 0, 24));
            QCOMPARE(recorder.primitives()[1].vertices[0].color, QColor(255, 0, 0, 82));
            QCOMPARE(recorder.primitives()[1].stipple, 0x3333);
            QVERIFY(!recorder.primitives()[1].lineSmooth);
        }
        // The release ends the drag but leaves span and centre alone, and the view hears of no
        // drag zoom.
        release(Qt::RightButton, at(400, 198), Qt::ShiftModifier);
        QCOMPARE(c->m_viewVerticalSpan, 0.1f);
        QCOMPARE(c->m_viewCenter, b2Vec2(0, 0));
        QCOMPARE(m_view.dragZooms, 0);
        QTest::keyRelease(c, Qt::Key_Shift);
    }

    // Drags down and to the left, to (-2, -1), so the start is the upper right corner. The centre
    // of (-1, -0.5) shows that the corners are put in order whichever way the drag runs.
    void releasingShiftAppliesTheDragZoomAtOnce()
    {
        QTest::keyPress(c, Qt::Key_Shift);
        press(Qt::RightButton, at(240, 180), Qt::ShiftModifier);
        move(at(168, 144), Qt::ShiftModifier);
        {
            GLRecorder recorder;
            c->drawDragZoomRectangle(QColor(255, 255, 255, 255));
            // A rectangle that will zoom keeps the colour it was given, with the outline's alpha
            // of 82 in place of 255.
            QCOMPARE(recorder.primitives()[1].vertices[0].color, QColor(255, 255, 255, 82));
        }
        QTest::keyRelease(c, Qt::Key_Shift);
        QCOMPARE(m_view.dragZooms, 1);
        QVERIFY(near(c->m_viewCenter, b2Vec2(-1, -0.5f)));
        {
            GLRecorder recorder;
            // Once applied the rectangle is gone, although the right button is still down.
            c->drawDragZoomRectangle(QColor(255, 255, 255, 255));
            QVERIFY(recorder.primitives().empty());
        }
        // The late button release finds no drag to finish, so the count stays at 1.
        release(Qt::RightButton, at(168, 144));
        QCOMPARE(m_view.dragZooms, 1);
    }

    void keysAreHeldUntilLetGo()
    {
        c->setFocus();
        QTRY_VERIFY(c->hasFocus());
        QTest::keyPress(c, Qt::Key_Shift);
        QTest::keyPress(c, Qt::Key_A);
        QTest::keyPress(c, Qt::Key_F2);
        QVERIFY(c->m_keyDown[Qt::Key_A]);
        // Ordinary keys such as A have small codes and are kept in the array m_keyDown, indexed by
        // the code. Shift and F2 have codes above 0x01000000, too large for an index, and are kept
        // in the set.
        QCOMPARE(c->m_keysDown, (std::set<int>{Qt::Key_Shift, Qt::Key_F2}));
        QCOMPARE(m_view.calls, (std::vector<QString>{QStringLiteral("keyDown %1").arg(Qt::Key_Shift),
                                                     QStringLiteral("keyDown %1").arg(Qt::Key_A),
                                                     QStringLiteral("keyDown %1").arg(Qt::Key_F2)}));
        // Auto-repeats are not key presses of their own.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(c, &repeat);
        QVERIFY(!c->m_keyDown[Qt::Key_B]);
        // Still the three presses from above: the repeat changed no state and did not reach the
        // view.
        QCOMPARE(m_view.calls.size(), size_t(3));
        // Held across the change of focus, to show below that the button state is not dropped with
        // the keys.
        press(Qt::LeftButton, at(240, 180));
        m_view.calls.clear();

        // The focus elsewhere, the keys stay held: their releases go there.
        QLineEdit elsewhere(&m_view);
        elsewhere.show();
        elsewhere.setFocus();
        QTRY_VERIFY(elsewhere.hasFocus());
        // Losing the focus neither clears the held keys nor sends the view any keyUp.
        QVERIFY(c->m_keyDown[Qt::Key_A]);
        QVERIFY(m_view.calls.empty());
        // Back with the focus, the canvas lets go of the keys the keyboard
        // holds no longer (these never reached the display), as their
        // releases would; the button still down stays down.
        c->setFocus();
        QTRY_VERIFY(c->hasFocus());
        QVERIFY(!c->m_keyDown[Qt::Key_A]);
        QVERIFY(c->m_keysDown.empty());
        // The set is released first, in ascending order of key code, and then the array. Shift
        // comes before F2 for that reason and not because it was pressed first.
        QCOMPARE(m_view.calls, (std::vector<QString>{QStringLiteral("keyUp %1").arg(Qt::Key_Shift),
                                                     QStringLiteral("keyUp %1").arg(Qt::Key_F2),
                                                     QStringLiteral("keyUp %1").arg(Qt::Key_A)}));
        QCOMPARE(c->m_mouseButtonState, 1);
        // A move brings the modifiers back from the event, and a move
        // without them lets them go.
        m_view.calls.clear();
        move(at(241, 180), Qt::ShiftModifier | Qt::ControlModifier);
        // The modifiers are taken from the move's event without a keyDown to the view, which is
        // why the list below starts with mouseMove.
        QCOMPARE(c->m_keysDown, (std::set<int>{Qt::Key_Shift, Qt::Key_Control}));
        move(at(242, 180));
        QVERIFY(c->m_keysDown.empty());
        // On the second move the missing modifiers are released before the move is passed on, so
        // mouseMove already sees the keys as up.
        QCOMPARE(m_view.calls, (std::vector<QString>{QStringLiteral("mouseMove"),
                                                     QStringLiteral("keyUp %1").arg(Qt::Key_Shift),
                                                     QStringLiteral("keyUp %1").arg(Qt::Key_Control),
                                                     QStringLiteral("mouseMove")}));
        release(Qt::LeftButton, at(242, 180));
    }

    // A frame that drew nothing leaves the last one on screen. What is on
    // screen is read back from the display, so the view stands in a corner
    // where the windows of other tests running at the same time do not go.
    void aSkippedFrameIsNotSwapped()
    {
        TestView view;
        view.move(1080, 860);
        QVERIFY(view.showCanvas(160, 120));
        DocumentCanvas* canvas = view.getCanvas();
        // Reads the centre pixel from the screen and not from the frame buffer, because the
        // question is whether the buffers were swapped. The view is raised first, so that no other
        // window covers it.
        const auto screenColour = [&] {
            view.raise();
            QCoreApplication::processEvents();
            const QImage shot = canvas->screen()->grabWindow(canvas->winId()).toImage();
            return shot.pixelColor(shot.width() / 2, shot.height() / 2);
        };
        // Copies colour and result into m_draw, since that function is kept and may be called by
        // later paints, after these arguments are gone.
        auto clearTo = [&](QColor colour, bool drew) {
            view.m_draw = [=] {
                glClearColor(colour.redF(), colour.greenF(), colour.blueF(), 1);
                glClear(GL_COLOR_BUFFER_BIT);
                return drew;
            };
            canvas->repaint();
        };
        clearTo(Qt::red, true);
        // Retried until it holds, as a swapped frame may take a moment to appear on the display.
        QTRY_COMPARE(screenColour(), QColor(Qt::red));
        clearTo(Qt::blue, false);
        // The screen is red already, so an immediate check would pass whatever happened. The wait
        // gives a wrongly swapped blue frame time to appear.
        QTest::qWait(50);
        QCOMPARE(screenColour(), QColor(Qt::red));
        // A skipped frame does not stop later ones: the next frame that draws is shown again.
        clearTo(Qt::green, true);
        QTRY_COMPARE(screenColour(), QColor(Qt::green));
    }

    void theViewBase()
    {
        TestView view;
        // Without a document the short name is empty; with an unnamed one it is the document's
        // untitled name, checked below.
        QCOMPARE(view.getDocumentShortName(), QString());
        QVERIFY(view.m_time.isValid());
        QVERIFY(view.m_lastStepTime >= 0);
        QTest::qWait(5);
        QVERIFY(view.elapsedMilliseconds() >= 5);

        EditorDocument document;
        const bool oldDebug = g_showDebugMessages;
        // Switched on because the line looked for below is a debug message.
        g_showDebugMessages = true;
        LogCapture log;
        view.setDocument(&document);
        QCOMPARE(view.getDocument(), &document);
        QCOMPARE(view.getDocumentShortName(), document.getUntitledName());
        // The whole address.
        const QString address = QString::number(quintptr(&document), 16).toUpper().rightJustified(8, '0');
        // The address is upper-case hexadecimal, padded with zeros to eight digits. Longer
        // addresses are not cut, as rightJustified truncates only when told to.
        QVERIFY2(log.lines().contains(QStringLiteral("[  DEBUG  ]: setDocument %1").arg(address)),
                 qPrintable(log.text()));
        g_showDebugMessages = oldDebug;

        QSignalSpy closing(&view, &DocumentView::documentViewClosing);
        view.show();
        view.close();
        QCOMPARE(closing.count(), 1);
        QCOMPARE(closing[0][0].value<DocumentView*>(), &view);
        // The document was declared after the view and is destroyed before it, so the view lets go
        // of it first.
        view.setDocument(nullptr);
    }

    // The context of a document's first view with a canvas is made current,
    // unless one of the document's contexts already is.
    void contextOfADocument()
    {
        EditorDocument first, second;
        TestView a, b;
        a.setDocument(&first);
        b.setDocument(&second);
        QVERIFY(a.getCanvas()->isValid() && b.getCanvas()->isValid()); // before any show
        // Makes the other document's context current, so the next call has to switch and cannot
        // succeed by doing nothing.
        b.getCanvas()->makeCurrent();
        QVERIFY(DocumentView::makeContextOfDocumentCurrent(&first));
        QCOMPARE(QOpenGLContext::currentContext(), a.getCanvas()->context()->contextHandle());
        QVERIFY(DocumentView::makeContextOfDocumentCurrent(&first)); // already: stays
        QCOMPARE(QOpenGLContext::currentContext(), a.getCanvas()->context()->contextHandle());
        EditorDocument none;
        // A document without a view and a null document both give false.
        QVERIFY(!DocumentView::makeContextOfDocumentCurrent(&none));
        QVERIFY(!DocumentView::makeContextOfDocumentCurrent(nullptr));
        a.setDocument(nullptr);
        b.setDocument(nullptr);
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file is included at the
// end because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstCanvas)
#include "tst_canvas.moc"
