/*
 * Registers bodies, fixtures and objects with the document and creates new fixtures on a body. A
 * new fixture is entered in the containers and queued for reconstruction; creation through the
 * body also records an undo command. The JSON text form parses first and then joins the path of
 * the parsed form.
 */
#include "document/EditorDocument.h"

#include "document/EditCommands.h"
#include "document/EngineItemHints.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"

#include <cassert>

void EditorDocument::addBodyToScene(MetaBody* body)
{
    m_items.allBodies.insert(body);
}

void EditorDocument::addObjectToScene(MetaObject* object)
{
    m_items.objectItems.all.insert(object);
}

void EditorDocument::removeObjectFromScene(MetaObject* object)
{
    m_items.objectItems.all.erase(object);
}

void EditorDocument::addMetaFixtureToBody(MetaFixture* fixture, MetaBody* body)
{
    // Indexing creates the empty set when the body gets its first fixture.
    m_items.fixturesOfBody[body].insert(fixture);
}

MetaFixture* EditorDocument::getMetaFixtureForb2Fixture(b2Fixture* fixture)
{
    // Uses find so that an unknown engine fixture does not leave a null entry in the map.
    auto it = m_rebuild.pieceOwners.find(fixture);
    return it == m_rebuild.pieceOwners.end() ? nullptr : it->second;
}

MetaBody* EditorDocument::getBodyByB2Body(b2Body* body)
{
    return bodyOfEngineBody(m_items.allBodies, body);
}

void EditorDocument::queueFixtureForReconstruction(MetaFixture* fixture)
{
    m_rebuild.queue.insert(fixture);
}

MetaBody* EditorDocument::addBody(int id, QString json)
{
    return MetaBody::addBody(this, id, json, false);
}

MetaBody* EditorDocument::addBody(int id, Json::Value& value)
{
    return MetaBody::addBody(this, id, value, false);
}

void EditorDocument::handleNewMetafixture(MetaBody* body, MetaFixture* fixture, b2Fixture* source)
{
    if (!body || !fixture)
        return;
    m_items.allFixtures.insert(fixture);
    addMetaFixtureToBody(fixture, body);
    // With an engine fixture to start from, the new item becomes its owner for later lookups and
    // takes its properties from it. Without one, the item is only registered and queued.
    if (source) {
        m_rebuild.pieceOwners[source] = fixture;
        fixture->setSourceFixture(source);
        fixture->setPropertiesFromB2Fixture(source);
    }
    queueFixtureForReconstruction(fixture);
}

MetaFixture* EditorDocument::body_addFixture(MetaBody* body, int id, Json::Value& value)
{
    if (!body)
        return nullptr;
    // The command below refers to the body by this ID rather than by pointer, so the body must
    // have one already.
    const unsigned long bodyId = getIDOfBody(body);
    assert(bodyId && "bodyId");
    MetaFixture* fixture = body->addFixture(this, id, value, false);
    // Leaves before anything is queued or recorded, so a failed creation adds no undo step here.
    if (!fixture)
        return nullptr;
    queueFixtureForReconstruction(fixture);
    if (g_enableCommandRecording)
        pushCommand(new AddFixtureCommand(this, bodyId, (int)getIDOfFixture(fixture), compactJsonText(value)));
    return fixture;
}

MetaFixture* EditorDocument::body_addFixture(MetaBody* body, int id, QString json)
{
    Json::Value value;
    QString errors;
    if (!parseJsonText(json, value, errors)) {
        // The parser's message is logged and nothing is created.
        g_log.log(LL_ERROR, QStringLiteral("Failed to parse fixture JSON:\n") + errors);
        return nullptr;
    }
    return body_addFixture(body, id, value);
}
