#include "document/EditorDocument.h"

#include "app/Log.h"
#include "document/ScriptCommand.h"

#include <QUndoStack>

#include <algorithm>

void EditorDocument::setClean()
{
    m_undo.setClean();
}

bool EditorDocument::isClean() const
{
    return m_undo.isClean();
}

bool EditorDocument::hasUnsavedChanges() const
{
    return m_undo.hasUnsavedChanges();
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
    while (m_undo.stack()->index() > index) {
        if (!undo())
            return false;
    }
    while (m_undo.stack()->index() < index) {
        if (!redo())
            return false;
    }
    return true;
}

bool EditorDocument::replayStep(bool forward)
{
    if (forward ? !m_undo.stack()->canRedo() : !m_undo.stack()->canUndo())
        return false;
    const QString stepName = forward ? m_undo.stack()->redoText() : m_undo.stack()->undoText();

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

    const int index = m_undo.stack()->index();
    m_undo.failedReplays = 0;
    if (forward)
        m_undo.stack()->redo();
    else
        m_undo.stack()->undo();
    if (m_undo.failedReplays == 0)
        return true;

    // The script host has undone whatever the replay changed before it
    // stopped, so the step still stands as it was: move the index back with
    // execution off, which runs no text.
    {
        ExecutionOff executionOff;
        m_undo.stack()->setIndex(index);
    }
    g_log.log(LL_ERROR, forward ? QObject::tr("Could not redo '%1': its script did not run to its end. The step was "
                                              "not redone.")
                                      .arg(stepName)
                                : QObject::tr("Could not undo '%1': its script did not run to its end. The step was "
                                              "not undone.")
                                      .arg(stepName));
    return false;
}
