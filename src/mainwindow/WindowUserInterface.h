#ifndef WINDOWUSERINTERFACE_H
#define WINDOWUSERINTERFACE_H

#include "app/Log.h"
#include "app/UserInterface.h"

// The user interface of the interactive mode, installed once by the first
// main window for the rest of the process. It speaks through g_mainWindow
// while that is set, on the GUI thread where widgets are concerned, and
// answers as the silent interface otherwise (command-line mode, no window,
// a worker thread asking for widgets).
class WindowUserInterface : public UserInterface, public LogSink
{
public:
    // Installs the one instance as the user interface and as a log sink; later calls do nothing.
    static void install();

    QObject* dialogParent() override;
    void showMessageBox(MessageIcon icon, const QString& title, const QString& text) override;
    bool queueMessageBox(MessageIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, DefaultAnswer defaultAnswer, bool unattended) override;
    void showStatusMessage(const QString& text) override;
    void setScriptErrorLine(int line) override;
    void clearScriptFeedback() override;
    bool getActiveLibraryScript(QString& text, QString& file) override;
    bool getShownSceneScript(const EditorDocument* doc, QString& text) override;
    void setShownSceneScript(const EditorDocument* doc, const QString& text) override;
    bool getActiveViewSpan(b2Vec2& center, float& height, float& pixelHeight) override;
    void setActiveViewCenter(b2Vec2 center) override;
    void setActiveViewHeight(float height) override;
    b2Vec2 getLastMousePosition() override;
    QString getCurrentEditMode() override;
    QString getCurrentActionMenuFolder() override;
    bool askScriptQuestion(const ScriptQuestion& question, ScriptAnswer& answer) override;
    void itemInvalidated(EditorDocument* doc, MetaItem* item) override;
    void vertexInvalidated(EditorDocument* doc, const MetaVertex& vertex) override;
    void itemDestroyed(MetaItem* item) override;
    void queueTip(const QString& title, const QString& text, bool* showAgain) override;
    void makeGLContextCurrent(EditorDocument* doc) override;
    bool pumpsWhileWaiting() override;
    void beginWaiting(const QString& label, bool cancellable) override;
    void pumpWhileWaiting(int poll) override;
    void endWaiting() override;
    void pumpEvents() override;
    QObject* createProgressDialog(const QString& label, int maximum, int minimumDurationMs) override;

    void logMessage(int level, const std::string& time, const char* text, _logOutputArea area) override;

private:
    WindowUserInterface() = default;
};

#endif
