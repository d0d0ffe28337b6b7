// The scene settings dialog as a user meets it, opened from the Scene menu
// over a saved scene: what reaches the document at once and what waits for
// OK, each tried with OK and with Escape; the remembered tab and size; the
// enabled rows of the export options; the filter script rows with the
// toolkit's file dialogs; the dialog's own undo keys; and an option that
// shows in the next export. Screenshots of each tab are written to
// KELP_SCREENSHOT_DIR when it is set.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "app/jsonnumbers.h"
#include "dialogs/CustomPropertyEditDialog.h"
#include "dialogs/SceneSettingsDialog.h"
#include "dialogs/SystemPathLineEdit.h"
#include "scripttools/RedezozuviTextEdit.h"
#include "scripttools/ScriptLibrary.h"
#include "scripttools/ScriptLibraryEntry.h"
#include "ui_CustomPropertyEditDialog.h"
#include "ui_SceneSettingsDialog.h"
#include "inspector/ItemPropertiesModel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace windowtest;

namespace {

// Types the name into the toolkit's file dialog and presses Return.
void answerFileDialog(QObject* owner, const QString& path)
{
    // The path is copied into the handler, which runs only once a dialog is up, after this
    // function has returned. Call it before the click that opens the chooser: that click does not
    // return until the chooser has closed, so a later call would come too late.
    whenShown<QFileDialog>(owner, [path](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The line edit is looked up by the object name Qt's own file dialog gives it, so this
        // works with the toolkit's dialog and not with a native one. A failed check leaves the
        // handler before Return is pressed.
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Clicks the middle of the tab as the user would, then checks that the page came up, so that a
// click which missed its tab fails here and not in a later step on the wrong page.
void clickTab(QTabWidget* tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// Clicks 8 pixels from the left edge at mid height, where the indicator is. A check box reacts on
// its indicator and label only, so the centre of a box stretched wider than its label could miss.
void clickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// The click gives the field the focus and places the cursor, and the keys insert there without
// replacing anything. Callers start from an empty field, so the text typed is the whole text
// afterwards.
void typeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, text);
}

// Creates the file or truncates an existing one. The file is closed, and so flushed to disk, when
// the local QFile goes out of scope, before the caller can use the path.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The function ignores its body and sets each label to 'x', so an item's label tells whether this
// script is the one loaded.
const char* const s_labelsScript = "void setLabelText(body b, string &out text) { text = 'x'; }\nvoid main(){}\n";

// Fills the next edit dialog (class and type only when it offers them) and closes it.
void answerEditDialog(QObject* owner, const QString& cls, const QString& type, const QString& shortName,
                      bool ok = true, std::function<void(CustomPropertyEditDialog*)> check = {})
{
    // Arguments are captured by copy because the handler outlives this call. What check itself
    // captured by reference must still exist when the dialog appears, which holds while the caller
    // is inside the click that opens it.
    whenShown<CustomPropertyEditDialog>(owner, [=](CustomPropertyEditDialog* dialog) {
        // Runs before anything is typed, so check sees the fields as the dialog opened them. It is
        // also the moment to arm an answer for a second dialog that OK will bring up.
        if (check)
            check(dialog);
        // The class and type are offered for a new property but not when an existing one is
        // edited, so callers pass empty strings for an edit.
        if (dialog->ui->classComboBox->isVisible()) {
            dialog->ui->classComboBox->setCurrentIndex(dialog->ui->classComboBox->findText(cls));
            dialog->ui->typeComboBox->setCurrentIndex(dialog->ui->typeComboBox->findText(type));
        }
        // Typing over the selection replaces the old name. An empty shortName sends no keys, so
        // the old name stays: answering with "" on a dialog showing "speed" leaves "speed". To
        // test an empty name the check function has to clear the field.
        dialog->ui->shortNameEdit->selectAll();
        QTest::keyClicks(dialog->ui->shortNameEdit, shortName);
        if (ok)
            QTest::mouseClick(dialog->ui->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

// visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
// table, whose origin is offset by headers and frame. The click selects the row, which is what
// enables the edit and delete buttons.
void clickRow(QTableView* table, int row)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(row, 0)).center());
}

enum Close { Ok, Escape };

// One change the dialog offers: where it is, how the user makes it, and
// which document state shows it.
struct Change {
    // Goes into the failure message, together with the way the dialog was closed.
    const char* name;
    int tab;
    // Makes the change with the right tab already showing. The second argument is the owner for
    // file dialog answers, used by the rows that open a chooser.
    std::function<void(SceneSettingsDialog*, QObject*)> make;
    // Reads the document and not the dialog, since the point is when the value arrives there.
    // Flags are turned into strings so that one comparison serves all rows.
    std::function<QString(EditorDocument*)> read;
    // What read must give straight after resetDocument(). A new row whose option is not reset
    // there would depend on the row before it.
    QString before;
    QString after;
    // True when read gives the after value while the dialog is still open, and Escape then keeps
    // it. False when the value arrives with OK and Escape drops it.
    bool atOnce;
    bool marksOnEscape; // a change that waits for OK marks the scene at once only when typed
};

// Gives "1" or "0", the form in which the rows write their before and after values.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The cases share one window and one scene, a.kelp, and run in the order they are declared. A case
// that needs known options calls resetDocument() first, and one that opens or closes scenes has to
// leave a.kelp active for the next.
class TstSceneSettings : public QObject
{
    Q_OBJECT

private:
    // Holds the scenes, scripts and exports of the run. Since a.kelp lies here, relative names in
    // the dialog are looked up from this folder.
    QTemporaryDir m_dir;
    // Kept apart from the scenes so that the settings file never appears among the files the cases
    // create and look for.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<MainWindowFixture> m_window;
    // Counts through the whole run, not per case, so the file names sort in the order the pictures
    // were taken.
    int m_shot = 0;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Null when no scene is open. doc() goes through it without a check, so code that may run with
    // no scene tests view() first, as in view() && doc()->...
    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    QString subWindowTitle() { return m_window->workspace()->activeSubWindow()->windowTitle(); }

    void start()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1100, 800).asAtStartUp()));
        QVERIFY(m_window->ready());
    }
    void stop()
    {
        // The scene is marked as saved before the window closes, so the close does not meet
        // unsaved changes left by the last case. The window may also have no scene, which is why
        // view() is tested.
        if (view())
            doc()->setClean();
        m_window->close();
        m_window.reset();
    }

    // Nested dialogs leave the window to come back to its place asynchronously.
    void waitActive(QWidget* window)
    {
        window->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == window);
    }

    void openScene(const QString& file)
    {
        // The window must be active before its menu is clicked, as an earlier dialog may only just
        // have closed. The answer is armed before the click. The wait then compares file names,
        // because view() alone would already be true for a scene that was open before.
        waitActive(m_window.get());
        answerFileDialog(this, file);
        clickMenu(*m_window, m_window->form()->menuFile, m_window->form()->actionOpen);
        QTRY_VERIFY(view() && doc()->getRealFilename() == file);
    }

    // Scene > Scene settings..., with work to do inside; closed with close unless work closed it.
    void inSettings(std::function<void(SceneSettingsDialog*)> work, Close close = Escape)
    {
        // Set by the handler. Without it a dialog that never opened would pass, since the last
        // wait only asks that none is visible. The handler may hold a reference to it because this
        // function does not return normally until the handler has run.
        bool seen = false;
        whenShown<SceneSettingsDialog>(this, [&seen, work, close](SceneSettingsDialog* dialog) {
            seen = true;
            // Stays empty for Escape. With OK it holds the click on the button, handed over so
            // that it happens after the work is done.
            std::function<void()> ok;
            if (close == Ok)
                ok = [dialog] {
                    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                };
            workInDialog(dialog, work, ok);
        });
        clickMenu(*m_window, m_window->form()->menu_Scene, m_window->form()->actionSceneSettings);
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!visibleDialog<SceneSettingsDialog>());
    }

    void screenshot(QWidget* widget, const QString& step)
    {
        // The number is raised first and padded to two digits, so the first picture of a run is
        // scenesettings-01-tab-0 when it shows the first tab.
        m_window->screenshot(QStringLiteral("scenesettings-%1-%2").arg(++m_shot, 2, 10, QLatin1Char('0')).arg(step), widget);
    }

    // The document with every option this dialog shows in a known state and nothing to save.
    void resetDocument()
    {
        // These values are the before values of the rows in changes(): human-readable floats on,
        // the other flags off, the texts empty. An option added to the dialog needs a line here as
        // well as a row there.
        EditorDocument* d = doc();
        d->setUsePrettyPrint(false);
        d->setSaveFullPathForImages(false);
        d->setSaveImagePathsRelativeToKELPFile(false);
        d->setSaveFullPathForObjects(false);
        d->setSaveObjectPathsRelativeToKELPFile(false);
        d->setUseGsonFormat(false);
        d->setUseHumanReadableFloats(true);
        d->setCompactCommonFloats(false);
        d->setCompactZeroVecs(false);
        d->setSaveFullPathForSamplerOutput(false);
        for (const char* key : { "extraImagePathRelative", "customLabelsScriptFile", "propertyExportFilterScriptFile",
                                 "propertyDisplayFilterScriptFile" })
            d->setOptionText(key, QString());
        *d->getAfterExportSystemHook(0) = SystemHookProcessStep();
        // Clears the definitions after the script files have been unnamed, and the engine is
        // updated after both, so that it matches the document as it now stands.
        d->clearCustomProperties();
        d->updateScriptEngineIfNecessary();
        // Must come after the setters, which would otherwise leave the scene marked. The titles
        // are refreshed next, because the star in the subwindow title is checked too. The undo
        // history is not emptied, so cases compare its count with one taken after the reset.
        d->setClean();
        m_window->updateWindowTitles(d);
    }

    // Builds the table for the first case. The rows do not depend on each other, since the
    // document is reset before each pass, so they can be reordered or extended freely. The lambdas
    // copy what they need, as the locals here are gone when they run.
    std::vector<Change> changes()
    {
        using Ui = Ui_SceneSettingsDialog;
        // A row for a check box that resetDocument() turns off: one click takes it from "0" to
        // "1", in the document at once. An option that starts on does not fit, which is why
        // human-readable floats has a row of its own, from "1" to "0".
        auto box = [](const char* name, int tab, QCheckBox* Ui::*member, bool (EditorDocument::*get)() const) {
            return Change{ name, tab, [member](SceneSettingsDialog* d, QObject*) { clickBox(d->form()->*member); },
                           [get](EditorDocument* doc) { return flag((doc->*get)()); }, "0", "1", true, true };
        };
        // A row for a text field stored as a document option. The typed text waits for OK: after
        // Escape the option is still empty, yet the scene is marked as changed. The file typed.ks
        // need not exist.
        auto typed = [](const char* name, int tab, SystemPathLineEdit* Ui::*member, const char* key) {
            return Change{ name, tab,
                           [member](SceneSettingsDialog* d, QObject*) { typeInto(d->form()->*member, "typed.ks"); },
                           [key](EditorDocument* doc) { return doc->getOptionText(key); }, "", "typed.ks", false,
                           true };
        };
        // The after-export rows open only with the command enabled; the
        // scene is taken as saved again so that only the typing marks it.
        auto afterExportTyped = [this](const char* name, SystemPathLineEdit* Ui::*member,
                                       QString SystemHookProcessStep::*field) {
            // Unlike the fields built by typed(), these write to the document's hook step as the
            // user types, so the value is there before OK and stays after Escape.
            return Change{ name, 3,
                           [this, member](SceneSettingsDialog* d, QObject*) {
                               clickBox(d->form()->afterExportEnableCheckBox);
                               doc()->setClean();
                               m_window->updateWindowTitles(doc());
                               typeInto(d->form()->*member, "typed.ks");
                           },
                           [field](EditorDocument* doc) { return doc->getAfterExportSystemHook(0)->*field; }, "",
                           "typed.ks", true, true };
        };
        // Written by initTestCase() and present in each pass, while fresh.ks must be absent until
        // the initialise button creates it. Both paths are copied into the rows.
        const QString labels = path("labels.ks");
        const QString fresh = path("fresh.ks");
        // Nineteen rows, each run with OK and with Escape, so 38 passes. The last two show that
        // the way a script is named matters: browsing to a file stores it at once, while
        // initialising a new one waits for OK and leaves no mark after Escape.
        return {
            box("pretty print", 2, &Ui::usePrettyPrintCheckBox, &EditorDocument::usePrettyPrint),
            box("full image paths", 2, &Ui::saveFullImagePathsCheckbox, &EditorDocument::saveFullPathForImages),
            box("images relative to scene", 2, &Ui::saveImagePathsRelativeToKELPFileCheckBox,
                &EditorDocument::saveImagePathsRelativeToKELPFile),
            box("full object paths", 2, &Ui::saveFullObjectPathsCheckbox, &EditorDocument::saveFullPathForObjects),
            box("objects relative to scene", 2, &Ui::saveObjectPathsRelativeToKELPFileCheckBox,
                &EditorDocument::saveObjectPathsRelativeToKELPFile),
            box("gson", 2, &Ui::useGsonFormat, &EditorDocument::useGsonFormat),
            box("compact floats", 2, &Ui::compactCommonFloatsCheckBox, &EditorDocument::compactCommonFloats),
            box("compact zero vectors", 2, &Ui::compactZeroVecsCheckBox, &EditorDocument::compactZeroVecs),
            box("full sampler output paths", 4, &Ui::saveFullSamplerOutputPathsCheckbox,
                &EditorDocument::saveFullPathForSamplerOutput),
            Change{ "after-export enable", 3,
                    [](SceneSettingsDialog* d, QObject*) { clickBox(d->form()->afterExportEnableCheckBox); },
                    [](EditorDocument* doc) { return flag(doc->getAfterExportSystemHook(0)->enabled); }, "0", "1",
                    true, true },
            afterExportTyped("after-export command typed", &Ui::afterExportCommandLineEdit,
                             &SystemHookProcessStep::command),
            afterExportTyped("after-export folder typed", &Ui::afterExportDirectoryLineEdit,
                             &SystemHookProcessStep::directory),
            Change{ "human-readable floats", 2,
                    [](SceneSettingsDialog* d, QObject*) { clickBox(d->form()->useHumanReadableFloatsCheckbox); },
                    [](EditorDocument* doc) { return flag(doc->useHumanReadableFloats()); }, "1", "0", true, true },
            typed("image path", 2, &Ui::imagePathRelativeLineEdit, "extraImagePathRelative"),
            typed("labels script typed", 1, &Ui::customLabelsScriptLineEdit, "customLabelsScriptFile"),
            typed("export filter typed", 2, &Ui::propertyExportFilterScriptLineEdit, "propertyExportFilterScriptFile"),
            typed("display filter typed", 1, &Ui::propertyDisplayFilterScriptLineEdit,
                  "propertyDisplayFilterScriptFile"),
            Change{ "labels script browsed", 1,
                    [labels](SceneSettingsDialog* d, QObject* owner) {
                        // Armed before the click, which returns when the chooser has closed. That
                        // is why the field can be compared on the line after the click without
                        // waiting.
                        answerFileDialog(owner, labels);
                        QTest::mouseClick(d->form()->customLabelsScriptFileBrowseButton, Qt::LeftButton);
                        QCOMPARE(d->form()->customLabelsScriptLineEdit->text(), labels);
                    },
                    [](EditorDocument* doc) { return doc->getOptionText("customLabelsScriptFile"); }, "", labels, true,
                    true },
            Change{ "display filter initialised", 1,
                    [fresh](SceneSettingsDialog* d, QObject* owner) {
                        // The answer names a file that does not exist yet. The new path shows in
                        // the field straight away, but the document does not take it until OK.
                        answerFileDialog(owner, fresh);
                        QTest::mouseClick(d->form()->propertyDisplayFilterScriptFileInitButton, Qt::LeftButton);
                        QCOMPARE(d->form()->propertyDisplayFilterScriptLineEdit->text(), fresh);
                    },
                    [](EditorDocument* doc) { return doc->getOptionText("propertyDisplayFilterScriptFile"); }, "", fresh,
                    false, false },
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        // Has to come before the window is made: the path applies to settings objects created
        // afterwards. Without it the run would read the user's own sizes and tabs and write over
        // them.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        g_maximizeAfterOpeningDocument = true;
        // Nothing is opened at start, so a.kelp is the one scene in the window.
        // hexFloatsReachTheExport() relies on that when it closes the scene and waits for view()
        // to be null.
        g_openMostRecentFileAfterStartup = false;
        // A single position, so onlyBody() has exactly one body to find. The 1.7 is looked for in
        // the exported file by the last case, so the two must be changed together.
        writeScene(path("a.kelp"), { b2Vec2(0.3f, 1.7f) });
        writeText(path("labels.ks"), s_labelsScript);
        // A folder with a script's name, for the case that checks that existing is not enough to
        // enable the edit button.
        QVERIFY(QDir().mkpath(path("folder.ks")));
        start();
        openScene(path("a.kelp"));
    }

    void cleanupTestCase() { stop(); }

    void eachChangeReachesTheDocumentAtOnceOrAtOk()
    {
        for (const Change& change : changes()) {
            // Both endings start from the same reset document, so what an OK pass stored cannot
            // make the Escape pass after it succeed.
            for (Close close : { Ok, Escape }) {
                const QString what = QStringLiteral("%1 with %2").arg(change.name, close == Ok ? "OK" : "Escape");
                resetDocument();
                // The OK and Escape passes of the initialise row both create this file. It is
                // removed each time so that the chooser is given a new name and the button really
                // makes the file.
                QFile::remove(path("fresh.ks"));
                // Checks the starting point first. If the reset missed an option, the comparisons
                // below could pass without the change having done anything.
                QCOMPARE(change.read(doc()), change.before);
                const int steps = view()->getUndoStack()->count();
                QString duringDialog;
                inSettings(
                    [&](SceneSettingsDialog* dialog) {
                        clickTab(dialog->form()->tabWidget, change.tab);
                        change.make(dialog, this);
                        // Read while the dialog is still open, after the change and before OK or
                        // Escape, which is what separates at once from at OK.
                        duringDialog = change.read(doc());
                    },
                    close);
                QVERIFY2(duringDialog == (change.atOnce ? change.after : change.before), qPrintable(what));
                // For a typed labels script with Escape, atOnce is false and close is not OK, so
                // stored is false and the option must be empty again. With OK the same row must
                // read "typed.ks".
                const bool stored = change.atOnce || close == Ok;
                QVERIFY2(change.read(doc()) == (stored ? change.after : change.before), qPrintable(what));
                // OK marks the scene in each row. With Escape it depends on the row: the typed
                // labels script leaves a mark though its text is dropped, and the initialised
                // display filter leaves none.
                const bool marked = close == Ok || change.marksOnEscape;
                QVERIFY2(doc()->hasUnsavedChanges() == marked, qPrintable(what));
                QVERIFY2(subWindowTitle().endsWith('*') == marked, qPrintable(what + ": " + subWindowTitle()));
                // These settings are not undo steps, whether they were stored at once or at OK, so
                // the history must be as long as before the dialog.
                QVERIFY2(view()->getUndoStack()->count() == steps, qPrintable(what));
            }
        }
    }

    // Browsed, the script labels the items at once, and Escape keeps it.
    void aBrowsedLabelsScriptLabelsAtOnce()
    {
        resetDocument();
        MetaBody* body = onlyBody(doc());
        QString before;
        QVERIFY(doc()->setLabelText_item(body, before));
        // If the label were "x" already, the check after the dialog would prove nothing about the
        // script.
        QVERIFY(before != QStringLiteral("x"));
        inSettings([&](SceneSettingsDialog* dialog) {
            clickTab(dialog->form()->tabWidget, 1);
            answerFileDialog(this, path("labels.ks"));
            QTest::mouseClick(dialog->form()->customLabelsScriptFileBrowseButton, Qt::LeftButton);
            QVERIFY(dialog->form()->customLabelsScriptFileEditButton->isEnabled());
        });
        QString label;
        QVERIFY(doc()->setLabelText_item(body, label));
        QCOMPARE(label, QStringLiteral("x"));
        // The folder of the chosen file is remembered for the next time, even though the dialog
        // was left with Escape.
        QCOMPARE(g_lastUsedCustomLabelsScriptDirectory, m_dir.path());
    }

    void tabSizeAndTitleAreRemembered()
    {
        g_sceneSettingsDialogTabIndex = 4;
        inSettings([&](SceneSettingsDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Scene settings - a.kelp"));
            QCOMPARE(dialog->form()->tabWidget->tabText(dialog->form()->tabWidget->currentIndex()),
                     QStringLiteral("Paths"));
            // The walk ends on the last tab. The index expected afterwards, both here and back
            // from the settings file, is 4, so a tab added at the end changes the numbers in this
            // case.
            for (int tab = 0; tab < dialog->form()->tabWidget->count(); tab++) {
                clickTab(dialog->form()->tabWidget, tab);
                screenshot(dialog, QStringLiteral("tab-%1").arg(tab));
            }
            QCOMPARE(g_sceneSettingsDialogTabIndex, 4);
            dialog->resize(720, 620);
        });
        // From the settings file.
        g_sceneSettingsDialogTabIndex = 0;
        // The variables are overwritten first, so the 4 and the 720 by 620 found after
        // readSettings() must come from the file and cannot be left over in memory.
        g_sceneSettingsDialogWidth = g_sceneSettingsDialogHeight = 100;
        readSettings();
        QCOMPARE(g_sceneSettingsDialogTabIndex, 4);
        QCOMPARE(QSize(g_sceneSettingsDialogWidth, g_sceneSettingsDialogHeight), QSize(720, 620));

        // An index past the last tab, as a settings file might hold: the dialog opens on the first
        // tab and still takes the remembered size.
        g_sceneSettingsDialogTabIndex = 9;
        inSettings([&](SceneSettingsDialog* dialog) {
            QCOMPARE(dialog->form()->tabWidget->currentIndex(), 0);
            QCOMPARE(dialog->size(), QSize(720, 620));
        });
        // Showing the first tab instead does not replace the stored number. No tab was clicked, so
        // 9 is still there after the dialog has closed.
        QCOMPARE(g_sceneSettingsDialogTabIndex, 9);
    }

    // At the starting size (680 x 400, kept) the "Export options" tab
    // scrolls, and the exported properties tree in it has room for ten rows.
    void theExportedPropertiesCanBeRead()
    {
        // Set here because the case before left 720 by 620 behind, and the room for the tree
        // depends on the size.
        g_sceneSettingsDialogWidth = 680;
        g_sceneSettingsDialogHeight = 400;
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            QCOMPARE(dialog->size(), QSize(680, 400));
            clickTab(form->tabWidget, 2);
            QTreeView* tree = form->exportedPropertiesTreeView;
            QTest::mouseClick(form->expandAllButton, Qt::LeftButton);
            // Scrolls the page until the tree is in view. The events are processed before
            // measuring, so that the scrolling and the expanded rows have taken effect.
            form->filesTabScrollArea->ensureWidgetVisible(tree, 0, 0);
            QCoreApplication::processEvents();
            const int row = tree->visualRect(tree->model()->index(0, 0)).height();
            // With a row height of 0 the comparison below would hold for any tree, even one with
            // nothing showing.
            QVERIFY(row > 0);
            // The visible region is clipped by the scroll area, so this is the height the user
            // sees and not the height the tree has. With rows of 20 pixels, at least 200 must
            // show.
            const int shown = tree->viewport()->visibleRegion().boundingRect().height();
            QVERIFY2(shown >= 10 * row, qPrintable(QStringLiteral("%1 pixels, rows of %2").arg(shown).arg(row)));
            screenshot(dialog, QStringLiteral("exported-properties"));
        });
    }

    void rowsFollowTheBoxesTheyDependOn()
    {
        resetDocument();
        // One compact option on and the other off, so that switching off human-readable floats
        // below can be seen to leave both values alone and not merely to clear or set them.
        doc()->setCompactCommonFloats(true);
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            clickTab(form->tabWidget, 2);
            QWidget* imageRows[] = { form->saveImagePathsRelativeToKELPFileCheckBox, form->extraPathLabel,
                                     form->imagePathRelativeLineEdit };
            // Typed before the row is disabled, to show further down that the text outlives being
            // disabled and enabled again.
            typeInto(form->imagePathRelativeLineEdit, "pics");
            clickBox(form->saveFullImagePathsCheckbox);
            for (QWidget* row : imageRows)
                QVERIFY(!row->isEnabled());
            // The image box governs the image rows alone. The same is checked the other way round
            // below, where the object box leaves the extra path label enabled.
            QVERIFY(form->saveObjectPathsRelativeToKELPFileCheckBox->isEnabled());
            clickBox(form->saveFullImagePathsCheckbox);
            for (QWidget* row : imageRows)
                QVERIFY(row->isEnabled());
            QCOMPARE(form->imagePathRelativeLineEdit->text(), QStringLiteral("pics"));

            clickBox(form->saveFullObjectPathsCheckbox);
            QVERIFY(!form->saveObjectPathsRelativeToKELPFileCheckBox->isEnabled());
            QVERIFY(form->extraPathLabel->isEnabled());

            clickBox(form->useHumanReadableFloatsCheckbox);
            QVERIFY(!form->compactCommonFloatsCheckBox->isEnabled());
            QVERIFY(!form->compactZeroVecsCheckBox->isEnabled());
            // Disabled does not mean cleared: the box keeps its tick and the document keeps its
            // value, so turning human-readable floats on again brings back the user's choice.
            QVERIFY(form->compactCommonFloatsCheckBox->isChecked());
            QVERIFY(doc()->compactCommonFloats());
            QVERIFY(!doc()->compactZeroVecs());

            // The hint shows in an empty field only, so the text is cleared first. There are three
            // hints: the one the dialog opens with, one for the box ticked and one for it unticked
            // again. The last differs from the first although the box is in the same state.
            form->imagePathRelativeLineEdit->clear();
            QCOMPARE(form->imagePathRelativeLineEdit->placeholderText(), QStringLiteral("(set extra relative path here)"));
            clickBox(form->saveImagePathsRelativeToKELPFileCheckBox);
            QCOMPARE(form->imagePathRelativeLineEdit->placeholderText(),
                     QStringLiteral("(relative paths start from .kelp file location)"));
            clickBox(form->saveImagePathsRelativeToKELPFileCheckBox);
            QCOMPARE(form->imagePathRelativeLineEdit->placeholderText(),
                     QStringLiteral("(relative paths start from exported file location)"));

            QTreeView* tree = form->exportedPropertiesTreeView;
            QVERIFY(tree->model() && tree->model()->rowCount() > 0);
            const QModelIndex world = tree->model()->index(0, 0);
            // The tree opens collapsed. Checked before the click, as otherwise the button could do
            // nothing and the next check would still pass.
            QVERIFY(!tree->isExpanded(world));
            QTest::mouseClick(form->expandAllButton, Qt::LeftButton);
            QVERIFY(tree->isExpanded(world));
        });
    }

    void editButtonsNeedAnExistingFile()
    {
        resetDocument();
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            clickTab(form->tabWidget, 1);
            QLineEdit* edit = form->customLabelsScriptLineEdit;
            QToolButton* button = form->customLabelsScriptFileEditButton;
            QVERIFY(!button->isEnabled()); // empty
            // Relative to the scene's folder: enabled by the key that completes the name.
            typeInto(edit, "labels.k");
            QVERIFY(!button->isEnabled());
            // This key turns "labels.k" into "labels.ks", which exists beside a.kelp, so the
            // button must follow each key and not wait until the field is left.
            QTest::keyClick(edit, Qt::Key_S);
            QVERIFY(button->isEnabled());
            QTest::keyClicks(edit, "x");
            QVERIFY(!button->isEnabled()); // missing
            edit->selectAll();
            // folder.ks exists and ends like a script but is a directory, so the button has to ask
            // for a file and not just for an existing path.
            QTest::keyClicks(edit, "folder.ks");
            QVERIFY(!button->isEnabled()); // a folder
            edit->selectAll();
            // The same file by its absolute path, so both ways of naming it enable the button.
            QTest::keyClicks(edit, path("labels.ks"));
            QVERIFY(button->isEnabled());

            QTest::mouseClick(button, Qt::LeftButton);
            ScriptLibraryEntry* shown = g_scriptLibrary->getActiveEntry();
            QVERIFY(shown);
            // Canonical paths on both sides, since the temporary folder may be reached through a
            // symbolic link and the same file could then be spelt in two ways.
            QCOMPARE(QFileInfo(shown->file()).canonicalFilePath(), QFileInfo(path("labels.ks")).canonicalFilePath());
        });
    }

    void initialiseOpensTheNewScriptAndOkLoadsIt()
    {
        resetDocument();
        // A name no other case uses, so the file does not exist until the initialise button writes
        // it.
        const QString fresh = path("new.ks");
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            clickTab(form->tabWidget, 2);
            answerFileDialog(this, fresh);
            QTest::mouseClick(form->propertyExportFilterScriptFileInitButton, Qt::LeftButton);
            QCOMPARE(form->propertyExportFilterScriptLineEdit->text(), fresh);
            // Enabled without further typing: by the time the click returns, the file is on disk
            // and its name is in the field.
            QVERIFY(form->propertyExportFilterScriptFileEditButton->isEnabled());
            QCOMPARE(g_lastUsedPropertyExportFilterScriptDirectory, m_dir.path());
            ScriptLibraryEntry* shown = g_scriptLibrary->getActiveEntry();
            QVERIFY(shown && shown->file() == fresh);
            QVERIFY(shown->text().contains("void main(){}"));
        }, Ok);
        QCOMPARE(doc()->getOptionText("propertyExportFilterScriptFile"), fresh);
        // The reload check at OK loaded it: nothing newer to load now.
        QVERIFY(!doc()->checkReloadPropertyExportFilterScriptFile());

        // A file that cannot be written: its message, then nothing named or opened.
        resetDocument();
        // The folder is missing, so creating the file fails whatever the rights of the user
        // running the test.
        const QString unwritable = path("no-such-folder/x.ks");
        // The entry opened by the first half of this case. It must still be the active one after
        // the failure.
        ScriptLibraryEntry* before = g_scriptLibrary->getActiveEntry();
        // Set up before the dialog opens, because the message appears as a result of the click
        // inside it.
        BoxAnswer message(QStringLiteral("K.E.L.P"), QStringLiteral("OK"));
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            clickTab(form->tabWidget, 1);
            answerFileDialog(this, unwritable);
            QTest::mouseClick(form->customLabelsScriptFileInitButton, Qt::LeftButton);
            QTRY_VERIFY(message.answered());
            // The field stays empty, so the OK that closes this dialog has no name to store, which
            // is checked on the document afterwards.
            QVERIFY(form->customLabelsScriptLineEdit->text().isEmpty());
            QCOMPARE(g_scriptLibrary->getActiveEntry(), before);
        }, Ok);
        QVERIFY(message.text().contains(unwritable));
        QVERIFY(doc()->getOptionText("customLabelsScriptFile").isEmpty());
    }

    void undoKeysActOnTheScene()
    {
        resetDocument();
        MetaBody* body = onlyBody(doc());
        QVERIFY(body);
        const float angle = body->getB2Body()->GetAngle();
        QVERIFY(doc()->body_setAngle(body, angle + 1));
        // Taken after the turn, which is the step to undo: Ctrl+Z must bring the index to one less
        // and Ctrl+Shift+Z back to this value.
        const int index = view()->getUndoStack()->index();
        inSettings([&](SceneSettingsDialog* dialog) {
            clickTab(dialog->form()->tabWidget, 2);
            // Sent to the tab bar, which has no undo of its own, so the dialog's keys handle it.
            // The text field further down keeps the same keys for itself.
            QTest::keyClick(dialog->form()->tabWidget->tabBar(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(view()->getUndoStack()->index(), index - 1);
            // The body is fetched again after the undo, so the check does not depend on the step
            // keeping the same object.
            QCOMPARE(onlyBody(doc())->getB2Body()->GetAngle(), angle);
            QTest::keyClick(dialog->form()->tabWidget->tabBar(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(view()->getUndoStack()->index(), index);
            QCOMPARE(onlyBody(doc())->getB2Body()->GetAngle(), angle + 1);

            // Not while a job runs on the scene.
            {
                // The inner block limits the flag to this one key press. The redo above left a
                // step that could be undone, so an unchanged index shows that the key was refused
                // and not that it had nothing to do.
                ScopedValue<bool> busy(g_insideProcessGUIEvents, true);
                QTest::keyClick(dialog->form()->tabWidget->tabBar(), Qt::Key_Z, Qt::ControlModifier);
                QCOMPARE(view()->getUndoStack()->index(), index);
            }

            // In a text field the keys undo the typing, not the scene.
            QLineEdit* edit = dialog->form()->imagePathRelativeLineEdit;
            typeInto(edit, "abc");
            // The three letters were typed in one go, which the field undoes together, so a single
            // key press empties it.
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(edit->text().isEmpty());
            QCOMPARE(view()->getUndoStack()->index(), index);

            // With nothing left to undo the keys do nothing.
            while (doc()->undo()) {
            }
            // The loop above has undone steps until undo() returned false. The key must now leave
            // the index at 0.
            QTest::keyClick(dialog->form()->tabWidget->tabBar(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(view()->getUndoStack()->index(), 0);
        });
    }

    void definitionsAreUndoStepsOfTheDialog()
    {
        resetDocument();
        MetaBody* body = onlyBody(doc());
        // The script reads b.speed as a float, so it compiles only while bodies have that
        // property. compileScript() thereby tells whether the engine knows the definition, after
        // adding, undoing and redoing it.
        const QString script = QStringLiteral("void f(body b) { float s = b.speed; }\nvoid main() {}\n");
        // The scene's own script, not a library entry an earlier case opened,
        // written in the script panel: the panel's text is what its compile
        // after a pause in typing gives the scene.
        g_scriptLibrary->setActiveEntry(nullptr);
        RedezozuviTextEdit* panel = m_window->scriptEditor();
        panel->switchToLibraryEntry(nullptr);
        QCOMPARE(panel->attachedView(), view());
        panel->setPlainText(script);
        QCOMPARE(doc()->getScriptText(), script);
        ItemSet<MetaItem> selected{ body };
        // The inspector lists the properties of what is selected, so the body has to be selected
        // for a new definition to show there.
        doc()->selectItems(selected, ST_REPLACE, MetaItem::MIT_BODY);
        QAbstractItemModel* inspector = view()->getItemPropertiesModel();
        // Searches the model at all depths for a row named exactly "speed" and stops at the first
        // hit. It is run anew at each call because the rows come and go with the definition.
        auto inspectorShowsSpeed = [inspector] {
            return !inspector->match(inspector->index(0, 0), Qt::DisplayRole, QStringLiteral("speed"), 1,
                                     Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
        };
        QVERIFY(!inspectorShowsSpeed());
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            clickTab(form->tabWidget, 0);
            QTableView* table = form->propertiesTableView;
            // No row is selected when the dialog opens, so there is nothing to edit or delete.
            QVERIFY(!form->editPropertyButton->isEnabled());
            QVERIFY(!form->deletePropertyButton->isEnabled());

            answerEditDialog(this, "body", "float", "speed");
            QTest::mouseClick(form->newPropertyButton, Qt::LeftButton);
            CustomProperty* speed = doc()->getCustomProperty("body", "speed");
            QVERIFY(speed);
            QCOMPARE(speed->m_type, CPT_FLOAT);
            QCOMPARE(table->model()->rowCount(), 1);
            QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("speed"));
            QVERIFY(doc()->compileScript());
            QVERIFY(inspectorShowsSpeed());
            // The edit dialog has just closed, and the dialog's keys need its window to be active
            // again before they are sent.
            waitActive(dialog);

            // The dialog's own keys step the scene's history, the engine following.
            QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(!doc()->getCustomProperty("body", "speed"));
            QCOMPARE(table->model()->rowCount(), 0);
            // The script still reads b.speed, so failing to compile is the wanted result here: the
            // engine has lost the property along with the document.
            QVERIFY(!doc()->compileScript());
            QVERIFY(!inspectorShowsSpeed());
            QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(doc()->getCustomProperty("body", "speed"));
            QCOMPARE(table->model()->rowCount(), 1);
            QVERIFY(doc()->compileScript());

            // A duplicate: its reason, then the edit dialog again with what was entered.
            const int steps = view()->getUndoStack()->count();
            BoxAnswer duplicate(QStringLiteral("Invalid settings"), QStringLiteral("OK"));
            bool askedAgain = false;
            // The second answer is armed from inside the first, before OK is pressed, so it is
            // waiting when the dialog returns. In order: dialog, "speed", OK, message, dialog
            // again, Escape. The inner answer types nothing and cancels, which ends the round.
            answerEditDialog(this, "body", "float", "speed", true, [&](CustomPropertyEditDialog*) {
                answerEditDialog(this, "body", "float", "", false, [&](CustomPropertyEditDialog* again) {
                    askedAgain = true;
                    QCOMPARE(again->ui->shortNameEdit->text(), QStringLiteral("speed"));
                    QCOMPARE(again->ui->classComboBox->currentText(), QStringLiteral("body"));
                });
            });
            QTest::mouseClick(form->newPropertyButton, Qt::LeftButton);
            QVERIFY(duplicate.answered());
            QVERIFY(askedAgain);
            QCOMPARE(duplicate.text(), QStringLiteral("Could not add property 'speed' to class 'body' because it already exists"));
            QCOMPARE(view()->getUndoStack()->count(), steps);

            // A rename the document refuses: its reason, the edit dialog again with what was entered.
            clickRow(table, 0);
            QVERIFY(form->editPropertyButton->isEnabled());
            BoxAnswer invalid(QStringLiteral("Invalid settings"), QStringLiteral("OK"));
            QString reentered;
            // "2fast" starts with a digit and is refused. The dialog that follows must show
            // "2fast" and not the stored "speed", so that the user can correct what was typed.
            answerEditDialog(this, "", "", "2fast", true, [&](CustomPropertyEditDialog*) {
                answerEditDialog(this, "", "", "", false,
                                 [&](CustomPropertyEditDialog* again) { reentered = again->ui->shortNameEdit->text(); });
            });
            QTest::mouseClick(form->editPropertyButton, Qt::LeftButton);
            QVERIFY(invalid.answered());
            QCOMPARE(invalid.text(), QStringLiteral("Property names must contain only alphanumeric characters or "
                                                    "underbars, and must not start with a number."));
            QCOMPARE(reentered, QStringLiteral("2fast"));
            // A name left empty: the rule, and that a name needs a character.
            clickRow(table, 0);
            BoxAnswer empty(QStringLiteral("Invalid settings"), QStringLiteral("OK"));
            answerEditDialog(this, "", "", "", true, [&](CustomPropertyEditDialog* edit) {
                // Cleared here because an empty name makes answerEditDialog() type nothing, which
                // would leave "speed" in the field and give a valid entry.
                edit->ui->shortNameEdit->clear();
                answerEditDialog(this, "", "", "", false, [](CustomPropertyEditDialog*) {});
            });
            QTest::mouseClick(form->editPropertyButton, Qt::LeftButton);
            QVERIFY(empty.answered());
            QCOMPARE(empty.text(), QStringLiteral("Property names must contain only alphanumeric characters or "
                                                  "underbars, and must not start with a number. They must contain "
                                                  "at least one character."));
            QVERIFY(doc()->getCustomProperty("body", "speed"));
            QCOMPARE(view()->getUndoStack()->count(), steps);

            // Copy gives the document's replication script.
            QTest::mouseClick(form->copyToClipboardButton, Qt::LeftButton);
            QCOMPARE(QGuiApplication::clipboard()->text(), doc()->getCustomPropertyReplicationScriptString());
            QVERIFY(QGuiApplication::clipboard()->text().contains("addCustomProperty('body','speed','speed','float');\n"));

            // Return on the question keeps the definition: Cancel is its default.
            doc()->setCustomPropertyValue_float(body, "speed", 3.5f);
            // Counted after the value was set, since setting it is a step too. Declining the
            // question must leave the history at this length.
            const int valueSet = view()->getUndoStack()->count();
            clickRow(table, 0);
            QString defaultButton;
            // Answered by hand and not with BoxAnswer, because the case is about which button
            // Return reaches. The default button's text is kept for the check after the click,
            // without the ampersand that marks its shortcut letter.
            whenShown<QMessageBox>(this, [&](QMessageBox* box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("Delete custom property"));
                defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString();
                QVERIFY(QTest::qWaitForWindowActive(box));
                // Sent to the box's window and not to a button, so the focus and default button of
                // the box decide what Return does. The box has to be active first for the key to
                // go that way.
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            });
            QTest::mouseClick(form->deletePropertyButton, Qt::LeftButton);
            QCOMPARE(defaultButton, QStringLiteral("Cancel"));
            QVERIFY(doc()->getCustomProperty("body", "speed"));
            QCOMPARE(doc()->getCustomPropertyValue_float(body, "speed", 0), 3.5f);
            QCOMPARE(view()->getUndoStack()->count(), valueSet);
            QCOMPARE(table->model()->rowCount(), 1);
            waitActive(dialog);

            // Deleted with its values; one undo brings back both.
            clickRow(table, 0);
            BoxAnswer sure(QStringLiteral("Delete custom property"), QStringLiteral("OK"));
            QTest::mouseClick(form->deletePropertyButton, Qt::LeftButton);
            QVERIFY(sure.answered());
            QVERIFY(!doc()->getCustomProperty("body", "speed"));
            QVERIFY(!doc()->itemHasCustomProperty(body, "speed"));
            // The deleted row took the selection with it, so the buttons must not stay enabled for
            // a row that is gone.
            QVERIFY(!form->editPropertyButton->isEnabled());
            QVERIFY(!form->deletePropertyButton->isEnabled());
            waitActive(dialog);
            // A single key press has to restore the definition and the body's 3.5, so the deletion
            // must be one step and not one for the values and another for the definition.
            QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(doc()->getCustomProperty("body", "speed"));
            QCOMPARE(doc()->getCustomPropertyValue_float(body, "speed", 0), 3.5f);
            QCOMPARE(table->model()->rowCount(), 1);
        });
        // They reached the document at once: Escape keeps them.
        QVERIFY(doc()->getCustomProperty("body", "speed"));
        // The script compiles only while the property exists, and the next reset removes the
        // definitions, so it is taken out of the panel before the other cases go on.
        panel->clear();
    }

    void insertPutsTheMacroAtTheCursor()
    {
        resetDocument();
        // Points at the document's own step, so the checks below see each change as it is made.
        // Filling it directly does not mark the scene, which lets the case check that merely
        // showing the tab does not either.
        SystemHookProcessStep* step = doc()->getAfterExportSystemHook(0);
        step->enabled = true;
        step->command = QStringLiteral("tool --in");
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            QLineEdit* command = form->afterExportCommandLineEdit;
            clickTab(form->tabWidget, 3);
            QVERIFY(!doc()->hasUnsavedChanges());
            QCOMPARE(form->macroComboBox->count(), 4);
            form->macroComboBox->setFocus();
            // End picks the last of the four entries without depending on how the list is laid
            // out.
            QTest::keyClick(form->macroComboBox, Qt::Key_End);
            QCOMPARE(form->macroComboBox->currentText(), QStringLiteral("The exported file name"));

            // Nothing had the focus, then the image path: nothing to insert into.
            QTest::mouseClick(form->insertMacroButton, Qt::LeftButton);
            clickTab(form->tabWidget, 2);
            // This field had the focus last, but it does not belong to the command, so the macro
            // must go neither there nor into the command.
            QTest::mouseClick(form->imagePathRelativeLineEdit, Qt::LeftButton);
            clickTab(form->tabWidget, 3);
            QTest::mouseClick(form->insertMacroButton, Qt::LeftButton);
            QCOMPARE(command->text(), QStringLiteral("tool --in"));
            QVERIFY(form->imagePathRelativeLineEdit->text().isEmpty());

            QTest::mouseClick(command, Qt::LeftButton);
            QTest::keyClick(command, Qt::Key_Home);
            // Home and five steps right put the cursor after "tool ", which is five characters, so
            // the macro must land before "--in". Appending it or replacing the text would give
            // another result.
            for (int i = 0; i < 5; i++)
                QTest::keyClick(command, Qt::Key_Right);
            QTest::mouseClick(form->insertMacroButton, Qt::LeftButton);
            QCOMPARE(command->text(), QStringLiteral("tool %{EXPORTFILE}--in"));
            // The click moved the focus to the button. It comes back to the field, so typing can
            // go on behind the macro, as the "x" below does.
            QTRY_VERIFY(command->hasFocus());
            QCOMPARE(step->command, QStringLiteral("tool %{EXPORTFILE}--in"));
            QVERIFY(doc()->hasUnsavedChanges());
            const QString runs = form->afterExportRunLineEdit->text();
            QVERIFY2(runs.startsWith(QStringLiteral("Runs [tool] [")), qPrintable(runs));
            QVERIFY2(runs.contains(QStringLiteral("will not run unasked")), qPrintable(runs));

            // In the field the keys undo the typing, never a scene step.
            const int steps = view()->getUndoStack()->count();
            QTest::keyClicks(command, "x");
            QCOMPARE(step->command, QStringLiteral("tool %{EXPORTFILE}x--in"));
            // The field's own undo (it takes the insertion along with the typing).
            QTest::keyClick(command, Qt::Key_Z, Qt::ControlModifier);
            // The search is for a small x. The macro has a capital X in EXPORTFILE, so the check
            // holds whether or not the undo took the macro away too.
            QVERIFY(!command->text().contains(QLatin1Char('x')));
            // The field's undo must reach the document like typing does, or the scene would keep a
            // command the user no longer sees.
            QCOMPARE(step->command, command->text());
            QCOMPARE(view()->getUndoStack()->count(), steps);

            // A cancelled folder chooser changes nothing.
            step->directory = QStringLiteral("out");
            // The step was set behind the dialog's back, so the field is given the same text by
            // hand. Both then hold "out" before the chooser is cancelled.
            form->afterExportDirectoryLineEdit->setText(step->directory);
            whenShown<QFileDialog>(this, [](QFileDialog* chooser) { QTest::keyClick(chooser, Qt::Key_Escape); });
            QTest::mouseClick(form->afterExportDirectoryBrowseButton, Qt::LeftButton);
            QCOMPARE(step->directory, QStringLiteral("out"));
            QCOMPARE(form->afterExportDirectoryLineEdit->text(), QStringLiteral("out"));

            // Disabled rows take nothing.
            clickBox(form->afterExportEnableCheckBox);
            QVERIFY(!step->enabled);
            QVERIFY(!command->isEnabled());
            // Compared with what is there now and not with a fixed text, as how much the undo
            // above removed is left to the field.
            const QString disabled = command->text();
            QTest::mouseClick(form->insertMacroButton, Qt::LeftButton);
            QCOMPARE(command->text(), disabled);
            QCOMPARE(step->command, disabled);
            QVERIFY(form->afterExportRunLineEdit->text().startsWith(QStringLiteral("Nothing runs")));
        });
    }

    // A scene from elsewhere with an enabled command: the tab shows what would
    // run and that it asks first; the export asks, and declined nothing runs.
    void aStrangersCommandDoesNotRunUnasked()
    {
        // The file the command would create. Its absence at the end is the proof that nothing ran.
        const QString marker = path("marker");
        const QString scene = path("hook.kelp");
        {
            // Written by a document of its own, outside the window, so the window meets the
            // command as part of a file it opens and not as something typed in its dialog. The
            // block frees that document before the scene is opened.
            std::unique_ptr<EditorDocument> written(new EditorDocument);
            addBox(written.get(), b2Vec2(0, 0));
            *written->getAfterExportSystemHook(0) = SystemHookProcessStep{ true, "touch " + marker, QString() };
            QVERIFY(saveSceneInEditorFormat(written.get(), scene));
        }
        openScene(scene);
        inSettings([&](SceneSettingsDialog* dialog) {
            Ui_SceneSettingsDialog* form = dialog->form();
            clickTab(form->tabWidget, 3);
            const QString runs = form->afterExportRunLineEdit->text();
            QVERIFY2(runs.startsWith(QStringLiteral("Runs [touch] [%1] in [").arg(marker)), qPrintable(runs));
            // The dialog is then closed with OK, which must not count as consent: the export below
            // still has to ask.
            QVERIFY2(runs.endsWith(QStringLiteral("will not run unasked: the next export asks first.")), qPrintable(runs));
        }, Ok);

        bool asked = false;
        whenShown<QMessageBox>(this, [&asked](QMessageBox* box) {
            // The title is recorded and not checked here, so Escape is sent whichever box appears
            // and the test cannot hang on it. The result is verified after the export.
            asked = box->windowTitle() == QStringLiteral("After-export command");
            QTest::keyClick(box, Qt::Key_Escape);
        });
        const QString exported = path("hook.json");
        answerFileDialog(this, exported);
        clickMenu(*m_window, m_window->form()->menuFile, m_window->form()->actionQuick_export);
        // The export itself goes through although the command is declined.
        QTRY_VERIFY(QFileInfo::exists(exported));
        QTRY_VERIFY(asked);
        // That a file does not appear cannot be waited for, so a wrongly started command gets 300
        // ms to create it before the check.
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(marker));
        waitActive(m_window.get());
        QTRY_VERIFY(view() && doc()->getRealFilename() == scene);
        // Marked as saved so that the scene can close without unsaved changes in the way. Closing
        // it makes a.kelp active again, as the next case expects.
        doc()->setClean();
        m_window->workspace()->closeActiveSubWindow();
        QTRY_VERIFY(view() && doc()->getRealFilename() == path("a.kelp"));
    }

    // Unchecked, OK, saved, reopened and exported: the floats are hex.
    void hexFloatsReachTheExport()
    {
        resetDocument();
        inSettings([&](SceneSettingsDialog* dialog) {
            clickTab(dialog->form()->tabWidget, 2);
            // The reset turned the option on, so one click turns it off.
            clickBox(dialog->form()->useHumanReadableFloatsCheckbox);
        }, Ok);
        clickMenu(*m_window, m_window->form()->menuFile, m_window->form()->action_Save);
        QTRY_VERIFY(!doc()->hasUnsavedChanges());
        m_window->workspace()->closeActiveSubWindow();
        // No other scene is open, so an empty view shows that the scene has really closed. The
        // next open then reads the option from the file and not from a document still in memory.
        QTRY_VERIFY(!view());
        openScene(path("a.kelp"));
        // Checked before the export, so a failure tells whether the option was lost in the file or
        // ignored by the export.
        QVERIFY(!doc()->useHumanReadableFloats());

        const QString exported = path("a.json");
        answerFileDialog(this, exported);
        clickMenu(*m_window, m_window->form()->menuFile, m_window->form()->actionQuick_export);
        QTRY_VERIFY(QFileInfo::exists(exported));
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        // Looks for the 1.7 given to the scene in initTestCase(), converted by the program's own
        // function. On failure the whole export is printed.
        QVERIFY2(json.contains(QByteArray::fromStdString(floatToHex(1.7f))), json.constData());
    }
};

// Supplies main() with an application object and runs the private slots in order. The moc file has
// to be included after it because the test class, with its Q_OBJECT, is declared in a source file
// and not in a header.
QTEST_MAIN(TstSceneSettings)
#include "tst_scenesettings.moc"
