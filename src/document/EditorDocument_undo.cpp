#include "document/EditorDocument.h"

#include "app/Log.h"
#include "document/ScriptCommand.h"

#include <QUndoStack>

#include <algorithm>

void EditorDocument::setClean()
{
    m_scriptTextDirty = false;
    m_undoStack->setClean();
}

bool EditorDocument::isClean() const
{
    return !m_scriptTextDirty && m_undoStack->isClean();
}

bool EditorDocument::hasUnsavedChanges() const
{
    // The scene script is saved with the scene: an edit of it alone is unsaved work.
    if (m_scriptTextDirty)
        return true;
    if (m_undoStack->isClean())
        return false;
    // -1: the saved state was dropped from the history (a new step after
    // undoing past it), so it can never be reached again.
    const int clean = m_undoStack->cleanIndex();
    if (clean < 0)
        return true;
    // The steps between the saved state and now, whichever side of it we are.
    const int index = m_undoStack->index();
    for (int i = std::min(clean, index); i < std::max(clean, index); i++) {
        if (hasSceneChangingChildCommand(m_undoStack->command(i)))
            return true;
    }
    return false;
}

bool EditorDocument::undo()
{
    return replayStep(false);
}

bool EditorDocument::redo()
{
    return replayStep(true);
}

bool EditorDocument::setUndoIndex(int index)
{
    while (m_undoStack->index() > index) {
        if (!undo())
            return false;
    }
    while (m_undoStack->index() < index) {
        if (!redo())
            return false;
    }
    return true;
}

bool EditorDocument::replayStep(bool forward)
{
    if (forward ? !m_undoStack->canRedo() : !m_undoStack->canUndo())
        return false;
    const QString stepName = forward ? m_undoStack->redoText() : m_undoStack->undoText();

    // A script job holds the content lock for its whole run; an open macro is
    // an edit still being recorded. Replaying then would interleave with it.
    const bool busy = g_enableCommandMacro > 0 || !tryLockContent();
    if (!busy)
        unlockContent();
    if (busy) {
        g_log.log(LL_WARNING, forward ? QObject::tr("Cannot redo '%1' while a script is running.").arg(stepName)
                                      : QObject::tr("Cannot undo '%1' while a script is running.").arg(stepName));
        return false;
    }

    const int index = m_undoStack->index();
    m_failedReplays = 0;
    if (forward)
        m_undoStack->redo();
    else
        m_undoStack->undo();
    if (m_failedReplays == 0)
        return true;

    // Nothing ran, so the step still stands as it was: move the index back
    // with execution off, which runs no text.
    {
        ExecutionOff executionOff;
        m_undoStack->setIndex(index);
    }
    g_log.log(LL_ERROR, forward ? QObject::tr("Could not redo '%1': its script did not run. The scene is unchanged.")
                                      .arg(stepName)
                                : QObject::tr("Could not undo '%1': its script did not run. The scene is unchanged.")
                                      .arg(stepName));
    return false;
}
