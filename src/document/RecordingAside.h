#ifndef RECORDINGASIDE_H
#define RECORDINGASIDE_H

#include "app/ScopedValue.h"
#include "document/ScriptCommand.h"

#include <QString>

class EditorDocument;
class QUndoStack;

// For its lifetime, the calling thread records what it changes in the
// document on a stack of its own instead of the history, with recording on:
// a replay that stops part way can then be undone whole, by the text
// undoTextOf gives.
class RecordingAside
{
public:
    RecordingAside(EditorDocument* doc, QUndoStack* aside);
    ~RecordingAside();
    RecordingAside(const RecordingAside&) = delete;
    RecordingAside& operator=(const RecordingAside&) = delete;

private:
    EditorDocument* m_doc;
    ScopedValue<bool> m_recording;
};

// The text that undoes every step on the stack, the newest first; empty when
// nothing was recorded.
QString undoTextOf(const QUndoStack* stack);

#endif
