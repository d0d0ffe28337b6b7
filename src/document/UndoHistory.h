#ifndef UNDOHISTORY_H
#define UNDOHISTORY_H

#include <atomic>

class QThread;
class QUndoStack;

// A document's undo history: the stack of recorded steps (owned; deleted
// first when the document goes, since its commands refer to the document),
// the clean state, and the count of replays that did not run during one undo
// or redo. The scene script counts as content: an edit of it alone makes the
// document unclean until the next save.
class UndoHistory
{
public:
    UndoHistory();
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // The history; on the thread recording aside, the stack it records on.
    QUndoStack* stack() const;
    // Deletes the stack and its commands; the history is empty afterwards.
    void deleteStack();

    void setClean();
    bool isClean() const;
    void setScriptTextDirty() { m_scriptTextDirty = true; }
    bool isScriptTextClean() const { return !m_scriptTextDirty; }
    // True when a scene-changing step lies between the saved state and now,
    // in either direction, or the saved state cannot be reached any more.
    bool hasUnsavedChanges() const;

    int failedReplays = 0;
    // A replay stopped part way and what it had done could not be undone.
    bool partLeftDone = false;

    // From the calling thread on, what is recorded goes to aside instead of
    // the history and reaches no action log, until endRecordingAside. Other
    // threads (the window's, while a job records aside) still see the history.
    void beginRecordingAside(QUndoStack* aside);
    void endRecordingAside();
    bool recordsAsideHere() const;

private:
    QUndoStack* m_stack;
    QUndoStack* m_aside = nullptr;
    // Published after m_aside, so a thread that finds itself here reads it.
    std::atomic<QThread*> m_asideThread{nullptr};
    bool m_scriptTextDirty = false;
};

#endif
