#include "document/ScriptCommand.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/ActionLogFile.h"
#include "document/EditorDocument.h"
#include "document/KeptRedoSteps.h"
#include "document/PairsLimitedEdit.h"
#include "document/RecordingAside.h"
#include "document/RecordingOff.h"
#include "document/ScriptReplay.h"
#include "document/massPieces.h"
#include "geometry/RemovalBatch.h"
#include "items/MetaItem.h"

#include <QUndoStack>

#include <algorithm>
#include <cassert>

bool g_enableCommandRecording = true;
bool g_enableCommandExecution = true;
int g_enableCommandMacro = 0;

namespace {
// The outermost step begun but not yet on its stack. Opening a macro on a
// QUndoStack drops the redo steps and may drop the saved state at once,
// and an empty macro stays as a step that undoes nothing: so it waits
// for its first command.
QUndoStack* s_pendingMacroStack = nullptr;
QString s_pendingMacroText;

// head, the parts one to a line, then tail, in one allocation and one copy:
// joining first and adding after would copy a step's whole text again, and
// the text of a step of thousands of commands runs to megabytes.
QString joinedBetween(const QString& head, const QStringList& parts, const QString& tail)
{
    const QChar separator = QLatin1Char('\n');
    int size = head.size() + tail.size() + std::max(0, parts.size() - 1);
    for (const QString& part : parts)
        size += part.size();
    QString out;
    out.reserve(size);
    out += head;
    for (int i = 0; i < parts.size(); i++) {
        if (i)
            out += separator;
        out += parts[i];
    }
    out += tail;
    return out;
}
}

void beginNestedMacro(QUndoStack* stack, QString text)
{
    stack = recordingTarget(stack);
    if (g_enableCommandMacro++ == 0) {
        s_pendingMacroStack = stack;
        s_pendingMacroText = text;
    }
}

void endNestedMacro(QUndoStack* stack)
{
    stack = recordingTarget(stack);
    Q_ASSERT_X(g_enableCommandMacro > 0, "endNestedMacro", "end without a matching begin");
    // Below zero no macro would ever open again and every later command would
    // merge into one step; an unbalanced end is ignored instead.
    if (g_enableCommandMacro <= 0) {
        g_enableCommandMacro = 0;
        return;
    }
    if (--g_enableCommandMacro == 0) {
        if (s_pendingMacroStack == stack) {
            s_pendingMacroStack = nullptr; // nothing was recorded: no step
        } else {
            stack->endMacro();
            refuseStepPastPairsLimit(stack);
        }
        s_pendingMacroText.clear();
        // The step is closed: its action log entries go to disk now.
        ActionLogFile::writeAllHeld();
    }
}

void pushUndoCommand(QUndoStack* history, QUndoCommand* command)
{
    QUndoStack* stack = recordingTarget(history);
    // A new step of the history drops its redo steps: they are kept till it
    // has been checked. (What is recorded aside is no step of it.)
    const bool newStep = g_enableCommandMacro == 0 || s_pendingMacroStack == stack;
    if (newStep && stack == history)
        keepRedoSteps(stack);
    if (g_enableCommandMacro > 0 && s_pendingMacroStack == stack) {
        s_pendingMacroStack = nullptr;
        stack->beginMacro(s_pendingMacroText);
    }
    stack->push(command);
}

NestedMacro::NestedMacro(QUndoStack* stack, const QString& text, bool active) : m_stack(active ? stack : nullptr)
{
    if (m_stack)
        beginNestedMacro(m_stack, text);
}

NestedMacro::~NestedMacro()
{
    if (m_stack)
        endNestedMacro(m_stack);
}

QString scriptToObtainMetaItem(EditorDocument* doc, MetaItem* item)
{
    static const char* const getters[] = {"getBody", "getFixture", "getJoint", "getImage", "getSampler", "getObject"};
    const int type = item->itemType();
    if (type == MetaItem::MIT_WORLD)
        return QStringLiteral("getWorld()");
    if (type < MetaItem::MIT_BODY || type > MetaItem::MIT_OBJECT) {
        g_log.log(LL_ERROR, "Error in scriptToObtainMetaItem");
        return QStringLiteral("getWorld()");
    }
    const unsigned long id = doc->getIDOfItem(item);
    assert(id > 0 && "id > 0");
    return QStringLiteral("%1(%2)").arg(QLatin1String(getters[type])).arg(id);
}

bool hasSceneChangingChildCommand(const QUndoCommand* command)
{
    if (command->childCount() == 0) {
        const ScriptCommand* scriptCommand = dynamic_cast<const ScriptCommand*>(command);
        return scriptCommand && scriptCommand->isSceneChanging();
    }
    for (int i = 0; i < command->childCount(); i++) {
        if (hasSceneChangingChildCommand(command->child(i)))
            return true;
    }
    return false;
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
    m_redoScript = joinedBetween(m_redoScript, m_pendingRedoScripts, QString());
    m_undoScript = joinedBetween(QString(), m_pendingUndoScripts, m_undoScript);
    m_pendingRedoScripts.clear();
    m_pendingUndoScripts.clear();
    m_needsReconstruct = false;
}

void ScriptCommand::appendToUndoScript(const QString& text)
{
    if (!text.isEmpty())
        m_undoScript += QLatin1Char('\n') + text;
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
    RecordingOff recordingOff;
    m_document->flushActionLog();
    // A step's fixtures go one call at a time: their bodies' mass is summed once.
    RemovalBatchScope removals(m_document->getWorld());
    // A step's densities (a setMass, a density typed for many fixtures):
    // each body is judged once.
    DensityEdits densities(m_document);
    if (replayScriptText(m_document, script, progressText))
        m_document->logAction(script);
    else
        m_document->noteFailedReplay();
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
