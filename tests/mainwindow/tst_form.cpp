// The main window's form: its 64 actions, menus, toolbars and docks as built,
// and the connections the form makes by name.
#include "mainwindow/MainWindow.h"

#include "ui_MainWindow.h"

#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QtTest>

namespace {

// One expected action, held as plain C strings so the table needs no QString built at start-up.
// actionsMatchTheTable() turns each field into the Qt type it compares with, reading the strings
// as Latin-1.
struct ActionRow
{
    const char* name;
    // As QAction::text() returns it, with the & that marks the mnemonic letter still in place.
    const char* text;
    const char* shortcut;
    bool checkable;
    // Joined with single spaces in QStringList::sort() order, which compares character codes:
    // "mainToolBar menuFile", not the order in which the action was added to them.
    const char* placement; // object names of the menus and toolbars holding it, sorted
};

// Every action of the window, in the order the form creates them.
const ActionRow s_actions[] = {
    {"actionE_xit", "E&xit", "Ctrl+Q", false, "menuFile"},
    {"actionAbout", "&About...", "", false, "menu_Help"},
    {"actionOpen", "&Open scene...", "Ctrl+O", false, "mainToolBar menuFile"},
    {"action_Tile_windows", "&Tile views", "Ctrl+T", false, "menu_Window"},
    {"action_Options", "&Options...", "", false, "menu_Tools"},
    {"action_New", "&New scene", "Ctrl+N", false, "mainToolBar menuFile"},
    {"action_Show_log", "&Log", "F10", true, "menu_Dockbars"},
    {"action_showWorkspaceToolbar", "&Workspace toolbar", "", true, ""},
    {"actionEdit_bodies", "Edit &bodies", "B", true, "editorViewToolBar menu_Scene"},
    {"actionEdit_fixtures", "Edit &fixtures", "F", true, "editorViewToolBar menu_Scene"},
    {"actionEdit_vertices", "Edit &vertices", "V", true, "editorViewToolBar menu_Scene"},
    {"actionEdit_joints", "Edit &joints", "J", true, "editorViewToolBar menu_Scene"},
    {"action_showEditorViewToolbar", "&Editor view toolbar", "", true, ""},
    {"actionReopen", "&Re-open scene", "Ctrl+Shift+R", false, "menuFile"},
    {"action_cloneView", "&Clone view", "Ctrl+Shift+C", false, "menu_Window"},
    {"action_Run_script", "&Run script", "F5", false, "menu_Scene"},
    {"action_Show_script", "&Script", "F8", true, "menu_Dockbars"},
    {"action_Show_itemlist", "&Item list", "F6", true, "menu_Dockbars"},
    {"actionUndo", "&Undo", "Ctrl+Z", false, "menu_Edit undoToolbar"},
    {"actionRedo", "&Redo", "Ctrl+Shift+Z", false, "menu_Edit undoToolbar"},
    {"action_Show_inspectorPanel", "Item &properties", "F7", true, "menu_Dockbars"},
    {"action_Show_help", "K.E.L.P &help", "F1", true, "menu_Dockbars menu_Help_dockbars"},
    {"action_Show_contextHelp", "&Context help", "F9", true, "menu_Dockbars menu_Help_dockbars"},
    {"actionRun", "&Open player view", "Ctrl+R", false, "menu_Window sceneToolbar"},
    {"actionPlay_Pause", "&Play / Pause", "Space", false, "menu_Player_control_2 sceneToolbar"},
    {"actionReload", "&Reload", "Ctrl+R", false, "menu_Player_control_2 sceneToolbar"},
    {"actionSpeed", "&Speed", "", true, "menu_Player_control_2 sceneToolbar"},
    {"actionPlayInfo", "Show &info", "", true, "menu_Player_control_2"},
    {"actionCloseView", "Close vie&w", "Ctrl+W", false, "menu_Window"},
    {"actionRotateAroundCursor", "Rotate around &cursor", "", true, "manipulationsToolBar menu_Scene"},
    {"actionRotateAroundSelectionCenter", "Rotate around selection c&enter", "", true, "manipulationsToolBar menu_Scene"},
    {"actionEdit_world", "Edit world settings", "", true, "editorViewToolBar menu_Scene"},
    {"actionEdit_images", "Edit &images", "I", true, "editorViewToolBar menu_Scene"},
    {"actionSingleStep", "&Single step", "Shift+Space", false, "menu_Player_control_2 sceneToolbar"},
    {"action_Copy", "&Copy", "Ctrl+C", false, "menu_Edit"},
    {"actionFit_view_to_scene", "Fit view to scene", "Home", false, "menu_View"},
    {"action_Paste", "&Paste", "Ctrl+V", false, "menu_Edit"},
    {"action_Duplicate_items", "&Duplicate items", "Shift+D", false, ""},
    {"actionSave_sourceCode", "Save as source &code...", "", false, "menuEx_port"},
    {"action_Save", "&Save", "Ctrl+S", false, "mainToolBar menuFile"},
    {"actionSave_rawInfo", "Save raw &info (JSON)...", "", false, "menuEx_port"},
    {"actionSaveAs", "Save &as...", "", false, "menuFile"},
    {"action_CloseDocument", "&Close", "", false, "menuFile"},
    {"actionCheck_for_updates", "Check for &updates...", "", false, "menu_Help"},
    {"actionShow_backing_images", "Show backing images", "", true, ""},
    {"actionShow_body_images", "Show body images", "", true, ""},
    {"actionShow_fixtures", "Show fixtures", "", true, ""},
    {"actionShow_bodies", "Show bodies", "", true, ""},
    {"actionShow_joints", "Show joints", "", true, ""},
    {"actionSend_feedback", "Send &feedback...", "", false, "menu_Help"},
    {"actionQuick_export", "Quick export", "Shift+Space", false, "menuFile"},
    {"actionHideAllPanels", "Hide &all panels", "F11", true, "menu_Dockbars"},
    {"actionSceneSettings", "Scene &settings...", "", false, "menu_Scene"},
    {"action_SaveACopy", "Sa&ve a copy...", "", false, "menuFile"},
    {"action_Delete", "&Delete", "", false, ""},
    {"action_RefreshImages", "Refresh &images", "Ctrl+Shift+I", false, "menu_Edit"},
    {"actionShow_item_names", "Show item labels", "", true, "manipulationsToolBar"},
    {"action_deltaSnap", "&Delta snap", "", true, "manipulationsToolBar menu_Scene"},
    {"action_absoluteSnap", "A&bsolute snap", "", true, "manipulationsToolBar menu_Scene"},
    {"actionEdit_samplers", "Edit samplers", "P", true, "editorViewToolBar menu_Scene"},
    {"action_Show_UndoStack", "&Undo stack", "", true, "menu_Dockbars"},
    {"actionEdit_objects", "Edit objects", "O", true, "editorViewToolBar menu_Scene"},
    {"action_RefreshObjects", "Refresh &objects", "Ctrl+Shift+O", false, "menu_Edit"},
    {"actionShowRuler", "Show ruler", "", true, "manipulationsToolBar"},
};

// At file scope because a Qt message handler is a plain function and can't carry state of its own.
// everySlotByNameFindsItsSignal() empties it before each use.
QStringList s_warnings;
// Set by everySlotByNameFindsItsSignal() to what qInstallMessageHandler() returns.
// recordWarnings() calls it without a null check, so it must be set before a message arrives.
QtMessageHandler s_previousHandler = nullptr;

// Keeps the text of warnings only, then hands every message on, whatever its type, so the test log
// still shows what it would without this handler.
void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        s_warnings.append(message);
    s_previousHandler(type, context, message);
}

// Lists a menu, menu bar or toolbar in display order, as names that can be compared with a
// QStringList. A separator becomes "-", and a submenu is named by its QMenu, since the action that
// opens it is the menu's own and not one the form names. The File menu thus gives "action_New",
// "actionOpen", "actionReopen", "-" and so on, with "menuEx_port" for its submenu.
QStringList actionNames(const QWidget* widget)
{
    QStringList names;
    for (QAction* action : widget->actions())
        names.append(action->isSeparator() ? QStringLiteral("-")
                     : action->menu()     ? action->menu()->objectName()
                                          : action->objectName());
    return names;
}

} // namespace

// Each test builds its own MainWindow, so no test sees actions toggled or docks moved by another.
class TstMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    // Checks the table in both directions: the count and the names by position catch an added,
    // lost or moved action, then each row's properties are compared.
    void actionsMatchTheTable()
    {
        MainWindow window;
        // Direct children come in the order they were created, which is what lets the table be
        // compared by index. Separators and submenu actions belong to their menus and so stay out.
        const QList<QAction*> actions = window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        QStringList formActions;
        for (QAction* action : actions) {
            // Leaves out actions the window owns under other names or none. A new action whose
            // name begins with "action" needs a row in the table, even if code creates it and not
            // the form.
            if (action->objectName().startsWith(QLatin1String("action")))
                formActions.append(action->objectName());
        }
        // Comes before the loop because a failed QCOMPARE leaves the test, so formActions.at(i)
        // below can't run past the end.
        QCOMPARE(formActions.size(), int(std::size(s_actions)));
        for (int i = 0; i < int(std::size(s_actions)); ++i) {
            const ActionRow& row = s_actions[i];
            QCOMPARE(formActions.at(i), QString::fromLatin1(row.name));
            auto* action = window.findChild<QAction*>(QString::fromLatin1(row.name));
            QVERIFY2(action, row.name);
            QCOMPARE(action->text().isEmpty() ? QString() : action->text(), QString::fromLatin1(row.text));
            // Compared as key sequences, so spelling and platform display of the keys don't
            // matter.
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
            QCOMPARE(action->isCheckable(), row.checkable);
            QStringList places;
            for (QWidget* widget : action->associatedWidgets()) {
                // An action can also be attached to the window itself or to a button, and to menus
                // without a name. None of these count as a placement.
                if ((qobject_cast<QMenu*>(widget) || qobject_cast<QToolBar*>(widget)) && !widget->objectName().isEmpty())
                    places.append(widget->objectName());
            }
            // associatedWidgets() follows the order of adding, so the names are sorted to match
            // the table.
            places.sort();
            QCOMPARE(places.join(QLatin1Char(' ')), QString::fromLatin1(row.placement));
        }
        // Both actions have Ctrl+R in the table. Holding the keys down must trigger actionRun
        // once, while actionReload may repeat.
        QVERIFY(!window.form()->actionRun->autoRepeat());
        QVERIFY(window.form()->actionReload->autoRepeat());
    }

    // Compares whole lists, separators included, so an entry added, dropped or moved in one of the
    // checked menus fails here.
    void menusAndToolbarsStandInOrder()
    {
        MainWindow window;
        Ui::MainWindow* ui = window.form();
        QCOMPARE(actionNames(ui->menuBar), QStringList({"menuFile", "menu_Edit", "menu_View", "menu_Scene",
                                                        "menu_Window", "menu_Tools", "menu_Help"}));
        QCOMPARE(actionNames(ui->menuFile),
                 QStringList({"action_New", "actionOpen", "actionReopen", "-", "action_CloseDocument", "-",
                              "action_Save", "actionSaveAs", "action_SaveACopy", "-", "actionQuick_export",
                              "menuEx_port", "-", "actionE_xit"}));
        QCOMPARE(actionNames(ui->menu_Scene),
                 QStringList({"actionEdit_bodies", "actionEdit_fixtures", "actionEdit_vertices", "actionEdit_joints",
                              "actionEdit_images", "actionEdit_samplers", "actionEdit_objects", "actionEdit_world", "-",
                              "actionRotateAroundCursor", "actionRotateAroundSelectionCenter", "-", "action_deltaSnap",
                              "action_absoluteSnap", "-", "actionSceneSettings", "action_Run_script", "menu_Actions"}));
        QCOMPARE(actionNames(ui->menu_Window),
                 QStringList({"actionRun", "action_cloneView", "action_Tile_windows", "actionCloseView", "menu_Dockbars"}));
        QCOMPARE(actionNames(ui->menu_Help), QStringList({"menu_Help_dockbars", "-", "actionCheck_for_updates",
                                                          "actionSend_feedback", "actionAbout"}));
        // With this policy a right click on the bar doesn't bring up QMainWindow's own popup for
        // hiding toolbars and docks.
        QCOMPARE(ui->menuBar->contextMenuPolicy(), Qt::PreventContextMenu);
        QCOMPARE(ui->mainToolBar->contextMenuPolicy(), Qt::PreventContextMenu);

        // One row of toolbars at the top, left to right.
        const QList<QToolBar*> bars = {ui->mainToolBar, ui->editorViewToolBar, ui->undoToolbar, ui->sceneToolbar,
                                       ui->manipulationsToolBar};
        for (QToolBar* bar : bars) {
            QCOMPARE(window.toolBarArea(bar), Qt::TopToolBarArea);
            // A break before a bar would start a second row, even though its area would still be
            // the top one.
            QVERIFY(!window.toolBarBreak(bar));
        }
        // The x positions compared below come from the layout, which is only settled once the
        // window is on screen.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Starts at 1 to compare each bar with its left neighbour: five bars give four
        // comparisons, enough to fix the whole order.
        for (int i = 1; i < bars.size(); ++i)
            QVERIFY2(bars[i - 1]->x() < bars[i]->x(), qPrintable(bars[i]->objectName()));
        // The window adds the speed box and the display button to the scene toolbar.
        QCOMPARE(actionNames(ui->sceneToolbar).mid(0, 5),
                 QStringList({"actionRun", "actionReload", "actionPlay_Pause", "actionSingleStep", "actionSpeed"}));
        // Looked up by object name through all levels, as the box sits inside the toolbar and not
        // directly under the window.
        QVERIFY(window.findChild<QDoubleSpinBox*>(QStringLiteral("speedSpinBox")));
    }

    void docksStandInTheirAreas()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Three docks on the left, three on the right and one at the bottom. Names are used in
        // place of form members so that a failure can print which dock is missing.
        const struct { const char* dock; Qt::DockWidgetArea area; } docks[] = {
            {"itemlistDockWidget", Qt::LeftDockWidgetArea},     {"contextHelpDockWidget", Qt::LeftDockWidgetArea},
            {"undoStackDockWidget", Qt::LeftDockWidgetArea},    {"redezozuviDockWidget", Qt::RightDockWidgetArea},
            {"inspectorDockWidget", Qt::RightDockWidgetArea},   {"helpDockWidget", Qt::RightDockWidgetArea},
            {"logDockWidget", Qt::BottomDockWidgetArea},
        };
        for (const auto& d : docks) {
            auto* dock = window.findChild<QDockWidget*>(QString::fromLatin1(d.dock));
            // Stops before dockWidgetArea() is asked about a null dock.
            QVERIFY2(dock, d.dock);
            QCOMPARE(window.dockWidgetArea(dock), d.area);
        }
    }

    // Qt reports a failed connection by name only as a warning at run time, so the test records
    // warnings while a window is built and searches them afterwards.
    void everySlotByNameFindsItsSignal()
    {
        s_warnings.clear();
        s_previousHandler = qInstallMessageHandler(recordWarnings);
        {
            // The inner block also destroys the window while the handler is in place, so warnings
            // from its teardown are recorded too.
            MainWindow window;
        }
        // Put back before the checks, since a failing QVERIFY2 returns at once and would leave
        // recordWarnings() installed for the tests that follow.
        qInstallMessageHandler(s_previousHandler);
        for (const QString& warning : qAsConst(s_warnings)) {
            // The wording of connectSlotsByName() for an on_object_signal slot that fits no object
            // or signal. The next two are those of connect() with SIGNAL and SLOT strings. Other
            // warnings don't fail the test.
            QVERIFY2(!warning.contains(QLatin1String("No matching signal")), qPrintable(warning));
            QVERIFY2(!warning.contains(QLatin1String("No such slot")), qPrintable(warning));
            QVERIFY2(!warning.contains(QLatin1String("No such signal")), qPrintable(warning));
        }
    }

    // Calls retranslateUi() twice on a finished window, as repeated language changes would, and
    // samples two action texts and a menu title, which must come out the same as in the freshly
    // built form.
    void retranslatingChangesNothingElse()
    {
        MainWindow window;
        Ui::MainWindow* ui = window.form();
        ui->retranslateUi(&window);
        ui->retranslateUi(&window);
        QCOMPARE(ui->actionE_xit->text(), QStringLiteral("E&xit"));
        QCOMPARE(ui->menuEx_port->title(), QStringLiteral("Ex&port scene"));
        QCOMPARE(ui->actionUndo->text(), QStringLiteral("&Undo"));
    }

    // Covers the QShortcut objects owned directly by the window, apart from the shortcuts set on
    // actions. The list keeps duplicates, so a key registered twice appears twice and fails the
    // comparison.
    void windowShortcutsAreMadeOnce()
    {
        MainWindow window;
        QStringList keys;
        for (QShortcut* shortcut : window.findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
            keys.append(shortcut->key().toString(QKeySequence::PortableText));
        // Sorted by character code, so "C" precedes "Ctrl+A", and "Ctrl+Shift+A" precedes "Ctrl+W"
        // because S comes before W.
        keys.sort();
        QCOMPARE(keys, QStringList({"C", "Ctrl+A", "Ctrl+Shift+A", "Ctrl+W", "E", "Esc", "G", "L", "R", "S",
                                    "Shift+B", "Shift+D", "T", "X", "Y"}));
        // Ctrl+W is both in the list above and on this action. Two shortcuts active for the whole
        // window on one key are ambiguous to Qt and neither fires normally, so the action's is
        // limited to the widgets holding it.
        QCOMPARE(window.form()->actionCloseView->shortcutContext(), Qt::WidgetShortcut);
    }
};

// Creates the QApplication that widgets need, then runs the private slots in the order they are
// declared.
QTEST_MAIN(TstMainWindowForm)
#include "tst_form.moc"
