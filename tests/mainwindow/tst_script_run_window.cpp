// A scene script run with F5 on its worker while the window goes on taking
// events: the editor view's hover state and a mouse gesture begun before the
// run stay the window's alone. Leave events coming while the script deletes
// every body touch nothing the worker changes (the help context asks the
// scene nothing until the run has ended), and a button let go during the run
// ends its gesture, so that Ctrl+Z then takes the run back. Keys typed as the
// waiting box comes up do not cancel the run. The script waits at its hold
// lines until the test lets it go. Cancel stops a step() call part way.
#include "mainwindow/windowTestSupport.h"

#include "app/ProgressListener.h"
#include "items/MetaBody.h"
#include "scripting/WaitingDialog.h"
#include "support/JobGate.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"
#include "support/WaitPolls.h"

#include <angelscript.h>

#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUndoStack>

#include <atomic>

using namespace windowtest;
using namespace AngelScript;

namespace {

JobGate s_beforeDeleting;
JobGate s_afterDeleting;

void holdBeforeDeleting()
{
    s_beforeDeleting.hold();
}

void holdAfterDeleting()
{
    s_afterDeleting.hold();
}

const char* const s_deleteEveryBody = "void main() {\n"
                                      "    beforeDeleting();\n"
                                      "    body[]@ all = getAllBodies();\n"
                                      "    for (uint i = 0; i < all.length(); i++)\n"
                                      "        all[i].delete();\n"
                                      "    afterDeleting();\n"
                                      "}\n";

const char* const s_stepEveryBody = "void main() {\n"
                                    "    step(getAllBodies(), 10000);\n"
                                    "}\n";

// Holds the thread that steps the world at the first contact a step solves,
// until the gate is released.
struct HoldAtFirstContact : b2ContactListener
{
    explicit HoldAtFirstContact(JobGate& gate) : gate(gate) {}
    void PreSolve(b2Contact*, const b2Manifold*) override
    {
        if (!held.exchange(true))
            gate.hold();
    }
    JobGate& gate;
    std::atomic<bool> held{false};
};

} // namespace

class TstScriptRunWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    EditorView* m_view = nullptr;
    std::vector<b2Vec2> m_places;

    EditorDocument* doc() { return m_view->getDocument(); }
    DocumentCanvas* canvas() { return m_view->getCanvas(); }
    QPoint pixelOf(b2Vec2 p) { return MainWindowFixture::pixelOf(m_view, p); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->pressKey(key, modifiers, canvas());
    }
    std::vector<b2Vec2> bodyPlaces()
    {
        std::vector<b2Vec2> places;
        for (MetaBody* body : doc()->getMetaBodies())
            places.push_back(body->getB2Body()->GetPosition());
        std::sort(places.begin(), places.end(),
                  [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        return places;
    }

    // F5, with work done in the wait for the run once the script holds
    // before deleting: in a pass of events of the wait, where input other
    // than the waiting dialog's is held back.
    void duringTheRun(const std::function<void()>& work)
    {
        WaitPolls polls;
        bool posted = false;
        polls.onPoll = [&](int) {
            if (!posted && s_beforeDeleting.isHeld()) {
                posted = true;
                QTimer::singleShot(0, m_view, work);
            }
        };
        key(Qt::Key_F5);
        QVERIFY(posted);
    }

    // F5, with Leave event after Leave event sent to the view from before the
    // script's first deletion to after its last; after() follows each.
    void leaveThroughTheDeletions(const std::function<void()>& after)
    {
        duringTheRun([&] {
            const auto leave = [&] {
                QEvent event(QEvent::Leave);
                QCoreApplication::sendEvent(m_view, &event);
                after();
            };
            leave();
            s_beforeDeleting.release();
            // Only a guard: the script comes to its last line unless it failed.
            const QDeadlineTimer guard(60000);
            while (!s_afterDeleting.isHeld() && !guard.hasExpired())
                leave();
            leave();
            s_afterDeleting.release();
        });
    }

private slots:
    // A scene of boxes on a grid, shown, with the deleting script in the
    // script panel and the hold lines on the scene's engine.
    void init()
    {
        g_enableCommandRecording = true;
        s_beforeDeleting.reset();
        s_afterDeleting.reset();
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
        auto* document = new EditorDocument;
        for (int x = -4; x <= 4; x += 2) {
            for (int y = -3; y <= 3; y += 2)
                addBox(document, b2Vec2(float(x), float(y)));
        }
        m_view = m_window->showScene(document);
        MainWindowFixture::activatedLongAgo(m_view);
        doc()->updateScriptEngineIfNecessary();
        asIScriptEngine* engine = doc()->getScriptEngine();
        QVERIFY(engine->RegisterGlobalFunction("void beforeDeleting()", asFUNCTION(holdBeforeDeleting),
                                               asCALL_CDECL) >= 0);
        QVERIFY(engine->RegisterGlobalFunction("void afterDeleting()", asFUNCTION(holdAfterDeleting),
                                               asCALL_CDECL) >= 0);
        m_window->form()->redezozuviTextEdit->setPlainText(QString::fromLatin1(s_deleteEveryBody));
        m_places = bodyPlaces();
        QCOMPARE(int(m_places.size()), 20);
    }
    void cleanup()
    {
        g_inPlaceWaitPollMs = 100;
        QVERIFY(!s_beforeDeleting.timedOut());
        QVERIFY(!s_afterDeleting.timedOut());
        m_window.reset();
    }

    // The pointer rests on a body; the script deletes them all while the
    // view gets Leave event after Leave event (as when the pointer goes, or
    // the waiting dialog comes over the view).
    void leaveEventsWhileTheScriptDeletesEveryBody()
    {
        MainWindowFixture::hover(m_view, b2Vec2(0, 1));
        QCOMPARE(int(m_view->getCandidateBodies().size()), 1);
        int leaves = 0;
        leaveThroughTheDeletions([&] { leaves++; });
        QVERIFY(leaves >= 2);
        QCOMPARE(doc()->getBodyCount(), 0);
        QVERIFY(m_view->getCandidateBodies().empty());

        // The hover state is the view's own again: found anew, for new bodies.
        MainWindowFixture::hover(m_view, b2Vec2(2, 1));
        QVERIFY(m_view->getCandidateBodies().empty());
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bodyPlaces(), m_places);
        MainWindowFixture::hover(m_view, b2Vec2(0, 1.1f));
        QCOMPARE(int(m_view->getCandidateBodies().size()), 1);
        QVERIFY(doc()->getMetaBodies().count(static_cast<MetaBody*>(*m_view->getCandidateBodies().begin())));
    }

    // A body selected, so that the run takes it out of the selection while
    // Leave events come: the help context stays as it was through the run,
    // and then follows the selection the run left (none).
    void leaveEventsWhileTheScriptDeletesTheSelectedBody()
    {
        m_view->setEditMethod(EM_BODY);
        MainWindowFixture::clickAt(m_view, b2Vec2(0, 1));
        QTRY_COMPARE(int(doc()->getSelectedItems(MetaItem::MIT_BODY).size()), 1);
        const QString selected = m_window->contextHelpId();
        QCOMPARE(selected, m_view->getCurrentHelpContextId());
        QVERIFY(selected != QStringLiteral("editor_idle"));
        QStringList duringRun;
        leaveThroughTheDeletions([&] { duringRun << m_window->contextHelpId(); });
        QCOMPARE(doc()->getBodyCount(), 0);
        QVERIFY(duringRun.size() >= 2);
        duringRun.removeDuplicates();
        QCOMPARE(duringRun, QStringList{selected});
        QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_BODY).size(), size_t(0));
        QCOMPARE(m_window->contextHelpId(), QStringLiteral("editor_idle"));

        // Undone, the body is back and selected, and the help says so again.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bodyPlaces(), m_places);
        QTRY_COMPARE(m_window->contextHelpId(), selected);
    }

    // A rectangle over every body, F5 with the button still down, the button
    // let go while the script runs.
    void aButtonLetGoDuringTheRunEndsTheRectangle()
    {
        s_afterDeleting.release();
        QWindow* window = canvas()->windowHandle();
        const QPoint start = pixelOf(b2Vec2(-5.5f, -4.5f));
        const QPoint end = pixelOf(b2Vec2(5.5f, 4.5f));
        QTest::mouseMove(window, start);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(window, (start + end) / 2);
        QTest::mouseMove(window, end);
        QCOMPARE(m_view->getOwnControlState().word, uint32_t(CS_RECT_SELECT));
        QCOMPARE(int(m_view->getCandidateBodies().size()), 20);

        bool letGo = false;
        duringTheRun([&] {
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
            letGo = true;
            s_beforeDeleting.release();
        });
        QVERIFY(letGo);
        QCOMPARE(doc()->getBodyCount(), 0);

        // No rectangle after the run, nor one started again by a move with
        // no button; the run is the last step.
        QCOMPARE(m_view->getOwnControlState().word, uint32_t(0));
        QVERIFY(!m_view->getStatusBarText().contains(QStringLiteral("rectangle")));
        QTest::mouseMove(window, start);
        QTest::mouseMove(window, (start + end) / 2);
        QCOMPARE(m_view->getOwnControlState().word, uint32_t(0));
        QCOMPARE(doc()->getUndoStack()->undoText(), QStringLiteral("script execution"));

        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bodyPlaces(), m_places);
        QCOMPARE(doc()->getUndoStack()->index(), 0);
        QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_BODY).size(), size_t(0));

        // And the next rectangle is an ordinary one.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(window, (start + end) / 2);
        QTest::mouseMove(window, end);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
        QCOMPARE(int(doc()->getSelectedItems(MetaItem::MIT_BODY).size()), 20);
    }

    // Keys typed as the waiting box comes up are meant for what the user was
    // doing (Return finishing a value, a space, Escape): the box takes them,
    // and the run goes on to its end, one step that Ctrl+Z takes back whole.
    void keysTypedAsTheWaitingBoxComesDoNotCancelTheRun()
    {
        s_afterDeleting.release();
        LogCapture log;
        WaitPolls polls;
        bool typed = false;
        bool cancelShown = false;
        bool cancelIsDefault = true;
        polls.onPoll = [&](int) {
            // The box as the user meets it: shown, with the keyboard.
            auto* dialog = qobject_cast<WaitingDialog*>(QApplication::activeWindow());
            if (typed || !s_beforeDeleting.isHeld() || !dialog)
                return;
            typed = true;
            QTimer::singleShot(0, dialog, [&, dialog] {
                cancelShown = dialog->cancelButton()->isVisible();
                cancelIsDefault = dialog->cancelButton()->isDefault() || dialog->cancelButton()->autoDefault();
                for (Qt::Key typedKey : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape})
                    QTest::keyClick(dialog->windowHandle(), typedKey);
                s_beforeDeleting.release();
            });
        };
        key(Qt::Key_F5);
        QVERIFY(typed);
        QVERIFY(cancelShown);
        QVERIFY2(!log.text().contains(QStringLiteral("cancelled")), qPrintable(log.text()));
        QVERIFY(!cancelIsDefault);
        QCOMPARE(doc()->getBodyCount(), 0);
        QCOMPARE(doc()->getUndoStack()->undoText(), QStringLiteral("script execution"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bodyPlaces(), m_places);
        QCOMPARE(doc()->getUndoStack()->index(), 0);
    }
    // Cancelled with the waiting box's button, the run is told where the
    // window's own refusals are: in the message log, with the status icon
    // showing it fell short; the scene is as before it.
    void aCancelledRunIsToldInTheMessageLog()
    {
        WaitPolls polls;
        bool cancelled = false;
        cancelOnceHeld(polls, s_beforeDeleting, cancelled);
        QCOMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/tick-circle.png"));
        key(Qt::Key_F5);
        QVERIFY(cancelled);
        QTRY_VERIFY2(m_window->logTextBrowser()->toPlainText().contains(QStringLiteral("The script was cancelled.")),
                     qPrintable(m_window->logTextBrowser()->toPlainText()));
        QCOMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/cross-circle.png"));
        QCOMPARE(bodyPlaces(), m_places);
    }

    // A run that selects every body: the item list paints the new checks in
    // the last pass of events of the run's wait, when the rows read as
    // disabled (no edits meanwhile). Once the run has ended the screen shows
    // them enabled, as a fresh paint does, without a click to repaint them.
    void theItemListShowsItsRowsEnabledAfterARun()
    {
        m_window->form()->redezozuviTextEdit->setPlainText(
            QStringLiteral("void main() {\n"
                           "    body[]@ all = getAllBodies();\n"
                           "    for (uint i = 0; i < all.length(); i++)\n"
                           "        all[i].select();\n"
                           "}\n"));
        QWidget* rows = m_window->form()->itemlistTreeView->viewport();
        QVERIFY(rows->isVisible());
        key(Qt::Key_F5);
        QCOMPARE(doc()->getSelectedBodyCount(), 20);
        QCoreApplication::processEvents();
        const auto onScreen = [rows] {
            const QPoint at = rows->mapToGlobal(QPoint());
            return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), rows->width(), rows->height())
                .toImage();
        };
        const QImage shown = onScreen();
        rows->repaint();
        QCOMPARE(shown, onScreen());
    }

    // The boxes, woken, stepped by a script on the worker, beside a box
    // resting on a ground: Cancel clicked while the worker is held in the
    // first step's contact stops the call after that step, and the script
    // ends, told in the message log; the step made stays, one undo step.
    void cancelStopsAStepCallOnTheWorker()
    {
        {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            doc()->addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":20,"y":0},"fixture":[{"density":1,)"
                                              R"("vertices":{"x":[-5,5,5,-5],"y":[-0.5,-0.5,0.5,0.5]},)"
                                              R"("shapes":[{"type":"polygon"}]}]})"));
            addBox(doc(), b2Vec2(20, 1));
            doc()->reconstructB2Fixtures();
        }
        wakeEveryBody();
        m_window->form()->redezozuviTextEdit->setPlainText(QString::fromLatin1(s_stepEveryBody));
        JobGate inTheFirstStep;
        HoldAtFirstContact holding(inTheFirstStep);
        doc()->getWorld()->SetContactListener(&holding);
        WaitPolls polls;
        bool cancelled = false;
        cancelOnceHeld(polls, inTheFirstStep, cancelled);
        LogCapture log;
        key(Qt::Key_F5);
        doc()->getWorld()->SetContactListener(nullptr);
        QVERIFY(cancelled);
        QVERIFY(!inTheFirstStep.timedOut());
        QVERIFY2(log.text().contains(QStringLiteral("step: cancelled after 1 of 10000 steps, which are kept")),
                 qPrintable(log.text()));
        QTRY_VERIFY2(m_window->logTextBrowser()->toPlainText().contains(QStringLiteral("The script was cancelled.")),
                     qPrintable(m_window->logTextBrowser()->toPlainText()));
        checkStepsMadeAreOneUndoStep(1);
    }

    // The same script naming a function that may open a dialog runs on the
    // window's thread, its box polled at every step: Cancel clicked once a
    // step has moved the boxes stops the call after that step.
    void cancelStopsAStepCallOnTheWindowsThread()
    {
        m_window->form()->redezozuviTextEdit->setPlainText(
            QString::fromLatin1(s_stepEveryBody) + QStringLiteral("// setName: this runs on the window's thread\n"));
        g_inPlaceWaitPollMs = 0;
        wakeEveryBody();
        MetaBody* first = *doc()->getMetaBodies().begin();
        const float startY = first->getB2Body()->GetPosition().y;
        WaitPolls polls;
        bool cancelled = false;
        polls.onPoll = [&](int) {
            auto* dialog = qobject_cast<WaitingDialog*>(QApplication::activeWindow());
            if (cancelled || first->getB2Body()->GetPosition().y == startY || !dialog
                || !dialog->cancelButton()->isVisible())
                return;
            cancelled = true;
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        };
        LogCapture log;
        key(Qt::Key_F5);
        QVERIFY2(cancelled, qPrintable(log.text()));
        const QRegularExpressionMatch made =
            QRegularExpression(QStringLiteral("step: cancelled after (\\d+) of 10000 steps, which are kept"))
                .match(log.text());
        QVERIFY2(made.hasMatch(), qPrintable(log.text()));
        QVERIFY(log.text().contains(QStringLiteral("The script was cancelled.")));
        checkStepsMadeAreOneUndoStep(made.captured(1).toInt());
    }

private:
    // At the first poll that finds the waiting box up with its Cancel button
    // while the worker is held at the gate: a click on Cancel, then the
    // worker goes on.
    static void cancelOnceHeld(WaitPolls& polls, JobGate& gate, bool& cancelled)
    {
        polls.onPoll = [&gate, &cancelled](int) {
            auto* dialog = qobject_cast<WaitingDialog*>(QApplication::activeWindow());
            if (cancelled || !gate.isHeld() || !dialog || !dialog->cancelButton()->isVisible())
                return;
            cancelled = true;
            QTimer::singleShot(0, dialog, [&gate, dialog] {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
                gate.release();
            });
        };
    }

    // Scene files keep whether a body is awake; a sleeping one does not move.
    void wakeEveryBody()
    {
        for (MetaBody* body : doc()->getMetaBodies())
            body->getB2Body()->SetAwake(true);
        m_places = bodyPlaces();
    }

    // After a cancelled step() of every body from rest: n steps of a free
    // fall moved the boxes of the grid, one undo step that undoes and
    // redoes whole.
    void checkStepsMadeAreOneUndoStep(int n)
    {
        QVERIFY(n >= 1 && n < 10000);
        const std::vector<b2Vec2> after = bodyPlaces();
        for (MetaBody* body : doc()->getMetaBodies()) {
            if (body->getB2Body()->GetPosition().x < 10)
                QCOMPARE(qRound(-6 * body->getB2Body()->GetLinearVelocity().y), n);
        }
        QCOMPARE(doc()->getUndoStack()->count(), 1);
        QCOMPARE(doc()->getUndoStack()->undoText(), QStringLiteral("script execution"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bodyPlaces(), m_places);
        for (MetaBody* body : doc()->getMetaBodies())
            QCOMPARE(body->getB2Body()->GetLinearVelocity(), b2Vec2(0, 0));
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(bodyPlaces(), after);
    }
};

QTEST_MAIN(TstScriptRunWindow)
#include "tst_script_run_window.moc"
