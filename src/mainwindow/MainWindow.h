#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "app/Log.h"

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
class MetaItem;
struct MetaVertex;
class QTextBrowser;
class QThread;

// The editor's main window: the workspace in the middle, the message log and
// the script panel docked around it, and the status bar.
class MainWindow : public QMainWindow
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
};

// The main window while it exists; null in the command-line mode.
extern MainWindow* g_mainWindow;

#endif
