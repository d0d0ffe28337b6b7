#include "document/EditCommands.h"

#include "app/scriptnumber.h"
#include "app/util.h"

AddBodyCommand::AddBodyCommand(EditorDocument* doc, int bodyId, QString json) : ScriptCommand(doc)
{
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
    m_undoScript = QStringLiteral("getFixture(%1).delete();").arg(fixtureId);
    finishConstruction();
}

SetItemPropertyFloatCommand::SetItemPropertyFloatCommand(EditorDocument* doc, QString getter, QString method,
                                                         unsigned long itemId, float oldValue, float newValue)
    : ScriptCommand(doc)
{
    const QString format = QStringLiteral("%3(%1).%4(%2);");
    m_redoScript = format.arg(itemId).arg(floatToScriptString(newValue), getter, method);
    m_undoScript = format.arg(itemId).arg(floatToScriptString(oldValue), getter, method);
    finishConstruction();
}
