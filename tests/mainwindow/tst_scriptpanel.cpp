// The scene script panel: it shows the script of the active view's document,
// typing into it marks that document unsaved, and Run compiles and runs it.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "app/ScopedValue.h"

#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

// Drives a real main window with simulated keys and clicks and checks the script panel against the
// documents behind it. Each test gets a fresh window from init, adds scenes through newScene,
// which puts the script into the document before a view shows it, and then compares the panel's
// text, the document's state or the colours in the text layout. The window is shared through
// m_window, so the helpers work only between init and cleanup.
class TstScriptPanel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

    EditorWorkspace* workspace() { return m_window->workspace(); }
    Ui::MainWindow* ui() { return m_window->form(); }
    // Returns whatever view is active after the add, so it relies on a newly added view becoming
    // the active one.
    EditorView* newScene(const QString& script)
    {
        auto* doc = new EditorDocument;
        doc->setScriptText(script);
        workspace()->addEditorView(doc, nullptr);
        return workspace()->getActiveEditorView();
    }

private slots:
    void init()
    {
        // This is a global that outlives the window, so it is set again before each test; the run
        // test counts entries on the undo stack.
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 760)));
        QVERIFY(m_window->ready());
    }

    void cleanup() { m_window.reset(); }

    void thePanelFollowsTheActiveViewsDocument()
    {
        EditorView* first = newScene(QStringLiteral("// first"));
        QPlainTextEdit* panel = ui()->redezozuviTextEdit;
        QCOMPARE(panel->toPlainText(), QStringLiteral("// first"));
        QVERIFY2(!first->getDocument()->hasUnsavedChanges(), "showing a script changes nothing");

        EditorView* second = newScene(QStringLiteral("// second"));
        QCOMPARE(panel->toPlainText(), QStringLiteral("// second"));
        QVERIFY(!second->getDocument()->hasUnsavedChanges());

        panel->setFocus();
        panel->moveCursor(QTextCursor::End);
        // The cursor was moved to the end first, so the keys append: "// second" becomes "//
        // second edited".
        QTest::keyClicks(panel, QStringLiteral(" edited"));
        QCOMPARE(second->getDocument()->getScriptText(), QStringLiteral("// second edited"));
        QVERIFY(second->getDocument()->hasUnsavedChanges());
        QCOMPARE(first->getDocument()->getScriptText(), QStringLiteral("// first"));

        // The view's parent widget has to be the QMdiSubWindow itself. With any other parent the
        // cast gives null, which deactivates the current window instead of switching to the first
        // scene.
        static_cast<QMdiArea*>(workspace())->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
        QTRY_COMPARE(panel->toPlainText(), QStringLiteral("// first"));
        QVERIFY(!first->getDocument()->hasUnsavedChanges());
        QCOMPARE(second->getDocument()->getScriptText(), QStringLiteral("// second edited"));
    }

    void runCompilesAndRunsThePanelsText()
    {
        EditorView* view = newScene(QString());
        EditorDocument* doc = view->getDocument();
        QPlainTextEdit* panel = ui()->redezozuviTextEdit;
        panel->setFocus();
        QTest::keyClicks(panel, QStringLiteral("void main() { addBody(-1, '{\"type\":\"dynamic\"}'); }"));
        QTest::mouseClick(ui()->runScriptButton, Qt::LeftButton);
        QCOMPARE(doc->getBodyCount(), 1);
        // The whole run must land as one undo step, so a single undo takes the body count from 1
        // back to 0.
        QCOMPARE(doc->getUndoStack()->count(), 1);
        doc->getUndoStack()->undo();
        QCOMPARE(doc->getBodyCount(), 0);

        // A text that does not compile runs nothing.
        panel->selectAll();
        // With everything selected, the first key replaces the earlier valid script, leaving only
        // the broken text to compile.
        QTest::keyClicks(panel, QStringLiteral("void main() { addBody( }"));
        QTest::mouseClick(ui()->runScriptButton, Qt::LeftButton);
        QCOMPARE(doc->getBodyCount(), 0);
        QVERIFY(!doc->didScriptCompileSucceed());
    }

    void theHighlightingSwitchTakesEffectAtOnce()
    {
        newScene(QStringLiteral("int x; // note"));
        QPlainTextEdit* panel = ui()->redezozuviTextEdit;
        // Reads the ranges from the first block's layout, where a QSyntaxHighlighter puts its
        // colours without touching the document's own character formats. Each entry reads
        // "start+length colour", and later lines of text are not looked at.
        const auto colours = [panel] {
            QStringList found;
            for (const QTextLayout::FormatRange& range : panel->document()->firstBlock().layout()->formats())
                found << QStringLiteral("%1+%2 %3")
                             .arg(range.start)
                             .arg(range.length)
                             .arg(range.format.foreground().color().name());
            return found;
        };
        // In "int x; // note" the keyword covers characters 0 to 2, and the comment starts at 7
        // and runs for 7 characters.
        const QStringList coloured{QStringLiteral("0+3 #c6c68d"), QStringLiteral("7+7 #008000")};
        QTRY_COMPARE(colours(), coloured);

        ScopedValue<bool> off(g_useSyntaxHighlighting, false);
        m_window->scriptSyntaxHighlightingChanged();
        // Compared without waiting, so the colours must be gone by the time the call returns.
        QCOMPARE(colours(), QStringList());
        // Typing while off colours nothing.
        panel->setFocus();
        panel->moveCursor(QTextCursor::End);
        QTest::keyClicks(panel, QStringLiteral(" int"));
        QCOMPARE(colours(), QStringList());

        g_useSyntaxHighlighting = true;
        m_window->scriptSyntaxHighlightingChanged();
        // The " int" typed meanwhile belongs to the comment, which grows from 7 to 11 characters
        // and gains no keyword range. The extra parentheses keep the macro from splitting the list
        // at its comma.
        QTRY_COMPARE(colours(), (QStringList{QStringLiteral("0+3 #c6c68d"), QStringLiteral("7+11 #008000")}));
    }
};

QTEST_MAIN(TstScriptPanel)
#include "tst_scriptpanel.moc"
