/*
 * Diverts what a thread records for one history to another stack, and joins recorded commands'
 * scripts into one text to replay. A RecordingAside sets two per-thread pointers, which
 * recordingTarget reads at each lookup, so callers go on passing the history itself. The text
 * functions walk a step's command tree depth first.
 */
#include "document/RecordingAside.h"

#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"

#include <QStringList>
#include <QUndoStack>

namespace {
// Per thread: the history being recorded aside, and where to.
thread_local QUndoStack* t_history = nullptr;
thread_local QUndoStack* t_aside = nullptr;

void appendUndoTexts(const QUndoCommand* command, QStringList& texts)
{
    // The texts are joined on first use, which changes nothing a reader sees.
    if (auto* script = dynamic_cast<const ScriptCommand*>(command)) {
        const QString text = const_cast<ScriptCommand*>(script)->getUndoScript();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Children ran in order, so they are undone in reverse: A, B, C give C, B, A.
    for (int i = command->childCount() - 1; i >= 0; i--)
        appendUndoTexts(command->child(i), texts);
}
void appendRedoTexts(const QUndoCommand* command, QStringList& texts)
{
    if (auto* script = dynamic_cast<const ScriptCommand*>(command)) {
        const QString text = const_cast<ScriptCommand*>(script)->getRedoScript();
        if (!text.isEmpty())
            texts.append(text);
    }
    for (int i = 0; i < command->childCount(); i++)
        appendRedoTexts(command->child(i), texts);
}
} // namespace

RecordingAside::RecordingAside(EditorDocument* doc, QUndoStack* aside)
    : m_history(t_history, doc->getUndoStack()), m_aside(t_aside, aside), m_recording(g_enableCommandRecording, true)
{
}

QUndoStack* recordingTarget(QUndoStack* history)
{
    // Another document's history does not match t_history and comes back unchanged.
    return history && history == t_history ? t_aside : history;
}

bool recordsEditOf(EditorDocument* doc)
{
    return g_enableCommandRecording && recordingTarget(doc->getUndoStack()) == doc->getUndoStack();
}

QString undoTextOf(const QUndoStack* stack)
{
    QStringList texts;
    // Steps from index() up are already undone and stay out: with five steps and index 3, this
    // reads 2, 1, 0.
    for (int i = stack->index() - 1; i >= 0; i--)
        appendUndoTexts(stack->command(i), texts);
    return texts.join(QLatin1Char('\n'));
}

QString undoTextOf(const QUndoCommand* step)
{
    QStringList texts;
    appendUndoTexts(step, texts);
    return texts.join(QLatin1Char('\n'));
}

QString redoTextOf(const QUndoStack* stack)
{
    QStringList texts;
    // Stops at index() too, or undone steps would be done again.
    for (int i = 0; i < stack->index(); i++)
        appendRedoTexts(stack->command(i), texts);
    return texts.join(QLatin1Char('\n'));
}
