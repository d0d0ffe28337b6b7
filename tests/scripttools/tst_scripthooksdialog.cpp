// The script hook setup dialog driven with real clicks and keys: which
// buttons a selection enables, what Add, Remove and the moves select, the
// events filter, what Escape, closing and OK keep (with or without a config
// folder), the library list, the memory of
// expanded events, both models under the model checker, and the panel's
// button that opens it. KELP_SCREENSHOT_DIR, when set, names a folder that
// gets a picture of the dialog.
#include "app/Settings.h"
#include "scripttools/ScriptHooksDialog.h"
#include "scripttools/ScriptHooksManager.h"
#include "scripttools/ScriptHooksModel.h"
#include "scripttools/ScriptLibrary.h"
#include "scripttools/ScriptLibraryContentsModel.h"
#include "support/MainWindowFixture.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"
#include "ui_ScriptHooksDialog.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Relative paths land in the temporary folder, since init() makes it the working folder. A failed
// QVERIFY returns from this helper alone: the failure is recorded but the calling test runs on.
void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// "<missing>" tells a file that is not there from an empty one, so a test can check that nothing
// was written at all.
QByteArray hooksFile()
{
    QFile file(QString::fromLatin1(ScriptHooksManager::s_hooksFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The library scripts of the fixture, by their header names.
QString scriptPath(const QString& name)
{
    // "Alpha" gives the absolute path of lib/alpha.ks. The lower case file name differs from the
    // header name, so a test can tell which of the two a row shows.
    return QDir::current().absoluteFilePath(QStringLiteral("lib/%1.ks").arg(name.toLower()));
}

// Finds the entry by its absolute path; the tests use it to mark a script as having unsaved edits.
ScriptLibraryEntry* libraryEntry(const QString& name)
{
    return g_scriptLibrary->getEntryByFile(scriptPath(name));
}

// Puts the script straight into the manager's tree, without the dialog or the hooks file. A model
// that already shows the tree is not told, so call it before openDialog() or inside the model's
// resetAround().
void attach(_scriptHookEventType type, const QString& name)
{
    auto* node = new ScriptEventTreeNode(scriptPath(name));
    node->setScriptName(name);
    g_scriptHooksManager->getEventNode(type)->addChild(node);
}

// The names of an event's scripts in the live tree, in running order.
QStringList attached(const ScriptHooksManager& hooks, _scriptHookEventType type)
{
    QStringList names;
    const ScriptEventTreeNode* event = hooks.getEventNode(type);
    for (int i = 0; i < event->childCount(); i++)
        names << event->child(i)->scriptname();
    return names;
}
QStringList attached(_scriptHookEventType type)
{
    return attached(*g_scriptHooksManager, type);
}

// Reads one level, column 0. Without a parent these are the events or the library scripts; with an
// event's index they are its scripts in running order.
QStringList displayTexts(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(parent); row++)
        texts << model->index(row, 0, parent).data().toString();
    return texts;
}

// Searches by the value under Qt::UserRole, "3" for KEY_3, and not by row number, because the
// filter removes rows and shifts the rest. The index is invalid while the event is filtered out.
QModelIndex eventRow(ScriptHooksDialog& dialog, _scriptHookEventType type)
{
    const QAbstractItemModel* model = dialog.modelForHooks();
    for (int row = 0; row < model->rowCount(); row++) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::UserRole).toString() == QString::number(type))
            return index;
    }
    return QModelIndex();
}

// The event has to pass the filter. Otherwise its index is invalid, which Qt takes for the root,
// and the result would be an event row instead of a script row.
QModelIndex scriptRow(ScriptHooksDialog& dialog, _scriptHookEventType type, int row)
{
    return dialog.modelForHooks()->index(row, 0, eventRow(dialog, type));
}

QModelIndex libraryRow(ScriptHooksDialog& dialog, const QString& text)
{
    const QAbstractItemModel* model = dialog.modelForScripts();
    // MatchFixedString compares the whole text and ignores case. A script with unsaved edits
    // therefore has to be asked for with its mark, as "* Beta".
    const QModelIndexList hits = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchFixedString);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void click(QAbstractItemView* view, const QModelIndex& index)
{
    QVERIFY(index.isValid());
    // A row outside the viewport cannot be hit by a click. In a tree view scrollTo() also opens
    // collapsed parents, so clicking a script row can expand its event as a side effect.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

void clickEvent(ScriptHooksDialog& dialog, _scriptHookEventType type)
{
    click(dialog.form()->eventsTreeView, eventRow(dialog, type));
}

void clickScriptRow(ScriptHooksDialog& dialog, _scriptHookEventType type, int row)
{
    click(dialog.form()->eventsTreeView, scriptRow(dialog, type, row));
}

void clickLibrary(ScriptHooksDialog& dialog, const QString& text)
{
    click(dialog.form()->scriptsListView, libraryRow(dialog, text));
}

// Add, Remove, Move up, Move down: 1 for enabled.
QString buttons(ScriptHooksDialog& dialog)
{
    // "0101", for example, means that Remove and Move down are enabled: the state for the first of
    // several scripts.
    const Ui_ScriptHooksDialog* form = dialog.form();
    return QStringLiteral("%1%2%3%4")
        .arg(int(form->addScriptButton->isEnabled()))
        .arg(int(form->removeScriptButton->isEnabled()))
        .arg(int(form->moveUpButton->isEnabled()))
        .arg(int(form->moveDownButton->isEnabled()));
}

QString currentText(ScriptHooksDialog& dialog)
{
    return dialog.form()->eventsTreeView->currentIndex().data().toString();
}

// Qt keeps the current row and the selection apart, and a row can be current without being
// selected. Comparing the whole list also catches a second row left selected.
bool currentIsSelected(ScriptHooksDialog& dialog)
{
    const QTreeView* tree = dialog.form()->eventsTreeView;
    return tree->selectionModel()->selectedIndexes() == QModelIndexList{tree->currentIndex()};
}

// Shown and active, as the main window shows it, so keys reach its widgets.
std::unique_ptr<ScriptHooksDialog> openDialog()
{
    // Gives back null when the window is not shown or not activated in time, so callers check the
    // pointer before they use it.
    auto dialog = std::make_unique<ScriptHooksDialog>();
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog.get()))
        return nullptr;
    return dialog;
}

// Where the keyboard is: the dialog is the active window once it shows.
void pressEscape(ScriptHooksDialog& dialog)
{
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The key goes to the widget with the focus and travels up to the dialog when that widget
    // ignores it, as a real key would. The dialog itself stands in when nothing has the focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &dialog, Qt::Key_Escape);
}

void clickOk(ScriptHooksDialog& dialog)
{
    QTest::mouseClick(dialog.form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Clicks a library script and an event, then Add.
void addScript(ScriptHooksDialog& dialog, const QString& script, _scriptHookEventType type)
{
    // Add needs both a clicked library script and a selected event. The script is named by its
    // displayed text, star included, and the event ends up selected.
    clickLibrary(dialog, script);
    clickEvent(dialog, type);
    QTest::mouseClick(dialog.form()->addScriptButton, Qt::LeftButton);
}

} // namespace

// Compares three states that can differ: the rows the dialog shows, the live tree in
// g_scriptHooksManager that decides what runs, and the hooks file that a restart reads. The dialog
// edits the live tree at once; OK brings the file in line and Escape takes the tree back to it.
class TestScriptHooksDialog : public QObject
{
    Q_OBJECT

private slots:
    // A working folder with the hooks file's folder and a library of three
    // named scripts, plus an untitled one never saved.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_previous = QDir::currentPath();
        // The hooks file has a relative path, so the working folder decides which file the manager
        // reads and writes. It has to change before the library and the manager are created.
        QDir::setCurrent(m_dir->path());
        QDir().mkpath(QStringLiteral("config"));
        QDir().mkpath(QStringLiteral("lib"));
        // The files have to exist before refreshEntries() looks for scripts. What they print lets
        // the last test see in the log which of them ran.
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            write(scriptPath(QLatin1String(name)),
                  QByteArray("// Name: ") + name + "\nvoid main() { print('" + name + " ran'); }\n");
        g_scriptLibraryFolder = QDir::current().absoluteFilePath(QStringLiteral("lib"));
        // This global outlives a test, so events left open by an earlier one would otherwise be
        // open here too.
        g_expandedScriptHooks.clear();
        g_scriptLibrary = new ScriptLibrary;
        g_scriptLibrary->refreshEntries();
        g_scriptLibrary->doNew();
        g_scriptHooksManager = new ScriptHooksManager;
        g_scriptHooksManager->refreshEntries();
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(), with the globals set to null so that nothing
        // reaches a deleted object through them.
        delete g_scriptHooksManager;
        g_scriptHooksManager = nullptr;
        delete g_scriptLibrary;
        g_scriptLibrary = nullptr;
        // The temporary folder is left before it is removed, since some platforms refuse to delete
        // a process's working folder.
        QDir::setCurrent(m_previous);
        m_dir.reset();
    }

    void buttonsFollowTheClickedRows()
    {
        struct Case {
            const char* what;
            std::function<void(ScriptHooksDialog&)> clicks;
            const char* expected; // Add, Remove, Move up, Move down
        };
        // KEY_3 has no scripts, KEY_2 has one and KEY_1 has three, which covers the ends and the
        // middle of a list. The expected strings are in the format of buttons().
        const std::vector<Case> cases = {
            {"nothing clicked", [](ScriptHooksDialog&) {}, "0000"},
            {"an event alone", [](ScriptHooksDialog& d) { clickEvent(d, KEY_3); }, "0000"},
            {"a library script alone", [](ScriptHooksDialog& d) { clickLibrary(d, "Beta"); }, "0000"},
            {"library script, then event",
             [](ScriptHooksDialog& d) { clickLibrary(d, "Beta"); clickEvent(d, KEY_3); }, "1000"},
            {"event, then library script",
             [](ScriptHooksDialog& d) { clickEvent(d, KEY_3); clickLibrary(d, "Beta"); }, "1000"},
            {"first of three", [](ScriptHooksDialog& d) { clickScriptRow(d, KEY_1, 0); }, "0101"},
            {"middle of three", [](ScriptHooksDialog& d) { clickScriptRow(d, KEY_1, 1); }, "0111"},
            {"last of three", [](ScriptHooksDialog& d) { clickScriptRow(d, KEY_1, 2); }, "0110"},
            {"the only script", [](ScriptHooksDialog& d) { clickScriptRow(d, KEY_2, 0); }, "0100"},
            {"library script, then a script row",
             [](ScriptHooksDialog& d) { clickLibrary(d, "Beta"); clickScriptRow(d, KEY_1, 1); }, "0111"},
            {"script row, then the keyboard up to its event",
             [](ScriptHooksDialog& d) {
                 clickLibrary(d, "Beta");
                 clickScriptRow(d, KEY_1, 0);
                 // The current row moves up to the event, yet the expected state stays "0101",
                 // that of the script clicked before. Going by the current row would give "1000",
                 // since a library script was clicked too.
                 QTest::keyClick(d.form()->eventsTreeView, Qt::Key_Up);
                 QCOMPARE(currentText(d), getScriptHookEventName(KEY_1));
             },
             "0101"},
        };
        attach(KEY_1, "Alpha");
        attach(KEY_1, "Beta");
        attach(KEY_1, "Gamma");
        attach(KEY_2, "Alpha");
        // Holds event numbers as text. KEY_1 and KEY_2 start open, so their script rows are there
        // to click.
        g_expandedScriptHooks = QStringList{"1", "2"};
        for (const Case& c : cases) {
            // A new dialog for each case, so the script or event clicked in the case before is not
            // remembered.
            auto dialog = openDialog();
            QVERIFY2(dialog, c.what);
            c.clicks(*dialog);
            // A failed check inside a click helper returns from that helper alone, so the failure
            // has to be asked for here to stop before the buttons are compared.
            QVERIFY2(!QTest::currentTestFailed(), c.what);
            QVERIFY2(buttons(*dialog) == QLatin1String(c.expected),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), buttons(*dialog))));
        }
    }

    void addExpandsAndSelectsTheEventWithTheScriptLast()
    {
        attach(KEY_3, "Alpha");
        // Unsaved edits mark the library row, never the hook.
        libraryEntry("Beta")->setDirty(true);
        auto dialog = openDialog();
        QVERIFY(dialog);
        QTreeView* tree = dialog->form()->eventsTreeView;
        QVERIFY(!tree->isExpanded(eventRow(*dialog, KEY_3)));

        // The library lists Beta with its star, and the click has to use that text. The hook's
        // name below comes out without it.
        addScript(*dialog, "* Beta", KEY_3);

        QCOMPARE(attached(KEY_3), (QStringList{"Alpha", "Beta"}));
        const ScriptEventTreeNode* added = g_scriptHooksManager->getEventNode(KEY_3)->child(1);
        QCOMPARE(added->scriptfile(), scriptPath("Beta"));
        QVERIFY(!added->isMissing());
        QVERIFY(g_scriptHooksManager->hasRunnableScript(KEY_3));
        QVERIFY(tree->isExpanded(eventRow(*dialog, KEY_3)));
        QCOMPARE(displayTexts(dialog->modelForHooks(), eventRow(*dialog, KEY_3)), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(currentText(*dialog), getScriptHookEventName(KEY_3));
        QVERIFY(currentIsSelected(*dialog));
        // The event is selected and Beta is still the clicked library script, so Add alone is
        // enabled.
        QCOMPARE(buttons(*dialog), QStringLiteral("1000"));

        // The same script again, straight away: Add stayed enabled.
        QTest::mouseClick(dialog->form()->addScriptButton, Qt::LeftButton);
        // The same script may hang on an event more than once; the second Beta is a hook of its
        // own.
        QCOMPARE(attached(KEY_3), (QStringList{"Alpha", "Beta", "Beta"}));
        // Both hooks are in the live tree already, but there is no file before OK.
        QCOMPARE(hooksFile(), QByteArray("<missing>"));
    }

    void removeSelectsTheNextElseThePreviousElseTheEvent()
    {
        attach(KEY_1, "Alpha");
        attach(KEY_1, "Beta");
        attach(KEY_1, "Gamma");
        g_expandedScriptHooks = QStringList{"1"};
        auto dialog = openDialog();
        QVERIFY(dialog);
        QPushButton* remove = dialog->form()->removeScriptButton;

        // Beta is row 1 of Alpha, Beta, Gamma. Once it is gone Gamma moves up into row 1 and is
        // selected, and as the last of two it can move up but not down: "0110".
        clickScriptRow(*dialog, KEY_1, 1);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(attached(KEY_1), (QStringList{"Alpha", "Gamma"}));
        QCOMPARE(currentText(*dialog), QStringLiteral("Gamma"));
        QVERIFY(currentIsSelected(*dialog));
        QCOMPARE(buttons(*dialog), QStringLiteral("0110"));

        // Pressed again without a click in between. Gamma was the last row, so there is no next
        // script and the selection falls back to Alpha, now alone: "0100".
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(attached(KEY_1), QStringList{"Alpha"});
        QCOMPARE(currentText(*dialog), QStringLiteral("Alpha"));
        QVERIFY(currentIsSelected(*dialog));
        QCOMPARE(buttons(*dialog), QStringLiteral("0100"));

        // With the last script gone the event itself is selected. No library script was clicked in
        // this dialog, so Add stays disabled too.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(attached(KEY_1), QStringList());
        QCOMPARE(currentText(*dialog), getScriptHookEventName(KEY_1));
        QVERIFY(currentIsSelected(*dialog));
        QCOMPARE(buttons(*dialog), QStringLiteral("0000"));
    }

    void movesKeepTheScriptSelected()
    {
        attach(KEY_1, "Alpha");
        attach(KEY_1, "Beta");
        attach(KEY_1, "Gamma");
        g_expandedScriptHooks = QStringList{"1"};
        auto dialog = openDialog();
        QVERIFY(dialog);

        // Gamma starts at row 2. One move up puts it in the middle, where both moves are enabled,
        // and a second puts it first, where Move up is disabled.
        clickScriptRow(*dialog, KEY_1, 2);
        QTest::mouseClick(dialog->form()->moveUpButton, Qt::LeftButton);
        QCOMPARE(attached(KEY_1), (QStringList{"Alpha", "Gamma", "Beta"}));
        QCOMPARE(currentText(*dialog), QStringLiteral("Gamma"));
        QCOMPARE(buttons(*dialog), QStringLiteral("0111"));

        QTest::mouseClick(dialog->form()->moveUpButton, Qt::LeftButton);
        QCOMPARE(attached(KEY_1), (QStringList{"Gamma", "Alpha", "Beta"}));
        QCOMPARE(buttons(*dialog), QStringLiteral("0101"));

        // The selection followed Gamma to row 0, so Move down takes Gamma back to row 1 without
        // another click.
        QTest::mouseClick(dialog->form()->moveDownButton, Qt::LeftButton);
        QCOMPARE(attached(KEY_1), (QStringList{"Alpha", "Gamma", "Beta"}));
        QCOMPARE(currentText(*dialog), QStringLiteral("Gamma"));
        // A tree view forgets its open rows when its model is reset, so a move must leave the
        // event open whichever way the rows are updated.
        QVERIFY(tree(*dialog)->isExpanded(eventRow(*dialog, KEY_1)));
    }

    // Typing "image" keeps both image events with all their scripts; the
    // remembered event "1" must not open event "10" while "1" is hidden.
    void imageFilterShowsBothImageEventsWithTheirScripts()
    {
        attach(IMAGES_DROPPED, "Alpha");
        attach(IMAGES_MANIPULATED, "Beta");
        attach(IMAGES_MANIPULATED, "Gamma");
        attach(KEY_1, "Alpha");
        // "15" is IMAGES_MANIPULATED and has to open. "10", IMAGES_DROPPED, is not in the list.
        // Qt's match() compares by prefix unless told otherwise, and "1" would then find "10".
        g_expandedScriptHooks = QStringList{"1", "15"};
        auto dialog = openDialog();
        QVERIFY(dialog);
        const QAbstractItemModel* model = dialog->modelForHooks();
        // Clicked before the filter is typed, so that there is a selection and a set of enabled
        // buttons for the filter to clear.
        clickScriptRow(*dialog, IMAGES_MANIPULATED, 0);
        QCOMPARE(buttons(*dialog), QStringLiteral("0101"));

        QTest::mouseClick(dialog->form()->filterEventsLineEdit, Qt::LeftButton);
        QTest::keyClicks(dialog->form()->filterEventsLineEdit, QStringLiteral("image"));

        QCOMPARE(displayTexts(model), (QStringList{"Images dropped", "Images manipulated"}));
        // No script name contains "image": the scripts stay because their event matches.
        QCOMPARE(displayTexts(model, eventRow(*dialog, IMAGES_DROPPED)), QStringList{"Alpha"});
        QCOMPARE(displayTexts(model, eventRow(*dialog, IMAGES_MANIPULATED)), (QStringList{"Beta", "Gamma"}));
        // Beta's row is still visible, yet the filter drops the selection, and with it the script
        // that Remove and the moves would act on.
        QVERIFY(tree(*dialog)->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(buttons(*dialog), QStringLiteral("0000"));
        QVERIFY(tree(*dialog)->isExpanded(eventRow(*dialog, IMAGES_MANIPULATED)));
        QVERIFY(!tree(*dialog)->isExpanded(eventRow(*dialog, IMAGES_DROPPED)));

        // Clearing the filter brings every event back, the remembered ones open.
        QTest::keyClick(dialog->form()->filterEventsLineEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog->form()->filterEventsLineEdit, Qt::Key_Backspace);
        // SHE_MAX is one past the last event type and so the number of event rows.
        QCOMPARE(model->rowCount(), int(SHE_MAX));
        QVERIFY(tree(*dialog)->isExpanded(eventRow(*dialog, KEY_1)));
        QVERIFY(!tree(*dialog)->isExpanded(eventRow(*dialog, IMAGES_DROPPED)));
    }

    // Escape and the window's close button drop every change of the run:
    // what runs, what the dialog shows again and what a restart reads are the
    // file's hooks.
    void escapeOrCloseDropsTheChanges_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("closed") << false;
    }
    void escapeOrCloseDropsTheChanges()
    {
        QFETCH(bool, escape);
        // Compared byte for byte further down, so a file written again with the same hooks in
        // another layout would show as well.
        const QByteArray before = "{ \"events\" : [ { \"trigger\" : \"KEY_2\", \"scripts\" : [ \"lib/alpha.ks\" ] } ] }\n";
        write(QString::fromLatin1(ScriptHooksManager::s_hooksFile), before);
        QVERIFY(g_scriptHooksManager->load());
        g_expandedScriptHooks = QStringList{"2"};
        auto dialog = openDialog();
        QVERIFY(dialog);

        // One hook is added and another removed, on two events, so taking back just one kind of
        // change would not pass.
        addScript(*dialog, "Beta", KEY_3);
        clickScriptRow(*dialog, KEY_2, 0);
        QTest::mouseClick(dialog->form()->removeScriptButton, Qt::LeftButton);
        QCOMPARE(attached(KEY_2), QStringList());
        if (escape)
            pressEscape(*dialog);
        else
            QVERIFY(dialog->close());

        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // The live tree is back to the file's hooks at once, without a restart: KEY_3 is empty and
        // KEY_2 has Alpha again.
        QCOMPARE(attached(KEY_3), QStringList());
        QVERIFY(!g_scriptHooksManager->hasRunnableScript(KEY_3));
        QCOMPARE(attached(KEY_2), QStringList{"Alpha"});
        QCOMPARE(hooksFile(), before);
        // Adding Beta opened KEY_3 in the dialog, but a cancelled run leaves the stored list of
        // open events alone.
        QCOMPARE(g_expandedScriptHooks, QStringList{"2"});

        // One dialog at a time, as the window runs it: the tree read again
        // is not the one a dialog still open would show.
        dialog.reset();
        auto reopened = openDialog();
        QVERIFY(reopened);
        QCOMPARE(displayTexts(reopened->modelForHooks(), eventRow(*reopened, KEY_2)), QStringList{"Alpha"});
        QCOMPARE(reopened->modelForHooks()->rowCount(eventRow(*reopened, KEY_3)), 0);
        // Nothing was changed in this run: its OK writes nothing.
        clickOk(*reopened);
        QCOMPARE(hooksFile(), before);

        // A second manager that reads the same file stands for the next program start; it shares
        // nothing with the live tree.
        ScriptHooksManager restarted;
        QVERIFY(restarted.load());
        QCOMPARE(attached(restarted, KEY_3), QStringList());
        QCOMPARE(attached(restarted, KEY_2), QStringList{"Alpha"});
    }

    void okWritesTheHooksFileOnlyAfterAChange()
    {
        // Written by hand and compared as bytes, so an OK that writes without need is noticed even
        // when the hooks stay the same.
        const QByteArray before = "{ \"events\" : [ { \"trigger\" : \"KEY_2\", \"scripts\" : [ \"lib/alpha.ks\" ] } ] }\n";
        write(QString::fromLatin1(ScriptHooksManager::s_hooksFile), before);
        QVERIFY(g_scriptHooksManager->load());
        g_expandedScriptHooks = QStringList{"2"};

        auto unchanged = openDialog();
        QVERIFY(unchanged);
        clickScriptRow(*unchanged, KEY_2, 0); // a click changes nothing
        clickOk(*unchanged);
        QCOMPARE(unchanged->result(), int(QDialog::Accepted));
        QCOMPARE(hooksFile(), before);
        unchanged.reset();

        // A change left with Escape does not make the next run's OK write.
        auto escaped = openDialog();
        QVERIFY(escaped);
        addScript(*escaped, "Gamma", KEY_2);
        pressEscape(*escaped);
        escaped.reset();
        auto next = openDialog();
        QVERIFY(next);
        clickOk(*next);
        QCOMPARE(hooksFile(), before);
        next.reset();

        auto changed = openDialog();
        QVERIFY(changed);
        // Alpha becomes Alpha, Gamma with the Add, and removing row 0 leaves Gamma. This run has
        // both kinds of change, so OK has to write.
        addScript(*changed, "Gamma", KEY_2);
        clickScriptRow(*changed, KEY_2, 0);
        QTest::mouseClick(changed->form()->removeScriptButton, Qt::LeftButton);
        clickOk(*changed);
        QVERIFY(hooksFile() != before);
        QCOMPARE(attached(KEY_2), QStringList{"Gamma"});
        ScriptHooksManager restarted;
        QVERIFY(restarted.load());
        QCOMPARE(attached(restarted, KEY_2), QStringList{"Gamma"});
        // The path read back is absolute, as scriptPath() builds it, whichever form the file
        // holds.
        QCOMPARE(restarted.getEventNode(KEY_2)->child(0)->scriptfile(), scriptPath("Gamma"));
    }

    // Started in a folder of one's own, with no config/ in it: OK makes the
    // folder and the hook lasts. Where the folder cannot be made (a file of
    // that name), the error is as before and the dialog stays open with the
    // hook set up, which OK keeps once the folder can be made.
    void okKeepsTheHooksWithoutAConfigFolder_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("no config folder") << false;
        QTest::newRow("a file named config") << true;
    }
    void okKeepsTheHooksWithoutAConfigFolder()
    {
        QFETCH(bool, blocked);
        // init() made this folder, so it has to go first. In the blocked row a plain file then
        // takes its name, and no folder of that name can be made.
        QVERIFY(QDir(QStringLiteral("config")).removeRecursively());
        if (blocked)
            write(QStringLiteral("config"), "not a folder");
        // load() returns false here because there is no file to read. OK must not treat this like
        // a file with broken text: no question is expected, and no driver is there to answer one.
        QVERIFY(!g_scriptHooksManager->load());
        auto dialog = openDialog();
        QVERIFY(dialog);
        addScript(*dialog, "Beta", KEY_2);
        LogCapture log;
        clickOk(*dialog);

        const bool failed = log.has("Could not open file 'config/scripthooks.json' for writing.");
        // One comparison serves both rows: the error has to appear when the folder is blocked and
        // must not appear otherwise. The next line does the same for the dialog staying open.
        QCOMPARE(failed, blocked);
        QCOMPARE(dialog->isVisible(), blocked);
        QCOMPARE(attached(KEY_2), QStringList{"Beta"});
        if (blocked) {
            QCOMPARE(displayTexts(dialog->modelForHooks(), eventRow(*dialog, KEY_2)), QStringList{"Beta"});
            // The obstacle goes while the dialog is still open, so the second OK has to make the
            // folder and write the hook that is already set up.
            QVERIFY(QFile::remove(QStringLiteral("config")));
            clickOk(*dialog);
            QVERIFY(!dialog->isVisible());
        }
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        ScriptHooksManager restarted;
        QVERIFY(restarted.load());
        QCOMPARE(attached(restarted, KEY_2), QStringList{"Beta"});
    }

    // OK while another kelp or an editor changed the hooks file since this
    // kelp read it: the other writer's hooks stay, beside the ones set up.
    void okKeepsTheHooksAnotherWriterAddedMeanwhile()
    {
        write(QString::fromLatin1(ScriptHooksManager::s_hooksFile),
              "{ \"events\" : [ { \"trigger\" : \"KEY_2\", \"scripts\" : [ \"lib/alpha.ks\" ] } ] }\n");
        // What is read here is the base for the later merge: against KEY_2 with Alpha, the
        // dialog's changes amount to Alpha removed and Beta added.
        QVERIFY(g_scriptHooksManager->load());
        g_expandedScriptHooks = QStringList{"2"};
        auto dialog = openDialog();
        QVERIFY(dialog);
        addScript(*dialog, "Beta", KEY_2);
        clickScriptRow(*dialog, KEY_2, 0);
        QTest::mouseClick(dialog->form()->removeScriptButton, Qt::LeftButton);
        QCOMPARE(attached(KEY_2), QStringList{"Beta"});

        // Meanwhile, by hand: a hook on another event and one more on this one.
        write(QString::fromLatin1(ScriptHooksManager::s_hooksFile),
              "{ \"events\" : [ { \"trigger\" : \"KEY_2\", \"scripts\" : [ \"lib/alpha.ks\", \"lib/gamma.ks\" ] },\n"
              "  { \"trigger\" : \"KEY_5\", \"scripts\" : [ \"lib/gamma.ks\" ] } ] }\n");
        LogCapture log;
        // OK applies those changes to the file as it is now. KEY_2 holds Alpha, Gamma there;
        // without Alpha that is Gamma, and Beta comes after it. KEY_5 was not touched here and is
        // taken over as it stands.
        clickOk(*dialog);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(log.has("'config/scripthooks.json' was changed by another program since kelp read it; its hooks "
                        "are kept with the ones set up here."));
        // Alpha removed here, Gamma added there, Beta added here.
        QCOMPARE(attached(KEY_2), (QStringList{"Gamma", "Beta"}));
        // The other writer's hook has to reach the live tree too, so that it runs without a
        // restart.
        QCOMPARE(attached(KEY_5), QStringList{"Gamma"});
        ScriptHooksManager restarted;
        QVERIFY(restarted.load());
        QCOMPARE(attached(restarted, KEY_2), (QStringList{"Gamma", "Beta"}));
        QCOMPARE(attached(restarted, KEY_5), QStringList{"Gamma"});
    }

    // A hooks file kelp could not read at start (one comma missing): OK asks
    // before replacing it, Cancel the default. Escape leaves the dialog open
    // with what was set up and the file as it is; Replace writes the hooks and
    // keeps the hand-written text beside the file.
    void okAsksBeforeReplacingAFileKelpCouldNotRead()
    {
        const QByteArray handWritten =
            "{ \"events\" : [ { \"trigger\" : \"KEY_2\" \"scripts\" : [ \"lib/alpha.ks\" ] } ] }\n";
        const QString path = QString::fromLatin1(ScriptHooksManager::s_hooksFile);
        write(path, handWritten);
        QVERIFY(!g_scriptHooksManager->load());
        // The copy is named after the time the unreadable file was last changed: two digits each
        // for year, month and day, a dash, then hours, minutes and seconds. It is worked out
        // before OK, since the replacement gets a new time.
        const QString keptAs = QStringLiteral("config/scripthooks-%1.json")
                                   .arg(QFileInfo(path).lastModified().toString(QStringLiteral("yyMMdd-HHmmss")));
        auto dialog = openDialog();
        QVERIFY(dialog);
        addScript(*dialog, "Beta", KEY_3);

        // Both answers go to the same dialog: the first round declines, and the second shows that
        // the hook set up before is still there to be written.
        for (const bool replace : {false, true}) {
            // The driver has to exist before OK is clicked, because the click does not return
            // until the message box is answered.
            ModalDriver driver({[&](QWidget* window) {
                auto* box = qobject_cast<QMessageBox*>(window);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Script hooks file not read"));
                QCOMPARE(box->text(), QStringLiteral("kelp could not read the script hooks file "
                                                     "'config/scripthooks.json', so it runs none of the hooks the "
                                                     "file lists.\n\nReplace it with the hooks set up here? Its text "
                                                     "is kept as '%1'.").arg(keptAs));
                // The parser's message is in the details, so the user can find the broken place in
                // the file.
                QVERIFY(box->detailedText().startsWith(QLatin1String("Failed to parse JSON")));
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
                const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
                if (!replace && !folder.isEmpty())
                    box->grab().save(QDir(folder).filePath(QStringLiteral("script-hooks-unreadable.png")));
                if (replace) {
                    // Replace is found by its text. The first button is a fallback that keeps the
                    // pointer valid when no text matches.
                    QAbstractButton* button = box->buttons().first();
                    for (QAbstractButton* candidate : box->buttons())
                        if (candidate->text() == QLatin1String("Replace"))
                            button = candidate;
                    QTest::mouseClick(button, Qt::LeftButton);
                } else {
                    // Escape presses the box's Cancel button, so the file must stay as it is.
                    QTest::keyClick(box, Qt::Key_Escape);
                }
            }});
            clickOk(*dialog);
            QTRY_VERIFY(driver.allStepsDone());
            QCOMPARE(driver.m_unexpectedWindows, 0);
            // After declining, neither the file nor the live hooks have changed, and no copy was
            // made.
            if (!replace) {
                QVERIFY(dialog->isVisible());
                QCOMPARE(attached(KEY_3), QStringList{"Beta"});
                QCOMPARE(hooksFile(), handWritten);
                QVERIFY(!QFile::exists(keptAs));
            }
        }
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QFile kept(keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), handWritten);
        ScriptHooksManager restarted;
        QVERIFY(restarted.load());
        QCOMPARE(attached(restarted, KEY_3), QStringList{"Beta"});
        // The KEY_2 hook stood in text that could not be parsed, so it lives on in the kept copy
        // and not in the new file.
        QCOMPARE(attached(restarted, KEY_2), QStringList());
    }

    void onlySavedScriptsAreListedDirtyOnesMarked()
    {
        libraryEntry("Beta")->setDirty(true);
        auto dialog = openDialog();
        QVERIFY(dialog);
        const QAbstractItemModel* model = dialog->modelForScripts();

        // Four entries, but three rows: the untitled script has no file that a hook could name.
        QCOMPARE(g_scriptLibrary->getEntryCount(), 4);
        QCOMPARE(displayTexts(model), (QStringList{"Alpha", "* Beta", "Gamma"}));
        QCOMPARE(model->index(1, 0).data(Qt::ToolTipRole).toString(), scriptPath("Beta"));
        QCOMPARE(dialog->form()->scriptLibraryPathLineEdit->text(), g_scriptLibraryFolder);

        // The scripts filter keeps the remembered library script.
        clickLibrary(*dialog, "Gamma");
        QTest::keyClicks(dialog->form()->filterScriptsLineEdit, QStringLiteral("ALP"));
        QCOMPARE(displayTexts(model), QStringList{"Alpha"});
        clickEvent(*dialog, KEY_4);
        // Gamma's row is hidden by the filter, yet Add is enabled once an event is clicked: the
        // clicked script is remembered apart from the visible rows.
        QCOMPARE(buttons(*dialog), QStringLiteral("1000"));
        QTest::keyClick(dialog->form()->filterScriptsLineEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog->form()->filterScriptsLineEdit, Qt::Key_Backspace);

        // A folder typed in and refreshed: its scripts join the list and it is stored.
        QDir().mkpath(QStringLiteral("more"));
        write(QStringLiteral("more/delta.ks"), "// Name: Delta\n");
        QLineEdit* folder = dialog->form()->scriptLibraryPathLineEdit;
        QTest::mouseClick(folder, Qt::LeftButton);
        // Selecting the whole text first makes the typed folder replace the old path instead of
        // being inserted into it.
        QTest::keyClick(folder, Qt::Key_A, Qt::ControlModifier);
        const QString more = QDir::current().absoluteFilePath(QStringLiteral("more"));
        QTest::keyClicks(folder, more);
        QTest::mouseClick(dialog->form()->refreshScriptLibraryButton, Qt::LeftButton);
        QCOMPARE(g_scriptLibraryFolder, more);
        // Delta joins at the end, and the scripts from the former folder stay although the library
        // folder is now another one.
        QCOMPARE(displayTexts(model), (QStringList{"Alpha", "* Beta", "Gamma", "Delta"}));
        // The refresh rebuilds the list but keeps the remembered script and the selected event, so
        // Add is still enabled.
        QCOMPARE(buttons(*dialog), QStringLiteral("1000"));
    }

    void theExpandStateSurvivesReopening()
    {
        attach(KEY_1, "Alpha");
        attach(KEY_2, "Gamma");
        attach(IMAGES_DROPPED, "Beta");
        auto first = openDialog();
        QVERIFY(first);
        for (_scriptHookEventType type : {KEY_1, IMAGES_DROPPED}) {
            // The click makes the event the current row, which the Right key then opens.
            clickEvent(*first, type);
            QTest::keyClick(tree(*first), Qt::Key_Right);
            QVERIFY(tree(*first)->isExpanded(eventRow(*first, type)));
        }
        clickOk(*first);
        QCOMPARE(g_expandedScriptHooks, (QStringList{"1", "10"}));
        // Emptied first, so the values read back can come from the stored settings alone. This
        // shows that OK saved them and did not just set the global.
        g_expandedScriptHooks.clear();
        readSettings();
        QCOMPARE(g_expandedScriptHooks, (QStringList{"1", "10"}));

        auto second = openDialog();
        QVERIFY(second);
        for (int row = 0; row < SHE_MAX; row++) {
            const QModelIndex index = eventRow(*second, _scriptHookEventType(row));
            // KEY_2 has a script but was not opened, so it has to stay closed; having scripts does
            // not open an event.
            QCOMPARE(tree(*second)->isExpanded(index), row == KEY_1 || row == IMAGES_DROPPED);
        }
        // Collapsed, then left with Escape: the memory stays as it was.
        clickEvent(*second, KEY_1);
        // The Left key closes the open current row. Escape follows, so this must not reach the
        // stored list.
        QTest::keyClick(tree(*second), Qt::Key_Left);
        QVERIFY(!tree(*second)->isExpanded(eventRow(*second, KEY_1)));
        pressEscape(*second);
        QCOMPARE(g_expandedScriptHooks, (QStringList{"1", "10"}));
    }

    void bothModelsPassTheModelTester()
    {
        {
            // No hooks and no library, as in the command-line mode.
            std::unique_ptr<ScriptHooksManager> hooks(g_scriptHooksManager);
            std::unique_ptr<ScriptLibrary> library(g_scriptLibrary);
            g_scriptHooksManager = nullptr;
            g_scriptLibrary = nullptr;
            ScriptHooksModel emptyHooks;
            ScriptLibraryContentsModel emptyLibrary;
            // The tester checks the model when it is created and again at the model's signals; in
            // this mode a broken rule counts as a test failure.
            QAbstractItemModelTester hooksTester(&emptyHooks, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QAbstractItemModelTester libraryTester(&emptyLibrary,
                                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(emptyHooks.rowCount(), 0);
            QCOMPARE(emptyLibrary.rowCount(), 0);
            // Given back to the globals, so that cleanup() and not the unique pointers deletes
            // them.
            g_scriptHooksManager = hooks.release();
            g_scriptLibrary = library.release();
        }
        attach(KEY_1, "Alpha");
        attach(KEY_1, "Beta");
        attach(AFTER_EXPORT, "Gamma");
        {
            ScriptHooksModel hooksModel;
            ScriptLibraryContentsModel libraryModel;
            QAbstractItemModelTester hooksTester(&hooksModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QAbstractItemModelTester libraryTester(&libraryModel,
                                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(hooksModel.rowCount(), int(SHE_MAX));
            QCOMPARE(libraryModel.rowCount(), 3);
            // The tree changes inside resetAround(), so the model announces the change and the
            // testers look at it again.
            hooksModel.resetAround([] { attach(KEY_9, "Alpha"); });
            QCOMPARE(hooksModel.rowCount(hooksModel.index(KEY_9, 0)), 1);
        }

        // The dialog's proxies over them, through the changes a user makes.
        g_expandedScriptHooks = QStringList{"1"};
        auto dialog = openDialog();
        QVERIFY(dialog);
        // The testers stay attached to the end of the test, so every step below is checked as it
        // happens.
        QAbstractItemModelTester hooksProxyTester(dialog->modelForHooks(),
                                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester scriptsProxyTester(dialog->modelForScripts(),
                                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
        addScript(*dialog, "Gamma", KEY_1);
        // With Gamma added the order is Alpha, Beta, Gamma. Alpha moves down to give Beta, Alpha,
        // Gamma and, still selected, is removed, which leaves Beta, Gamma.
        clickScriptRow(*dialog, KEY_1, 0);
        QTest::mouseClick(dialog->form()->moveDownButton, Qt::LeftButton);
        QTest::mouseClick(dialog->form()->removeScriptButton, Qt::LeftButton);
        QTest::keyClicks(dialog->form()->filterEventsLineEdit, QStringLiteral("export"));
        QTest::keyClicks(dialog->form()->filterScriptsLineEdit, QStringLiteral("a"));
        QTest::mouseClick(dialog->form()->refreshScriptLibraryButton, Qt::LeftButton);
        QCOMPARE(attached(KEY_1), (QStringList{"Beta", "Gamma"}));
    }

    void rowsAnswerEachRole()
    {
        attach(KEY_3, "Alpha");
        auto* missing = new ScriptEventTreeNode(QStringLiteral("gone/old.ks"));
        // A name is set although the script is missing, so the display by path below shows that
        // the path wins over the name.
        missing->setScriptName(QStringLiteral("Old"));
        missing->setMissing(true);
        g_scriptHooksManager->getEventNode(KEY_3)->addChild(missing);
        ScriptHooksModel hooks;
        ScriptLibraryContentsModel library;
        const QModelIndex event = hooks.index(KEY_3, 0);
        const QModelIndex script = hooks.index(0, 0, event);
        const QModelIndex lost = hooks.index(1, 0, event);
        const QModelIndex entry = library.index(0, 0);

        struct Case {
            const char* what;
            QModelIndex index;
            int role;
            QVariant expected;
        };
        // A script's value is the event's number, a colon and the script's path, while an event's
        // value is the number alone. That keeps script rows from being taken for events in a
        // search by value.
        const std::vector<Case> cases = {
            {"event name", event, Qt::DisplayRole, getScriptHookEventName(KEY_3)},
            {"event status tip", event, Qt::StatusTipRole, getScriptHookEventName(KEY_3)},
            {"event tooltip", event, Qt::ToolTipRole, getScriptHookEventTooltip(KEY_3)},
            {"event value", event, Qt::UserRole, QStringLiteral("3")},
            {"script name", script, Qt::EditRole, QStringLiteral("Alpha")},
            {"script tooltip", script, Qt::ToolTipRole, scriptPath("Alpha")},
            {"script value", script, Qt::UserRole, QStringLiteral("3:") + scriptPath("Alpha")},
            {"missing script shown by its path", lost, Qt::DisplayRole, QStringLiteral("gone/old.ks")},
            {"library name", entry, Qt::DisplayRole, QStringLiteral("Alpha")},
            {"library tooltip", entry, Qt::ToolTipRole, scriptPath("Alpha")},
            {"library has no value", entry, Qt::UserRole, QVariant()},
            {"alignment", script, Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter)},
            {"background", entry, Qt::BackgroundRole, QBrush(Qt::white)},
            {"foreground", event, Qt::ForegroundRole, QBrush(Qt::black)},
            {"no check state", event, Qt::CheckStateRole, QVariant()},
            {"no font without a main window", event, Qt::FontRole, QVariant()},
            {"no size without a main window", entry, Qt::SizeHintRole, QVariant()},
            {"what's this", entry, Qt::WhatsThisRole,
             QStringLiteral("Scripts can be triggered by events. Select a script and an event and click the Add button.")},
        };
        for (const Case& c : cases)
            QVERIFY2(c.index.data(c.role) == c.expected, c.what);
        // QIcon has no comparison, so the type is checked and not the picture.
        for (const QModelIndex& index : {event, script, entry})
            QCOMPARE(index.data(Qt::DecorationRole).userType(), int(QMetaType::QIcon));
        // Selectable and enabled, nothing more: the rows can be neither edited nor dragged.
        for (const QModelIndex& index : {script, entry})
            QCOMPARE(int(index.flags()), int(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        QCOMPARE(int(hooks.flags(QModelIndex())), int(Qt::NoItemFlags));

        LogCapture log;
        const bool showDebug = g_showDebugMessages;
        // Turned on so that the lines about unhandled roles reach the log, and set back afterwards
        // for the tests that follow.
        g_showDebugMessages = true;
        // Qt::UserRole is 256, so this role is the 263 in the log line. The library model handles
        // no user role at all, hence the plain 256 in its line.
        QVERIFY(!script.data(Qt::UserRole + 7).isValid());
        QVERIFY(!entry.data(Qt::UserRole).isValid());
        QVERIFY(log.has("ScriptHooksModel::data unhandled case: 263"));
        g_showDebugMessages = showDebug;
        QVERIFY(log.has("ScriptLibraryContentsModel::data unhandled case: 256"));
    }

    // As a new user meets it: the script panel's button opens a modal dialog
    // without a parent, its rows in the window's font. A script attached
    // there and left with Escape is gone; attached again and kept with OK, it
    // runs on its key and is there after a restart.
    void aScriptAttachedFromThePanelRunsOnceKept()
    {
        write(QString::fromLatin1(ScriptHooksManager::s_hooksFile),
              "{ \"events\" : [ { \"trigger\" : \"KEY_3\", \"scripts\" : [ \"lib/alpha.ks\" ] } ] }\n");
        QVERIFY(g_scriptHooksManager->load());
        g_expandedScriptHooks = QStringList{"3"};
        // Set before the window is built, so that the script panel with the button is visible from
        // the start.
        g_scriptDockWidgetVisible = true;
        MainWindowFixture window(MainWindowOptions().runningScripts());
        QVERIFY(window.ready());
        auto* button = window.findChild<QToolButton*>(QStringLiteral("openScriptHooksDialogButton"));
        QVERIFY(button);
        // The button may be folded away; the library button of the panel brings it out.
        if (!button->isVisible())
            QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("scriptLibraryButton")),
                              Qt::LeftButton);
        QVERIFY(button->isVisible());
        EditorView* view = window.showScene(new EditorDocument);

        // The cancelled round comes first, so Beta left over from it would show up in the second
        // round as one hook too many.
        for (const bool keep : {false, true}) {
            // Turns null by itself when the dialog is deleted, which is checked after the click:
            // the dialog must not live on once it is closed.
            QPointer<QWidget> seen;
            ModalDriver driver({[&](QWidget* window) {
                auto* dialog = qobject_cast<ScriptHooksDialog*>(window);
                QVERIFY(dialog);
                seen = dialog;
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Script hook setup"));
                QVERIFY(!dialog->parentWidget());
                QVERIFY(dialog->isModal());
                // Inside this step the name window means the dialog, so the main window is reached
                // through the global.
                const QFont font = g_mainWindow->font();
                const QModelIndex event = eventRow(*dialog, KEY_3);
                QCOMPARE(event.data(Qt::FontRole).value<QFont>(), font);
                // The width is a fixed 100; the height follows the main window's font.
                QCOMPARE(event.data(Qt::SizeHintRole).toSize(), QSize(100, QFontMetrics(font).height()));
                QCOMPARE(displayTexts(dialog->modelForHooks(), event), QStringList{"Alpha"});
                addScript(*dialog, "Beta", KEY_3);
                clickScriptRow(*dialog, KEY_3, 1);
                const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
                if (keep && !folder.isEmpty())
                    dialog->grab().save(QDir(folder).filePath(QStringLiteral("script-hooks-dialog.png")));
                if (keep)
                    clickOk(*dialog);
                else
                    pressEscape(*dialog);
            }});
            // The click returns once the modal dialog is closed, so the driver's steps run inside
            // it.
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(driver.allStepsDone());
            QCOMPARE(driver.m_unexpectedWindows, 0);
            QTRY_VERIFY(!seen);
            const QStringList expected = keep ? QStringList{"Alpha", "Beta"} : QStringList{"Alpha"};
            QCOMPARE(attached(KEY_3), expected);

            // A new capture for each round, so what the scripts printed in the round before does
            // not count.
            LogCapture log;
            window.pressKey(Qt::Key_3, Qt::NoModifier, view->getCanvas());
            // == binds tighter than &&: Alpha has to run in both rounds, Beta in the kept round
            // and not in the cancelled one.
            QVERIFY2(log.has("Alpha ran") && log.has("Beta ran") == keep, qPrintable(log.text()));
            ScriptHooksManager restarted;
            QVERIFY(restarted.load());
            QCOMPARE(attached(restarted, KEY_3), expected);
        }
    }

private:
    static QTreeView* tree(ScriptHooksDialog& dialog) { return dialog.form()->eventsTreeView; }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The working folder from before init(), to which cleanup() returns.
    QString m_previous;
};

QTEST_MAIN(TestScriptHooksDialog)
#include "tst_scripthooksdialog.moc"
