// Long work on the window's own thread waits as a wait for a worker does:
// the undo of a delete, a jump of several rows in the undo panel, a
// duplicate, a select all, the undo of a selection step, a delete, a paste,
// a save and a script run on the window's thread
// show the waiting box with their text from when it comes up to their end,
// and a click made meanwhile (a click the window system hands over while
// the work holds the thread) does nothing when the work ends: the redo
// steps survive it. The scene is drawn afterwards. A replay waits at a hold
// line until the box is up; other work polls at every item or script line
// and at every row of the panels' rebuild after it (no time between polls),
// so that the box comes up at the fifth as it would after half a second. The script run's Cancel stops it there;
// the duplicate's Cancel takes it back whole.
#include "mainwindow/windowTestSupport.h"

#include "app/ProgressListener.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/heldReplays.h"
#include "scripting/WaitingDialog.h"
#include "support/JobGate.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"
#include "support/WaitPolls.h"
#include "views/DocumentCanvas.h"

#include <QPushButton>
#include <QTimer>
#include <QUndoStack>

using namespace windowtest;

namespace {

JobGate s_halfway;

void holdReplay()
{
    s_halfway.hold();
}

// The text of the waiting box on the screen; empty when there is none.
QString shownWaitingText()
{
    WaitingDialog* dialog = shownWaitingDialog();
    return dialog ? dialog->labelText() : QString();
}

const b2Vec2 s_firstBox(-5, -1);

// Names every fixture; setName keeps the run on the window's thread.
const char* const s_nameEveryFixture = "void main() { fixture[]@ all = getAllFixtures();"
                                       " for (uint i = 0; i < all.length(); i++) all[i].setName('named'); }";

// The items whose count a test follows.
enum CountedItems { CountedFixtures, CountedBodies, CountedJoints };

// Work on the window's thread that polls at every item or line.
enum InPlaceWork { SelectAll, UndoSelection, Delete, NamingScript, Paste, Save };

} // namespace

class TstLongWorkWaits : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    EditorView* m_view = nullptr;
    int m_queued = 0; // clicks on the scene queued while work ran
    int m_clicks = 0; // and made

    EditorDocument* doc() { return m_view->getDocument(); }
    QUndoStack* stack() { return doc()->getUndoStack(); }
    EditorUndoView* history() { return m_window->form()->undoStackView; }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->pressKey(key, modifiers, m_view->getCanvas());
    }
    // A click on the first box, handed over when events next run: in the
    // middle of the work, or after it.
    void queueClickOnScene()
    {
        m_queued++;
        QTimer::singleShot(0, m_view, [this] {
            MainWindowFixture::clickAt(m_view, s_firstBox);
            m_clicks++;
        });
    }
    // The scene's fixtures, bodies and joints, indexed by CountedItems.
    QList<int> counts() { return {doc()->getFixtureCount(), doc()->getBodyCount(), doc()->getJointCount()}; }
    // The selected items of the kind the mode's key edits.
    int selectedCount(int mode)
    {
        switch (mode) {
        case Qt::Key_F: return doc()->getSelectedFixtureCount();
        case Qt::Key_B: return doc()->getSelectedBodyCount();
        default: return doc()->getSelectedJointCount();
        }
    }
    // A hinge from each box to the next, the last to the first, made as a
    // scene file brings them: no step of the history.
    void addRingOfHinges()
    {
        ScopedValue<bool> recording(g_enableCommandRecording, false);
        const std::vector<MetaBody*> boxes = inItemOrder(doc()->getMetaBodies());
        QCOMPARE(int(boxes.size()), 12);
        for (size_t i = 0; i < boxes.size(); i++) {
            MetaBody* a = boxes[i];
            MetaBody* b = boxes[(i + 1) % boxes.size()];
            QVERIFY(doc()->addJoint(-1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                                            .arg(doc()->getIDOfBody(a))
                                            .arg(doc()->getIDOfBody(b))));
        }
        QCOMPARE(doc()->getJointCount(), 12);
    }
    // Every fixture selected and deleted: the steps of the selection and of
    // the delete.
    void deleteEveryFixture()
    {
        key(Qt::Key_F);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        QCOMPARE(doc()->getFixtureCount(), 0);
        QCOMPARE(stack()->undoText(), QStringLiteral("delete 12 fixtures"));
    }

    // Runs start with every replay held halfway until the waiting box is up;
    // each replay notes the box's text as it begins and as it ends, and
    // queues a click on the scene after it.
    void replaysHeldUntilTheBoxIsUp(const std::function<void()>& start, QStringList& atStart, QStringList& atEnd)
    {
        WaitPolls polls;
        polls.onPoll = [](int) {
            if (s_halfway.isHeld() && !shownWaitingText().isEmpty())
                s_halfway.release();
        };
        setScriptReplayRunner([&](EditorDocument* d, const QString& text, const QString& progress) {
            s_halfway.reset();
            atStart << shownWaitingText();
            const bool ran = EditorDocument::runScript_oneOffContext(d, heldHalfway(text, QStringLiteral("holdReplay();")),
                                                                     QString(), progress, true);
            atEnd << shownWaitingText();
            queueClickOnScene();
            return ran;
        });
        start();
        setScriptReplayRunner(ScriptReplayRunner());
    }

    // A click on the clean row of the undo panel, handed over when events
    // next run: after the work, it would take every step back.
    void queueClickOnCleanRow()
    {
        m_queued++;
        QTimer::singleShot(0, m_view, [this] {
            const QRect row = history()->visualRect(history()->model()->index(0, 0));
            QTest::mouseClick(history()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            m_clicks++;
        });
    }

    // The frames the scene's view declined while the work held the scene
    // (its refresh among them) are drawn once it ends.
    void checkSceneIsDrawn() { QTRY_VERIFY(!m_view->getCanvas()->hasDeclinedFrame()); }

    // The clicks came and went nowhere: the history and its redo steps are
    // as the work left them (a click's selection would be a step of its own).
    void checkClicksWereTaken(int count, int index, int fixtures)
    {
        QVERIFY(m_queued > 0);
        QTRY_COMPARE(m_clicks, m_queued);
        checkSceneIsDrawn();
        QCOMPARE(stack()->count(), count);
        QCOMPARE(stack()->index(), index);
        QCOMPARE(history()->currentIndex().row(), index);
        QCOMPARE(doc()->getFixtureCount(), fixtures);
        QVERIFY(stack()->canRedo());
        QVERIFY(shownWaitingText().isEmpty());
    }

private slots:
    // Twelve boxes, shown with the undo panel; the hold line on the scene's engine.
    void init()
    {
        g_enableCommandRecording = true;
        m_queued = 0;
        m_clicks = 0;
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
        m_view = showBoxesHolding(*m_window, 1, "holdReplay", holdReplay);
        QVERIFY(m_view);
        QTRY_VERIFY(history()->isVisible());
    }
    void cleanup()
    {
        setScriptReplayRunner(ScriptReplayRunner());
        g_inPlaceWaitPollMs = 100;
        QVERIFY(!s_halfway.timedOut());
        m_window.reset();
    }

    // Ctrl+Z of the delete: the box stays up, with the step's text, from
    // the replay to the end of the undo, and the click after the replay
    // does not select the restored box (which would drop the redo step).
    void undoOfALargeDeleteWaitsToItsEnd()
    {
        deleteEveryFixture();
        const int count = stack()->count();
        QStringList atStart, atEnd;
        replaysHeldUntilTheBoxIsUp([this] { key(Qt::Key_Z, Qt::ControlModifier); }, atStart, atEnd);
        QCOMPARE(atEnd, QStringList{QStringLiteral("Undoing delete 12 fixtures...")});
        checkClicksWereTaken(count, count - 1, 12);
        // The step still redoes.
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(doc()->getFixtureCount(), 0);
        QCOMPARE(stack()->index(), count);
    }

    // A click on the clean row of the undo panel undoes the delete and the
    // selection: the box, once up, stays up between the two replays, with
    // the jump's text between them.
    void jumpOfSeveralRowsWaitsToItsEnd()
    {
        deleteEveryFixture();
        const int count = stack()->count();
        QCOMPARE(count, 2);
        QStringList atStart, atEnd;
        replaysHeldUntilTheBoxIsUp(
            [this] {
                const QRect row = history()->visualRect(history()->model()->index(0, 0));
                QTest::mouseClick(history()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            },
            atStart, atEnd);
        QCOMPARE(atStart.size(), 2);
        QCOMPARE(atStart.last(), QStringLiteral("Undoing 2 steps..."));
        QCOMPARE(atEnd, (QStringList{QStringLiteral("Undoing 2 steps..."), QStringLiteral("Undoing 2 steps...")}));
        checkClicksWereTaken(count, 0, 12);
    }

    // Shift+D of every fixture: the box comes up at the fifth copy with its
    // text; a click then does not end the move of the copies.
    void duplicateShowsTheBox()
    {
        key(Qt::Key_F);
        key(Qt::Key_A, Qt::ControlModifier);
        const int count = stack()->count();
        g_inPlaceWaitPollMs = 0;
        WaitPolls polls;
        QStringList seen;
        bool queued = false;
        polls.onPoll = [&](int) {
            const QString text = shownWaitingText();
            if (!text.isEmpty() && !queued) {
                queued = true;
                queueClickOnScene();
            }
            seen << text;
        };
        key(Qt::Key_D, Qt::ShiftModifier);
        QVERIFY(seen.size() >= 5);
        QVERIFY2(seen.contains(QStringLiteral("Duplicating 12 fixtures...")), qPrintable(seen.join('|')));
        QVERIFY(m_queued > 0);
        QTRY_COMPARE(m_clicks, m_queued);
        checkSceneIsDrawn();
        QCOMPARE(doc()->getFixtureCount(), 24);
        QCOMPARE(stack()->count(), count + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("duplicate 12 fixtures"));
        QCOMPARE(doc()->getSelectedFixtureCount(), 12);
        // The copies still follow the mouse until Escape.
        QVERIFY(m_view->getSharedControlState()->word != 0);
        QVERIFY(shownWaitingText().isEmpty());
    }

    // Cancel on the box of a duplicate stops the copying at the next copy and
    // puts back what was made: the scene, the selection and the history, its
    // redo step too, are as before the duplicate, and the log says so once.
    // Bodies are copied into a value first and then added from it, with the
    // joints between them: Cancel is clicked in either half. The scene has a
    // ring of twelve hinges, each between two neighbouring boxes.
    void cancelTakesADuplicateBack_data()
    {
        QTest::addColumn<int>("mode"); // the key of the edit mode
        QTest::addColumn<int>("kind"); // of the items whose count shows the copying
        QTest::addColumn<int>("cancelAt"); // Cancel once there are that many
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("deleted");
        QTest::newRow("fixtures") << int(Qt::Key_F) << int(CountedFixtures) << 12 << QStringLiteral("12 fixtures")
                                  << QStringLiteral("delete 12 fixtures");
        QTest::newRow("bodies, while written") << int(Qt::Key_B) << int(CountedBodies) << 12
                                               << QStringLiteral("12 bodies") << QStringLiteral("delete 12 bodies");
        QTest::newRow("bodies, while added") << int(Qt::Key_B) << int(CountedBodies) << 13
                                             << QStringLiteral("12 bodies") << QStringLiteral("delete 12 bodies");
        QTest::newRow("bodies, while their joints are added")
            << int(Qt::Key_B) << int(CountedJoints) << 13 << QStringLiteral("12 bodies")
            << QStringLiteral("delete 12 bodies");
        QTest::newRow("joints, while written") << int(Qt::Key_J) << int(CountedJoints) << 12
                                               << QStringLiteral("12 joints") << QStringLiteral("delete 12 joints");
        QTest::newRow("joints, while added") << int(Qt::Key_J) << int(CountedJoints) << 13
                                             << QStringLiteral("12 joints") << QStringLiteral("delete 12 joints");
    }
    void cancelTakesADuplicateBack()
    {
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(int, cancelAt);
        QFETCH(QString, what);
        QFETCH(QString, deleted);
        addRingOfHinges();
        key(mode);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        QCOMPARE(stack()->undoText(), deleted);
        key(Qt::Key_Z, Qt::ControlModifier);
        const QList<int> scene = counts();
        QCOMPARE(scene, (QList<int>{12, 12, 12}));
        QCOMPARE(selectedCount(mode), 12);
        const int count = stack()->count();
        const int index = stack()->index();
        QCOMPARE(stack()->redoText(), deleted);
        g_inPlaceWaitPollMs = 0;
        WaitPolls polls;
        bool clicked = false;
        int most = 0;
        polls.onPoll = [&](int) {
            const int now = counts()[kind];
            most = std::max(most, now);
            WaitingDialog* dialog = shownWaitingDialog();
            if (!dialog || clicked || !dialog->cancelButton()->isVisible() || now < cancelAt)
                return;
            clicked = true;
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        };
        LogCapture log;
        key(Qt::Key_D, Qt::ShiftModifier);
        QVERIFY(clicked);
        // The copying stopped part way.
        QVERIFY2(most < 24, qPrintable(QString::number(most)));
        QTRY_VERIFY(shownWaitingText().isEmpty());
        QCOMPARE(counts(), scene);
        QCOMPARE(selectedCount(mode), 12);
        QCOMPARE(stack()->count(), count);
        QCOMPARE(stack()->index(), index);
        QCOMPARE(stack()->redoText(), deleted);
        // Nothing is left following the mouse.
        QCOMPARE(m_view->getSharedControlState()->word, 0);
        QCOMPARE(log.text().count(QStringLiteral("cancelled")), 1);
        const QString line = QStringLiteral("duplicate %1 cancelled: the scene is as it was before it.").arg(what);
        QVERIFY2(log.text().contains(line), qPrintable(log.text()));
        QVERIFY2(!log.text().contains(QStringLiteral("refused")), qPrintable(log.text()));
        // The redo step still does what it did.
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(counts()[kind], 0);
    }

    void inPlaceWorkShowsTheBox_data()
    {
        QTest::addColumn<int>("work");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fixtures");
        QTest::addColumn<int>("steps"); // that the work adds
        QTest::addColumn<int>("undone"); // that it takes back
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("selected"); // fixtures after it
        const QString selecting = QStringLiteral("fixture selection/deselection");
        QTest::newRow("select all") << int(SelectAll) << QStringLiteral("Selecting all...") << 12 << 1 << 0
                                    << selecting << 12;
        // Its replay is quick: the panels' rebuild after it is the wait.
        QTest::newRow("undo of a selection step")
            << int(UndoSelection) << QStringLiteral("Undoing fixture selection/deselection...") << 12 << 0 << 1
            << selecting << 12;
        QTest::newRow("delete") << int(Delete) << QStringLiteral("Deleting the selection...") << 0 << 1 << 0
                                << QStringLiteral("delete 12 fixtures") << 0;
        QTest::newRow("script run in place") << int(NamingScript) << QStringLiteral("Running script...") << 12 << 1
                                             << 0 << QStringLiteral("script execution") << 0;
        QTest::newRow("paste") << int(Paste) << QStringLiteral("Pasting...") << 24 << 1 << 0
                               << QStringLiteral("paste 12 bodies") << 0;
        QTest::newRow("save") << int(Save) << QStringLiteral("Saving the scene...") << 12 << 0 << 0 << selecting
                              << 12;
    }
    // The work polls at every item or line: the box comes up with its text,
    // and a click on the undo panel's clean row, queued once it is up, does
    // not take the work back when it ends. The undo is of the selection of
    // one box, made by a click after every fixture was selected.
    void inPlaceWorkShowsTheBox()
    {
        QFETCH(int, work);
        QFETCH(QString, text);
        QFETCH(int, fixtures);
        QFETCH(int, steps);
        QFETCH(int, undone);
        QFETCH(QString, step);
        QFETCH(int, selected);
        const QString file = m_window->path(QStringLiteral("waited.kelp"));
        if (work == Paste) {
            key(Qt::Key_B);
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_C, Qt::ControlModifier);
            QTRY_VERIFY(m_window->form()->action_Paste->isEnabled());
        } else {
            key(Qt::Key_F);
        }
        if (work == Delete || work == Save || work == UndoSelection)
            key(Qt::Key_A, Qt::ControlModifier);
        if (work == UndoSelection) {
            MainWindowFixture::clickAt(m_view, s_firstBox);
            QCOMPARE(doc()->getSelectedFixtureCount(), 1);
        }
        if (work == Save)
            doc()->setFilename(file);
        const int count = stack()->count();
        g_inPlaceWaitPollMs = 0;
        WaitPolls polls;
        QStringList seen;
        polls.onPoll = [&](int) {
            const QString shown = shownWaitingText();
            if (!shown.isEmpty() && m_queued == 0)
                queueClickOnCleanRow();
            seen << shown;
        };
        switch (work) {
        case NamingScript: m_window->runScript(QString::fromLatin1(s_nameEveryFixture)); break;
        case SelectAll: key(Qt::Key_A, Qt::ControlModifier); break;
        case UndoSelection: key(Qt::Key_Z, Qt::ControlModifier); break;
        case Delete: key(Qt::Key_Delete); break;
        case Paste: key(Qt::Key_V, Qt::ControlModifier); break;
        default: key(Qt::Key_S, Qt::ControlModifier); break;
        }
        QVERIFY2(seen.contains(text), qPrintable(seen.join('|')));
        QVERIFY(m_queued > 0);
        QTRY_COMPARE(m_clicks, m_queued);
        checkSceneIsDrawn();
        QCOMPARE(stack()->count(), count + steps);
        QCOMPARE(stack()->index(), count + steps - undone);
        QCOMPARE(history()->currentIndex().row(), count + steps - undone);
        QCOMPARE(stack()->undoText(), step);
        QCOMPARE(doc()->getFixtureCount(), fixtures);
        QCOMPARE(doc()->getSelectedFixtureCount(), selected);
        if (work == Save) {
            EditorDocument saved(file, nullptr);
            QVERIFY(saved.isValid());
            QCOMPARE(saved.getFixtureCount(), fixtures);
            QVERIFY(doc()->isClean());
        }
        if (work == NamingScript) {
            for (MetaFixture* fixture : doc()->getMetaFixtures())
                QCOMPARE(doc()->getNameOfFixture(fixture), QStringLiteral("named"));
        }
        QVERIFY(shownWaitingText().isEmpty());
    }

    // Cancel on the box of a script run on the window's thread stops it at
    // its next line: the line after the loop never runs.
    void cancelStopsAScriptRunInPlace()
    {
        g_inPlaceWaitPollMs = 0;
        WaitPolls polls;
        bool clicked = false;
        polls.onPoll = [&](int) {
            WaitingDialog* dialog = shownWaitingDialog();
            if (!dialog || clicked)
                return;
            clicked = true;
            QVERIFY(dialog->cancelButton()->isVisible());
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        };
        LogCapture log;
        m_window->runScript(QStringLiteral("void main() { fixture first = getAllFixtures()[0];"
                                           " for (uint i = 0; i < 100000; i++) first.setName('turn');"
                                           " first.setName('done'); }"));
        QVERIFY(clicked);
        QTRY_VERIFY(shownWaitingText().isEmpty());
        QVERIFY2(log.text().contains(QStringLiteral("The script was cancelled.")), qPrintable(log.text()));
        for (MetaFixture* fixture : doc()->getMetaFixtures())
            QVERIFY(doc()->getNameOfFixture(fixture) != QStringLiteral("done"));
    }
};

QTEST_MAIN(TstLongWorkWaits)
#include "tst_long_work_waits.moc"
