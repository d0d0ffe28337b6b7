// The main window's commands, each sent to the view active when it runs, and
// the enabled and checked state of its actions and panels, which follows the
// current sub-window.
#include "mainwindow/MainWindow.h"

#include "app/ProgressListener.h"
#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "dialogs/FilterLineEdit.h"
#include "dialogs/PreferencesDialog.h"
#include "dialogs/SceneSettingsDialog.h"
#include "document/EditorDocument.h"
#include "inspector/InspectorTableView.h"
#include "inspector/ItemPropertiesModel.h"
#include "mainwindow/AboutDialog.h"
#include "mainwindow/CheckVersionDialog.h"
#include "mainwindow/FeedbackDialog.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/ItemListTreeView.h"
#include "mainwindow/displayKeyboard.h"
#include "ui_MainWindow.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

#include <cstdlib>

// ---- lookups

EditorWorkspace* MainWindow::workspace() const
{
    return m_ui->workspace;
}

// Null comes back both when the workspace has no current sub-window and when that sub-window holds
// a widget of another class, so callers test just one pointer.
DocumentView* MainWindow::currentDocumentView() const
{
    QMdiSubWindow* window = m_ui->workspace->currentSubWindow();
    return window ? qobject_cast<DocumentView*>(window->widget()) : nullptr;
}

EditorView* MainWindow::currentEditorView() const
{
    // qobject_cast takes null and returns null, so having no sub-window and having a player view
    // in front both end as null here. Callers use that to tell editor views from the rest.
    return qobject_cast<EditorView*>(currentDocumentView());
}

// Qt reports no active sub-window while another top-level window, such as a dialog, is the active
// one; the last activated sub-window then stands in. If that sub-window holds something other than
// an editor view, the result is null and no further sub-window is tried.
EditorView* MainWindow::commandEditorView() const
{
    QMdiSubWindow* window = m_ui->workspace->activeSubWindow();
    if (!window)
        window = m_ui->workspace->getLastActivatedSubwindow();
    return window ? qobject_cast<EditorView*>(window->widget()) : nullptr;
}

EditorView* MainWindow::addEditorView(EditorDocument* doc)
{
    // A further view of an open document shares its first view's GL objects and position.
    EditorView* view = m_ui->workspace->addEditorView(doc, m_ui->workspace->getAnyEditorViewForDocument(doc));
    // The view's parent widget has to be its sub-window. A failed cast would hand null to
    // setActiveSubWindow, which in Qt deactivates the active sub-window instead of raising the new
    // one.
    m_ui->workspace->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    updateWindowTitles(doc);
    return view;
}

EditorView* MainWindow::activeEditorView() const
{
    // The workspace's own answer comes first. The current sub-window is asked only when that is
    // null, and it too gives null for a view that is not an editor.
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        return view;
    return currentEditorView();
}

EditorDocument* MainWindow::getActiveDocument() const
{
    // Asks for any kind of document view, so the document of an active player view counts as
    // active too.
    DocumentView* view = m_ui->workspace->getActiveDocumentView();
    return view ? view->getDocument() : nullptr;
}

ItemListTreeView* MainWindow::getItemListTreeView() const
{
    return m_ui->itemlistTreeView;
}

// The same widget as getItemListTreeView(), typed as a plain QTreeView for code that knows the
// window only through its host interface.
QTreeView* MainWindow::itemListTreeView()
{
    return m_ui->itemlistTreeView;
}

InspectorTableView* MainWindow::inspectorView() const
{
    return m_ui->inspectorTableView;
}

bool MainWindow::finishOpenEdits()
{
    // The inspector goes first and the test short-circuits: when its cell cannot be finished, the
    // item list's open cell is left as it is and the caller gets false. The save commands stop at
    // that point.
    return m_ui->inspectorTableView->finishCellEdit() && m_ui->itemlistTreeView->finishCellEdit();
}

void MainWindow::onMetaItemInvalidated(EditorDocument* doc, MetaItem* item)
{
    m_ui->workspace->onMetaItemInvalidated(doc, item);
}

void MainWindow::onMetaVertexInvalidated(EditorDocument* doc, const MetaVertex& vertex)
{
    // The workspace takes a pointer to a non-const vertex, so it gets a local copy: nothing
    // written through the pointer reaches the caller's vertex. The pointer is good only until this
    // call returns.
    MetaVertex v = vertex;
    m_ui->workspace->onMetaVertexInvalidated(doc, &v);
}

int MainWindow::getNumberOfEditorViewsOpenForDocument(EditorDocument* doc)
{
    return m_ui->workspace->getNumberOfEditorViewsOpenForDocument(doc);
}

int MainWindow::getNumberOfAnyViewOpenForDocument(EditorDocument* doc)
{
    return m_ui->workspace->getNumberOfAnyViewOpenForDocument(doc);
}

bool MainWindow::canEditItemSelectionNow()
{
    EditorView* view = currentEditorView();
    // While a wait pumps events the answer is false whatever the view says, because the items may
    // be in the middle of a change by the work being waited for.
    return view && !g_insideProcessGUIEvents && view->canEditItemSelectionNow();
}

MetaItem* MainWindow::getHoveredItem(EditorDocument* doc)
{
    // The list shows the active document only; other documents' views have nothing to highlight.
    return doc && doc == getActiveDocument() ? ItemListTreeView::s_lastEnteredItem : nullptr;
}

bool MainWindow::keyboardHoldsKey(quint32 nativeScanCode)
{
    return displayHoldsKey(nativeScanCode);
}

bool MainWindow::canEditItemPropertiesNow()
{
    EditorView* view = currentEditorView();
    return view && !g_insideProcessGUIEvents && view->canEditItemPropertiesNow();
}

bool MainWindow::canUndoRedoNow()
{
    if (g_insideProcessGUIEvents)
        return false;
    EditorView* view = currentEditorView();
    // Without an editor view the answer is true, which enables nothing by itself: the update of
    // the two actions also asks the undo group, and a group without an active stack can neither
    // undo nor redo.
    return !view || view->canUndoRedoNow();
}

b2Vec2 MainWindow::getViewCenter()
{
    EditorView* view = m_ui->workspace->getActiveEditorView();
    return view ? view->getViewCenter() : b2Vec2(0, 0);
}

void MainWindow::setViewCenter(float x, float y)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->setViewCenter(b2Vec2(x, y));
}

float MainWindow::getViewVerticalSpan()
{
    EditorView* view = m_ui->workspace->getActiveEditorView();
    return view ? view->getViewVerticalSpan() : 1;
}

void MainWindow::setViewVerticalSpan(float span)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->setViewVerticalSpan(span);
}

int MainWindow::getViewVerticalSpanPixels()
{
    EditorView* view = m_ui->workspace->getActiveEditorView();
    return view ? view->getViewVerticalSpanPixels() : 1;
}

b2Vec2 MainWindow::getLastMousePosition()
{
    // A static of the canvas class, so the position is available without any view being active.
    return DocumentCanvas::lastMousePosition();
}

QString MainWindow::getCurrentEditMethod()
{
    EditorView* view = m_ui->workspace->getActiveEditorView();
    return view ? view->getEditMethodStr() : QString();
}

QString MainWindow::inspectorHeading() const
{
    return m_ui->inspectorHeadingLabel->text();
}

// ---- window shortcuts

void MainWindow::createShortcuts()
{
    // Makes a shortcut owned by this window that fires while the window is the active one. The
    // slot is taken by value and moved into the connection, so callers can pass temporary lambdas.
    auto windowShortcut = [this](const QKeySequence& keys, std::function<void()> slot) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(slot));
    };
    windowShortcut(QKeySequence(tr("Shift+D")), [this] { on_action_Duplicate_items_triggered(); });
    windowShortcut(QKeySequence(tr("Shift+B")), [this] { onSelectBodyForImagesTriggered(); });
    // Printable keys reach a focused text field first (the item filter, the
    // script editor, an inspector cell); these act only from elsewhere.
    const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_C, Qt::Key_G, Qt::Key_T, Qt::Key_R,
                            Qt::Key_S,      Qt::Key_L, Qt::Key_X, Qt::Key_Y, Qt::Key_E};
    for (Qt::Key key : keys) {
        // The key is captured by value because the loop variable is gone by the time the shortcut
        // fires. The active view is looked up at that moment too, so the key goes to whichever
        // editor view is active then.
        windowShortcut(QKeySequence(key), [this, key] {
            if (EditorView* view = m_ui->workspace->getActiveEditorView())
                view->keyDown(key);
        });
    }
    windowShortcut(QKeySequence(tr("Ctrl+A")), [this] { when_action_SelectAll_triggered(); });
    windowShortcut(QKeySequence(tr("Ctrl+Shift+A")), [this] { when_action_DeselectAll_triggered(); });

    // Ctrl+W closes the active view from the window and from the panels, and nowhere else.
    m_ui->actionCloseView->setShortcutContext(Qt::WidgetShortcut);
    // Adds one Ctrl+W shortcut to a widget. The context decides how far it reaches: the widget's
    // own focus only, or that of its children as well. The shortcut is returned so that the script
    // panel's can be switched on and off.
    auto closeShortcut = [this](QWidget* widget, Qt::ShortcutContext context) {
        auto* shortcut = new QShortcut(QKeySequence(tr("Ctrl+W")), widget);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this, &MainWindow::on_actionCloseView_triggered);
        return shortcut;
    };
    // With this context the shortcut needs the main window itself to hold the focus. Focus inside
    // a panel is covered by the panel's own shortcut below, so the two never compete for one key
    // press.
    closeShortcut(this, Qt::WidgetShortcut);
    // The child context matters here: the focus often sits in an inner widget, such as an open
    // cell editor of a table, rather than in the panel itself.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->itemlistTreeView, m_ui->inspectorTableView, m_ui->logTextBrowser, m_ui->contextHelpDockWidget,
             m_ui->helpDockWidget, m_ui->undoStackDockWidget, m_ui->redezozuviTextEdit})
        closeShortcut(widget, Qt::WidgetWithChildrenShortcut);
    // The script text lies inside the script panel: two live shortcuts for one
    // key would be ambiguous and neither would fire, so the panel's own rests
    // while the text has the focus.
    QShortcut* scriptPanelClose = closeShortcut(m_ui->redezozuviDockWidget, Qt::WidgetWithChildrenShortcut);
    // A guarded pointer, since the application can report focus changes while the window's widgets
    // are being destroyed. Once the text widget is gone the pointer reads null and is not
    // followed.
    QPointer<QWidget> text = m_ui->redezozuviTextEdit;
    connect(qApp, &QApplication::focusChanged, scriptPanelClose, [text, scriptPanelClose](QWidget*, QWidget* now) {
        // Focus moving to the panel's run button enables the panel's shortcut; focus moving to the
        // script text, or to a widget inside it, disables it and leaves the key to the text's own
        // shortcut. With no focus widget at all it is enabled.
        scriptPanelClose->setEnabled(!text || !now || (now != text && !text->isAncestorOf(now)));
    });

    // The jump goes to the view whose history the undo panel shows, not to the view active at that
    // moment, because the index counts in that view's stack.
    connect(m_ui->undoStackView, &EditorUndoView::jumpRequested, this,
            [this](int index) { jumpInUndoHistory(m_ui->undoStackView->attachedView(), index); });
}

// ---- commands

void MainWindow::editMethodTriggered(int method)
{
    // The edit method number is cast straight to a view action, so both enumerations must give
    // these eight methods the same numbers. The refresh of the actions relies on the same match
    // when it asks the view about actions 0 to 7.
    if (DocumentView* view = m_ui->workspace->getActiveDocumentView())
        view->toolbarButtonTriggered(_viewContextAction(method));
}

void MainWindow::on_actionEdit_bodies_triggered(bool) { editMethodTriggered(EM_BODY); }
void MainWindow::on_actionEdit_fixtures_triggered(bool) { editMethodTriggered(EM_FIXTURE); }
void MainWindow::on_actionEdit_vertices_triggered(bool) { editMethodTriggered(EM_VERTEX); }
void MainWindow::on_actionEdit_joints_triggered(bool) { editMethodTriggered(EM_JOINT); }
void MainWindow::on_actionEdit_world_triggered() { editMethodTriggered(EM_WORLD); }
void MainWindow::on_actionEdit_images_triggered() { editMethodTriggered(EM_IMAGE); }
void MainWindow::on_actionEdit_samplers_triggered() { editMethodTriggered(EM_SAMPLER); }
void MainWindow::on_actionEdit_objects_triggered() { editMethodTriggered(EM_OBJECT); }

void MainWindow::on_action_Copy_triggered()
{
    g_log.log(LL_DEBUG, "Copy triggered");
    if (refusedWhileJobRuns())
        return;
    // The last activated editor view also serves, so the command still finds its target when no
    // sub-window is active.
    if (EditorView* view = commandEditorView())
        view->doCopy();
}

void MainWindow::on_action_Paste_triggered()
{
    g_log.log(LL_DEBUG, "Paste triggered");
    if (refusedWhileJobRuns())
        return;
    if (EditorView* view = commandEditorView())
        view->doPaste();
}

void MainWindow::on_action_Duplicate_items_triggered()
{
    if (refusedWhileJobRuns())
        return;
    if (EditorView* view = commandEditorView())
        view->doDuplicate();
}

void MainWindow::onSelectBodyForImagesTriggered()
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->onShiftBTriggered();
}

void MainWindow::when_action_SelectAll_triggered()
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->doSelectAll();
}

void MainWindow::when_action_DeselectAll_triggered()
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->doDeselectAll();
}

void MainWindow::on_action_Save_triggered()
{
    // An open cell is finished before the save, so that the file gets the value being typed. If it
    // cannot be finished, nothing is saved and the user stays in the cell.
    if (!finishOpenEdits())
        return;
    if (refusedWhileJobRuns())
        return;
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        saveCarryingApproval(view, false);
}

void MainWindow::on_actionSaveAs_triggered()
{
    if (!finishOpenEdits())
        return;
    if (refusedWhileJobRuns())
        return;
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        saveCarryingApproval(view, true);
}

void MainWindow::on_action_Delete_triggered()
{
    if (EditorView* view = commandEditorView())
        view->doDelete();
}

void MainWindow::on_actionSceneSettings_triggered()
{
    // The sub-window is looked up here rather than through commandEditorView() because the two
    // ways of failing differ: no sub-window at all returns quietly, while one without an editor
    // view is logged as an error.
    QMdiSubWindow* window = m_ui->workspace->activeSubWindow();
    if (!window)
        window = m_ui->workspace->getLastActivatedSubwindow();
    if (!window)
        return;
    auto* view = qobject_cast<EditorView*>(window->widget());
    if (!view) {
        g_log.log(LL_ERROR, tr("Could not find active editor view (show scene settings)"));
        return;
    }
    SceneSettingsDialog dialog(*this);
    dialog.attachToEditorView(view);
    dialog.exec();
}

void MainWindow::on_actionFit_view_to_scene_triggered()
{
    // Sent to the active document view of either kind, so it works for a player view as well as an
    // editor view.
    if (DocumentView* view = m_ui->workspace->getActiveDocumentView())
        view->doHome();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (DocumentView* view = m_ui->workspace->getActiveDocumentView())
        QCoreApplication::sendEvent(view, event);
}

// The two pivot actions mirror each other over one flag. Clicking this one off, for example,
// passes false, sets the pivot to the selection centre and checks the other action. setChecked
// does not emit triggered, so the two handlers do not call each other.
void MainWindow::on_actionRotateAroundCursor_triggered(bool checked)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->getSharedControlState()->pivotAtSelectionCenter = !checked;
    m_ui->actionRotateAroundSelectionCenter->setChecked(!checked);
}

void MainWindow::on_actionRotateAroundSelectionCenter_triggered(bool checked)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->getSharedControlState()->pivotAtSelectionCenter = checked;
    m_ui->actionRotateAroundCursor->setChecked(!checked);
}

void MainWindow::on_action_deltaSnap_triggered(bool checked)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->getSharedControlState()->snapMode = 0;
    m_ui->action_absoluteSnap->setChecked(!checked);
}

void MainWindow::on_action_absoluteSnap_triggered(bool checked)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView())
        view->getSharedControlState()->snapMode = 1;
    m_ui->action_deltaSnap->setChecked(!checked);
}

void MainWindow::on_actionShow_item_names_triggered(bool checked)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView()) {
        // The state comes before the labels and the labels before the redraw, so that the views
        // are drawn with the new choice. All views of the document are redrawn, not just the
        // active one.
        view->getSharedControlState()->showItemNames = checked;
        view->resetLabels();
        redrawAllViews(view->getDocument());
    }
    // The choice is also kept as a preference, and that happens even when no editor view is active
    // to show it.
    g_showAllItemNamesInScene = checked;
    writeSettings();
}

void MainWindow::on_actionShowRuler_triggered(bool checked)
{
    if (EditorView* view = m_ui->workspace->getActiveEditorView()) {
        view->getSharedControlState()->showRuler = checked;
        redrawAllViews(view->getDocument());
    } else if (DocumentView* player = m_ui->workspace->getActivePlayerView()) {
        // The player view is reached by slot name, so this code needs no more than its
        // DocumentView type. The direct connection runs the slot before the call returns.
        QMetaObject::invokeMethod(player, "showRuler", Qt::DirectConnection, Q_ARG(bool, checked));
    }
    g_showRuler = checked;
    writeSettings();
}

namespace {
// Calls a display slot of the player by name. The name and the single bool argument must match an
// invokable method exactly: the compiler cannot check them, and Qt only prints a warning at run
// time when nothing matches. A null player is ignored.
void callPlayerDisplay(DocumentView* player, const char* slot, bool on)
{
    if (player)
        QMetaObject::invokeMethod(player, slot, Qt::DirectConnection, Q_ARG(bool, on));
}
}

void MainWindow::on_actionShow_backing_images_toggled(bool on)
{
    // Connected to toggled rather than triggered, so a change of the check mark made from code
    // reaches the player as well as a click does.
    callPlayerDisplay(m_ui->workspace->getActivePlayerView(), "showBackingImages", on);
}

void MainWindow::on_actionShow_body_images_toggled(bool on)
{
    callPlayerDisplay(m_ui->workspace->getActivePlayerView(), "showBodyImages", on);
}

void MainWindow::on_actionShow_fixtures_toggled(bool on)
{
    callPlayerDisplay(m_ui->workspace->getActivePlayerView(), "showFixtures", on);
}

void MainWindow::on_actionShow_bodies_toggled(bool on)
{
    callPlayerDisplay(m_ui->workspace->getActivePlayerView(), "showBodyNubs", on);
}

void MainWindow::on_actionShow_joints_toggled(bool on)
{
    callPlayerDisplay(m_ui->workspace->getActivePlayerView(), "showJointNubs", on);
}

void MainWindow::on_actionCloseView_triggered()
{
    m_ui->workspace->closeActiveSubWindow();
}

void MainWindow::on_action_Options_triggered()
{
    PreferencesDialog dialog(*this, this);
    dialog.exec();
}

void MainWindow::on_actionAbout_triggered()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::on_actionCheck_for_updates_triggered()
{
    CheckVersionDialog dialog;
    dialog.exec();
}

void MainWindow::on_actionSend_feedback_triggered()
{
    // One form at a time, kept with what was typed in it until the server
    // took it: only then does the command open a new, empty one.
    if (m_feedbackDialog && !m_feedbackDialog->wasSent()) {
        m_feedbackDialog->showAgain();
        return;
    }
    // Reached with no form yet or with one that was sent; deleting null does nothing, so both take
    // the same path. The member is a plain pointer, so the form must not delete itself when it is
    // closed.
    delete m_feedbackDialog;
    m_feedbackDialog = new FeedbackDialog(this);
}

QString MainWindow::getScriptText() const
{
    return m_ui->redezozuviTextEdit->toPlainText();
}

bool MainWindow::shownSceneScript(const EditorDocument* doc, QString& text) const
{
    const RedezozuviTextEdit* editor = m_ui->redezozuviTextEdit;
    EditorView* view = editor->attachedView();
    // Documents are compared, not views, so the panel's text also counts when it is attached to a
    // second view of the same document. On false the caller's text is left untouched.
    if (editor->libraryEntry() || !view || !doc || view->getDocument() != doc)
        return false;
    text = editor->toPlainText();
    return true;
}

void MainWindow::setScriptText(const QString& text)
{
    // Showing another document's script changes none of them.
    ScopedValue<bool> quiet(g_makeDocumentScriptDirtyWhenTextEditChanges, false);
    m_ui->redezozuviTextEdit->setPlainText(text);
}

void MainWindow::attachScriptPanel(EditorView* view)
{
    RedezozuviTextEdit* editor = m_ui->redezozuviTextEdit;
    // Refreshes attach the same view again and again. Returning here keeps the results of the last
    // run on screen and the text as it is; without it each refresh would clear them.
    if (view == editor->attachedView())
        return;
    editor->attachToEditorView(view);
    // The results were the previous script's.
    m_ui->scriptFeedbackTextBrowser->clear();
}

void MainWindow::on_sortItemlistCheckBox_toggled(bool on)
{
    g_sortItemList = on;
    writeSettings();
    // Attaching the active editor view again makes the list take up the new order. Without an
    // active sub-window only the preference is stored.
    if (m_ui->workspace->activeSubWindow())
        m_ui->itemlistTreeView->attachToEditorView(m_ui->workspace->getActiveEditorView());
}

// The panel's fields act on the view whose rows the list shows.
void MainWindow::on_filterItemsLineEdit_textChanged(const QString& text)
{
    if (EditorView* view = m_ui->itemlistTreeView->attachedView())
        view->setItemFilterText(text);
}

void MainWindow::on_itemListTypeComboBox_currentIndexChanged(int index)
{
    // Qt reports -1 when the box has no current row, which is no item type to pass on.
    if (index < 0)
        return;
    if (EditorView* view = m_ui->itemlistTreeView->attachedView())
        view->setItemListType(index, m_ui->itemlistTreeView);
}

void MainWindow::on_selectAllItemsButton_clicked()
{
    allItemsChangeSelectionStatus(true);
}

void MainWindow::on_selectNoneItemsButton_clicked()
{
    allItemsChangeSelectionStatus(false);
}

void MainWindow::setItemlistRecursiveFilter(bool recursive)
{
    if (EditorView* view = m_ui->itemlistTreeView->attachedView())
        view->setItemFilterRecursive(recursive);
    // The icon is set whether or not the list has a view, so the field shows the choice in both
    // cases.
    m_ui->filterItemsLineEdit->setRecursiveIcon(recursive);
}

void MainWindow::setItemlistFilterLineEditText(const QString& text)
{
    // Without the blocker setText would emit textChanged, and its slot would write the text back
    // as the filter of the view attached to the list.
    const QSignalBlocker blocker(m_ui->filterItemsLineEdit);
    m_ui->filterItemsLineEdit->setText(text);
}

void MainWindow::setItemlistFilterLineEditRecursiveIcon(bool recursive)
{
    m_ui->filterItemsLineEdit->setRecursiveIcon(recursive);
}

// ---- undo and redo

void MainWindow::onUndo()
{
    runUndoRedo(true);
}

void MainWindow::onRedo()
{
    runUndoRedo(false);
}

void MainWindow::runUndoRedo(bool undo)
{
    EditorView* view = currentEditorView();
    QUndoStack* stack = view ? view->getUndoStack() : nullptr;
    // With the stack at index 3, undo asks for 2 and redo for 4. The ends need no test here:
    // jumpInUndoHistory refuses an index below 0 or above the number of commands.
    if (stack)
        jumpInUndoHistory(view, undo ? stack->index() - 1 : stack->index() + 1);
}

bool MainWindow::stepUndoHistory(EditorView* view, bool forward)
{
    if (refusedWhileJobRuns())
        return false;
    QUndoStack* stack = view ? view->getUndoStack() : nullptr;
    // Unlike the menu commands, this acts on the view the caller names. False covers a missing
    // view, a running script job and a step past either end.
    return stack && jumpInUndoHistory(view, stack->index() + (forward ? 1 : -1));
}

// Undo, redo and the history panel meet here. The checks run in order: whether history may move at
// all, whether this view allows it now, and whether the index is a real change. Only then is
// anything touched, so a refusal leaves the view and its stack as they were.
bool MainWindow::jumpInUndoHistory(EditorView* view, int index)
{
    if (!g_allowUndoEventsNow || g_insideProcessGUIEvents || !view || !view->getUndoStack())
        return false;
    if (!view->canUndoRedoNow())
        return false;
    QUndoStack* stack = view->getUndoStack();
    // An index counts the commands that are done: 0 has all of them undone and count() has all of
    // them done, so count() itself is valid. With 5 commands and index 3, the targets accepted are
    // 0, 1, 2, 4 and 5.
    if (index < 0 || index > stack->count() || index == stack->index())
        return false;
    // Events that run during the replays could ask for another undo. While this guard stands, the
    // first check above refuses them; the old value comes back at the end of the scope.
    ScopedValue<bool> guard(g_allowUndoEventsNow, false);
    // Cleared before any step replays, so that no control state formed on the old items carries
    // over to the changed ones.
    view->clearControlState();
    const bool undo = index < stack->index();
    // Going from index 5 to 2 gives 3 steps and the label "Undoing 3 steps...". A single step
    // names its command instead, and has to read that name now, before the replay moves the stack
    // on.
    const int steps = std::abs(index - stack->index());
    QString label;
    if (steps == 1) {
        label = undo ? tr("Undoing %1...").arg(stack->undoText()) : tr("Redoing %1...").arg(stack->redoText());
        showStatusLine(label);
    } else {
        label = undo ? tr("Undoing %1 steps...").arg(steps) : tr("Redoing %1 steps...").arg(steps);
    }
    // Through the document, which stops at a step whose replay did not run
    // to its end and leaves that step where it was. The panels' rebuild
    // after the replays is part of the wait.
    EditorDocument* doc = view->getDocument();
    ScopedWaiting waiting(label);
    // The document and index are captured by value. The view wraps the whole jump as one change,
    // so a jump over many steps rebuilds its panels once rather than after each step.
    view->changeItemsWholesale([doc, index] { doc->setUndoIndex(index); });
    // True says that the jump was allowed and started. It is also returned when the document
    // stopped at a step before the requested index.
    return true;
}

void MainWindow::onUndoTextChanged(const QString& text)
{
    // The ampersand marks the menu's mnemonic letter, so the tool tip, which would show it
    // literally, gets the text without it.
    m_ui->actionUndo->setText(tr("&Undo ") + text);
    m_ui->actionUndo->setToolTip(tr("Undo ") + text);
}

void MainWindow::onRedoTextChanged(const QString& text)
{
    m_ui->actionRedo->setText(tr("&Redo ") + text);
    m_ui->actionRedo->setToolTip(tr("Redo ") + text);
}

// ---- action state

void MainWindow::attachPanels(EditorView* view)
{
    m_ui->itemlistTreeView->attachToEditorView(view);
    // The inspector attaches to the view's property inspector, the other panels to the view
    // itself. A null view empties them all through the same calls.
    inspectorView()->attachToInspector(view ? view->getPropertyInspector() : nullptr);
    m_ui->undoStackView->attachToEditorView(view);
    m_ui->collisionBitplanesTableView->attachToEditorView(view);
    attachScriptPanel(view);
}

void MainWindow::attachPanelsToCurrentView(DocumentView* closing)
{
    EditorView* view = currentEditorView();
    // Qt still names the closing sub-window current while it closes.
    if (view == closing)
        view = nullptr;
    attachPanels(view);
}

// Answers a sub-window activation, usually with the full refresh. That refresh is skipped only
// when it would change nothing and cost the user an open cell.
void MainWindow::setSubWindowActivated(QMdiSubWindow* window)
{
    // The focus going to another program and back activates the view the
    // panels show again. A cell being typed in keeps its rows: rebuilding
    // them would close it, and the click that opened it may come just before
    // the window system gives the window the keyboard.
    EditorView* editor = currentEditorView();
    // All four conditions are needed. Activating another view while a cell is open still
    // refreshes, because the inspector then belongs to a different view, and a refresh held back
    // earlier must not be skipped a second time.
    if (editor && typingInPanels() && !m_panelRefreshHeld
        && inspectorView()->getInspector() == editor->getPropertyInspector()) {
        // Qt passes null when a sub-window loses its activation. Only a real activation sets the
        // time, which the skipped refresh would otherwise have done.
        if (window)
            editor->setLastActivatedTime(monotonicMilliseconds());
        return;
    }
    updateAllToolbarStatusFromActiveSubwindow();
}

void MainWindow::updateUndoRedoToolbarStatusFromActiveSubwindow()
{
    const bool allowed = canUndoRedoNow();
    // Two answers are combined: the group knows whether the active stack has a step to take, and
    // canUndoRedoNow() whether the view and the events allow one at this moment.
    m_ui->actionUndo->setEnabled(m_undoGroup->canUndo() && allowed);
    m_ui->actionRedo->setEnabled(m_undoGroup->canRedo() && allowed);
}

bool MainWindow::panelsMustWait() const
{
    if (g_insideProcessGUIEvents)
        return true;
    // Every open view is asked, not just the current one, because the panels may still show a view
    // other than the one in front. Player views fail the cast and are skipped.
    for (DocumentView* open : DocumentView::openViews()) {
        auto* editor = qobject_cast<EditorView*>(open);
        if (editor && editor->areModelsResetting())
            return true;
    }
    return false;
}

bool MainWindow::typingInPanels() const
{
    return m_ui->inspectorTableView->isEditingCell() || m_ui->itemlistTreeView->isEditingCell();
}

void MainWindow::retryHeldPanelRefresh()
{
    // A zero timer runs once control is back in an event loop, after the present pass has ended.
    // itemsChangeEnded() then checks again and does nothing if work is still going on; with this
    // window as context, the timer is dropped if the window is destroyed first.
    if (m_panelRefreshHeld)
        QTimer::singleShot(0, this, [this] { itemsChangeEnded(); });
}

void MainWindow::itemsChangeEnded()
{
    // If work is still under way the flag stays set, so a later call can try again. The refresh
    // itself works out the flag anew.
    if (m_panelRefreshHeld && !panelsMustWait())
        updateAllToolbarStatusFromActiveSubwindow();
}

// Brings the panels and most actions in line with the current sub-window. It first attaches the
// panels and switches off the actions that depend on the kind of view, then switches on what fits
// one of three cases: an editor view, a player view, or no document view. An action added to one
// case must also be reset for the others, or it keeps the state of the view shown before.
void MainWindow::updateAllToolbarStatusFromActiveSubwindow()
{
    // These returns come before the held flag is set, so a refresh refused here is not remembered
    // or retried. Whoever sets the closing flag has to ask for the refresh afterwards.
    if (g_nonInteractive || g_disableUpdateAllToolbarStatus)
        return;
    // Asked by the window system (the focus going to another window and
    // back) in the middle of work: the panels keep what they show until the
    // work has ended.
    m_panelRefreshHeld = panelsMustWait();
    if (m_panelRefreshHeld)
        return;
    DocumentView* view = currentDocumentView();
    EditorView* editor = qobject_cast<EditorView*>(view);
    // Any document view that is not an editor view is treated as a player.
    DocumentView* player = view && !editor ? view : nullptr;

    if (editor) {
        m_undoGroup->setActiveStack(editor->getUndoStack());
        // Presses soon after this one count as part of the activating click.
        editor->setLastActivatedTime(monotonicMilliseconds());
        EditorView* manipulating = manipulatingView();
        // The running tool began in another view than the one now in front. Its two special
        // fixture renderings are switched off and its document redrawn, so that they do not linger
        // in a view the user has left.
        if (manipulating && manipulating != editor && manipulating->getDocument()) {
            manipulating->setRenderingMatchingFilterFixtures(false);
            manipulating->setRenderingDensityRelativeFixtures(false);
            redrawAllViews(manipulating->getDocument());
        }
    } else {
        m_undoGroup->setActiveStack(nullptr);
    }
    attachPanels(editor);
    // Must follow the choice of the active stack above, since the group answers canUndo and
    // canRedo for that stack.
    updateUndoRedoToolbarStatusFromActiveSubwindow();

    // A common starting point for all three cases. Copy, paste and delete, for example, stay off
    // for a player, because only the editor branch asks about them again.
    for (QAction* action : {m_ui->actionRun, m_ui->actionPlay_Pause, m_ui->actionReload, m_ui->actionSpeed,
                            m_ui->actionSingleStep, m_ui->actionPlayInfo, m_ui->action_Copy, m_ui->action_Paste,
                            m_ui->action_Delete, m_ui->actionFit_view_to_scene})
        action->setEnabled(false);
    updatePlayerButtonsFromPlayerView(player);
    m_speedSpinBox->setEnabled(false);
    m_infoButton->setEnabled(false);
    // Unchecking from code emits toggled but not triggered, so the slots that write these choices
    // into the view's state and the preferences do not run. The editor branch checks the right
    // ones again from that state.
    for (QAction* action : {m_ui->actionRotateAroundCursor, m_ui->actionRotateAroundSelectionCenter,
                            m_ui->actionShow_item_names, m_ui->actionShowRuler, m_ui->action_deltaSnap,
                            m_ui->action_absoluteSnap}) {
        action->setEnabled(false);
        action->setChecked(false);
    }

    // Portable text keeps the key names the same in every language. An action without a shortcut
    // gives an empty string and so an empty pair of brackets in the title.
    auto keys = [](QAction* action) { return action->shortcut().toString(QKeySequence::PortableText); };
    m_ui->helpDockWidget->setWindowTitle(tr("K.E.L.P help (%1)").arg(keys(m_ui->action_Show_help)));
    m_ui->contextHelpDockWidget->setWindowTitle(tr("Context help (%1)").arg(keys(m_ui->action_Show_contextHelp)));
    m_ui->logDockWidget->setWindowTitle(tr("Message log (%1)").arg(keys(m_ui->action_Show_log)));

    // The order is significant: the position of each action is the number of the view action it
    // stands for, from 0 for bodies to 7 for objects.
    QAction* const editActions[] = {m_ui->actionEdit_bodies, m_ui->actionEdit_fixtures, m_ui->actionEdit_vertices,
                                    m_ui->actionEdit_joints,  m_ui->actionEdit_world,    m_ui->actionEdit_images,
                                    m_ui->actionEdit_samplers, m_ui->actionEdit_objects};
    QWidget* const listWidgets[] = {m_ui->itemListTypeComboBox, m_ui->itemlistTreeView,   inspectorView(),
                                    m_ui->undoStackView,        m_ui->sortItemlistCheckBox, m_ui->filterItemsLineEdit,
                                    m_ui->selectAllItemsButton, m_ui->selectNoneItemsButton};

    if (view) {
        setContextHelpId(view->getCurrentHelpContextId());
        // The bound must equal the length of editActions. For each number the view says separately
        // whether the action is checked and whether it can be used.
        for (int method = 0; method < 8; ++method) {
            editActions[method]->setChecked(view->shouldCheckAction(_viewContextAction(method)));
            editActions[method]->setEnabled(view->shouldEnableAction(_viewContextAction(method)));
        }
        auto enable = [view](QAction* action, _viewContextAction query) {
            action->setEnabled(view->shouldEnableAction(query));
        };
        enable(m_ui->action_New, VCA_NEW_SCENE);
        enable(m_ui->actionOpen, VCA_EXIT);
        enable(m_ui->action_Save, VCA_SAVE);
        enable(m_ui->actionSaveAs, VCA_SAVE_AS);
        enable(m_ui->actionCloseView, VCA_CLOSE_VIEW);
        enable(m_ui->actionReopen, VCA_REOPEN_SCENE);
        enable(m_ui->action_cloneView, VCA_CLONE_VIEW);
        for (QAction* action : {m_ui->actionSave_sourceCode, m_ui->actionSave_rawInfo, m_ui->actionQuick_export,
                                m_ui->action_SaveACopy})
            enable(action, VCA_SAVE);
        m_ui->action_CloseDocument->setEnabled(true);
        enable(m_ui->actionRun, VCA_OPEN_PLAYER_VIEW);
        m_ui->action_Tile_windows->setEnabled(true);
        m_ui->action_Run_script->setChecked(view->shouldCheckAction(VCA_RUN_SCRIPT));
        enable(m_ui->action_Run_script, VCA_RUN_SCRIPT);
        m_ui->runScriptButton->setChecked(view->shouldCheckAction(VCA_RUN_SCRIPT));
        m_ui->runScriptButton->setEnabled(view->shouldEnableAction(VCA_RUN_SCRIPT));
        enable(m_ui->actionSceneSettings, VCA_RUN_SCRIPT);

        updatePanelTitles(view);
        m_ui->inspectorHeadingLabel->setText(view->getInspectorHeadingLabelText());

        // A player view attaches no panels: they stay disabled.
        for (QWidget* widget : listWidgets)
            widget->setEnabled(editor && view->shouldEnableAction(VCA_UNUSED));
        // The sort box shows the user's preference: a view has no say in it.
        {
            // Blocked because the box's slot would save the preference and attach the item list
            // again in the middle of this refresh.
            const QSignalBlocker blocker(m_ui->sortItemlistCheckBox);
            m_ui->sortItemlistCheckBox->setChecked(g_sortItemList);
        }

        if (editor) {
            // The view's own type is the default. When the list follows the edit mode, the type of
            // that mode replaces it, except for 8, which keeps the default: an own type of 2 with
            // a followed 5 selects row 5, with a followed 8 row 2.
            int type = editor->getItemListType();
            if (g_itemListTypeFollowsEditMode) {
                const int followed = int(EditorView::getMetaItemTypeFromEditMethod_forItemListTypeSelectionCombobox(
                    editor->getEditMethod()));
                if (followed != 8)
                    type = followed;
            }
            // Signals are not blocked here, so a change of row runs the box's slot, which sets the
            // type on the view attached to the list. That is why attachPanels() has to come
            // earlier: the type would otherwise go to the view shown before. An index outside the
            // box is ignored.
            if (type >= 0 && type < m_ui->itemListTypeComboBox->count())
                m_ui->itemListTypeComboBox->setCurrentIndex(type);
            setItemlistFilterLineEditText(editor->getItemFilterText());
            m_ui->filterItemsLineEdit->setRecursiveIcon(editor->isItemFilterRecursive());
            for (QAction* action : {m_ui->actionRotateAroundCursor, m_ui->actionRotateAroundSelectionCenter,
                                    m_ui->actionShow_item_names, m_ui->actionShowRuler, m_ui->action_deltaSnap,
                                    m_ui->action_absoluteSnap, m_ui->actionFit_view_to_scene})
                action->setEnabled(true);
            updateCopyPasteAvailability();
            setPlayInfoChecked(false);
            updateEditorButtonsFromEditorView(editor);
            updateInspectorDataChanged();
            // Runs after the general save query above and replaces its answer for Save, which for
            // an editor view also depends on there being something to save.
            updateSaveActionEnableState();
        } else {
            for (QAction* action : {m_ui->actionFit_view_to_scene, m_ui->actionPlay_Pause, m_ui->actionReload,
                                    m_ui->actionSpeed, m_ui->actionSingleStep, m_ui->actionPlayInfo,
                                    m_ui->actionShowRuler})
                action->setEnabled(true);
            m_speedSpinBox->setEnabled(true);
            m_infoButton->setEnabled(true);
            updatePersistentEditorCells();
        }
        // In this branch no player means an editor view. The speed goes back to 1.0 with signals
        // blocked, so that the reset does not pass for a choice by the user.
        if (!player) {
            const QSignalBlocker blocker(m_speedSpinBox);
            m_speedSpinBox->setValue(1.0);
        }
        return;
    }

    // From here on there is no document view: whatever the branch above may have left on is
    // switched off, check marks included.
    for (QAction* action : editActions) {
        action->setChecked(false);
        action->setEnabled(false);
    }
    for (QAction* action : {m_ui->actionReopen, m_ui->action_cloneView, m_ui->actionCloseView, m_ui->action_Tile_windows,
                            m_ui->actionSave_sourceCode, m_ui->actionSave_rawInfo, m_ui->actionQuick_export,
                            m_ui->action_Save, m_ui->actionSaveAs, m_ui->action_SaveACopy, m_ui->action_CloseDocument,
                            m_ui->action_Run_script, m_ui->actionSceneSettings})
        action->setEnabled(false);
    m_ui->runScriptButton->setEnabled(false);
    updatePanelTitles(nullptr);
    m_ui->inspectorHeadingLabel->setText(tr("No selection"));
    for (QWidget* widget : listWidgets)
        widget->setEnabled(false);
    attachPanels(nullptr);
    {
        const QSignalBlocker blocker(m_speedSpinBox);
        m_speedSpinBox->setValue(1.0);
    }
    setContextHelpId(QStringLiteral("nodocument"));
}

void MainWindow::updatePanelTitles(DocumentView* view)
{
    auto keys = [](QAction* action) { return action->shortcut().toString(QKeySequence::PortableText); };
    const QString items = tr("Items (%1)").arg(keys(m_ui->action_Show_itemlist));
    const QString properties = tr("Properties (%1)").arg(keys(m_ui->action_Show_inspectorPanel));
    const QString script = tr("Script (%1)").arg(keys(m_ui->action_Show_script));
    const QString name = view ? view->getDocumentShortName() : QString();
    // Without a view the suffix is empty, so the title ends after the key. With the key Alt+1 and
    // a document named a, the first title reads "Items (Alt+1) - a".
    const QString suffix = view ? QStringLiteral(" - ") + name : QString();
    m_ui->itemlistDockWidget->setWindowTitle(items + suffix);
    m_ui->inspectorDockWidget->setWindowTitle(properties + suffix);
    m_ui->redezozuviDockWidget->setWindowTitle(script + suffix);
    m_ui->undoStackDockWidget->setWindowTitle(tr("Undo stack"));
    m_ui->actionReopen->setEnabled(view && view->shouldEnableAction(VCA_REOPEN_SCENE));
}

void MainWindow::updateSaveActionEnableState()
{
    EditorView* view = currentEditorView();
    // A value being typed is not in the document yet, so a clean document with an open cell must
    // still offer Save; the command finishes the cell before it writes. Without the second test
    // the user would have to leave the cell first.
    m_ui->action_Save->setEnabled(view && (!view->isClean() || typingInPanels()));
    m_ui->actionSaveAs->setEnabled(view != nullptr);
    m_ui->action_SaveACopy->setEnabled(view != nullptr);
}

void MainWindow::updateCopyPasteAvailability()
{
    EditorView* view = currentEditorView();
    // The view answers for each action separately, and the view test comes first in each line, so
    // a missing view disables all three.
    m_ui->action_Copy->setEnabled(view && view->canCopyNow());
    m_ui->action_Paste->setEnabled(view && view->canPasteNow());
    m_ui->action_Delete->setEnabled(view && view->canDeleteNow());
}

void MainWindow::editMenuAboutToShow()
{
    EditorView* view = currentEditorView();
    // The plain labels are put back here because the view shown before may have left its own
    // wording in the menu.
    if (!view) {
        m_ui->action_Copy->setEnabled(false);
        m_ui->action_Paste->setEnabled(false);
        m_ui->action_Copy->setText(tr("&Copy"));
        m_ui->action_Paste->setText(tr("&Paste"));
        return;
    }
    m_ui->action_Copy->setEnabled(view->canCopyNow());
    // The view supplies the wording, so the menu can say what would be copied or pasted; it is
    // asked each time the menu opens.
    m_ui->action_Copy->setText(view->getTextForCopyAction());
    m_ui->action_Paste->setEnabled(view->canPasteNow());
    m_ui->action_Paste->setText(view->getTextForPasteAction());
}

void MainWindow::updateEditorButtonsFromEditorView(EditorView* view)
{
    if (!view)
        return;
    // The opposite direction of the action slots: the check marks are read from the view's state.
    // setChecked does not emit triggered, so nothing is written back.
    const ControlState* state = view->getSharedControlState();
    m_ui->actionRotateAroundCursor->setChecked(!state->pivotAtSelectionCenter);
    m_ui->actionRotateAroundSelectionCenter->setChecked(state->pivotAtSelectionCenter);
    m_ui->actionShow_item_names->setChecked(state->showItemNames);
    m_ui->actionShowRuler->setChecked(state->showRuler);
    // The two snap actions read one number: 0 checks the first, 1 the second, and any other value
    // leaves both unchecked.
    m_ui->action_deltaSnap->setChecked(state->snapMode == 0);
    m_ui->action_absoluteSnap->setChecked(state->snapMode == 1);
}

void MainWindow::updatePlayerButtonsFromPlayerView(DocumentView* view)
{
    // Without a player nothing plays: the action reads as it did before any
    // player, with the icon of play.
    bool playing = false;
    // Asked by name, as with the display slots, so the player must have an invokable isPlaying()
    // that returns bool. If the call does not succeed, playing keeps its false and the action
    // offers play.
    if (view)
        QMetaObject::invokeMethod(view, "isPlaying", Qt::DirectConnection, Q_RETURN_ARG(bool, playing));
    m_ui->actionPlay_Pause->setText(!view ? tr("&Play / Pause") : playing ? tr("&Pause") : tr("&Play"));
    m_ui->actionPlay_Pause->setIcon(QIcon(playing ? QStringLiteral(":/icons/control-pause.png")
                                                  : QStringLiteral(":/icons/control.png")));
}

void MainWindow::setPlayInfoChecked(bool on)
{
    // Unchanged states emit nothing, so the two never loop.
    m_ui->actionPlayInfo->setChecked(on);
    m_infoButton->setChecked(on);
}

void MainWindow::expandAllItemProperties()
{
    inspectorView()->expandSpecials();
}

void MainWindow::updatePersistentEditorCells()
{
    inspectorView()->updatePersistentEditorCells();
}
