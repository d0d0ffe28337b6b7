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
    for (int i = command->childCount() - 1; i >= 0; i--)
        appendUndoTexts(command->child(i), texts);
}
} // namespace

RecordingAside::RecordingAside(EditorDocument* doc, QUndoStack* aside)
    : m_savedHistory(t_history), m_savedAside(t_aside), m_recording(g_enableCommandRecording, true)
{
    t_history = doc->getUndoStack();
    t_aside = aside;
}

RecordingAside::~RecordingAside()
{
    t_history = m_savedHistory;
    t_aside = m_savedAside;
}

QUndoStack* recordingTarget(QUndoStack* history)
{
    return history && history == t_history ? t_aside : history;
}

QString undoTextOf(const QUndoStack* stack)
{
    QStringList texts;
    for (int i = stack->index() - 1; i >= 0; i--)
        appendUndoTexts(stack->command(i), texts);
    return texts.join(QLatin1Char('\n'));
}
