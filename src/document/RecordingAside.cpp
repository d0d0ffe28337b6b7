#include "document/RecordingAside.h"

#include "document/EditorDocument.h"

#include <QStringList>
#include <QUndoStack>

RecordingAside::RecordingAside(EditorDocument* doc, QUndoStack* aside)
    : m_doc(doc), m_recording(g_enableCommandRecording, true)
{
    m_doc->beginRecordingAside(aside);
}

RecordingAside::~RecordingAside()
{
    m_doc->endRecordingAside();
}

namespace {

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

QString undoTextOf(const QUndoStack* stack)
{
    QStringList texts;
    for (int i = stack->index() - 1; i >= 0; i--)
        appendUndoTexts(stack->command(i), texts);
    return texts.join(QLatin1Char('\n'));
}
