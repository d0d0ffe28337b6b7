#include "document/KeptRedoSteps.h"

#include "document/ScriptCommand.h"

#include <QUndoStack>

#include <memory>
#include <vector>

namespace {

// A copy of a recorded command: its texts, shown text and kind of change,
// run as the original would. It merges with nothing, as it was closed.
class KeptCommand : public ScriptCommand
{
public:
    KeptCommand(ScriptCommand* original, QUndoCommand* parent)
        : ScriptCommand(original->document(), parent)
    {
        m_redoScript = original->getRedoScript();
        m_undoScript = original->getUndoScript();
        m_sceneChanging = original->isSceneChanging();
        setText(original->text());
    }
    int id() const override { return -1; }
};

QUndoCommand* copyOf(const QUndoCommand* command, QUndoCommand* parent = nullptr)
{
    QUndoCommand* copy = nullptr;
    if (auto* script = dynamic_cast<const ScriptCommand*>(command))
        copy = new KeptCommand(const_cast<ScriptCommand*>(script), parent);
    else
        copy = new QUndoCommand(command->text(), parent);
    for (int i = 0; i < command->childCount(); i++)
        copyOf(command->child(i), copy);
    return copy;
}

struct Kept
{
    QUndoStack* stack = nullptr;
    std::vector<std::unique_ptr<QUndoCommand>> steps;
    // The saved state, counted from the first redo step; -1: not among them.
    int clean = -1;
};
Kept s_kept;

} // namespace

void keepRedoSteps(QUndoStack* stack)
{
    s_kept = Kept();
    const int index = stack->index();
    if (index == stack->count())
        return;
    s_kept.stack = stack;
    for (int i = index; i < stack->count(); i++)
        s_kept.steps.emplace_back(copyOf(stack->command(i)));
    const int clean = stack->cleanIndex();
    s_kept.clean = clean > index ? clean - index : -1;
}

void restoreKeptRedoSteps(QUndoStack* stack)
{
    if (s_kept.stack != stack)
        return;
    ExecutionOff putBack;
    const int index = stack->index();
    // Pushed with execution off: nothing runs. A saved state elsewhere in
    // the history was left alone by the refused step.
    for (auto& step : s_kept.steps) {
        stack->push(step.release());
        if (stack->index() - index == s_kept.clean)
            stack->setClean();
    }
    stack->setIndex(index);
    s_kept = Kept();
}

void dropKeptRedoSteps(QUndoStack* stack)
{
    if (s_kept.stack == stack)
        s_kept = Kept();
}
