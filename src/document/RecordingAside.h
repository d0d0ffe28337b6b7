#ifndef RECORDINGASIDE_H
#define RECORDINGASIDE_H

#include "app/ScopedValue.h"

#include <QString>

class EditorDocument;
class QUndoCommand;
class QUndoStack;

// For its lifetime, what the calling thread records for the document goes,
// with recording on, to a stack of its own instead of the history, and to
// no action log: a replay that stops part way can then be undone whole, by
// the text undoTextOf gives. Other threads (the window's, while a job
// records aside) still record on the history.
class RecordingAside
{
public:
    RecordingAside(EditorDocument* doc, QUndoStack* aside);
    RecordingAside(const RecordingAside&) = delete;
    RecordingAside& operator=(const RecordingAside&) = delete;

private:
    ScopedValue<QUndoStack*> m_history;
    ScopedValue<QUndoStack*> m_aside;
    ScopedValue<bool> m_recording;
};

// The stack that a push or a macro meant for history reaches on the calling
// thread: the one recording aside for it, or history itself.
QUndoStack* recordingTarget(QUndoStack* history);

// Whether the calling thread is making an edit of its own: recording, and
// into the document's history. A replay of an undo or redo runs with
// recording off or records aside, so what is said only of an edit is not
// said again when its step is undone or redone.
bool recordsEditOf(EditorDocument* doc);

// The text that undoes every step on the stack, the newest first; empty when
// nothing was recorded.
QString undoTextOf(const QUndoStack* stack);
// The text that undoes one step (or command).
QString undoTextOf(const QUndoCommand* step);
// The text that does every step on the stack again, the oldest first.
QString redoTextOf(const QUndoStack* stack);

#endif
