#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "app/Log.h"
#include "app/UserInterface.h"
#include "dialogs/DialogHost.h"
#include "dialogs/SceneSettingsHost.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/LogTextBrowser.h"
#include "scripting/scriptJobWatch.h"
#include "scripttools/ScriptEditorHost.h"
#include "views/ViewHost.h"

#include <box2d/box2d.h>

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QRecursiveMutex>
#include <QStringList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Ui {
class MainWindow;
}
class CustomActionMenuItem;
class DocumentView;
class EditorDocument;
class EditorView;
class EditorWorkspace;
class FeedbackDialog;
class HelpBrowser;
class ItemListTreeView;
class MetaImage;
class MetaItem;
struct MetaVertex;
class QAction;
class RedezozuviTextEdit;
class ScriptFileWatch;
class ScriptLibraryEntry;
class QDoubleSpinBox;
class QMdiArea;
class QMdiSubWindow;
class QMessageBox;
class QSplitter;
class QTextBrowser;
class QTextDocument;
class QThread;
class InspectorTableView;
class QToolButton;
class QTreeView;
class QUndoGroup;
class TipDialog;

// The editor's one top-level window: the workspace of document views in the
// middle, the panels docked around it (item list, properties, script, help,
// context help, message log, undo history), the menus and toolbars whose
// commands go to the active view, and the views' host: it repaints them,
// refreshes its panels and actions for them and keeps the view in which the
// running tool started. GUI thread only, apart from log() and
// pushDelayedMessage().
class MainWindow : public QMainWindow, public ViewHost, public DialogHost, public SceneSettingsHost, public ScriptEditorHost
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QSize sizeHint() const override { return QSize(800, 600); }

    // ---- window state, recent files, last session

    // Window geometry, maximized state and dock layout in the settings group
    // "mainwindow"; a missing key leaves that aspect as it is. The window
    // writes them once it has been still for s_positionSettleMs after a move
    // or a resize, and when it closes: a drag moves it many times a second.
    void readPositionSettings();
    void writePositionSettings();
    static constexpr int s_positionSettleMs = 400;
    void updateRecentFileActions();
    QList<QAction*> recentFileActions() const { return m_recentFileActions; }
    void openFiles(QStringList files);
    // Moves the view's undo stack to index as one wholesale change (undo,
    // redo and the undo history panel all come here); false when refused.
    bool jumpInUndoHistory(EditorView* view, int index);
    bool stepUndoHistory(EditorView* view, bool forward) override;
    virtual void onApplicationFocusLost();

    // ---- log panel and delayed dialogs

    // Shows a message of the log in its panel; off the GUI thread it is queued.
    void log(int level, std::string time, char* text, _logOutputArea area);
    // Moves queued messages into their panels; GUI thread only.
    void processLogMessageQueues();
    // One pass of pending events for a GUI-thread loop that waits on a worker;
    // meanwhile editor views neither draw nor close, no item is deleted and
    // user input reaches only the waiting dialog.
    void processGUIEvents();
    // A refresh of the panels that an event asked for in the middle of work
    // (see panelsMustWait) runs once the work has ended: asked again when
    // events next run, at the end of each wait's pass of events.
    void retryHeldPanelRefresh();
    // Between the start and the end of a script job asked for on this thread.
    bool isScriptJobRunning() const { return m_scriptJobDepth > 0; }
    // A box shown from the event loop shortly afterwards; the window takes it. GUI thread.
    void pushDelayedMessageBox(QMessageBox* box);
    // The same from any thread: the GUI thread builds the box from the texts.
    void pushDelayedMessage(UserInterface::MessageIcon icon, const QString& title, const QString& text);
    // A tip shown after the queued boxes; GUI thread.
    void pushDelayedTipDialog(TipDialog* tip);
    // Waits while the queued dialogs are being shown; then true.
    bool canPushDelayedMessageBox();
    int delayedDialogCount();

    // ---- the workspace

    EditorWorkspace* workspace() const;
    // A new editor view of the document in a sub-window, made active; the
    // workspace owns the document from then on and deletes it with its last view.
    EditorView* addEditorView(EditorDocument* doc);
    // The editor view of the active sub-window, or of the last one activated.
    EditorView* activeEditorView() const;
    EditorDocument* getActiveDocument() const;
    QUndoGroup* undoGroup() const { return m_undoGroup; }
    void onMetaItemInvalidated(EditorDocument* doc, MetaItem* item);
    void onMetaVertexInvalidated(EditorDocument* doc, const MetaVertex& vertex);
    void makeCurrentContextOfDocument(EditorDocument* doc);
    // Panels go to the current sub-window's editor view, never to one closing.
    void attachPanelsToCurrentView(DocumentView* closing);
    // The scene script panel's text.
    QString getScriptText() const override;
    void setScriptText(const QString& text);
    // The panel's text when it shows the document's scene script, not a
    // library script or another scene's.
    bool shownSceneScript(const EditorDocument* doc, QString& text) const;
    // Runs the dropped-images hook for the images a drop added to the view.
    void imagesDropped(EditorView* view, const std::vector<MetaImage*>& images);
    void allItemsChangeSelectionStatus(bool select);

    // The active editor view's position, for the script view functions;
    // (0, 0), 1 and 1 without one, and setting does nothing then.
    b2Vec2 getViewCenter();
    void setViewCenter(float x, float y);
    float getViewVerticalSpan();
    void setViewVerticalSpan(float span);
    int getViewVerticalSpanPixels();
    b2Vec2 getLastMousePosition();
    QString getCurrentEditMethod();

    QString contextHelpId() const { return m_contextHelpId; }
    QString inspectorHeading() const;
    // The inspector's table: the form's until another is hosted. kindOf gives
    // a value cell's editor kind, for the cells whose editors stay open.
    InspectorTableView* inspectorView() const;
    ItemListTreeView* getItemListTreeView() const;

    // ---- the views' host and the refresh fan-out

    void redrawAllViews(EditorDocument* doc) override;
    int getNumberOfEditorViewsOpenForDocument(EditorDocument* doc) override;
    int getNumberOfAnyViewOpenForDocument(EditorDocument* doc) override;
    bool canEditItemSelectionNow() override;
    MetaItem* getHoveredItem(EditorDocument* doc) override;
    bool keyboardHoldsKey(quint32 nativeScanCode) override;
    bool canEditItemPropertiesNow();
    bool canUndoRedoNow();
    void updateAllToolbarStatusFromActiveSubwindow() override;
    void itemsChangeEnded() override;
    void updateItemListDataChanged() override;
    void updateInspectorDataChanged() override;
    void updatePersistentEditorCells() override;
    void expandAllItemProperties() override;
    void updateCopyPasteAvailability() override;
    void updateSaveActionEnableState() override;
    void updateUndoRedoToolbarStatusFromActiveSubwindow() override;
    void updateWindowTitles(EditorDocument* doc) override;
    void updateEditorButtonsFromEditorView(EditorView* view) override;
    void updatePlayerButtonsFromPlayerView(DocumentView* view);
    void updatePropertiesSplitterSizes();
    void setContextHelpId(const QString& id) override;
    // The context help of the active view's state; left as it is while a
    // script job runs.
    void updateContextHelpFromActiveView();
    void showStatusLine(const QString& text) override;
    bool finishOpenEdits() override;
    bool askLocation(const QString& explanation, const QString& initial, b2Vec2& location) override;
    bool showTip(const QString& title, const QString& text) override;
    bool mayReplaceChangedFile(const QString& path) override;
    QWidget* dialogParent() override { return this; }
    QTreeView* itemListTreeView() override;
    void setAutoRefreshImagesStatus(bool on) override;
    void setAutoRefreshObjectsStatus(bool on) override;
    void updateFonts() override;
    void scriptSyntaxHighlightingChanged() override;
    void setNativeMenuBar(bool native) override;

    // ---- scripts run for the user and the editing code

    // Runs the scripts of the event on the document as one undo step, the
    // view's panel models in reset and the editor views not redrawn
    // meanwhile; false when the event has no node, a script file is missing
    // or another hook's scripts are running.
    bool executeScriptHook(_scriptHookEventType event, EditorDocument* doc, EditorView* view);
    bool haveScriptHook(_scriptHookEventType event) override;
    void executeKeyHook(int digit, EditorDocument* doc, EditorView* view, bool ctrl, bool alt) override;
    void executeManipulationHook(_scriptHookEventType event, EditorDocument* doc, EditorView* view,
                                 const ManipulationHookData& data) override;
    // Runs the scene's enabled after-export command once the user approved
    // it here: an approval is asked for in a modal question and kept per scene
    // in the settings (MainWindow_systemHooks.cpp).
    void executeSystemHooks_afterExport(EditorDocument* doc);
    // Runs a script on the current editor view's document; false without one
    // or when it did not run.
    bool executeScript(QString& script, const QString& undoText);
    // Runs a change of the view's items wholesale: its panel models in reset
    // and the item list and inspector neither painting nor answering tooltips;
    // then the view's one refresh (without a view, the caller refreshes).
    void runWithModelsReset(EditorView* view, const std::function<void()>& run);
    // The script panel's compile-status button.
    void setScriptCompileStatusButton_StartCompile() override;
    void setScriptCompileStatusButton_EndCompile() override;
    void setScriptCompileStatusButtonIcon(const QString& path) override;
    // The script editor's red lines of the last compile.
    void setScriptErrorLine(int line);
    void clearScriptFeedback();
    RedezozuviTextEdit* scriptEditor() const;
    QString scriptCompileStatusIcon() const { return m_scriptCompileStatusIcon; }

    // ---- custom action menus (MainWindow_customActions.cpp)

    // Reads the folders of config/actionMenu (the working folder's, else the
    // one shipped beside the program) again when a layout file came, changed
    // or went since the last time.
    void loadCustomMenuActions();
    void clearCustomMenuActions();
    // Rescans, then adds the actions to the menu, disabled without a view
    // or when the view's selection does not fit them.
    void buildCustomMenu(EditorView* view, QMenu* menu) override;
    void buildCustomMenu_sub(EditorView* view, QMenu* menu, CustomActionMenuItem* item);
    void setLastExecutedCustomActionMenuFolder(const QString& folder);
    // The folder of the action whose script runs now; "" otherwise.
    QString getLastExecutedCustomActionMenuFolder() const;
    // Runs an action's script file (basePath without ".ks") as one undo step.
    void runCustomAction(const QString basePath, const QString folder, const QString undoText);
    // The layout files read at the last rebuild.
    QStringList customMenuLayoutFiles() const;
    // The script library's view of the panel (MainWindow_scriptLibrary.cpp).
    void refreshScriptLibraryCombobox() override;
    void selectCurrentScriptLibraryEntryInCombobox() override;
    void updateScriptLibraryComboboxNames() override;
    void updateScriptLibraryButtons() override;
    QStringList askScriptFilesToOpen(const QString& caption, const QString& folder, const QString& filter) override;
    QString askScriptFileToSave(const QString& caption, const QString& folder, const QString& filter) override;
    bool askOverwriteOpenScript(const QString& title, const QString& text) override;
    bool askToReplaceChangedScriptFile(const QString& path) override;
    void showScriptSaveFailure(const QString& title, const QString& text) override;
    // The script editor's view of the scene script (MainWindow_scriptLibrary.cpp).
    QString viewScriptText(EditorView* view) override;
    void storeViewScriptText(EditorView* view) override;
    void viewScriptTextChanged(EditorView* view) override;
    void updateViewScriptStatus(EditorView* view) override;
    // Opens script files in the library and shows the last in the panel.
    void openScriptFiles(const QStringList& paths) override;
    // Reloads the scene filter scripts whose files changed; each scene that
    // reloaded one is redrawn once.
    void checkDataPullScriptFilesForUpdates() override;
    void updateScriptTagFilterButtonIcon();
    void updateScriptSplitterSizes();
    QToolButton* scriptTagFilterButton() const { return m_scriptTagFilterButton; }
    QString scriptTagFilterIcon() const { return m_scriptTagFilterIcon; }

    // ---- panels

    void setSearchResultDisplay(const QString& html, const QString& term);
    // Sets every case-insensitive match of the pattern in bold; an empty or
    // invalid pattern sets nothing.
    static void setTextBold(QTextDocument* document, const QString& term);
    void setItemlistRecursiveFilter(bool recursive);
    void setItemlistFilterLineEditText(const QString& text);
    void setItemlistFilterLineEditRecursiveIcon(bool recursive);
    void setPlayInfoChecked(bool on);

    QTextBrowser* logTextBrowser() const;
    QTextBrowser* scriptFeedbackTextBrowser() const;
    HelpBrowser* helpBrowser() const { return m_helpBrowser; }
    QSplitter* propertiesSplitter() const { return m_propertiesSplitter; }
    QSplitter* scriptSplitter() const { return m_scriptSplitter; }
    Ui::MainWindow* form() const { return m_ui.get(); }

public slots:
    // Form-connected slots: actions and widgets by name, docks explicitly.
    void on_action_CloseDocument_triggered();
    void on_actionEdit_bodies_triggered(bool);
    void on_actionEdit_fixtures_triggered(bool);
    void on_actionEdit_vertices_triggered(bool);
    void on_actionEdit_joints_triggered(bool);
    void on_actionEdit_world_triggered();
    void on_actionEdit_images_triggered();
    void on_actionEdit_samplers_triggered();
    void on_actionEdit_objects_triggered();
    void on_action_Copy_triggered();
    void on_action_Paste_triggered();
    void on_action_Duplicate_items_triggered();
    void onSelectBodyForImagesTriggered();
    void when_action_SelectAll_triggered();
    void when_action_DeselectAll_triggered();
    void on_action_Save_triggered();
    void on_actionSaveAs_triggered();
    void on_action_SaveACopy_triggered();
    void on_actionSave_sourceCode_triggered();
    void on_actionSave_rawInfo_triggered();
    void on_actionQuick_export_triggered();
    void on_action_Delete_triggered();
    void on_actionSceneSettings_triggered();
    void on_actionFit_view_to_scene_triggered();
    void on_actionRotateAroundCursor_triggered(bool checked);
    void on_actionRotateAroundSelectionCenter_triggered(bool checked);
    void on_action_deltaSnap_triggered(bool checked);
    void on_action_absoluteSnap_triggered(bool checked);
    void on_actionShow_item_names_triggered(bool checked);
    void on_actionShowRuler_triggered(bool checked);
    void on_actionShow_backing_images_toggled(bool on);
    void on_actionShow_body_images_toggled(bool on);
    void on_actionShow_fixtures_toggled(bool on);
    void on_actionShow_bodies_toggled(bool on);
    void on_actionShow_joints_toggled(bool on);
    void on_actionCloseView_triggered();
    void on_action_Options_triggered();
    void on_actionAbout_triggered();
    void on_actionCheck_for_updates_triggered();
    void on_actionSend_feedback_triggered();
    void on_action_Run_script_triggered();
    void on_action_RefreshImages_triggered();
    void on_action_RefreshObjects_triggered();
    void onUndo();
    void onRedo();
    void onUndoTextChanged(const QString& text);
    void onRedoTextChanged(const QString& text);
    void editMenuAboutToShow();
    void customActionsMenuAboutToShow();
    void fileMenuAboutToShow();
    void openRecentFile();

    void on_sortItemlistCheckBox_toggled(bool on);
    void on_filterItemsLineEdit_textChanged(const QString& text);
    void on_itemListTypeComboBox_currentIndexChanged(int index);
    void on_selectAllItemsButton_clicked();
    void on_selectNoneItemsButton_clicked();
    void on_runScriptButton_clicked();
    void on_scriptFeedbackButton_clicked();
    void on_scriptLibraryButton_clicked();
    void on_libraryScriptNameComboBox_currentIndexChanged(int row);
    void on_libraryScriptNameComboBox_activated(int row);
    void on_newLibraryScriptButton_clicked();
    void on_openLibraryScriptButton_clicked();
    void on_saveLibraryScriptButton_clicked();
    void on_openScriptHooksDialogButton_clicked();
    void onScriptTagFilterButton_toggled(bool on);
    void onScriptTag_toggled(bool checked);
    void on_collisionSettingsButton_clicked();
    void on_helpSearchButton_clicked();
    void on_helpSearchTermLineEdit_returnPressed();
    void on_helpTabWidget_currentChanged(int index);

    void on_action_Show_log_triggered(bool checked);
    void on_action_Show_itemlist_triggered(bool checked);
    void on_action_Show_script_triggered(bool checked);
    void on_action_Show_inspectorPanel_triggered(bool checked);
    void on_action_Show_help_triggered(bool checked);
    void on_action_Show_UndoStack_triggered(bool checked);
    void on_action_Show_contextHelp_triggered(bool checked);
    void on_actionHideAllPanels_triggered(bool hide);
    void on_action_showWorkspaceToolbar_triggered(bool checked);
    void on_action_showEditorViewToolbar_triggered(bool checked);
    void logVisibilityChanged(bool visible);
    void itemlistVisibilityChanged(bool visible);
    void scriptVisibilityChanged(bool visible);
    void inspectorVisibilityChanged(bool visible);
    void helpVisibilityChanged(bool visible);
    void undoStackVisibilityChanged(bool visible);
    void contextHelpVisibilityChanged(bool visible);
    void workspaceToolbarVisibilityChanged(bool visible);
    void editorViewToolbarVisibilityChanged(bool visible);
    void onPropertiesSplitterMoved(int pos, int index);
    void onScriptSplitterMoved(int pos, int index);
    void onHelpSplitterMoved(int pos, int index);

    void showDelayedMessageBoxes();

signals:
    // writePositionSettings stored the window's place and size.
    void positionSettingsWritten();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct DelayedMessage
    {
        UserInterface::MessageIcon icon;
        QString title;
        QString text;
    };

    void setUpPanels();
    void setUpHelp();
    void createShortcuts();
    void editMethodTriggered(int method);
    // A dock panel, its show action and its preference, in the order in
    // which all panels are hidden and shown at once.
    struct Panel
    {
        QAction* action;
        QWidget* dock;
        bool* preference;
    };
    std::vector<Panel> panels() const;
    // The panels as their preferences say, so that the first show action
    // does what its key promises; a saved window state may then move and
    // show or hide them further.
    void showPanelsAsPreferred();
    void showPanel(QAction* action, QWidget* dock, bool checked, bool& preference);
    void placeHelpPanelOnFirstShow();
    void panelVisibilityChanged(QAction* action, bool visible);
    void attachPanels(EditorView* view);
    void attachScriptPanel(EditorView* view);
    void setSubWindowActivated(QMdiSubWindow* window);
    // The document view of the current sub-window (it stays current while a dialog has the focus).
    DocumentView* currentDocumentView() const;
    EditorView* currentEditorView() const;
    // The editor view for a command: the active one, or else the last activated one.
    EditorView* commandEditorView() const;
    void runUndoRedo(bool undo);
    // "Scratch-pad - " and the active document's file name.
    QString scratchPadText() const;
    // Refills the library combobox after a change of the tag filter.
    void refilterScriptLibraryCombobox();
    // A picked library script without edits whose file another writer
    // changed is read again; true when it was.
    bool readPickedScriptAgain(ScriptLibraryEntry* entry);
    // The library script on screen is shown anew whenever another writer
    // changes its file, unless it holds edits.
    void watchShownScriptFile();
    void onShownScriptFileChanged();
    // The panel titles name the view's document; Re-open needs its file.
    void updatePanelTitles(DocumentView* view);
    // A document-changing command is refused while a job's events are pumped.
    bool refusedWhileJobRuns() const;
    // Work that lets events run is under way: a wait's pass of events, or a
    // wholesale change of some view's items (a box a script opened runs its
    // own loop then). The panels would read items being changed or freed.
    bool panelsMustWait() const;
    // A cell of the Properties or Items panel has an editor open.
    bool typingInPanels() const;
    bool askToExit(const QString& title, const QString& text);
    // Writes the raw info; false when cancelled or not written.
    bool exportRawInfoOf(EditorView* view, bool quick);
    // Logs and refuses a hook fired while another hook's scripts run.
    bool refuseNestedHook(_scriptHookEventType event);
    bool customMenuFilesChanged(const QString& root, const QStringList& folders) const;
    // Saves the view's scene; an approved after-export command goes along
    // when the scene gets another file.
    void saveCarryingApproval(EditorView* view, bool saveAs);
    // The modal question before an unapproved after-export command runs.
    bool askToRunAfterExport(const QString& scene, const QStringList& arguments, const QString& directory);
    // The export hooks, with the exporting view (the file is chosen before,
    // and after only when it was written).
    void runExportHook(_scriptHookEventType event, EditorView* view);
    // Fills the hook data, runs the event's scripts and puts the data back at rest.
    void runHookWithData(_scriptHookEventType event, EditorDocument* doc, EditorView* view,
                         const std::function<void()>& fill);

    // The window's side of a script job's start and end (MainWindow_scriptJobs.cpp).
    void onScriptJobEdge(ScriptJobEdge edge);

    std::unique_ptr<Ui::MainWindow> m_ui;
    int m_scriptJobDepth = 0;
    // A sub-window activation (the window system's focus coming and going)
    // asked for the panels' refresh while they had to wait.
    bool m_panelRefreshHeld = false;
    QThread* m_guiThread;
    QUndoGroup* m_undoGroup;
    QDoubleSpinBox* m_speedSpinBox = nullptr;
    QToolButton* m_infoButton = nullptr;
    HelpBrowser* m_helpBrowser = nullptr;
    HelpBrowser* m_contextHelpBrowser = nullptr;
    QAction* m_recentFilesSeparator = nullptr;
    QList<QAction*> m_recentFileActions;
    // Lines logged off the GUI thread until it drains them; under m_logQueueMutex.
    std::mutex m_logQueueMutex;
    QList<LogMessage> m_logMessageQueue;
    QList<LogMessage> m_scriptFeedbackQueue;
    bool m_drainQueued = false;
    QRecursiveMutex m_delayedDialogMutex;
    std::vector<DelayedMessage> m_messageQueue;
    std::vector<QMessageBox*> m_messageBoxQueue;
    std::vector<TipDialog*> m_tipQueue;
    QSplitter* m_scriptSplitter = nullptr;
    QToolButton* m_scriptTagFilterButton = nullptr;
    QList<QAction*> m_scriptTagActions;
    QString m_scriptTagFilterIcon;
    ScriptFileWatch* m_shownScriptWatch = nullptr;
    QSplitter* m_propertiesSplitter = nullptr;
    QSplitter* m_helpSplitter = nullptr;
    QTimer m_imageRefreshTimer;
    QTimer m_objectRefreshTimer;
    CustomActionMenuItem* m_rootCustomMenuActionItem = nullptr;
    std::map<QString, QDateTime> m_customMenuFileTimes;
    QString m_lastExecutedCustomActionMenuFolder;
    bool m_restoringPosition = false;
    QTimer m_positionWriteTimer;
    QString m_contextHelpId;
    FeedbackDialog* m_feedbackDialog = nullptr;
    _scriptHookEventType m_runningHook = SHE_MAX;
    QString m_scriptCompileStatusIcon = QStringLiteral(":/icons/tick-circle.png");
};

// The main window while it exists; null in the command-line mode.
extern MainWindow* g_mainWindow;
// Set by the workspace while a view closes: no action state updates meanwhile.
extern bool g_disableUpdateAllToolbarStatus;
// Re-entry guard of undo and redo; true at rest.
extern bool g_allowUndoEventsNow;
extern bool g_insideShowDelayedMessageBoxes;
// Set while all panels are hidden or shown at once.
extern bool g_ignoreDockPanelVisibilityChanges;
// While false, choosing a row of the library combobox leaves the library's
// active script as it is (the tag filter refills the rows).
extern bool g_switchActiveScriptWhenComboboxIndexChanges;

#endif
