// Cancel pressed in the waiting box of an undo, and of a redo, of a paste of
// fixtures onto every body, while the replay is half done: the step stays
// where it was and the scene as it was, the undo panel, the redo steps and
// the title's unsaved mark agree with it, and the log says what happened.
// The replay waits at a hold line put halfway into its text until the test
// has clicked Cancel.
#include "mainwindow/windowTestSupport.h"

#include "mainwindow/EditorUndoView.h"
#include "mainwindow/heldReplays.h"
#include "scripting/WaitingDialog.h"
#include "support/JobGate.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"
#include "support/WaitPolls.h"

#include <QMdiSubWindow>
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

} // namespace

class TstCancelledUndo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    EditorView* m_view = nullptr;
    int m_paste = 0; // the index of the paste step

    EditorDocument* doc() { return m_view->getDocument(); }
    QUndoStack* stack() { return doc()->getUndoStack(); }
    EditorUndoView* history() { return m_window->form()->undoStackView; }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->pressKey(key, modifiers, m_view->getCanvas());
    }
    bool titleMarksUnsaved() { return m_view->parentWidget()->windowTitle().endsWith(QLatin1Char('*')); }
    // The scene file's text and the IDs of the selected bodies and fixtures.
    QString sceneText()
    {
        QStringList selected;
        for (auto kind : {MetaItem::MIT_BODY, MetaItem::MIT_FIXTURE}) {
            for (MetaItem* item : doc()->getSelectedItems(kind))
                selected << QStringLiteral("%1:%2").arg(int(kind)).arg(doc()->getIDOfItem(item));
        }
        selected.sort();
        return QString::fromStdString(doc()->writeMetaworld(QString()).toStyledString()) + selected.join(' ');
    }

    // The key, with Cancel clicked in the waiting box while the replay
    // waits halfway; the box's label comes back.
    QString cancelledHalfway(int pressed, Qt::KeyboardModifiers modifiers)
    {
        s_halfway.reset();
        ReplaysHeldHalfway held(QStringLiteral("holdReplay();"));
        WaitPolls polls;
        bool clicked = false;
        QString label;
        polls.onPoll = [&](int) {
            WaitingDialog* dialog = shownWaitingDialog();
            if (clicked || !dialog || !s_halfway.isHeld())
                return;
            clicked = true;
            QTimer::singleShot(0, dialog, [&, dialog] {
                label = dialog->labelText();
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
                s_halfway.release();
            });
        };
        key(pressed, modifiers);
        // Only a guard: the click comes at a poll while the replay holds.
        if (!clicked)
            s_halfway.release();
        return label;
    }

    // The scene, the step, the panel, the redo steps and the title as the
    // test expects them.
    void checkAt(const QString& scene, int fixtures, int index, bool unsaved)
    {
        QCOMPARE(doc()->getFixtureCount(), fixtures);
        QCOMPARE(sceneText(), scene);
        QCOMPARE(stack()->count(), m_paste + 1);
        QCOMPARE(stack()->index(), index);
        QCOMPARE(stack()->canRedo(), index == m_paste);
        QCOMPARE(history()->currentIndex().row(), index);
        QCOMPARE(doc()->hasUnsavedChanges(), unsaved);
        QTRY_COMPARE(titleMarksUnsaved(), unsaved);
    }

private slots:
    // Twelve boxes, shown with the undo panel; the hold line on the scene's engine.
    void init()
    {
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
        m_view = showBoxesHolding(*m_window, 1, "holdReplay", holdReplay);
        QVERIFY(m_view);
        QTRY_VERIFY(history()->isVisible());
    }
    void cleanup()
    {
        QVERIFY(!s_halfway.timedOut());
        m_window.reset();
    }

    void cancelledUndoAndRedoOfAPasteLeaveTheStepAndTheScene()
    {
        QVERIFY(!titleMarksUnsaved());
        // Every fixture copied, pasted onto every body.
        key(Qt::Key_B);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_F);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(m_window->form()->action_Paste->isEnabled());
        m_paste = stack()->index();
        const QString before = sceneText();
        key(Qt::Key_V, Qt::ControlModifier);
        const QString step = QStringLiteral("paste 12 fixtures onto 12 bodies");
        QCOMPARE(stack()->undoText(), step);
        const int pasted = 12 + 12 * 12;
        const QString after = sceneText();
        checkAt(after, pasted, m_paste + 1, true);

        LogCapture log;
        QCOMPARE(cancelledHalfway(Qt::Key_Z, Qt::ControlModifier), QStringLiteral("Undoing %1...").arg(step));
        checkAt(after, pasted, m_paste + 1, true);
        QVERIFY2(log.has("The script was cancelled."), qPrintable(log.text()));
        QVERIFY2(log.has("The undo or redo stopped part way; what it had changed was put back."),
                 qPrintable(log.text()));
        const QString notUndone =
            QStringLiteral("Could not undo '%1': its script did not run to its end. The step was not undone.").arg(step);
        QVERIFY2(log.text().contains(notUndone), qPrintable(log.text()));

        // Undone to its end, the saved scene again; then the redo cancelled.
        key(Qt::Key_Z, Qt::ControlModifier);
        checkAt(before, 12, m_paste, false);
        QCOMPARE(cancelledHalfway(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier),
                 QStringLiteral("Redoing %1...").arg(step));
        checkAt(before, 12, m_paste, false);
        QVERIFY2(log.text().contains(QStringLiteral("Could not redo '%1'").arg(step)), qPrintable(log.text()));

        // The step still redoes and undoes whole.
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        checkAt(after, pasted, m_paste + 1, true);
        key(Qt::Key_Z, Qt::ControlModifier);
        checkAt(before, 12, m_paste, false);
    }
};

QTEST_MAIN(TstCancelledUndo)
#include "tst_cancelled_undo.moc"
