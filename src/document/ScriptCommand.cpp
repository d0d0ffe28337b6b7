#include "document/ScriptCommand.h"

#include "app/Log.h"
#include "app/main_ni.h"
#include "document/EditorDocument.h"

#include <QUndoStack>

bool g_enableCommandRecording = true;
bool g_enableCommandExecution = true;
int g_enableCommandMacro = 0;

void beginNestedMacro(QUndoStack* stack, QString text)
{
    if (g_enableCommandMacro++ == 0)
        stack->beginMacro(text);
}

void endNestedMacro(QUndoStack* stack)
{
    if (--g_enableCommandMacro == 0)
        stack->endMacro();
}

ScriptCommand::ScriptCommand(EditorDocument* doc, QUndoCommand* parent)
    : QUndoCommand(parent), m_document(doc), m_needsReconstruct(false), m_sceneChanging(true)
{
}

void ScriptCommand::finishConstruction()
{
    setText(m_redoScript);
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QStringLiteral("created: ") + m_redoScript);
    m_document->logAction(m_redoScript);
}

bool ScriptCommand::mergeWith(const QUndoCommand* other)
{
    const ScriptCommand* command = dynamic_cast<const ScriptCommand*>(other);
    if (!command)
        return false;
    m_pendingRedoScripts.append(command->m_redoScript);
    m_pendingUndoScripts.prepend(command->m_undoScript);
    m_sceneChanging = m_sceneChanging || command->m_sceneChanging;
    m_needsReconstruct = true;
    return true;
}

void ScriptCommand::reconstructCommands()
{
    if (!m_needsReconstruct)
        return;
    const QString separator = QStringLiteral("\n");
    m_redoScript = m_redoScript + m_pendingRedoScripts.join(separator);
    m_undoScript = m_pendingUndoScripts.join(separator) + m_undoScript;
    m_pendingRedoScripts.clear();
    m_pendingUndoScripts.clear();
    m_needsReconstruct = false;
}

QString ScriptCommand::getRedoScript()
{
    reconstructCommands();
    return m_redoScript;
}

QString ScriptCommand::getUndoScript()
{
    reconstructCommands();
    return m_undoScript;
}

void ScriptCommand::run(const QString& script, const QString& progressText)
{
    const bool wasRecording = g_enableCommandRecording;
    g_enableCommandRecording = false;
    try {
        if (EditorDocument::runScript_oneOffContext(m_document, script, QString(), progressText))
            m_document->logAction(script);
    } catch (...) {
        g_enableCommandRecording = wasRecording;
        throw;
    }
    g_enableCommandRecording = wasRecording;
}

void ScriptCommand::undo()
{
    if (!g_enableCommandExecution)
        return;
    reconstructCommands();
    run(m_undoScript, QObject::tr("Undoing %1...").arg(m_document->getUndoStack()->undoText()));
}

void ScriptCommand::redo()
{
    if (!g_enableCommandExecution)
        return;
    reconstructCommands();
    run(m_redoScript, QObject::tr("Redoing %1...").arg(m_document->getUndoStack()->redoText()));
}
