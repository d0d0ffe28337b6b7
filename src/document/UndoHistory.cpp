#include "document/UndoHistory.h"

#include "document/ScriptCommand.h"

#include <QUndoStack>

#include <algorithm>

UndoHistory::UndoHistory() : m_stack(new QUndoStack())
{
}

UndoHistory::~UndoHistory()
{
    deleteStack();
}

void UndoHistory::deleteStack()
{
    delete m_stack;
    m_stack = nullptr;
}

void UndoHistory::setClean()
{
    m_scriptTextDirty = false;
    m_stack->setClean();
}

bool UndoHistory::isClean() const
{
    return !m_scriptTextDirty && m_stack->isClean();
}

bool UndoHistory::hasUnsavedChanges() const
{
    // The scene script is saved with the scene: an edit of it alone is unsaved work.
    if (m_scriptTextDirty)
        return true;
    if (m_stack->isClean())
        return false;
    // -1: the saved state was dropped from the history (a new step after
    // undoing past it), so it can never be reached again.
    const int clean = m_stack->cleanIndex();
    if (clean < 0)
        return true;
    // The steps between the saved state and now, whichever side of it we are.
    const int index = m_stack->index();
    for (int i = std::min(clean, index); i < std::max(clean, index); i++) {
        if (hasSceneChangingChildCommand(m_stack->command(i)))
            return true;
    }
    return false;
}
