// The script panel as a new user meets it: live compiling with red error
// lines, the library row with its scripts, tag filter, new and save, files
// another program changed (read again, or replaced only when asked), the
// results pane, and the question when quitting with unsaved scripts.
#include "mainwindow/windowTestSupport.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/MainWindow.h"
#include "scripttools/RedezozuviTextEdit.h"
#include "scripttools/ScriptFileWatch.h"
#include "scripttools/ScriptLibrary.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"
#include "ui_MainWindow.h"
#include "views/EditorView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <map>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

// Counts the repaints asked for each document.
class CountingWindow : public MainWindow
{
public:
    // Counts first and then forwards to the base class, so the window under test still repaints as
    // usual. The count is of requests per document, not of views painted: one call covers whatever
    // views the document has.
    void redrawAllViews(EditorDocument* doc) override
    {
        // The map's operator[] starts a missing document at 0, so nothing has to be registered
        // beforehand, and a test may read the count of a document that was not redrawn.
        ++redraws[doc];
        MainWindow::redrawAllViews(doc);
    }
    // The pointers serve only as keys and are not followed. A test clears the map right before the
    // action it measures, since setting up scenes and typing may ask for repaints too.
    std::map<EditorDocument*, int> redraws;
};

// Tests of the script panel and its library, driven by keys and clicks on a real window. Each test
// starts in init() with a new window, a new library and a temporary folder of two scripts. Many
// tests rely on the resulting rows: 0 is the scratch-pad, 1 is alpha.ks and 2 is "Beta script";
// another script in init() would shift them.
class TstScriptLibrary : public QObject
{
    Q_OBJECT

private:
    // Destroyed in cleanup() before the library is deleted, but after the library has let go of it
    // as its panel.
    std::unique_ptr<CountingWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The user-level settings as they were before the test. init() points the globals at the
    // temporary folder and cleanup() puts these values back, so the settings do not leak from one
    // test into the next.
    QString m_oldFolder;
    QStringList m_oldTags;

    Ui::MainWindow* ui() { return m_window->form(); }
    RedezozuviTextEdit* editor() { return m_window->scriptEditor(); }
    QComboBox* combo() { return ui()->libraryScriptNameComboBox; }
    // Needs an open scene, because the active document is used without a check. Tests without a
    // scene must not call it.
    QString scratchPad() { return QStringLiteral("Scratch-pad - %1").arg(m_window->getActiveDocument()->getFilename()); }
    // Opens a scene whose own script is already set when its view is added. The view returned is
    // whichever one the workspace holds active afterwards, so this counts on a newly added view
    // becoming the active one.
    EditorView* newScene(const QString& script)
    {
        auto* doc = new EditorDocument;
        doc->setScriptText(script);
        m_window->workspace()->addEditorView(doc, nullptr);
        return m_window->workspace()->getActiveEditorView();
    }
    // A scene file of one box holding the script.
    static void writeScene(const QString& path, const QString& script)
    {
        // No view takes this document over, so the pointer frees it here, also when the check
        // below returns early.
        std::unique_ptr<EditorDocument> doc(new EditorDocument);
        windowtest::addBox(doc.get(), b2Vec2(0, 0));
        doc->setScriptText(script);
        QVERIFY(saveSceneInEditorFormat(doc.get(), path));
    }
    // Overwrites the file in place, as opening with WriteOnly truncates it. The QFile closes at
    // the end of the function, so the bytes are written out when the caller goes on. A failed
    // check leaves only this helper, but the test is still marked as failed.
    void write(const QString& name, const QByteArray& text)
    {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A file that cannot be opened gives an empty string, which then fails the caller's comparison
    // with the expected text.
    QString read(const QString& name)
    {
        QFile file(m_dir->filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Key by key; a line feed is the Return key.
    void keys(const QString& text)
    {
        // Return goes before each piece but the first: "a\nb" becomes a, Return, b. A text ending
        // in a line feed has an empty last piece, so it ends with the Return key.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor(), Qt::Key_Return);
            QTest::keyClicks(editor(), lines[i]);
        }
    }
    // Appends at the very end of the text, wherever the cursor was. The library files end in a
    // line feed, so the typed text becomes a new last line there.
    void type(const QString& text)
    {
        editor()->setFocus();
        editor()->moveCursor(QTextCursor::End);
        keys(text);
    }
    // The first key replaces the selection. An empty text would send no key at all and leave the
    // old text standing, merely selected.
    void replaceWith(const QString& text)
    {
        editor()->setFocus();
        editor()->selectAll();
        keys(text);
    }
    // Picks a row of the combobox from the keyboard.
    // A dialog closed a moment ago may have left no window active, and a
    // widget of an inactive window takes no focus.
    void focusCombo()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        combo()->setFocus();
        QTRY_VERIFY(combo()->hasFocus());
    }
    // Steps one row per key press, so the rows in between are picked on the way: from 0 to 2 goes
    // through 1. If the row is already current no key is sent and nothing is picked again. The row
    // must exist, because the loops end only when the combobox reaches it.
    void pickRow(int row)
    {
        focusCombo();
        while (combo()->currentIndex() < row)
            QTest::keyClick(combo(), Qt::Key_Down);
        while (combo()->currentIndex() > row)
            QTest::keyClick(combo(), Qt::Key_Up);
    }
    // The next file dialog gets the path typed into its name field, and Return.
    void answerFileDialog(const QString& path)
    {
        // Has to be set up before the click that opens the dialog. The name field is looked up by
        // the object name it has in Qt's own file dialog; a native dialog of the platform has no
        // such child widget.
        windowtest::whenShown<QFileDialog>(this, [path](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
    QStringList rows()
    {
        QStringList texts;
        for (int row = 0; row < combo()->count(); ++row)
            texts << combo()->itemText(row);
        return texts;
    }
    // Gives null when the menu has no action with exactly this text. The menu is searched anew at
    // each call, so no action pointer is kept across a change of the tags.
    QAction* tagAction(const QString& tag)
    {
        for (QAction* action : m_window->scriptTagFilterButton()->menu()->actions()) {
            if (action->text() == tag)
                return action;
        }
        return nullptr;
    }
    // The short wait lets pending layout and paint events run before the picture is taken. The
    // picture is for looking at; no check depends on it.
    void grabPanel(const char* name)
    {
        QTest::qWait(50);
        ui()->redezozuviDockWidget->grab().save(QStringLiteral("/tmp/s45-%1.png").arg(QLatin1String(name)));
    }

private slots:
    void init()
    {
        // Folder, settings and files come first, since the window and the library made further
        // down are meant to start from them.
        m_dir.reset(new QTemporaryDir);
        m_oldFolder = g_scriptLibraryFolder;
        m_oldTags = g_scriptTags;
        g_scriptLibraryFolder = m_dir->path();
        g_scriptTags.clear();
        g_scriptTagFilterOn = false;
        // The library row starts hidden, so a test's first click on the library button shows it
        // and a second one would hide it again.
        g_scriptHooksPanelVisible = false;
        g_scriptFeedbackVisible = true;
        // The results pane test expects exactly this height, both at the start and after the pane
        // was dragged shut.
        g_scriptSplitterFeedbackHeight = 120;
        // This script has no Name line, so its row shows the file name, while the next one shows
        // the name from its first line. Their tags do not overlap, which lets the filter test hide
        // one and keep the other.
        write(QStringLiteral("alpha.ks"), "// Tags: alpha\nvoid main() {}\n");
        write(QStringLiteral("beta.ks"), "// Name: Beta script\n// Tags: beta, shared\nvoid main() {}\n");

        g_enableCommandRecording = true;
        m_window.reset(new CountingWindow);
        g_mainWindow = m_window.get();
        // Compiling follows a pause in typing, so the tests wait for its outcome with the QTRY
        // macros instead of checking at once.
        editor()->setCompileInterval(300);
        // The counter is static and outlives the library. Without the reset the name of a new
        // script would depend on the tests run before, and the checks for "untitled1" would fail.
        ScriptLibrary::s_untitledNameCounter = 1;
        // The order matters: the library learns its panel, then reads the folder, and only then
        // the combobox is filled and the buttons are set from the entries.
        g_scriptLibrary = new ScriptLibrary;
        g_scriptLibrary->setPanel(m_window.get());
        g_scriptLibrary->refreshEntries();
        m_window->refreshScriptLibraryCombobox();
        m_window->updateScriptLibraryButtons();
        // setChecked() alone does not emit triggered(), so the slot that acts on the menu entry is
        // called by hand right after it.
        ui()->action_Show_script->setChecked(true);
        m_window->on_action_Show_script_triggered(true);
        m_window->resize(1200, 900);
        m_window->resizeDocks({ui()->redezozuviDockWidget}, {700}, Qt::Vertical);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Key presses and keyboard focus need an active window, not merely a visible one, so each
        // test starts only once the window is active.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup()
    {
        // Nothing may ask at exit here.
        for (int i = 0; i < g_scriptLibrary->getEntryCount(); ++i)
            g_scriptLibrary->getEntry(i)->setDirty(false);
        // Unhooked before the window goes, so the library keeps no pointer to a destroyed panel.
        // The library itself is deleted after the window, which may still use it while closing
        // down.
        g_scriptLibrary->setPanel(nullptr);
        m_window.reset();
        g_mainWindow = nullptr;
        delete g_scriptLibrary;
        g_scriptLibrary = nullptr;
        g_scriptLibraryFolder = m_oldFolder;
        g_scriptTags = m_oldTags;
        g_scriptTagFilterOn = false;
        // The folder is deleted last, when neither the window nor the library is left to use its
        // files.
        m_dir.reset();
    }

    // A compile error in the second line must show in three places: the status icon, the set of
    // error lines and the red gutter. Correcting the text must clear all of it in two stages, the
    // red lines on typing and the icon after the next compile.
    void aPauseInTypingMarksTheWrongLineAndTheFixTicks()
    {
        newScene(QString());
        type(QStringLiteral("void main() {\n  int x = ;\n}"));
        QTRY_COMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/cross-circle.png"));
        QTRY_VERIFY(!editor()->errorLines().empty());
        // Lines count from 1: "int x = ;" is the second line of the typed text.
        QCOMPARE(*editor()->errorLines().begin(), 2);
        const QImage gutter = editor()->lineNumberArea()->grab().toImage();
        const int lineHeight = editor()->lineNumberArea()->fontMetrics().height();
        // One and a half line heights down is the middle of the second line. With a height of 16
        // that is pixel row 24, inside the rows 16 to 31. This holds while the text is not
        // scrolled.
        QCOMPARE(QColor(gutter.pixel(1, lineHeight + lineHeight / 2)), QColor(Qt::red));
        grabPanel("panel-error");

        replaceWith(QStringLiteral("void main() {\n  int x = 1;\n}"));
        // Checked without waiting, because the lines must go with the typing itself and not with
        // the next compile. The check after the tick then shows that the compile brought none
        // back.
        QVERIFY2(editor()->errorLines().empty(), "typing takes the red lines away");
        QTRY_COMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/tick-circle.png"));
        QVERIFY(editor()->errorLines().empty());
    }

    // With no scene open the library compiles with a document of its own,
    // which no one sees: it announces nothing.
    void aLibraryScriptCompilesWithoutAScene()
    {
        // Starts before the library script is opened, so a message from making the hidden document
        // would be caught whenever it is made.
        LogCapture log;
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(1);
        QVERIFY(editor()->isEnabled());
        replaceWith(QStringLiteral("void main() {\n  int x = ;\n}"));
        QTRY_COMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/cross-circle.png"));
        QTRY_VERIFY(editor()->errorLines().count(2));
        replaceWith(QStringLiteral("void main() {\n  int x = 1;\n}"));
        QTRY_COMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/tick-circle.png"));
        QVERIFY(!log.text().contains(QStringLiteral("Created new document")));
        // The star marks unsaved edits. Compiling has neither saved the script nor switched away
        // from it.
        QCOMPARE(combo()->currentText(), QStringLiteral("* alpha.ks"));
    }

    // Widget and setting are compared after both clicks, since the setting is what carries the
    // choice beyond this window.
    void theLibraryButtonShowsTheRowAndRemembersIt()
    {
        QVERIFY(!ui()->scriptLibraryWidget->isVisible());
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QVERIFY(ui()->scriptLibraryWidget->isVisible());
        QVERIFY(g_scriptHooksPanelVisible);
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QVERIFY(!ui()->scriptLibraryWidget->isVisible());
        QVERIFY(!g_scriptHooksPanelVisible);
    }

    // Follows one script through pick, edit and save, and watches the three signs of unsaved edits
    // move together: the star in the row, the save button and the text on disk.
    void editingALibraryScriptAndSavingIt()
    {
        newScene(QStringLiteral("// scene"));
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QCOMPARE(rows(), (QStringList{scratchPad(), QStringLiteral("alpha.ks"),
                                      QStringLiteral("Beta script")}));
        QVERIFY2(ui()->saveLibraryScriptButton->isEnabled(), "the scratch-pad of an editor view");
        pickRow(2);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// Name: Beta script\n// Tags: beta, shared\nvoid main() {}\n"));
        // A picked script without edits has nothing to write, unlike the scratch-pad checked just
        // above, whose save button is on.
        QVERIFY(!ui()->saveLibraryScriptButton->isEnabled());
        type(QStringLiteral("// more"));
        QCOMPARE(combo()->currentText(), QStringLiteral("* Beta script"));
        QVERIFY(ui()->saveLibraryScriptButton->isEnabled());
        grabPanel("panel-library-dirty");
        QTest::mouseClick(ui()->saveLibraryScriptButton, Qt::LeftButton);
        QCOMPARE(read(QStringLiteral("beta.ks")),
                 QStringLiteral("// Name: Beta script\n// Tags: beta, shared\nvoid main() {}\n// more"));
        QCOMPARE(combo()->currentText(), QStringLiteral("Beta script"));
        QVERIFY(!ui()->saveLibraryScriptButton->isEnabled());
        // The scene's own script was never touched.
        QCOMPARE(m_window->getActiveDocument()->getScriptText(), QStringLiteral("// scene"));
    }

    // Typed into, then undone with Ctrl+Z back to the file's exact text: the
    // script has nothing to save, and quitting asks nothing.
    void aScriptUndoneBackToItsFileIsNotUnsaved()
    {
        // Must match the bytes init() writes to beta.ks, because the script counts as saved only
        // when the text is back to exactly this.
        const QString file = QStringLiteral("// Name: Beta script\n// Tags: beta, shared\nvoid main() {}\n");
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(2);
        QCOMPARE(editor()->toPlainText(), file);
        type(QStringLiteral("// more"));
        QCOMPARE(combo()->currentText(), QStringLiteral("* Beta script"));
        QVERIFY(g_scriptLibrary->hasUnsavedScripts());
        // How many presses are needed depends on how the editor groups typed keys into undo steps,
        // so it presses until the text matches. The limit of 20 turns an undo that never gets
        // there into a failed comparison instead of an endless loop.
        for (int presses = 0; presses < 20 && editor()->toPlainText() != file; presses++)
            QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor()->toPlainText(), file);
        QCOMPARE(combo()->currentText(), QStringLiteral("Beta script"));
        QVERIFY(!ui()->saveLibraryScriptButton->isEnabled());
        QVERIFY(!g_scriptLibrary->hasUnsavedScripts());
        // Redone, it is unsaved again.
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(editor()->toPlainText() != file);
        QCOMPARE(combo()->currentText(), QStringLiteral("* Beta script"));
        for (int presses = 0; presses < 20 && editor()->toPlainText() != file; presses++)
            QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);

        // Stands ready although no question is expected: if one came up, it would be answered with
        // Cancel and the check on answered() would fail, instead of the test hanging in a modal
        // dialog.
        windowtest::BoxAnswer cancel(QStringLiteral("Unsaved scripts"), QStringLiteral("Cancel"));
        m_window->close();
        QVERIFY(!cancel.answered());
        QVERIFY(!m_window->isVisible());
    }

    // The scratch-pad's row names the scene shown, and follows its Save as.
    void theScratchPadFollowsASaveAs()
    {
        newScene(QString());
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QVERIFY(combo()->itemText(0).startsWith(QStringLiteral("Scratch-pad - untitled")));
        // The answer is queued before the action is triggered, because the dialog opens while
        // trigger() is still running.
        windowtest::SaveAnswers dialogs;
        dialogs.answers << m_dir->filePath(QStringLiteral("level.kelp"));
        ui()->actionSaveAs->trigger();
        QCOMPARE(m_window->getActiveDocument()->getRealFilename(), m_dir->filePath(QStringLiteral("level.kelp")));
        QCOMPARE(combo()->itemText(0), QStringLiteral("Scratch-pad - level.kelp"));
        QCOMPARE(combo()->currentText(), QStringLiteral("Scratch-pad - level.kelp"));
    }

    // Hiding the script on screen through the filter must bring back the scratch-pad with the
    // scene's text. On the way it checks which rows and which icon go with no tag, one tag and two
    // tags.
    void theTagFilterFallsBackToTheScratchPad()
    {
        newScene(QStringLiteral("// scene"));
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(2);
        QCOMPARE(g_scriptLibrary->getActiveEntry()->name(), QStringLiteral("Beta script"));
        QTest::mouseClick(ui()->newLibraryScriptButton, Qt::LeftButton);
        QCOMPARE(combo()->currentText(), QStringLiteral("untitled1"));
        // The new script took row 1 and moved the files down: scratch-pad 0, untitled1 1, alpha.ks
        // 2, Beta script 3.
        pickRow(3);
        QCOMPARE(combo()->currentText(), QStringLiteral("Beta script"));

        QCOMPARE(m_window->scriptTagFilterIcon(), QStringLiteral(":/icons/tags.png"));
        QToolButton* filter = m_window->scriptTagFilterButton();
        // The click goes to the left edge of the button, away from the menu arrow at its right, so
        // it switches the filter instead of opening the tag menu.
        QTest::mouseClick(filter, Qt::LeftButton, Qt::NoModifier, QPoint(4, filter->height() / 2));
        QVERIFY(g_scriptTagFilterOn);
        QCOMPARE(rows().size(), 4); // no tag chosen: everything
        QVERIFY(tagAction(QStringLiteral("alpha")));
        tagAction(QStringLiteral("alpha"))->trigger();
        QCOMPARE(g_scriptTags, QStringList{QStringLiteral("alpha")});
        QCOMPARE(m_window->scriptTagFilterIcon(), QStringLiteral(":/icons/tags1-label.png"));
        // The scratch-pad and the new unsaved script stay listed beside the one file tagged alpha.
        // Beta script was on screen and drops out, which forces the fallback checked next.
        QCOMPARE(rows(), (QStringList{scratchPad(), QStringLiteral("untitled1"),
                                      QStringLiteral("alpha.ks")}));
        QCOMPARE(combo()->currentIndex(), 0);
        // No active entry stands for the scratch-pad.
        QCOMPARE(g_scriptLibrary->getActiveEntry(), nullptr);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// scene"));

        // A script needs one of the chosen tags, not all: alpha.ks has only the first and Beta
        // script only the second, yet both are listed, which makes 4 rows again.
        tagAction(QStringLiteral("shared"))->trigger();
        QCOMPARE(m_window->scriptTagFilterIcon(), QStringLiteral(":/icons/tags-label.png"));
        QCOMPARE(rows().size(), 4);
        // Off and on again: the chosen tags stay.
        QTest::mouseClick(filter, Qt::LeftButton, Qt::NoModifier, QPoint(4, filter->height() / 2));
        QTest::mouseClick(filter, Qt::LeftButton, Qt::NoModifier, QPoint(4, filter->height() / 2));
        QCOMPARE(g_scriptTags.size(), 2);
        grabPanel("panel-tag-filter");
    }

    // Same document, different view: the button depends on the kind of view that is current. The
    // second check waits, as the change of view may reach the panel through the event loop.
    void saveIsOffWithTheScratchPadOfAPlayerView()
    {
        EditorView* view = newScene(QString());
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QVERIFY(ui()->saveLibraryScriptButton->isEnabled());
        m_window->workspace()->addPlayerView(view->getDocument(), view);
        QTRY_VERIFY(!ui()->saveLibraryScriptButton->isEnabled());
    }

    // A pane dragged to nothing counts as hidden, and the button must bring it back at a usable
    // height instead of the 0 it was left with.
    void theResultsPaneDraggedShutComesBackAt120()
    {
        QSplitter* splitter = m_window->scriptSplitter();
        QTRY_COMPARE(splitter->sizes().value(1), 120);
        // Handle 1 lies between the first and the second widget; a splitter's handle 0 is always
        // hidden.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        // The move event is built by hand so that it carries the held left button, without which
        // the handle would not drag. Going 400 pixels down is far more than the 120 of the pane,
        // so the splitter collapses it.
        QMouseEvent drag(QEvent::MouseMove, grip + QPoint(0, 400), handle->mapToGlobal(grip + QPoint(0, 400)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &drag);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 400));
        QCOMPARE(splitter->sizes().value(1), 0);
        QVERIFY(!g_scriptFeedbackVisible);
        QTest::mouseClick(ui()->scriptFeedbackButton, Qt::LeftButton);
        QCOMPARE(splitter->sizes().value(1), 120);
        QVERIFY(g_scriptFeedbackVisible);
    }

    // The filtered document has two views, so a repaint asked for per view would count 2. The save
    // must ask once for the document as a whole.
    void savingADisplayFilterRedrawsItsSceneOnce()
    {
        EditorView* filtered = newScene(QString());
        EditorDocument* doc = filtered->getDocument();
        doc->setOptionText("propertyDisplayFilterScriptFile", m_dir->filePath(QStringLiteral("beta.ks")));
        doc->loadPropertyDisplayFilterScriptFunctions();
        m_window->workspace()->addEditorView(doc, filtered);
        // A scene without the filter is opened last and is the current one during the save, so the
        // repaint of the filtered scene cannot come from its being active.
        EditorView* other = newScene(QString());
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(2);
        QCOMPARE(combo()->currentText(), QStringLiteral("Beta script"));
        type(QStringLiteral("// changed"));
        QTest::qWait(20); // a later modification time than the load's
        // Cleared after the typing, so that only the save is counted.
        m_window->redraws.clear();
        QTest::mouseClick(ui()->saveLibraryScriptButton, Qt::LeftButton);
        QCOMPARE(m_window->redraws[doc], 1);
        // Up to one repaint is allowed here, as this scene is the current one; 0 passes as well.
        QVERIFY(m_window->redraws[other->getDocument()] <= 1);
    }

    // Another program saves the picked script while it has unsaved edits:
    // the save button asks, naming the file; Replace writes the panel's text,
    // Cancel keeps the other version on disk and the edits unsaved.
    void aScriptRewrittenSinceThePickIsReplacedOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Replace") << QStringLiteral("Replace");
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
    }
    // The other program's text lands after the typing, so the panel holds edits based on an older
    // file. Both answers run the same steps, and every check after the box depends on which one
    // was given.
    void aScriptRewrittenSinceThePickIsReplacedOnlyWhenAsked()
    {
        QFETCH(QString, answer);
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(1);
        QCOMPARE(combo()->currentText(), QStringLiteral("alpha.ks"));
        type(QStringLiteral("// mine"));
        const QString mine = QStringLiteral("// Tags: alpha\nvoid main() {}\n// mine");
        const QByteArray theirs = "// Tags: alpha\n// theirs, from another program\n";
        // The unsaved edits keep the panel from taking this text over, so the two versions differ
        // when the save button is pressed.
        write(QStringLiteral("alpha.ks"), theirs);
        {
            windowtest::BoxAnswer box(QStringLiteral("File changed on disk"), answer);
            QTest::mouseClick(ui()->saveLibraryScriptButton, Qt::LeftButton);
            QVERIFY(box.answered());
            QVERIFY(box.text().contains(m_dir->filePath(QStringLiteral("alpha.ks"))));
        }
        const bool replaced = answer == QLatin1String("Replace");
        QCOMPARE(read(QStringLiteral("alpha.ks")), replaced ? mine : QString::fromUtf8(theirs));
        QCOMPARE(combo()->currentText(), QLatin1String(replaced ? "alpha.ks" : "* alpha.ks"));
        QCOMPARE(editor()->toPlainText(), mine);
        QCOMPARE(ui()->saveLibraryScriptButton->isEnabled(), !replaced);
        QCOMPARE(g_scriptLibrary->hasUnsavedScripts(), !replaced);
    }

    // A script without edits shows its file as it is now: picked (again, or
    // after another) or when the library row is shown. A file opened with the
    // open button too. One with edits keeps them.
    void aCleanScriptIsReadAgainWhenPickedOrShown()
    {
        // A second folder, so the script is not among the library's own files and can enter the
        // list only through the open button.
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside.ks"));
        const auto rewrite = [&](const QByteArray& text) { windowtest::writeFile(outside, text); };
        rewrite("// Name: Outside\n// first\n");
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        answerFileDialog(outside);
        QTest::mouseClick(ui()->openLibraryScriptButton, Qt::LeftButton);
        QTRY_COMPARE(combo()->currentText(), QStringLiteral("Outside"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// Name: Outside\n// first\n"));

        // The same row picked again from the open list.
        rewrite("// Name: Outside\n// second, from another program\n");
        // pickRow() sends no key for a row that is already current, so the list is opened with
        // Alt+Down and the highlighted row is confirmed with Return.
        focusCombo();
        QTest::keyClick(combo(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(combo()->view()->isVisible());
        QTest::keyClick(combo()->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo()->view()->isVisible());
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// Name: Outside\n// second, from another program\n"));
        QCOMPARE(combo()->currentText(), QStringLiteral("Outside"));

        // Picked after another one, with a new name.
        const int row = combo()->currentIndex();
        // Goes to the scratch-pad and back, so the file, rewritten in between, is read on the way
        // back.
        pickRow(0);
        rewrite("// Name: Outside renamed\n// third\n");
        pickRow(row);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// Name: Outside renamed\n// third\n"));
        QCOMPARE(combo()->currentText(), QStringLiteral("Outside renamed"));

        // The library row shown again: the library's files as they are now,
        // and the script shown stays shown.
        write(QStringLiteral("beta.ks"), "// Name: Beta renamed\n// Tags: beta\n");
        rewrite("// Name: Outside\n// fourth\n");
        // The row has been visible since the start of the test, so the first click hides it and
        // the second shows it again.
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QVERIFY(rows().contains(QStringLiteral("Beta renamed")));
        QCOMPARE(combo()->currentText(), QStringLiteral("Outside"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// Name: Outside\n// fourth\n"));

        // With edits it is not read again; saving it asks first.
        type(QStringLiteral("// typed"));
        rewrite("// Name: Outside\n// fifth\n");
        pickRow(0);
        // Looked up by its text, star included, since unsaved edits change what the row shows.
        pickRow(combo()->findText(QStringLiteral("* Outside")));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// Name: Outside\n// fourth\n// typed"));
        windowtest::BoxAnswer box(QStringLiteral("File changed on disk"), QStringLiteral("Cancel"));
        QTest::mouseClick(ui()->saveLibraryScriptButton, Qt::LeftButton);
        QVERIFY(box.answered());
        QCOMPARE(windowtest::fileBytes(outside), QByteArray("// Name: Outside\n// fifth\n"));
    }

    // Re-open reads the scene again, its own script included. A library
    // script on screen is no part of the scene: it stays on screen with its
    // edits, and its save writes them to its own file. An unsaved scene is
    // asked about first; Return keeps it as it is.
    void reopenLeavesTheLibraryScriptOnScreen_data()
    {
        QTest::addColumn<bool>("unsavedScene");
        QTest::addColumn<int>("key");
        // Key 0 means that no dialog may appear. In the other two rows the key is pressed in the
        // question.
        QTest::newRow("scene without changes: nothing to ask") << false << 0;
        QTest::newRow("unsaved scene, Return") << true << int(Qt::Key_Return);
        QTest::newRow("unsaved scene, Y") << true << int(Qt::Key_Y);
    }
    void reopenLeavesTheLibraryScriptOnScreen()
    {
        QFETCH(bool, unsavedScene);
        QFETCH(int, key);
        // Outside the library folder, with the backups folder beside it.
        QTemporaryDir scenes;
        const QString scene = scenes.filePath(QStringLiteral("scene.kelp"));
        writeScene(scene, QStringLiteral("// the scene's script\n"));
        m_window->openFiles({scene});
        EditorDocument* doc = m_window->getActiveDocument();
        QVERIFY(doc);
        if (unsavedScene)
            doc->addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":4,"y":4}})"));
        QCOMPARE(doc->hasUnsavedChanges(), unsavedScene);
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(1);
        QCOMPARE(combo()->currentText(), QStringLiteral("alpha.ks"));
        type(QStringLiteral("// typed"));
        const QString typed = QStringLiteral("// Tags: alpha\nvoid main() {}\n// typed");
        // Another program gives the scene file another script meanwhile.
        writeScene(scene, QStringLiteral("// their script\n"));

        QStringList asked;
        // Stays empty when no question is expected, so a dialog turning up then is not answered by
        // a step and counts as unexpected. The step keeps references to local variables, so it may
        // run only within this function.
        std::vector<ModalDriver::Step> steps;
        if (key) {
            steps.push_back([&](QWidget* modal) {
                asked << modal->windowTitle();
                QVERIFY(QTest::qWaitForWindowActive(modal));
                QTest::keyClick(modal->windowHandle(), Qt::Key(key));
            });
        }
        // Made before the shortcut is pressed, because the question runs inside the key press and
        // has to be answered before keyClick() returns.
        ModalDriver driver(steps);
        QVERIFY(editor()->hasFocus());
        QTest::keyClick(editor(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        QCOMPARE(asked, key ? QStringList{QStringLiteral("Re-open file")} : QStringList());
        // Return keeps the scene, while Y and the case without a question read it again. The file
        // has one box, so a scene read again has 1 body and the kept one has 2, with the body
        // added above.
        const bool reopened = key != Qt::Key_Return;
        QCOMPARE(doc->getBodyCount(), reopened ? 1 : 2);
        QCOMPARE(doc->getScriptText(),
                 reopened ? QStringLiteral("// their script\n") : QStringLiteral("// the scene's script\n"));
        QCOMPARE(doc->hasUnsavedChanges(), !reopened);

        // The same in all three cases: whether or not the scene was read again, the panel keeps
        // the library script and its star.
        QCOMPARE(editor()->toPlainText(), typed);
        QCOMPARE(combo()->currentText(), QStringLiteral("* alpha.ks"));
        QTest::mouseClick(ui()->saveLibraryScriptButton, Qt::LeftButton);
        QCOMPARE(read(QStringLiteral("alpha.ks")), typed);
        QCOMPARE(combo()->currentText(), QStringLiteral("alpha.ks"));
        // The scene's own script, as re-open left it.
        pickRow(0);
        QCOMPARE(editor()->toPlainText(), doc->getScriptText());
    }

    // Another program changes the file of the library script on screen. One
    // without edits shows the new text at once, its name too, however the
    // file was written: in place, replaced through a temporary file, or
    // removed and made again. One with edits keeps them, and its save asks
    // before replacing the other version.
    void theScriptOnScreenFollowsItsFile()
    {
        auto* watch = m_window->findChild<ScriptFileWatch*>();
        QVERIFY(watch);
        // Needed for the part with unsaved edits: nothing on screen changes there, so the signal
        // is the only sign that the write was noticed.
        QSignalSpy signalled(watch, &ScriptFileWatch::changed);
        const QString alpha = m_dir->filePath(QStringLiteral("alpha.ks"));
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(1);
        QCOMPARE(combo()->currentText(), QStringLiteral("alpha.ks"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("// Tags: alpha\nvoid main() {}\n"));

        write(QStringLiteral("alpha.ks"), "// Tags: alpha\n// in place\n");
        QTRY_COMPARE(editor()->toPlainText(), QStringLiteral("// Tags: alpha\n// in place\n"));
        QCOMPARE(combo()->currentText(), QStringLiteral("alpha.ks"));

        write(QStringLiteral("alpha.tmp"), "// Name: Alpha renamed\n// replaced\n");
        // QFile::rename() refuses to replace an existing file, so the C function is used. The path
        // then holds a different file, not the old one with new contents, which a watch has to
        // cope with.
        QCOMPARE(std::rename(QFile::encodeName(m_dir->filePath(QStringLiteral("alpha.tmp"))).constData(),
                             QFile::encodeName(alpha).constData()),
                 0);
        QTRY_COMPARE(editor()->toPlainText(), QStringLiteral("// Name: Alpha renamed\n// replaced\n"));
        QCOMPARE(combo()->currentText(), QStringLiteral("Alpha renamed"));

        QVERIFY(QFile::remove(alpha));
        write(QStringLiteral("alpha.ks"), "// Name: Alpha\n// made again\n");
        QTRY_COMPARE(editor()->toPlainText(), QStringLiteral("// Name: Alpha\n// made again\n"));
        QCOMPARE(combo()->currentText(), QStringLiteral("Alpha"));
        grabPanel("panel-followed-file");

        // With edits: kept, and the save asks.
        type(QStringLiteral("// typed"));
        const QString typed = QStringLiteral("// Name: Alpha\n// made again\n// typed");
        // Drops the signals of the three earlier writes, so that the wait below can end only on a
        // new one.
        signalled.clear();
        write(QStringLiteral("alpha.ks"), "// Name: Alpha\n// theirs\n");
        QTRY_VERIFY(signalled.count() > 0);
        // Lets events still pending run, so a late reload would show before the text is compared.
        QCoreApplication::processEvents();
        QCOMPARE(editor()->toPlainText(), typed);
        QCOMPARE(combo()->currentText(), QStringLiteral("* Alpha"));
        {
            windowtest::BoxAnswer box(QStringLiteral("File changed on disk"), QStringLiteral("Replace"));
            QTest::mouseClick(ui()->saveLibraryScriptButton, Qt::LeftButton);
            QVERIFY(box.answered());
        }
        QCOMPARE(read(QStringLiteral("alpha.ks")), typed);
        QCOMPARE(editor()->toPlainText(), typed);
        QCOMPARE(combo()->currentText(), QStringLiteral("Alpha"));

        // The script on screen is the one followed: another's file is read when it is picked.
        pickRow(combo()->findText(QStringLiteral("Beta script")));
        // Alpha is written before beta, so once beta's new text is on screen there has been time
        // to notice alpha too. Its entry must still hold the text last saved from the panel.
        write(QStringLiteral("alpha.ks"), "// Name: Alpha\n// later\n");
        write(QStringLiteral("beta.ks"), "// Name: Beta script\n// Tags: beta\n// changed\n");
        QTRY_COMPARE(editor()->toPlainText(), QStringLiteral("// Name: Beta script\n// Tags: beta\n// changed\n"));
        QCOMPARE(g_scriptLibrary->getEntryByFile(alpha)->text(), typed);
    }

    // A new script is followed from its first save on.
    void aNewScriptIsFollowedOnceSaved()
    {
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        QTest::mouseClick(ui()->newLibraryScriptButton, Qt::LeftButton);
        QCOMPARE(combo()->currentText(), QStringLiteral("untitled1"));
        type(QStringLiteral("// new"));
        const QString saved = m_dir->filePath(QStringLiteral("new.ks"));
        answerFileDialog(saved);
        QTest::mouseClick(ui()->saveLibraryScriptButton, Qt::LeftButton);
        QTRY_COMPARE(read(QStringLiteral("new.ks")), QStringLiteral("// new"));
        QCOMPARE(combo()->currentText(), QStringLiteral("new.ks"));
        // The script has no edits after the save, so the new text may replace the one on screen,
        // and the row takes the name from its first line.
        write(QStringLiteral("new.ks"), "// Name: New\n// from another program\n");
        QTRY_COMPARE(editor()->toPlainText(), QStringLiteral("// Name: New\n// from another program\n"));
        QCOMPARE(combo()->currentText(), QStringLiteral("New"));
    }

    void quittingWithAnUnsavedScriptAsks()
    {
        QTest::mouseClick(ui()->scriptLibraryButton, Qt::LeftButton);
        pickRow(1);
        type(QStringLiteral("// unsaved"));
        QVERIFY(g_scriptLibrary->hasUnsavedScripts());
        windowtest::BoxAnswer cancel(QStringLiteral("Unsaved scripts"), QStringLiteral("Cancel"));
        m_window->close();
        QVERIFY(cancel.answered());
        // Cancel stops the closing and leaves the script unsaved. cleanup() then clears the
        // unsaved marks, so the window can go without asking again.
        QVERIFY(m_window->isVisible());
    }
};

// Makes a main() with the application object and runs the private slots as tests. The moc output
// is included below it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TstScriptLibrary)
#include "tst_scriptlibrary.moc"
