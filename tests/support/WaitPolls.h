#ifndef WAITPOLLS_H
#define WAITPOLLS_H

#include "app/UserInterface.h"

#include <atomic>
#include <functional>

// Stands between the model and the user interface installed before it while
// it lives, passes every call on, and counts the polls of the waits for
// workers, so that a test follows a wait by its polls instead of by the
// clock. onPoll, when set, runs on the waiting thread before each poll is
// passed on, with the poll's number (from 0 in each wait).
class WaitPolls : public UserInterface
{
public:
    WaitPolls() : m_next(installUserInterface(this)) {}
    ~WaitPolls() override { installUserInterface(m_next); }

    // Polls of every wait since made; any thread may read it.
    int count() const { return m_count.load(); }
    std::function<void(int poll)> onPoll;

    void pumpWhileWaiting(int poll) override
    {
        m_count++;
        if (onPoll)
            onPoll(poll);
        next().pumpWhileWaiting(poll);
    }

    QObject* dialogParent() override { return next().dialogParent(); }
    void showMessageBox(MessageIcon icon, const QString& title, const QString& text) override
    {
        next().showMessageBox(icon, title, text);
    }
    bool queueMessageBox(MessageIcon icon, const QString& title, const QString& text) override
    {
        return next().queueMessageBox(icon, title, text);
    }
    bool askYesNo(const QString& title, const QString& text, DefaultAnswer defaultAnswer, bool unattended) override
    {
        return next().askYesNo(title, text, defaultAnswer, unattended);
    }
    void queueTip(const QString& title, const QString& text, bool* showAgain) override
    {
        next().queueTip(title, text, showAgain);
    }
    void showStatusMessage(const QString& text) override { next().showStatusMessage(text); }
    void setScriptErrorLine(int line) override { next().setScriptErrorLine(line); }
    void clearScriptFeedback() override { next().clearScriptFeedback(); }
    bool getActiveLibraryScript(QString& text, QString& file) override { return next().getActiveLibraryScript(text, file); }
    bool getShownSceneScript(const EditorDocument* doc, QString& text) override
    {
        return next().getShownSceneScript(doc, text);
    }
    void setShownSceneScript(const EditorDocument* doc, const QString& text) override
    {
        next().setShownSceneScript(doc, text);
    }
    bool getActiveViewSpan(b2Vec2& center, float& height, float& pixelHeight) override
    {
        return next().getActiveViewSpan(center, height, pixelHeight);
    }
    void setActiveViewCenter(b2Vec2 center) override { next().setActiveViewCenter(center); }
    void setActiveViewHeight(float height) override { next().setActiveViewHeight(height); }
    b2Vec2 getLastMousePosition() override { return next().getLastMousePosition(); }
    QString getCurrentEditMode() override { return next().getCurrentEditMode(); }
    QString getCurrentActionMenuFolder() override { return next().getCurrentActionMenuFolder(); }
    bool askScriptQuestion(const ScriptQuestion& question, ScriptAnswer& answer) override
    {
        return next().askScriptQuestion(question, answer);
    }
    void itemInvalidated(EditorDocument* doc, MetaItem* item) override { next().itemInvalidated(doc, item); }
    void vertexInvalidated(EditorDocument* doc, const MetaVertex& vertex) override
    {
        next().vertexInvalidated(doc, vertex);
    }
    void itemDestroyed(MetaItem* item) override { next().itemDestroyed(item); }
    void makeGLContextCurrent(EditorDocument* doc) override { next().makeGLContextCurrent(doc); }
    bool pumpsWhileWaiting() override { return next().pumpsWhileWaiting(); }
    void beginWaiting(const QString& label, bool cancellable) override { next().beginWaiting(label, cancellable); }
    void endWaiting() override { next().endWaiting(); }
    void pumpEvents() override { next().pumpEvents(); }
    QObject* createProgressDialog(const QString& label, int maximum, int minimumDurationMs) override
    {
        return next().createProgressDialog(label, maximum, minimumDurationMs);
    }

private:
    UserInterface& next() { return m_next ? *m_next : m_silent; }

    UserInterface* m_next;
    UserInterface m_silent;
    std::atomic<int> m_count{0};
};

#endif
