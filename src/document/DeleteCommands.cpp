/*
 * Turns each deletion into a pair of script texts: a redo that deletes the item by ID, and an undo
 * that adds it again from JSON written out in the constructor. The item pointer is read there and
 * not stored, so the command holds text and can outlive the item. Each constructor fills both
 * texts before it calls finishConstruction.
 */
#include "document/DeleteCommands.h"

#include "app/util.h"
#include "document/CreateCommands.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"

namespace {
QString fixtureAddScript(unsigned long bodyId, unsigned long fixtureId, const QString& json)
{
    // The three-string arg() substitutes in one pass, so a "%1" inside the JSON stays as it is.
    // Body 3 and fixture 7 give getBody(3).addFixture(7, '...');
    return QStringLiteral("getBody(%1).addFixture(%2, '%3');")
        .arg(QString::number(bodyId), QString::number(fixtureId), sanitizeStringForJSON(json));
}
} // namespace

DeleteBodyCommand::DeleteBodyCommand(EditorDocument* doc, unsigned long id, MetaBody* body) : ScriptCommand(doc)
{
    m_redoScript = deleteItemScript("Body", (long long)id);
    // The document records a body's joints, fixtures, images and samplers before the body, so
    // undoing in reverse order brings the body back first.
    m_undoScript = addItemScript("Body", (long long)id, compactJsonText(body->writeToInternalJsonValues(doc)));
    finishConstruction();
}

DeleteJointCommand::DeleteJointCommand(EditorDocument* doc, unsigned long id, MetaJoint* joint) : ScriptCommand(doc)
{
    m_redoScript = deleteItemScript("Joint", (long long)id);
    m_undoScript = addItemScript("Joint", (long long)id, compactJsonText(joint->writeToInternalJsonValues(doc)));
    finishConstruction();
}

DeleteImageCommand::DeleteImageCommand(EditorDocument* doc, unsigned long id, MetaImage* image) : ScriptCommand(doc)
{
    m_redoScript = deleteItemScript("Image", (long long)id);
    m_undoScript = addItemScript("Image", (long long)id,
                                 compactJsonText(image->writeToInternalJsonValues(doc, QString(), true)));
    finishConstruction();
}

DeleteSamplerCommand::DeleteSamplerCommand(EditorDocument* doc, unsigned long id, MetaSampler* sampler)
    : ScriptCommand(doc)
{
    m_redoScript = deleteItemScript("Sampler", (long long)id);
    m_undoScript = addItemScript("Sampler", (long long)id,
                                 compactJsonText(sampler->writeToInternalJsonValues(doc, QString(), true)));
    finishConstruction();
}

DeleteObjectCommand::DeleteObjectCommand(EditorDocument* doc, unsigned long id, const Json::Value& snapshot)
    : ScriptCommand(doc)
{
    m_redoScript = deleteItemScript("Object", (long long)id);
    m_undoScript = addItemScript("Object", (long long)id, compactJsonText(snapshot));
    finishConstruction();
}

DeleteFixtureCommand::DeleteFixtureCommand(EditorDocument* doc, unsigned long bodyId, unsigned long fixtureId,
                                           MetaFixture* fixture)
    : ScriptCommand(doc)
{
    m_redoScript = deleteItemScript("Fixture", (long long)fixtureId);
    // The redo finds the fixture by its own ID, but the undo must also name the body to add it to.
    m_undoScript = fixtureAddScript(bodyId, fixtureId, compactJsonText(fixture->writeToInternalJsonValues(doc)));
    finishConstruction();
}

DeleteVertexCommand::DeleteVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index, b2Vec2 position)
    : ScriptCommand(doc)
{
    m_redoScript = QStringLiteral("getVertex(%1,%2).delete();").arg(fixtureId).arg(index);
    // The index is the vertex's place before the deletion, so the undo inserts it there again.
    m_undoScript = addVertexScript(fixtureId, index, position);
    finishConstruction();
}
