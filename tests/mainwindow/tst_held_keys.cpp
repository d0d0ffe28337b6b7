// What a held key means follows the keyboard. A key held before a wait and
// let go during it (the wait drops its release with the rest of the input),
// or let go while another program's window had the keyboard, is let go for
// the scene view too: a quick Shift+D moves the copy as G moves the body,
// not in fine steps; a quick Ctrl+Z leaves the next move unsnapped; Shift or
// Ctrl let go elsewhere during a move ends fine steps or snapping. One
// 2 × 2 box, keys and the mouse
// through the window system, the other program a helper process. Shift and
// Ctrl go down and up on the display itself, which kelp asks whether a key is
// held at moments of its own (after a wait or a script job, on the
// keyboard's return); the tests wait for each key's effect.
#include "mainwindow/windowTestSupport.h"

#include "app/process.h"
#include "mainwindow/anotherProgram.h"
#include "mainwindow/displayKeys.h"
#include "startup/KelpApplication.h"
#include "support/MainWindowFixture.h"

#include <QKeyEvent>
#include <QProcess>
#include <QTimer>
#include <QUndoStack>

#include <cmath>
#include <functional>
#include <memory>

using namespace windowtest;

namespace {

Qt::KeyboardModifier modifierOf(Qt::Key key)
{
    return key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier;
}

// Runs act once, when events next run after the key's press reached the
// window: inside the work the key starts, when that work waits.
class WhenEventsRunAfterKey : public QObject
{
public:
    WhenEventsRunAfterKey(int key, std::function<void()> act) : m_key(key), m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    ~WhenEventsRunAfterKey() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!m_armed && event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == m_key) {
            m_armed = true;
            QTimer::singleShot(0, this, m_act);
        }
        return false;
    }

private:
    int m_key;
    std::function<void()> m_act;
    bool m_armed = false;
};

} // namespace

class TstHeldKeys : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    QProcess m_other; // another program with a window
    std::unique_ptr<DisplayKeys> m_keys; // Shift and Ctrl on the display
    EditorView* m_view = nullptr;
    QPoint m_start; // canvas pixel of the box's centre

    EditorDocument* doc() { return m_view->getDocument(); }
    DocumentCanvas* canvas() { return m_view->getCanvas(); }
    QWindow* keyboard() { return m_window->windowHandle(); }
    ControlState* state() { return m_view->getSharedControlState(); }
    b2Vec2 selectedPosition()
    {
        MetaBody* body = doc()->getFirstSelectedBody();
        return body ? body->getB2Body()->GetPosition() : b2Vec2(NAN, NAN);
    }
    void moveMouse(QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, canvas()->windowHandle(), Qt::NoButton, modifiers, pixel);
    }
    void click(QPoint pixel)
    {
        MainWindowFixture::activatedLongAgo(m_view);
        QTest::mouseClick(canvas()->windowHandle(), Qt::LeftButton, Qt::NoModifier, pixel);
    }
    // G at the box, the mouse `pixels` to the right, a click: how far the selection went.
    b2Vec2 moveByG(int pixels)
    {
        moveMouse(m_start);
        const b2Vec2 from = selectedPosition();
        QTest::keyClick(keyboard(), Qt::Key_G);
        moveMouse(m_start + QPoint(pixels, 0));
        click(m_start + QPoint(pixels, 0));
        return selectedPosition() - from;
    }
    // The other program takes the keyboard, the key held is let go there,
    // then the other program gives the keyboard back to kelp.
    void keyboardAwayAndBack(Qt::Key letGo)
    {
        m_other.write("take\n");
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
        QVERIFY(m_keys->release(letGo));
        m_other.write(QByteArray("give ") + QByteArray::number(quint64(m_window->winId())) + '\n');
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        QTRY_VERIFY(canvas()->hasFocus());
    }
    static bool near(b2Vec2 a, b2Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

private slots:
    // One 2 × 2 box at the origin, selected, the keyboard with the scene;
    // another program's window beside kelp's.
    void init()
    {
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
        auto* scene = new EditorDocument;
        {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            scene->addBody(-1, QStringLiteral(R"({"type":"dynamic","fixture":[{"density":1,"vertices":)"
                                              R"({"x":[-1,1,1,-1],"y":[-1,-1,1,1]},"shapes":[{"type":"polygon"}]}]})"));
        }
        m_view = m_window->showScene(scene);
        // The compile's wait would drop the keys pressed meanwhile.
        m_window->compileScriptNow();
        MainWindowFixture::activatedLongAgo(m_view);
        m_start = MainWindowFixture::pixelOf(m_view, b2Vec2(0, 0));
        // Qt drops a move to where the pointer already is: it starts off the
        // points the test moves it to.
        moveMouse(QPoint(1, 1));
        m_window->pressKey(Qt::Key_A, Qt::ControlModifier, canvas());
        QCOMPARE(doc()->getSelectedBodyCount(), 1);
        m_keys.reset(new DisplayKeys);
        QVERIFY2(m_keys->available(), "the display takes no keys from tests (its test extension)");

        QVERIFY(startAnotherProgram(m_other));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY(canvas()->hasFocus());
    }
    void cleanup()
    {
        m_keys.reset();
        m_other.closeWriteChannel();
        QVERIFY(m_other.waitForFinished(60000));
        if (m_view)
            doc()->setClean();
        m_window.reset();
        m_view = nullptr;
    }

    // The modifier pressed, the command's key with it, and the modifier let
    // go while the command's wait runs (its release dropped there); then the
    // move of 200 pixels of the copy, or of G after selecting all.
    void aModifierLetGoDuringAWait_data()
    {
        QTest::addColumn<int>("modifier");
        QTest::addColumn<int>("command");
        QTest::newRow("Shift+D: the copy moves as G moves") << int(Qt::Key_Shift) << int(Qt::Key_D);
        QTest::newRow("Ctrl+A: the next move is not snapped") << int(Qt::Key_Control) << int(Qt::Key_A);
    }
    void aModifierLetGoDuringAWait()
    {
        QFETCH(int, modifier);
        QFETCH(int, command);
        const b2Vec2 byG = moveByG(200);
        // Snapped to the step it would be another move.
        const float step = g_translateStepSize;
        QVERIFY(std::fabs(byG.x - std::round(byG.x / step) * step) > 1e-3f);
        const int steps = doc()->getUndoStack()->count();

        moveMouse(m_start);
        const b2Vec2 before = selectedPosition();
        const Qt::KeyboardModifier held = modifierOf(Qt::Key(modifier));
        QVERIFY(m_keys->press(Qt::Key(modifier)));
        QTRY_VERIFY(modifier == Qt::Key_Shift ? state()->fine : state()->snap);
        // The release reaches kelp while the command's wait runs, which drops
        // it: the view holds the key until the wait's end asks the display.
        const DisplayReleasesSeen released(m_keys->codeOf(Qt::Key(modifier)));
        bool releaseDropped = false;
        WhenEventsRunAfterKey letGo(command, [&] {
            QVERIFY(m_keys->release(Qt::Key(modifier)));
            QTRY_COMPARE(released.count(), 1);
            releaseDropped = g_insideProcessGUIEvents && (state()->fine || state()->snap);
        });
        QTest::keyPress(keyboard(), Qt::Key(command), held);
        QTest::keyRelease(keyboard(), Qt::Key(command));
        QVERIFY(releaseDropped);
        QTRY_VERIFY(!state()->fine && !state()->snap);
        if (command == Qt::Key_D) {
            QCOMPARE(doc()->getUndoStack()->count(), steps + 1);
            QCOMPARE(int(doc()->getMetaBodies().size()), 2);
            QCOMPARE(state()->word, uint32_t(CS_TRANSLATE));
            moveMouse(m_start + QPoint(200, 0));
            click(m_start + QPoint(200, 0));
            QVERIFY2(near(selectedPosition() - before, byG), qPrintable(QStringLiteral("%1 against %2")
                                                                          .arg(double((selectedPosition() - before).x))
                                                                          .arg(double(byG.x))));
        } else {
            QCOMPARE(doc()->getUndoStack()->count(), steps);
            const b2Vec2 moved = moveByG(200);
            QVERIFY2(near(moved, byG), qPrintable(QStringLiteral("%1 against %2").arg(double(moved.x)).arg(double(byG.x))));
        }
    }

    // Shift or Ctrl pressed in kelp and let go while another program had
    // the keyboard, before G or in the middle of its move: once kelp has
    // the keyboard back the move goes on at full steps, unsnapped; what fine
    // steps moved stays as shown.
    void aModifierLetGoInAnotherWindow_data()
    {
        QTest::addColumn<int>("modifier");
        QTest::addColumn<bool>("duringMove");
        QTest::addColumn<double>("ofGsMove"); // of G's move of 200 pixels
        QTest::newRow("Shift before G") << int(Qt::Key_Shift) << false << 1.0;
        QTest::newRow("Ctrl before G") << int(Qt::Key_Control) << false << 1.0;
        // 100 pixels, 100 at a tenth, 100.
        QTest::newRow("Shift during G") << int(Qt::Key_Shift) << true << 1.05;
        // The snap ends with the items at the mouse: 300 pixels.
        QTest::newRow("Ctrl during G") << int(Qt::Key_Control) << true << 1.5;
    }
    void aModifierLetGoInAnotherWindow()
    {
        QFETCH(int, modifier);
        QFETCH(bool, duringMove);
        QFETCH(double, ofGsMove);
        const b2Vec2 byG = moveByG(200);
        const Qt::KeyboardModifier held = modifierOf(Qt::Key(modifier));
        const b2Vec2 before = selectedPosition();
        QPoint at = m_start;
        moveMouse(at);
        if (duringMove) {
            QTest::keyClick(keyboard(), Qt::Key_G);
            at += QPoint(100, 0);
            moveMouse(at);
        }
        QVERIFY(m_keys->press(Qt::Key(modifier)));
        QTRY_VERIFY(modifier == Qt::Key_Shift ? state()->fine : state()->snap);
        if (duringMove) {
            at += QPoint(100, 0);
            moveMouse(at, held);
        }
        keyboardAwayAndBack(Qt::Key(modifier));
        QVERIFY(!state()->fine && !state()->snap);
        if (duringMove) {
            at += QPoint(100, 0);
            moveMouse(at);
            click(at);
        } else {
            QTest::keyClick(keyboard(), Qt::Key_G);
            moveMouse(at + QPoint(200, 0));
            click(at + QPoint(200, 0));
        }
        const b2Vec2 moved = selectedPosition() - before;
        QVERIFY2(near(moved, float(ofGsMove) * byG),
                 qPrintable(QStringLiteral("%1 against %2").arg(double(moved.x)).arg(double(byG.x) * ofGsMove)));
    }
};

int main(int argc, char** argv)
{
    if (isAnotherProgram(argc, argv))
        return anotherProgram(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    KelpApplication app(argc, argv);
    TstHeldKeys test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_held_keys.moc"
