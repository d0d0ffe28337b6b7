#ifndef UNDOHISTORY_H
#define UNDOHISTORY_H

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

    QUndoStack* stack() const { return m_stack; }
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

private:
    QUndoStack* m_stack;
    bool m_scriptTextDirty = false;
};

#endif
