/*
 * Builds the redo and undo texts of the world commands. Each constructor fills one call format
 * twice, with the new value for redo and the old value for undo, and calls finishConstruction
 * last, when both texts are in place.
 */
#include "document/WorldCommands.h"

#include "app/scriptnumber.h"
#include "document/scriptLiteral.h"

SetWorldPropertyFloatCommand::SetWorldPropertyFloatCommand(EditorDocument* doc, QString setter, float oldValue,
                                                           float newValue)
    : ScriptCommand(doc)
{
    const QString format = QStringLiteral("%1(%2);");
    m_redoScript = format.arg(setter, floatToScriptString(newValue));
    m_undoScript = format.arg(setter, floatToScriptString(oldValue));
    finishConstruction();
}

SetWorldPropertyIntCommand::SetWorldPropertyIntCommand(EditorDocument* doc, QString setter, int oldValue,
                                                       int newValue)
    : ScriptCommand(doc)
{
    // With the setter setSimulationPositionIterations and a change from 3 to 8, redo is
    // setSimulationPositionIterations(8); and undo is setSimulationPositionIterations(3);
    const QString format = QStringLiteral("%1(%2);");
    m_redoScript = format.arg(setter, QString::number(newValue));
    m_undoScript = format.arg(setter, QString::number(oldValue));
    finishConstruction();
}

SetWorldGravityCommand::SetWorldGravityCommand(EditorDocument* doc, b2Vec2 oldGravity, b2Vec2 newGravity)
    : ScriptCommand(doc)
{
    const QString format = QStringLiteral("setGravity(%1, %2);");
    m_redoScript = format.arg(floatToScriptString(newGravity.x), floatToScriptString(newGravity.y));
    m_undoScript = format.arg(floatToScriptString(oldGravity.x), floatToScriptString(oldGravity.y));
    finishConstruction();
}

SetCollisionBitPlaneNameCommand::SetCollisionBitPlaneNameCommand(EditorDocument* doc, unsigned int index,
                                                                 QString oldName, QString newName)
    : ScriptCommand(doc)
{
    const QString format = QStringLiteral("setCollisionBitplaneName(%1, %2);");
    // One arg call fills both places and does not search the inserted text again, so a name
    // containing %1 keeps it. With chained calls, a name put in first could have its own %1
    // replaced.
    m_redoScript = format.arg(QString::number(index), scriptStringLiteral(newName));
    m_undoScript = format.arg(QString::number(index), scriptStringLiteral(oldName));
    finishConstruction();
}
