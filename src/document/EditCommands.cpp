/*
 * Writes the redo and undo script texts for adding bodies and fixtures, setting float properties
 * and names, selecting, and moving the cursor. Each constructor fills in a pair of opposite
 * statements, which name items by ID rather than by pointer, so they still work after an item was
 * deleted and made again under its old ID. Selection and cursor commands also clear
 * m_sceneChanging, and finishConstruction comes after all of these are set.
 */
#include "document/EditCommands.h"

#include "app/scriptnumber.h"
#include "app/util.h"
#include "document/scriptLiteral.h"

AddBodyCommand::AddBodyCommand(EditorDocument* doc, int bodyId, QString json) : ScriptCommand(doc)
{
    // Chained arg() calls scan the result of the one before. With the ID filled in first, the JSON
    // is not scanned again, so a "%1" inside it survives.
    m_redoScript = QStringLiteral("addBody(%1, '%2');").arg(bodyId).arg(sanitizeStringForJSON(json));
    m_undoScript = QStringLiteral("getBody(%1).delete();").arg(bodyId);
    finishConstruction();
}

AddFixtureCommand::AddFixtureCommand(EditorDocument* doc, unsigned long bodyId, int fixtureId, QString json)
    : ScriptCommand(doc)
{
    m_redoScript = QStringLiteral("getBody(%1).addFixture(%2, '%3');")
                       .arg(bodyId)
                       .arg(fixtureId)
                       .arg(sanitizeStringForJSON(json));
    // Fixture IDs are unique within the document, so the undo needs no body ID.
    m_undoScript = QStringLiteral("getFixture(%1).delete();").arg(fixtureId);
    finishConstruction();
}

// Both values become text here and the base class receives only strings.
SetItemPropertyFloatCommand::SetItemPropertyFloatCommand(EditorDocument* doc, QString getter, QString method,
                                                         unsigned long itemId, float oldValue, float newValue)
    : SetItemPropertyCommand(doc, getter, method, itemId, propertyValueText(oldValue), propertyValueText(newValue))
{
}

SetNameCommand::SetNameCommand(EditorDocument* doc, QString kindWord, unsigned long itemId, QString oldName,
                               QString newName)
    : ScriptCommand(doc)
{
    // One-pass arg(): a "%1" inside a name stays as it is.
    const QString format = QStringLiteral("get%1(%2).setName(%3);");
    // The ID is made text first because the one-pass arg() takes strings only. Renaming body 4
    // from a to b gives getBody(4).setName('b'); to redo and the same call with 'a' to undo.
    const QString id = QString::number(itemId);
    m_redoScript = format.arg(kindWord, id, scriptStringLiteral(newName));
    m_undoScript = format.arg(kindWord, id, scriptStringLiteral(oldName));
    finishConstruction();
}

namespace {
// For example, "Body", 4 and "select" give getBody(4).select();
QString itemCall(const QString& kindWord, unsigned long itemId, const char* method)
{
    return QStringLiteral("get%1(%2).%3();").arg(kindWord, QString::number(itemId), QLatin1String(method));
}

QString vertexCall(unsigned long fixtureId, int index, const char* method)
{
    // Chaining is enough here, as the numbers put in first cannot contain a place marker.
    return QStringLiteral("getVertex(%1,%2).%3();").arg(fixtureId).arg(index).arg(QLatin1String(method));
}
} // namespace

SelectCommand::SelectCommand(EditorDocument* doc, QString kindWord, unsigned long itemId) : ScriptCommand(doc)
{
    // With this false, selecting does not count as an unsaved change to the scene.
    m_sceneChanging = false;
    m_redoScript = itemCall(kindWord, itemId, "select");
    m_undoScript = itemCall(kindWord, itemId, "deselect");
    finishConstruction();
}

DeselectCommand::DeselectCommand(EditorDocument* doc, QString kindWord, unsigned long itemId) : ScriptCommand(doc)
{
    m_sceneChanging = false;
    m_redoScript = itemCall(kindWord, itemId, "deselect");
    m_undoScript = itemCall(kindWord, itemId, "select");
    finishConstruction();
}

SelectVertexCommand::SelectVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index)
    : ScriptCommand(doc)
{
    m_sceneChanging = false;
    // The vertex is known only by its position in the outline, so the text fits the vertex order
    // at this point in the undo history.
    m_redoScript = vertexCall(fixtureId, index, "select");
    m_undoScript = vertexCall(fixtureId, index, "deselect");
    finishConstruction();
}

DeselectVertexCommand::DeselectVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index)
    : ScriptCommand(doc)
{
    m_sceneChanging = false;
    m_redoScript = vertexCall(fixtureId, index, "deselect");
    m_undoScript = vertexCall(fixtureId, index, "select");
    finishConstruction();
}

SetCursorPositionCommand::SetCursorPositionCommand(EditorDocument* doc, b2Vec2 oldPosition, b2Vec2 newPosition)
    : ScriptCommand(doc)
{
    m_sceneChanging = false;
    const QString format = QStringLiteral("setCursor(%1, %2);");
    // Both coordinates are written even when only one changed, so either text sets the whole
    // position without knowing the current one.
    m_redoScript = format.arg(floatToScriptString(newPosition.x), floatToScriptString(newPosition.y));
    m_undoScript = format.arg(floatToScriptString(oldPosition.x), floatToScriptString(oldPosition.y));
    finishConstruction();
}
