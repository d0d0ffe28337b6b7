#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "app/Log.h"
#include "views/ViewHost.h"

#include <box2d/box2d.h>

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

namespace Ui {
class MainWindow;
}
class EditorDocument;
class EditorView;
class MetaItem;
struct MetaVertex;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTextBrowser;
class QThread;
class QTreeView;

// The editor's main window: the workspace of document views in the middle,
// the message log, the script panel and the property inspector docked around
// it, and the status bar. It is the views' host: it repaints them, refreshes
// its panels for them and keeps the view in which a tool runs.
class MainWindow : public QMainWindow, public ViewHost
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Window geometry, maximized state and dock layout in the settings group
    // "mainwindow"; a missing key leaves that aspect as it is.
    void readPositionSettings();
    void writePositionSettings();

    void openFiles(QStringList files);
    // Virtual so that a view of the application's focus can be observed.
    virtual void onApplicationFocusLost();

    // Shows a message of the log in its panel; off the GUI thread it is queued.
    void log(int level, std::string time, char* text, _logOutputArea area);
    // Moves queued messages into their panels; GUI thread only.
    void processLogMessageQueues();
    // One pass of pending events for a GUI-thread loop that waits on a worker;
    // meanwhile editor views neither draw nor close and no item is deleted.
    void processGUIEvents();

    // An item or a vertex of the document is about to go: every editor view
    // of the document drops its references to it.
    void onMetaItemInvalidated(EditorDocument* doc, MetaItem* item);
    void onMetaVertexInvalidated(EditorDocument* doc, const MetaVertex& vertex);

    // ---- the workspace

    // A new editor view of the document in a sub-window, made active; the
    // window owns the document from then on and deletes it with its last view.
    EditorView* addEditorView(EditorDocument* doc);
    // The editor view of the active sub-window, or of the last one activated.
    EditorView* activeEditorView() const;
    QMdiArea* workspace() const { return m_workspace; }

    // The active editor view's position, for the script view functions;
    // (0, 0), 1 and 1 without one, and setting does nothing then.
    b2Vec2 getViewCenter();
    void setViewCenter(float x, float y);
    float getViewVerticalSpan();
    void setViewVerticalSpan(float span);
    int getViewVerticalSpanPixels();
    // The world point under the mouse as the last move over a scene canvas left it.
    b2Vec2 getLastMousePosition();

    // The help id last shown and the inspector's heading, for those who read them.
    QString contextHelpId() const { return m_contextHelpId; }
    QString inspectorHeading() const;

    // ---- ViewHost

    void redrawAllViews(EditorDocument* doc) override;
    bool canEditItemSelectionNow() override;
    void updateAllToolbarStatusFromActiveSubwindow() override;
    void updateInspectorDataChanged() override;
    void updateWindowTitles(EditorDocument* doc) override;
    void setContextHelpId(const QString& id) override;
    void showStatusLine(const QString& text) override;
    bool askLocation(const QString& explanation, const QString& initial, b2Vec2& location) override;
    bool showTip(const QString& title, const QString& text) override;
    QWidget* dialogParent() override { return this; }

    void loadCustomMenuActions();
    void refreshScriptLibraryCombobox();
    void updateScriptLibraryButtons();

    // The panels, for those who read what was shown.
    QTextBrowser* logTextBrowser() const;
    QTextBrowser* scriptFeedbackTextBrowser() const;
    // The folders under "config/actionMenu" that hold a layout, as last loaded.
    QStringList customMenuFolders() const { return m_customMenuFolders; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onSubWindowActivated(QMdiSubWindow* window);
    void onDocumentViewClosing(DocumentView* view);
    // The window-wide keys of the editor views' tools.
    void createViewShortcuts();

    struct LogMessage
    {
        QColor colour;
        QString text;
    };

    std::unique_ptr<Ui::MainWindow> m_ui;
    QThread* m_guiThread;
    QList<LogMessage> m_logMessageQueue;
    QList<LogMessage> m_scriptFeedbackQueue;
    QStringList m_customMenuFolders;
    bool m_restoringPosition = false;
    QMdiArea* m_workspace;
    EditorView* m_lastActivatedEditorView = nullptr;
    QLabel* m_inspectorHeading;
    QTreeView* m_inspectorTree;
    QString m_contextHelpId;
};

// The main window while it exists; null in the command-line mode.
extern MainWindow* g_mainWindow;

#endif
