// The keyboard focus taken by another program's window and given back,
// again and again (kelp's window resized each time), while an undo, a redo
// and a script run change a scene of hundreds of fixtures: kelp goes on, and
// the scene, the undo panel, the step and the Undo action agree afterwards.
// Each job waits at a hold line halfway through its changes until kelp has
// seen the focus go and come back several times, moved one step a poll of
// the wait, so that every move lands in the middle of the change. The same
// with everything else a person may do meanwhile (the focus given back to
// kelp's window itself, clicks on the scene, the undo panel and the Edit
// menu, Escape, the window resized, keys): none of it does anything, and
// when the undo ends the window has the keyboard as before and Ctrl+S saves.
// And a Properties cell clicked while the other program has the keyboard
// keeps its editor when kelp gets the keyboard back.
#include "mainwindow/windowTestSupport.h"

#include "inspector/InspectorTableView.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/anotherProgram.h"
#include "mainwindow/displayKeyboard.h"
#include "mainwindow/heldReplays.h"
#include "startup/KelpApplication.h"
#include "support/JobGate.h"
#include "support/MainWindowFixture.h"
#include "support/WaitPolls.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <QUndoStack>

#include <memory>

using namespace windowtest;

namespace {

JobGate s_halfway;

void holdHalfway()
{
    s_halfway.hold();
}

// Deletes every fixture, holding halfway.
const char* const s_deleteEveryFixture = "void main() {\n"
                                         "    fixture[]@ all = getAllFixtures();\n"
                                         "    for (uint i = 0; i < all.length(); i++) {\n"
                                         "        if (i == all.length() / 2)\n"
                                         "            holdHalfway();\n"
                                         "        all[i].delete();\n"
                                         "    }\n"
                                         "}\n";

// The window of the program the display gives keys to; null when another
// program has them.
QWindow* windowWithDisplayFocus()
{
    const quint64 focus = displayKeyboardWindow();
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && quint64(window->winId()) == focus)
            return window;
    }
    return nullptr;
}

// A key as the display hands it over: to the window that has its focus.
void keyToDisplayFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWindow* window = windowWithDisplayFocus())
        QTest::keyClick(window, Qt::Key(key), modifiers);
}

// A click as the display hands it over: to the top-level window under it,
// at the widget's point.
void clickThroughWindow(QWidget* widget, QPoint point)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, point));
}

} // namespace

class TstFocusDuringWaits : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    QProcess m_other; // another program with a window
    EditorView* m_view = nullptr;

    EditorDocument* doc() { return m_view->getDocument(); }
    QUndoStack* stack() { return doc()->getUndoStack(); }
    EditorUndoView* history() { return m_window->form()->undoStackView; }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->pressKey(key, modifiers, m_view->getCanvas());
    }
    QString sceneText() { return QString::fromStdString(doc()->writeMetaworld(QString()).toStyledString()); }

    // Runs start (a key) and, while its job holds halfway, gives the focus
    // to the other program's window and back to kelp's, one move a poll of
    // the wait, until kelp has seen it go and come back `trips` times; then
    // lets the job go on. The round trips kelp saw come back.
    int focusShuttledDuring(const std::function<void()>& start, int trips)
    {
        s_halfway.reset();
        WaitPolls polls;
        int left = 0; // times kelp saw the focus go
        int back = 0; // and come back
        int resized = -1;
        polls.onPoll = [&](int) {
            if (!s_halfway.isHeld())
                return;
            // No window of kelp's has the focus while the other has it.
            const bool kelpFocused = QGuiApplication::focusWindow() != nullptr;
            if (left == back && !kelpFocused) {
                left++;
            } else if (left > back && kelpFocused) {
                back++;
                if (back == trips) {
                    s_halfway.release();
                    return;
                }
            }
            // Asked again at each poll until kelp sees the move: a box
            // coming up may take the focus back meanwhile.
            if (left == back) {
                // Kelp's window resized as the focus goes, as a window
                // manager may do; the other window raised over it.
                if (resized != back) {
                    resized = back;
                    m_window->resize(m_window->size() + (back % 2 ? QSize(-40, -30) : QSize(40, 30)));
                }
                m_other.write("take\n");
            } else {
                // As a click on kelp does: on the waiting box once it shows
                // (the window under it refuses the focus).
                QWidget* box = QApplication::activeModalWidget();
                const WId home = (box ? box : m_window.get())->winId();
                m_other.write(QByteArray("give ") + QByteArray::number(quint64(home)) + '\n');
            }
        };
        start();
        // Only a guard: a job that never held goes on.
        s_halfway.release();
        return back;
    }

    // A move of the person at kelp's window: made at a poll of the wait
    // (again at each poll while `again`) until seen() holds.
    struct Move
    {
        std::function<void()> make;
        std::function<bool()> seen;
        bool again;
    };
    // Input handed over when the wait next runs events, as the display's is.
    Move queued(const std::function<void()>& input)
    {
        auto done = std::make_shared<bool>(false);
        return Move{[this, input, done] {
                        QTimer::singleShot(0, m_window.get(), [input, done] {
                            input();
                            *done = true;
                        });
                    },
                    [done] { return *done; }, false};
    }
    // The focus to the other program's window and back to kelp's window
    // (under the waiting box), a click on the scene, on the undo panel's
    // first row and on the Edit menu, Escape, kelp's window resized and
    // back, and Ctrl+Z, Delete, Ctrl+A, F5 and G.
    std::vector<Move> everyInterruption()
    {
        std::vector<Move> moves;
        moves.push_back(Move{[this] { m_other.write("take\n"); },
                             [] { return !QGuiApplication::focusWindow(); }, true});
        moves.push_back(Move{[this] {
                                 m_other.write(QByteArray("give ") + QByteArray::number(quint64(m_window->winId()))
                                               + '\n');
                             },
                             [this] { return windowWithDisplayFocus() == m_window->windowHandle(); }, true});
        moves.push_back(queued([this] { MainWindowFixture::clickAt(m_view, b2Vec2(-5, -1)); }));
        moves.push_back(queued([this] {
            clickThroughWindow(history()->viewport(), history()->visualRect(history()->model()->index(0, 0)).center());
        }));
        moves.push_back(queued([this] {
            QMenuBar* bar = m_window->menuBar();
            clickThroughWindow(bar, bar->actionGeometry(m_window->form()->menu_Edit->menuAction()).center());
        }));
        moves.push_back(queued([] { keyToDisplayFocus(Qt::Key_Escape); }));
        moves.push_back(queued([this] { m_window->resize(m_window->size() + QSize(60, 40)); }));
        moves.push_back(queued([this] { m_window->resize(m_window->size() - QSize(60, 40)); }));
        moves.push_back(queued([] {
            keyToDisplayFocus(Qt::Key_Z, Qt::ControlModifier);
            keyToDisplayFocus(Qt::Key_Delete);
            keyToDisplayFocus(Qt::Key_A, Qt::ControlModifier);
            keyToDisplayFocus(Qt::Key_F5);
            keyToDisplayFocus(Qt::Key_G);
        }));
        return moves;
    }
    // Runs start (a key) and, while its job holds halfway with the waiting
    // box up, makes the moves one after the other, each once the one before
    // was seen; then lets the job go on. The moves seen come back.
    int movesMadeDuring(const std::function<void()>& start, const std::vector<Move>& moves)
    {
        s_halfway.reset();
        WaitPolls polls;
        size_t next = 0;
        bool made = false;
        polls.onPoll = [&](int) {
            if (!s_halfway.isHeld() || !shownWaitingDialog() || next == moves.size())
                return;
            if (made && moves[next].seen()) {
                made = false;
                if (++next == moves.size()) {
                    s_halfway.release();
                    return;
                }
            }
            if (!made || moves[next].again) {
                made = true;
                moves[next].make();
            }
        };
        start();
        // Only a guard: a job that never held goes on.
        s_halfway.release();
        return int(next);
    }

    // The step, the panel's row and the Undo action as one; the refresh the
    // focus moves asked for has run.
    void checkPanelAgrees(int index)
    {
        QCOMPARE(stack()->index(), index);
        QCOMPARE(history()->currentIndex().row(), index);
        QVERIFY(history()->isEnabled());
        QTRY_COMPARE(m_window->form()->actionUndo->isEnabled(), stack()->canUndo());
        QCOMPARE(m_window->form()->actionUndo->text(), QStringLiteral("&Undo ") + stack()->undoText());
    }

    // B, Ctrl+A, F, Ctrl+A, Ctrl+C, Ctrl+V: every fixture onto every body;
    // the scene before the paste is kept in before.
    void pasteEveryFixtureOntoEveryBody(QString& before)
    {
        key(Qt::Key_B);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_F);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(m_window->form()->action_Paste->isEnabled());
        before = sceneText();
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(doc()->getFixtureCount(), 30 + 30 * 30);
    }

private slots:
    // Thirty boxes, shown with the undo panel; another program's window beside
    // kelp's; the hold line on the engine.
    void init()
    {
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
        m_view = showBoxesHolding(*m_window, 4, "holdHalfway", holdHalfway);
        QVERIFY(m_view);
        QTRY_VERIFY(history()->isVisible());

        QVERIFY(startAnotherProgram(m_other));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup()
    {
        m_other.closeWriteChannel();
        QVERIFY(m_other.waitForFinished(60000));
        m_window.reset();
        QVERIFY(!s_halfway.timedOut());
    }

    // Every fixture pasted onto every body (900 fixtures), the paste undone
    // and redone while the focus goes out and back: whole steps each time.
    void focusMovesDuringUndoAndRedoOfAPaste()
    {
        QString before;
        pasteEveryFixtureOntoEveryBody(before);
        const int paste = stack()->index() - 1;
        const QString after = sceneText();
        checkPanelAgrees(paste + 1);

        ReplaysHeldHalfway held(QStringLiteral("holdHalfway();"));
        QCOMPARE(focusShuttledDuring([&] { key(Qt::Key_Z, Qt::ControlModifier); }, 3), 3);
        QCOMPARE(doc()->getFixtureCount(), 30);
        QCOMPARE(sceneText(), before);
        checkPanelAgrees(paste);

        QCOMPARE(focusShuttledDuring([&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, 3), 3);
        QCOMPARE(doc()->getFixtureCount(), 30 + 30 * 30);
        QCOMPARE(sceneText(), after);
        checkPanelAgrees(paste + 1);

        // Kelp still takes keys: the paste undone once more, whole.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sceneText(), before);
        checkPanelAgrees(paste);
    }

    // A script deleting every fixture, its run held halfway while the focus
    // goes out and back: one step, which Ctrl+Z takes back whole.
    void focusMovesDuringAScriptRun()
    {
        QString pasted;
        pasteEveryFixtureOntoEveryBody(pasted);
        m_window->form()->redezozuviTextEdit->setPlainText(QString::fromLatin1(s_deleteEveryFixture));
        // The panel's text goes with the scene as the run takes it.
        m_view->storeScriptText();
        const int index = stack()->index();

        const QString before = sceneText();
        QCOMPARE(focusShuttledDuring([&] { key(Qt::Key_F5); }, 3), 3);
        QCOMPARE(doc()->getFixtureCount(), 0);
        QCOMPARE(stack()->undoText(), QStringLiteral("script execution"));
        checkPanelAgrees(index + 1);

        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sceneText(), before);
        checkPanelAgrees(index);
    }

    // Ctrl+Z of the paste and, while it runs, every interruption one after
    // the other: none of them does anything. When the undo ends the window
    // is as before it: active, the keyboard with the scene, the panels
    // enabled, and Ctrl+S (handed to the window the display gives keys to)
    // saves the scene as the undo left it.
    void everyInterruptionDuringAnUndoLeavesTheWindowWorking()
    {
        QString before;
        pasteEveryFixtureOntoEveryBody(before);
        const int paste = stack()->index() - 1;
        const QString file = m_window->path(QStringLiteral("interrupted.kelp"));
        doc()->setFilename(file);
        QWidget* keyboard = QApplication::focusWidget();
        QCOMPARE(keyboard, m_view->getCanvas());

        ReplaysHeldHalfway held(QStringLiteral("holdHalfway();"));
        const std::vector<Move> moves = everyInterruption();
        QCOMPARE(movesMadeDuring([&] { key(Qt::Key_Z, Qt::ControlModifier); }, moves), int(moves.size()));
        QTRY_VERIFY(!shownWaitingDialog());
        QCOMPARE(sceneText(), before);
        checkPanelAgrees(paste);
        QVERIFY(stack()->canRedo());

        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        QCOMPARE(QApplication::focusWidget(), keyboard);
        Ui::MainWindow* form = m_window->form();
        QVERIFY(form->itemlistTreeView->isEnabled());
        QVERIFY(m_window->inspectorView()->isEnabled());
        QVERIFY(form->action_Save->isEnabled());
        QCOMPARE(windowWithDisplayFocus(), m_window->windowHandle());
        keyToDisplayFocus(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo::exists(file));
        EditorDocument saved(file, nullptr);
        QVERIFY(saved.isValid());
        QCOMPARE(saved.getFixtureCount(), 30);
        QCOMPARE(stack()->index(), paste);
    }

    // With the other program's window active, a click on the Name cell of
    // the Properties panel opens its editor before the display gives kelp
    // the keyboard for it: the editor stays open and takes the keyboard, and
    // the name typed names the body.
    void aCellClickedFromAnotherProgramKeepsItsEditor()
    {
        MainWindowFixture::clickAt(m_view, b2Vec2(-5, -4));
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("1 body selected"));
        MetaBody* body = doc()->getFirstSelectedBody();
        QVERIFY(body);
        const QString before = doc()->getNameOfItem(body);
        InspectorTableView* panel = m_window->inspectorView();
        const QModelIndex name = rowNamed(panel->model(), QStringLiteral("Name"));
        QVERIFY(name.isValid());

        m_other.write("take\n");
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
        clickThroughWindow(panel->viewport(), panel->visualRect(name).center());
        m_other.write(QByteArray("give ") + QByteArray::number(quint64(m_window->winId())) + '\n');
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());

        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(edit, QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        QCOMPARE(edit->text(), before);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("crate"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(doc()->getNameOfItem(body), QStringLiteral("crate"));
    }
};

int main(int argc, char** argv)
{
    if (isAnotherProgram(argc, argv))
        return anotherProgram(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    KelpApplication app(argc, argv);
    TstFocusDuringWaits test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_focus_during_waits.moc"
