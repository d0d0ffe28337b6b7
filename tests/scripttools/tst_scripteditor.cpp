// The script panel's editor on its own, with a recording host: the gutter,
// the compile after a pause in typing, swapping texts and dropped files.
#include "scripttools/RedezozuviTextEdit.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "scripttools/ScriptEditorHost.h"
#include "scripttools/ScriptLibrary.h"

#include <QDialog>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Lets a bool pointer travel through QVariant, so a data row can name a global flag by its address
// and the test can set that flag.
Q_DECLARE_METATYPE(bool*)

namespace {

// Records what the editor and the library ask of the window.
class FakeHost : public ScriptEditorHost
{
public:
    explicit FakeHost(RedezozuviTextEdit* editor) : m_editor(editor) {}
    QString getScriptText() const override { return m_editor->toPlainText(); }
    void refreshScriptLibraryCombobox() override { calls << QStringLiteral("refill"); }
    void selectCurrentScriptLibraryEntryInCombobox() override
    {
        calls << QStringLiteral("select");
        // Off by default, so the tests that call switchToLibraryEntry() themselves decide when the
        // editor changes. The drop test turns it on to see which entry ends up shown.
        if (followSelection)
            m_editor->switchToLibraryEntry(g_scriptLibrary->getActiveEntry());
    }
    void updateScriptLibraryComboboxNames() override {}
    void updateScriptLibraryButtons() override {}
    // The questions for files answer with nothing and the yes/no ones with false, so no window
    // opens during a test.
    QStringList askScriptFilesToOpen(const QString&, const QString&, const QString&) override { return {}; }
    QString askScriptFileToSave(const QString&, const QString&, const QString&) override { return {}; }
    bool askOverwriteOpenScript(const QString&, const QString&) override { return false; }
    bool askToReplaceChangedScriptFile(const QString&) override { return false; }
    void showScriptSaveFailure(const QString&, const QString&) override {}
    // Counts the requests instead of compiling; the timing tests compare this number.
    void setScriptCompileStatusButton_StartCompile() override { ++compiles; }
    QString viewScriptText(EditorView*) override { return {}; }
    void storeViewScriptText(EditorView*) override {}
    void viewScriptTextChanged(EditorView*) override {}
    void updateViewScriptStatus(EditorView*) override {}

    int compiles = 0;
    QStringList calls;
    // The window's combobox shows the selected entry in the editor.
    bool followSelection = false;

private:
    RedezozuviTextEdit* m_editor;
};

// Drops reach the editor as the window system's drag hands them over; the
// application refuses a drop event sent without a drag in progress.
class DropTarget : public RedezozuviTextEdit
{
public:
    // dropEvent() is protected in the Qt widget, so it takes a derived class to call it from a
    // test.
    void drop(QDropEvent* event) { dropEvent(event); }
};

} // namespace

// Gives each test a fresh editor, host and library. Outside the drop test the fake window does not
// follow the selection, so the tests that care about the active entry call setActiveEntry() and
// then switchToLibraryEntry() by hand.
class TstScriptEditor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DropTarget> m_editor;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<ScriptLibrary> m_library;

    // Relies on doNew() placing the new script at index 0, so entries added before it move down.
    // The library keeps the entry; the returned pointer is good while the library lives.
    ScriptLibraryEntry* addEntry(const QString& text)
    {
        m_library->doNew();
        ScriptLibraryEntry* entry = m_library->getEntry(0);
        entry->setText(text);
        return entry;
    }
    // Appends: the cursor goes to the end first, so " edited" typed into "// first" gives "//
    // first edited". The keys are real events, which makes the editor treat them as a user's
    // change.
    void type(const QString& text)
    {
        m_editor->setFocus();
        m_editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_editor.get(), text);
    }
    // Renders the gutter widget alone, with its own top left corner as pixel (0, 0). At a device
    // pixel ratio of 1 image pixels and widget coordinates are the same.
    QImage gutter()
    {
        return m_editor->lineNumberArea()->grab().toImage();
    }

private slots:
    void init()
    {
        m_editor.reset(new DropTarget);
        m_host.reset(new FakeHost(m_editor.get()));
        m_library.reset(new ScriptLibrary);
        m_library->setPanel(m_host.get());
        // FakeHost asks this global for the active entry, so it has to name the library the test
        // fills.
        g_scriptLibrary = m_library.get();
        m_editor->setHost(m_host.get());
        m_editor->resize(400, 300);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    }
    void cleanup()
    {
        // The order matters: the editor goes while its host is still alive, the global is cleared
        // before the library it names is deleted, and the host, which the library was given as its
        // panel, goes last.
        m_editor.reset();
        g_scriptLibrary = nullptr;
        m_library.reset();
        m_host.reset();
    }

    void nothingShownMeansDisabled()
    {
        QVERIFY(!m_editor->isEnabled());
        m_editor->switchToLibraryEntry(addEntry(QStringLiteral("x")));
        QVERIFY(m_editor->isEnabled());
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("x"));
    }

    void theGutterWidensAtTheTenthLine()
    {
        m_editor->switchToLibraryEntry(addEntry(QString()));
        const int nine = m_editor->fontMetrics().horizontalAdvance(QLatin1Char('9'));
        QCOMPARE(m_editor->lineNumberAreaWidth(), nine + 3);
        m_editor->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
        QCOMPARE(m_editor->lineNumberAreaWidth(), nine + 3);
        m_editor->setFocus();
        m_editor->moveCursor(QTextCursor::End);
        QTest::keyClick(m_editor.get(), Qt::Key_Return);
        QCOMPARE(m_editor->blockCount(), 10);
        QCOMPARE(m_editor->lineNumberAreaWidth(), 2 * nine + 3);
    }

    void anErrorLineIsRedWithAYellowNumberUntilTheNextChange()
    {
        m_editor->switchToLibraryEntry(addEntry(QStringLiteral("int x = ;\nint y;")));
        // Lines count from 1, so this marks the top line, whose pixels run from 0 to lineHeight -
        // 1.
        m_editor->setErrorLine(1);
        const QImage marked = gutter();
        marked.save(QStringLiteral("/tmp/s45-gutter-error.png"));
        const int lineHeight = m_editor->fontMetrics().height();
        QCOMPARE(QColor(marked.pixel(1, lineHeight / 2)), QColor(Qt::red));
        // The number's strokes are smoothed into the red; their cores are yellow.
        bool yellow = false;
        for (int x = 0; x < marked.width(); ++x) {
            for (int y = 0; y < lineHeight; ++y) {
                const QColor pixel(marked.pixel(x, y));
                // Plain red (255, 0, 0) fails on green and pure yellow (255, 255, 0) passes; the
                // limits leave room for strokes blended with the red.
                yellow = yellow || (pixel.red() > 230 && pixel.green() > 200 && pixel.blue() < 60);
            }
        }
        QVERIFY2(yellow, "the number is written in yellow");
        // The second line is not marked.
        QCOMPARE(QColor(marked.pixel(1, lineHeight + lineHeight / 2)), QColor("#edeceb"));

        type(QStringLiteral(" "));
        QVERIFY(m_editor->errorLines().empty());
        QCOMPARE(QColor(gutter().pixel(1, lineHeight / 2)), QColor("#edeceb"));
    }

    void oneCompileAfterThePauseInTyping()
    {
        m_editor->setCompileInterval(300);
        m_editor->switchToLibraryEntry(addEntry(QString()));
        QTRY_COMPARE(m_host->compiles, 1); // the swapped-in text compiles too
        // Keystrokes before the pause ends compile nothing, however slowly
        // they come: here the pause is longer than the test.
        m_editor->setCompileInterval(60 * 60 * 1000);
        type(QStringLiteral("void main() {"));
        type(QStringLiteral(" }"));
        QCOMPARE(m_host->compiles, 1);
        QVERIFY(m_editor->compilePending() && m_editor->compileTimerActive());
        // The pause after the last keystroke compiles once.
        m_editor->setCompileInterval(300);
        type(QStringLiteral(" "));
        QTRY_COMPARE(m_host->compiles, 2);
        QVERIFY(!m_editor->compilePending());
        QVERIFY(!m_editor->compileTimerActive());
        // 700 ms is more than two further pauses of 300 ms, so a timer that kept running would
        // show up as a third compile.
        QTest::qWait(700);
        QCOMPARE(m_host->compiles, 2);
    }

    // While views close, and inside a job's wait (the job holds the script
    // lock, so a compile then would be skipped with a warning), the pause's
    // compile waits; it comes once they are over.
    void noCompileWhileViewsCloseOrAJobRuns_data()
    {
        QTest::addColumn<bool*>("flag");
        QTest::newRow("views closing") << &g_disableUpdateAllToolbarStatus;
        QTest::newRow("a job's wait") << &g_insideProcessGUIEvents;
    }

    void noCompileWhileViewsCloseOrAJobRuns()
    {
        QFETCH(bool*, flag);
        m_editor->setCompileInterval(100);
        m_editor->switchToLibraryEntry(addEntry(QString()));
        QTRY_COMPARE(m_host->compiles, 1);
        {
            ScopedValue<bool> closing(*flag, true);
            type(QStringLiteral("x"));
            // 450 ms covers the 100 ms pause more than four times, so the timer has run out while
            // the flag is still set.
            QTest::qWait(450);
            QCOMPARE(m_host->compiles, 1);
            QVERIFY(m_editor->compilePending());
        }
        // No further key is pressed: the compile held back has to come by itself once the flag is
        // clear.
        QTRY_COMPARE(m_host->compiles, 2);
    }

    // Nor under a modal dialog: the compile's wait would run the dialog's
    // input inside it, with no view redrawn until the dialog closed.
    void noCompileUnderAModalDialog()
    {
        m_editor->setCompileInterval(100);
        m_editor->switchToLibraryEntry(addEntry(QString()));
        QTRY_COMPARE(m_host->compiles, 1);
        // Typed before the dialog shows, because a modal dialog blocks input to the editor. The
        // 100 ms pause then runs out underneath it.
        type(QStringLiteral("x"));
        QDialog dialog(m_editor.get());
        dialog.setModal(true);
        dialog.show();
        QTest::qWait(450);
        QCOMPARE(m_host->compiles, 1);
        QVERIFY(m_editor->compilePending());
        dialog.hide();
        QTRY_COMPARE(m_host->compiles, 2);
    }

    void switchingEntriesKeepsWhatWasTyped()
    {
        ScriptLibraryEntry* first = addEntry(QStringLiteral("// first"));
        ScriptLibraryEntry* second = addEntry(QStringLiteral("// second"));
        m_library->setActiveEntry(first);
        m_editor->switchToLibraryEntry(first);
        type(QStringLiteral(" edited"));
        QVERIFY(first->dirty());
        m_library->setActiveEntry(second);
        m_editor->switchToLibraryEntry(second);
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("// second"));
        // Replacing the text emits textChanged just as typing does, so the editor has to tell the
        // two apart to leave the entry clean.
        QVERIFY2(!second->dirty(), "showing a script edits nothing");
        m_library->setActiveEntry(first);
        m_editor->switchToLibraryEntry(first);
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("// first edited"));
        QCOMPARE(first->text(), QStringLiteral("// first edited"));
    }

    // A script without edits read again from its file while shown: leaving
    // it keeps the new text, the old one shown is not written back.
    void aCleanScriptReadAgainKeepsTheNewText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shown.ks"));
        const auto rewrite = [&](const QByteArray& text) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        rewrite("// old\n");
        ScriptLibraryEntry* shown = m_library->openFile(path);
        ScriptLibraryEntry* other = addEntry(QStringLiteral("// other"));
        m_library->setActiveEntry(shown);
        m_editor->switchToLibraryEntry(shown);
        // A compile is pending although nothing was typed. Leaving the entry in this state must
        // not be taken as typed text that has to be written back.
        QVERIFY(m_editor->compilePending());
        rewrite("// new, from another program\n");
        QVERIFY(m_library->readAgainIfChanged(shown));
        m_library->setActiveEntry(other);
        m_editor->switchToLibraryEntry(other);
        QCOMPARE(shown->text(), QStringLiteral("// new, from another program\n"));
        QVERIFY(!shown->dirty());
        m_library->setActiveEntry(shown);
        m_editor->switchToLibraryEntry(shown);
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("// new, from another program\n"));
    }

    void droppedFilesOpenUpToThirtyTwo_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("opened");
        QStringList forty;
        for (int i = 0; i < 40; ++i)
            forty << QStringLiteral("s%1.ks").arg(i, 2, 10, QLatin1Char('0'));
        // Forty names, s00.ks to s39.ks, of which 32 open.
        QTest::newRow("forty") << forty << 32;
        // The suffix is matched with its case, so "A.KS" opens nothing.
        QTest::newRow("capital suffix") << QStringList{QStringLiteral("A.KS")} << 0;
        QTest::newRow("include and other")
            << QStringList{QStringLiteral("a.inc"), QStringLiteral("b.txt"), QStringLiteral("c.ks")} << 2;
    }
    void droppedFilesOpenUpToThirtyTwo()
    {
        QFETCH(QStringList, names);
        QFETCH(int, opened);
        QTemporaryDir dir;
        QList<QUrl> urls;
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("// " + name.toUtf8());
            urls << QUrl::fromLocalFile(file.fileName());
        }
        m_editor->switchToLibraryEntry(addEntry(QStringLiteral("kept")));
        m_host->followSelection = true;
        // Counted after the "kept" entry was added, so the difference below is the dropped files
        // alone.
        const int before = m_library->getEntryCount();
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = m_editor->viewport()->rect().center();
        // The event keeps a pointer to the mime data, so data has to live until the drop is
        // handled.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        m_editor->drop(&drop);
        QCOMPARE(m_library->getEntryCount() - before, opened);
        if (opened) {
            // A newly opened file sits at index 0, so the library's active entry and the one in
            // the editor both have to be the last file opened.
            QCOMPARE(m_library->getActiveEntry(), m_library->getEntry(0));
            QCOMPARE(m_editor->libraryEntry(), m_library->getEntry(0));
        } else {
            QCOMPARE(m_editor->toPlainText(), QStringLiteral("kept"));
        }
    }

    void droppedTextInsertsNothing()
    {
        m_editor->switchToLibraryEntry(addEntry(QStringLiteral("kept")));
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        // The Qt text widget inserts dropped text by itself, so the unchanged "kept" shows that
        // the editor's own handling takes its place.
        QDropEvent drop(m_editor->viewport()->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        m_editor->drop(&drop);
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("kept"));
    }
};

QTEST_MAIN(TstScriptEditor)
#include "tst_scripteditor.moc"
