/*
 * Writes each creation as a pair of script texts, one that makes the item and one that deletes it.
 * The free functions format the statements; each constructor stores both texts in the base class
 * and calls finishConstruction last, once they are complete.
 */
#include "document/CreateCommands.h"

#include "app/scriptnumber.h"
#include "app/util.h"

QString addItemScript(const char* kindWord, long long id, const QString& json)
{
    // One arg() call fills all three markers in a single pass, so a "%1" inside the JSON stays as
    // it is.
    return QStringLiteral("add%1(%2, '%3');")
        .arg(QLatin1String(kindWord), QString::number(id), sanitizeStringForJSON(json));
}

QString addVertexScript(unsigned long fixtureId, int index, b2Vec2 position)
{
    return QStringLiteral("getFixture(%1).addVertex(%2, %3, %4);")
        .arg(QString::number(fixtureId), QString::number(index), floatToScriptString(position.x),
             floatToScriptString(position.y));
}

QString deleteItemScript(const char* kindWord, long long id)
{
    return QStringLiteral("get%1(%2).delete();").arg(QLatin1String(kindWord), QString::number(id));
}

AddJointCommand::AddJointCommand(EditorDocument* doc, int id, QString json) : ScriptCommand(doc)
{
    // Both texts carry the same ID: undo deletes exactly what redo added, and a later redo brings
    // it back under the ID other scripts may name.
    m_redoScript = addItemScript("Joint", id, json);
    m_undoScript = deleteItemScript("Joint", id);
    finishConstruction();
}

AddImageCommand::AddImageCommand(EditorDocument* doc, int id, QString json) : ScriptCommand(doc)
{
    m_redoScript = addItemScript("Image", id, json);
    m_undoScript = deleteItemScript("Image", id);
    finishConstruction();
}

AddSamplerCommand::AddSamplerCommand(EditorDocument* doc, int id, QString json) : ScriptCommand(doc)
{
    m_redoScript = addItemScript("Sampler", id, json);
    m_undoScript = deleteItemScript("Sampler", id);
    finishConstruction();
}

AddObjectCommand::AddObjectCommand(EditorDocument* doc, int id, QString json) : ScriptCommand(doc)
{
    m_redoScript = addItemScript("Object", id, json);
    m_undoScript = deleteItemScript("Object", id);
    finishConstruction();
}

AddVertexCommand::AddVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index, b2Vec2 position)
    : ScriptCommand(doc)
{
    m_redoScript = addVertexScript(fixtureId, index, position);
    // Undo names the vertex by the index it was added at: fixture 7, index 2 gives
    // "getVertex(7,2).delete();". Chained arg() calls work here because digits cannot form a new
    // marker.
    m_undoScript = QStringLiteral("getVertex(%1,%2).delete();").arg(fixtureId).arg(index);
    finishConstruction();
}
