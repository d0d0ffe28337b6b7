#ifndef PAIRSLIMITEDEDIT_H
#define PAIRSLIMITEDEDIT_H

#include "document/RecordingAside.h"

#include <QString>
#include <QUndoStack>

#include <optional>

class EditorDocument;

// An edit that may queue fixtures for rebuilding, taken whole or not at all
// by the limit of overlapping pieces that opening a scene holds to, so that
// kelp never writes a scene it would refuse to open. While it runs, what it
// records goes aside (RecordingAside). finish() builds the queued fixtures
// at once: if the pieces of the world then overlap in more pairs than kelp
// handles, and the edit took them there (or, past the limit already by
// another edit of its step, its fixtures' pieces overlap in more pairs than
// before: the step's end judges the rest), the edit is put back by its own
// undo text, unrecorded, with the limit's error, and the document notes it
// (editsRefusedForPairs);
// otherwise what it recorded reaches the history as one command, in the
// step (or as the step) it was made in. Only a user's edit is held so
// (recordsEditOf), and of nested ones only the outermost.
class PairsLimitedEdit
{
public:
    // edit names the call for the error and the note, as a script writes it.
    PairsLimitedEdit(EditorDocument* doc, const QString& edit);
    // Finishes the edit if finish() was not called.
    ~PairsLimitedEdit();
    PairsLimitedEdit(const PairsLimitedEdit&) = delete;
    PairsLimitedEdit& operator=(const PairsLimitedEdit&) = delete;

    // False when the edit was refused and put back; the scene is then as it
    // was before the edit, its history too.
    bool finish();
    // Instead of finish(), for an edit the user stopped part way: what it
    // made is put back, unrecorded, and its history (redo steps too) is as
    // before it, with one line saying so. False when it was not held, and
    // so could not be put back. The caller holds off any cancel of the
    // put-back replay.
    bool cancel();

private:
    // Ends the edit, once: whether it was held (and its recording is then
    // no longer aside, to be taken or put back).
    bool close();
    // Past the limit already: whether the pieces of the fixtures the edit
    // queued overlap in more pairs once rebuilt than before (which builds them).
    bool addsPairs();

    EditorDocument* m_doc;
    QString m_edit;
    bool m_held = false;
    bool m_startedPast = false;
    bool m_finished = false;
    QUndoStack m_recorded;
    std::optional<RecordingAside> m_aside;
};

// Called as a step closes on a document's history (the outermost macro, or
// a command pushed outside any, which may have joined the step before it):
// a step that left the pieces of the world past the pairs limit is put back
// whole and taken off the history, with the limit's error, as a
// PairsLimitedEdit refuses its edit. It holds the edits no PairsLimitedEdit
// holds (a radius, a vertex set or dragged, a move, scale or rotation of
// bodies or fixtures), which are checked once per step, not once per call.
// Steps recorded aside or replayed are left alone.
void refuseStepPastPairsLimit(QUndoStack* history);

#endif
