// The main window's panels: showing and hiding them with their preferences,
// the splitters inside them, the help search and the context help.
#include "mainwindow/MainWindow.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "dialogs/screenFit.h"
#include "mainwindow/HelpBrowser.h"
#include "mainwindow/TextOccurrences.h"
#include "ui_MainWindow.h"

#include <QDockWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>

// Acts on a user's trigger of a panel's menu action. With checked false and the dock hidden, show
// becomes true, so the panel appears and its preference turns true; with checked false and the
// dock visible, both turn false. The preference is a reference to the caller's global and is set
// before writeSettings() runs. The setChecked() calls made by panelVisibilityChanged() cannot lead
// back here, because QAction emits triggered() for activation, not for setChecked().
void MainWindow::showPanel(QAction* action, QWidget* dock, bool checked, bool& preference)
{
    Q_UNUSED(action);
    // Unchecking the action of a hidden panel shows it: the action only
    // ever hides what can be seen.
    const bool show = checked || !dock->isVisible();
    dock->setVisible(show);
    preference = show;
    writeSettings();
}

// Only mirrors the dock's state in the menu action; the stored preference is left alone.
void MainWindow::panelVisibilityChanged(QAction* action, bool visible)
{
    // While all panels are hidden or brought back at once, each dock reports a change. Without
    // this return the actions would lose the check marks that stand for the preferences.
    if (g_ignoreDockPanelVisibilityChanges)
        return;
    action->setChecked(visible);
}

void MainWindow::on_action_Show_log_triggered(bool checked)
{
    showPanel(m_ui->action_Show_log, m_ui->logDockWidget, checked, g_logDockWidgetVisible);
}

void MainWindow::on_action_Show_itemlist_triggered(bool checked)
{
    showPanel(m_ui->action_Show_itemlist, m_ui->itemlistDockWidget, checked, g_itemlistDockWidgetVisible);
}

void MainWindow::on_action_Show_script_triggered(bool checked)
{
    showPanel(m_ui->action_Show_script, m_ui->redezozuviDockWidget, checked, g_scriptDockWidgetVisible);
}

void MainWindow::on_action_Show_inspectorPanel_triggered(bool checked)
{
    showPanel(m_ui->action_Show_inspectorPanel, m_ui->inspectorDockWidget, checked, g_inspectorDockWidgetVisible);
}

void MainWindow::on_action_Show_help_triggered(bool checked)
{
    showPanel(m_ui->action_Show_help, m_ui->helpDockWidget, checked, g_helpDockWidgetVisible);
}

void MainWindow::on_action_Show_UndoStack_triggered(bool checked)
{
    showPanel(m_ui->action_Show_UndoStack, m_ui->undoStackDockWidget, checked, g_undoStackDockWidgetVisible);
}

void MainWindow::on_action_Show_contextHelp_triggered(bool checked)
{
    showPanel(m_ui->action_Show_contextHelp, m_ui->contextHelpDockWidget, checked, g_contextHelpDockWidgetVisible);
}

void MainWindow::logVisibilityChanged(bool visible) { panelVisibilityChanged(m_ui->action_Show_log, visible); }
void MainWindow::itemlistVisibilityChanged(bool visible) { panelVisibilityChanged(m_ui->action_Show_itemlist, visible); }
void MainWindow::scriptVisibilityChanged(bool visible) { panelVisibilityChanged(m_ui->action_Show_script, visible); }
void MainWindow::inspectorVisibilityChanged(bool visible)
{
    panelVisibilityChanged(m_ui->action_Show_inspectorPanel, visible);
}
void MainWindow::helpVisibilityChanged(bool visible)
{
    panelVisibilityChanged(m_ui->action_Show_help, visible);
    // The ignore flag stops only the update of the action above, so the placement also happens
    // when the panel first appears through the end of hide-all.
    if (visible)
        placeHelpPanelOnFirstShow();
}

// The form docks the help panel in a cell of the right column, too narrow
// for its tabs and a page beside them: the first time it shows, it floats
// over the window's right side at a size that reads. After that it stays
// where the user leaves it (the stored window state keeps it).
void MainWindow::placeHelpPanelOnFirstShow()
{
    if (g_helpDockWidgetPlaced)
        return;
    // Set before the dock is changed: floating it can hide and show it again, and that report of
    // visibility would enter this method a second time.
    g_helpDockWidgetPlaced = true;
    QDockWidget* dock = m_ui->helpDockWidget;
    if (!dock->isFloating()) {
        const QRect available = screen()->availableGeometry();
        // At most nine tenths of the screen's free area: 1920x1080 leaves 760x560 as it is,
        // 800x600 cuts it to 720x540.
        const QSize size = QSize(760, 560).boundedTo(available.size() * 0.9);
        QRect frame(QPoint(), size);
        // 24 pixels in from the window's right edge and 64 below its top: a top right corner at
        // (1499, 100) puts the panel's at (1475, 164).
        frame.moveTopRight(frameGeometry().topRight() + QPoint(-24, 64));
        // Floating comes first, since a docked panel's geometry belongs to the main window's
        // layout and a floating one's is in screen coordinates.
        dock->setFloating(true);
        dock->setGeometry(fittedInto(frame, available));
    }
    writeSettings();
}
void MainWindow::undoStackVisibilityChanged(bool visible)
{
    panelVisibilityChanged(m_ui->action_Show_UndoStack, visible);
}
void MainWindow::contextHelpVisibilityChanged(bool visible)
{
    panelVisibilityChanged(m_ui->action_Show_contextHelp, visible);
}

// The one table that showing by preference and hide-all both walk; a panel left out here is
// skipped by both. It holds pointers to the preferences, so callers read their current values.
std::vector<MainWindow::Panel> MainWindow::panels() const
{
    return {
        {m_ui->action_Show_contextHelp, m_ui->contextHelpDockWidget, &g_contextHelpDockWidgetVisible},
        {m_ui->action_Show_itemlist, m_ui->itemlistDockWidget, &g_itemlistDockWidgetVisible},
        {m_ui->action_Show_help, m_ui->helpDockWidget, &g_helpDockWidgetVisible},
        {m_ui->action_Show_script, m_ui->redezozuviDockWidget, &g_scriptDockWidgetVisible},
        {m_ui->action_Show_inspectorPanel, m_ui->inspectorDockWidget, &g_inspectorDockWidgetVisible},
        {m_ui->action_Show_log, m_ui->logDockWidget, &g_logDockWidgetVisible},
        {m_ui->action_Show_UndoStack, m_ui->undoStackDockWidget, &g_undoStackDockWidgetVisible},
    };
}

void MainWindow::showPanelsAsPreferred()
{
    // Before the window is shown: no dock reports a change of visibility yet.
    for (const Panel& panel : panels()) {
        panel.dock->setVisible(*panel.preference && !g_hideAllDockWidgets);
        // The check mark follows the preference, not the visibility: a preferred panel kept hidden
        // by hide-all is still checked.
        panel.action->setChecked(*panel.preference);
    }
}

// Leaves the preferences untouched, which is how switching it off knows the panels to bring back;
// one whose preference is false is not shown.
void MainWindow::on_actionHideAllPanels_triggered(bool hide)
{
    ScopedValue<bool> ignore(g_ignoreDockPanelVisibilityChanges, true);
    for (const Panel& panel : panels()) {
        if (hide)
            panel.dock->hide();
        else if (*panel.preference)
            panel.dock->show();
    }
    g_hideAllDockWidgets = hide;
    writeSettings();
}

void MainWindow::on_action_showWorkspaceToolbar_triggered(bool checked)
{
    m_ui->mainToolBar->setVisible(checked);
    g_workspaceToolbarVisible = checked;
    writeSettings();
}

void MainWindow::on_action_showEditorViewToolbar_triggered(bool checked)
{
    m_ui->editorViewToolBar->setVisible(checked);
    g_editorViewToolbarVisible = checked;
    writeSettings();
}

void MainWindow::workspaceToolbarVisibilityChanged(bool visible)
{
    m_ui->action_showWorkspaceToolbar->setChecked(visible);
}

void MainWindow::editorViewToolbarVisibilityChanged(bool visible)
{
    m_ui->action_showEditorViewToolbar->setChecked(visible);
}

// ---- splitters

void MainWindow::onPropertiesSplitterMoved(int, int)
{
    const QList<int> sizes = m_propertiesSplitter->sizes();
    g_propertiesSplitterMainSettingsHeight = sizes.value(0);
    g_collisionSettingsVisible = sizes.value(1) > 0;
    // A collapsed second pane leaves the first with the full height, which is no use for
    // reopening: sizes of 600 and 0 store 320 and not visible, while 400 and 200 store 400 and
    // visible.
    if (sizes.value(1) == 0)
        g_propertiesSplitterMainSettingsHeight = 320;
    writeSettings();
}

void MainWindow::onScriptSplitterMoved(int, int)
{
    const int height = m_scriptSplitter->sizes().value(1);
    g_scriptFeedbackVisible = height > 0;
    // A collapsed feedback pane stores 120 rather than 0, so a usable height remains for when it
    // is shown again.
    g_scriptSplitterFeedbackHeight = height > 0 ? height : 120;
    writeSettings();
}

void MainWindow::onHelpSplitterMoved(int pos, int)
{
    g_helpSplitterContentsWidth = pos;
    writeSettings();
}

void MainWindow::on_collisionSettingsButton_clicked()
{
    g_collisionSettingsVisible = !g_collisionSettingsVisible;
    writeSettings();
    updatePropertiesSplitterSizes();
}

// ---- help

void MainWindow::on_helpSearchButton_clicked()
{
    m_helpBrowser->doSearch(m_ui->helpSearchTermLineEdit->text());
}

void MainWindow::on_helpSearchTermLineEdit_returnPressed()
{
    on_helpSearchButton_clicked();
}

void MainWindow::on_helpTabWidget_currentChanged(int index)
{
    if (index == 1)
        m_ui->helpSearchTermLineEdit->setFocus();
}

void MainWindow::setSearchResultDisplay(const QString& html, const QString& term)
{
    // Setting the HTML replaces the document's content, so the term can be marked only afterwards.
    m_ui->helpSearchResultsBrowser->setHtml(html);
    setTextBold(m_ui->helpSearchResultsBrowser->document(), term);
}

void MainWindow::setTextBold(QTextDocument* document, const QString& term)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    markOccurrences(document, term, bold);
}

void MainWindow::setContextHelpId(const QString& id)
{
    // Kept even when the browser does not exist yet or has not loaded, so the latest id is not
    // lost. Once loaded, an id of "joint" is looked up as "context_joint".
    m_contextHelpId = id;
    if (m_contextHelpBrowser && m_contextHelpBrowser->isLoaded())
        m_contextHelpBrowser->showHelpForKeyword(QStringLiteral("context_%1").arg(id));
}
