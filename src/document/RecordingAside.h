#ifndef RECORDINGASIDE_H
#define RECORDINGASIDE_H

#include "app/ScopedValue.h"

#include <QString>

class EditorDocument;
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
    ~RecordingAside();
    RecordingAside(const RecordingAside&) = delete;
    RecordingAside& operator=(const RecordingAside&) = delete;

private:
    QUndoStack* m_savedHistory;
    QUndoStack* m_savedAside;
    ScopedValue<bool> m_recording;
};

// The stack that a push or a macro meant for history reaches on the calling
// thread: the one recording aside for it, or history itself.
QUndoStack* recordingTarget(QUndoStack* history);

// The text that undoes every step on the stack, the newest first; empty when
// nothing was recorded.
QString undoTextOf(const QUndoStack* stack);

#endif
