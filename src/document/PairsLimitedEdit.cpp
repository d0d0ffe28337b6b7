#include "document/PairsLimitedEdit.h"

#include "app/AlsoInLogPanel.h"
#include "app/Log.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "document/KeptRedoSteps.h"
#include "document/RecordingOff.h"
#include "document/ScriptCommand.h"
#include "document/ScriptReplay.h"
#include "items/MetaFixture.h"

#include <QObject>

namespace {

// Per thread: the edits begun and not yet finished.
thread_local int t_openEdits = 0;

// What an edit recorded aside, as one command of the history.
class RecordedEdit : public ScriptCommand
{
public:
    RecordedEdit(EditorDocument* doc, const QString& redo, const QString& undo, bool sceneChanging)
        : ScriptCommand(doc)
    {
        m_redoScript = redo;
        m_undoScript = undo;
        m_sceneChanging = sceneChanging;
        finishConstruction();
    }
};

// The document whose commands the step holds.
EditorDocument* documentOf(const QUndoCommand* step)
{
    if (auto* command = dynamic_cast<const ScriptCommand*>(step))
        return command->document();
    for (int i = 0; i < step->childCount(); i++)
        if (EditorDocument* doc = documentOf(step->child(i)))
            return doc;
    return nullptr;
}

// Puts an edit back by its undo text, unrecorded.
void replayUndo(EditorDocument* doc, const QString& undoText)
{
    if (!undoText.isEmpty()) {
        RecordingOff unrecorded;
        replayScriptTextInPlace(doc, undoText);
    }
    doc->reconstructB2Fixtures();
}

// Puts an edit that took the world past the limit back and says so, naming
// how far past it went.
void putBack(EditorDocument* doc, const QString& undoText, const QString& edit)
{
    const QString reason = tooManyBroadPhasePairsText(doc->getWorld(), !doc->getFixturesToReconstruct().empty());
    replayUndo(doc, undoText);
    AlsoInLogPanel told;
    g_log.log(LL_ERROR, reason);
    g_log.log(LL_ERROR, QObject::tr("%1 refused: the scene is as it was before it.").arg(edit));
    doc->noteEditRefusedForPairs(edit);
}

std::vector<b2Fixture*> piecesOf(const std::vector<MetaFixture*>& fixtures)
{
    std::vector<b2Fixture*> pieces;
    for (MetaFixture* fixture : fixtures)
        fixture->getB2Fixtures(pieces);
    return pieces;
}

// Whether the step just closed on history is an edit of its document's
// that changed the scene and left it past the limit.
bool stepPastPairsLimit(QUndoStack* history)
{
    if (history->index() == 0)
        return false;
    const QUndoCommand* step = history->command(history->index() - 1);
    EditorDocument* doc = documentOf(step);
    return doc && doc->getUndoStack() == history && recordsEditOf(doc) && hasSceneChangingChildCommand(step)
           && !doc->piecesWithinPairsLimit();
}

} // namespace

PairsLimitedEdit::PairsLimitedEdit(EditorDocument* doc, const QString& edit)
    : m_doc(doc), m_edit(edit), m_held(t_openEdits == 0 && recordsEditOf(doc))
{
    t_openEdits++;
    if (!m_held)
        return;
    // What earlier calls queued is theirs, not this edit's; and an edit of
    // the step not guarded so (a move) may have taken the scene past the
    // limit already, which this edit is not to be blamed for.
    m_doc->reconstructB2Fixtures();
    m_startedPast = !m_doc->piecesWithinPairsLimit();
    m_aside.emplace(m_doc, &m_recorded);
}

PairsLimitedEdit::~PairsLimitedEdit()
{
    finish();
}

bool PairsLimitedEdit::close()
{
    if (m_finished)
        return false;
    m_finished = true;
    t_openEdits--;
    if (!m_held)
        return false;
    m_aside.reset();
    return true;
}

bool PairsLimitedEdit::finish()
{
    if (!close())
        return true;
    if (m_startedPast ? !addsPairs() : m_doc->piecesWithinPairsLimit()) {
        if (m_recorded.count() == 0)
            return true;
        bool sceneChanging = false;
        for (int i = 0; i < m_recorded.index(); i++)
            sceneChanging = sceneChanging || hasSceneChangingChildCommand(m_recorded.command(i));
        QUndoStack* history = m_doc->getUndoStack();
        NestedMacro step(history, m_recorded.command(0)->text());
        ExecutionOff applied;
        pushUndoCommand(history,
                        new RecordedEdit(m_doc, redoTextOf(&m_recorded), undoTextOf(&m_recorded), sceneChanging));
        return true;
    }
    putBack(m_doc, undoTextOf(&m_recorded), m_edit);
    return false;
}

bool PairsLimitedEdit::cancel()
{
    if (!close())
        return false;
    replayUndo(m_doc, undoTextOf(&m_recorded));
    AlsoInLogPanel told;
    g_log.log(LL_INFO, QObject::tr("%1 cancelled: the scene is as it was before it.").arg(m_edit));
    return true;
}

bool PairsLimitedEdit::addsPairs()
{
    const std::vector<MetaFixture*> rebuilt(m_doc->getFixturesToReconstruct().begin(),
                                            m_doc->getFixturesToReconstruct().end());
    const int64_t before = countBroadPhasePairsOf(m_doc->getWorld(), piecesOf(rebuilt), g_maxBroadPhasePairs);
    if (m_doc->piecesWithinPairsLimit())
        return false;
    // A pass stops only where the pieces it made passed the limit by themselves.
    if (!m_doc->getFixturesToReconstruct().empty())
        return true;
    return countBroadPhasePairsOf(m_doc->getWorld(), piecesOf(rebuilt), g_maxBroadPhasePairs) > before;
}

void refuseStepPastPairsLimit(QUndoStack* history)
{
    if (!stepPastPairsLimit(history)) {
        dropKeptRedoSteps(history);
        return;
    }
    auto* step = const_cast<QUndoCommand*>(history->command(history->index() - 1));
    EditorDocument* doc = documentOf(step);
    const QString undoText = undoTextOf(step);
    putBack(doc, undoText, step->text());
    // The log replays to the scene as it is: the step, then what put it back.
    doc->logAction(undoText);
    // Taken off without running its undo again; the redo steps it dropped
    // come back.
    step->setObsolete(true);
    history->undo();
    restoreKeptRedoSteps(history);
}
