#include "items/MetaBody.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/readingMessages.h"
#include "app/valueRange.h"
#include "app/util.h"
#include "document/EditCommands.h"
#include "document/EditorDocument.h"
#include "document/itemPlace.h"
#include "document/keptItemName.h"
#include "document/jsonText.h"
#include "geometry/RemovalBatch.h"
#include "items/MetaFixture.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

namespace {
const JsonReadRule s_rule = itemJsonRule("body");

const char* bodyTypeName(b2BodyType type)
{
    switch (type) {
    case b2_staticBody: return "static";
    case b2_kinematicBody: return "kinematic";
    case b2_dynamicBody: return "dynamic";
    }
    return nullptr;
}

// A type that is none of the names (another name, a number, null, any other
// value) makes the body static, a record kept in part: known is false then.
// Without a type a body is static.
b2BodyType readBodyType(const Json::Value& value, bool& known)
{
    known = true;
    if (!jsonHasMember(value, "type"))
        return b2_staticBody;
    const Json::Value& type = jsonMember(value, "type");
    for (b2BodyType t : {b2_staticBody, b2_kinematicBody, b2_dynamicBody}) {
        if (type.isString() && type.asString() == bodyTypeName(t))
            return t;
    }
    g_log.log(LL_ERROR, readAsText(ReadingRecord::place("body"), QStringLiteral("static"), unknownKindText("body", &type)));
    known = false;
    return b2_staticBody;
}

b2BodyDef readBodyDef(const Json::Value& value, bool& knownType)
{
    b2BodyDef def;
    def.type = readBodyType(value, knownType);
    def.position = readJsonVec(value, "position", b2Vec2(0, 0), s_rule, s_maxSceneCoordinate);
    def.linearVelocity = readJsonVec(value, "linearVelocity", b2Vec2(0, 0), s_rule, s_maxSceneCoordinate);
    def.angle = readJsonFloat(value, "angle", 0, s_rule);
    def.angularVelocity = readJsonFloat(value, "angularVelocity", 0, s_rule);
    // The engine requires damping of zero or more.
    def.linearDamping = readJsonFloat(value, "linearDamping", 0, s_rule, s_nonNegativeRange);
    def.angularDamping = readJsonFloat(value, "angularDamping", 0, s_rule, s_nonNegativeRange);
    def.gravityScale = readJsonFloat(value, "gravityScale", 1, s_rule);
    def.allowSleep = readJsonBool(value, "sleepingAllowed", true, s_rule);
    def.awake = readJsonBool(value, "awake", false, s_rule);
    def.fixedRotation = readJsonBool(value, "fixedRotation", false, s_rule);
    def.bullet = readJsonBool(value, "bullet", false, s_rule);
    def.enabled = readJsonBool(value, "active", true, s_rule);
    return def;
}

// A dynamic body keeps the mass data it was saved with (the raw reader sets
// it so) until pieces with density give it theirs: the engine sums its mass
// again whenever the rebuild makes one. Fixtures that build none leave it, as
// they left it when the body was saved.
void readStoredMassData(b2Body* body, const Json::Value& value)
{
    const StoredMassJudgement judgement = takeStoredMass(body, readJsonMassData(value, s_rule));
    if (!judgement.inertiaIgnored && judgement.held)
        return;
    // The record is named only when there is something to say.
    for (const QString& text : storedMassTexts(ReadingRecord::place("body"), judgement))
        g_log.log(LL_WARNING, text);
}

// Takes "fixture" out of value; anything but an array is dropped with a WARNING.
Json::Value takeFixtures(Json::Value& value)
{
    Json::Value fixtures;
    if (value.isMember("fixture")) {
        fixtures.swap(value["fixture"]);
        value.removeMember("fixture");
    }
    if (!fixtures.isNull() && !fixtures.isArray()) {
        g_log.log(LL_WARNING, QStringLiteral("Ignored %1 \"fixture\": not an array").arg(ReadingRecord::place("body")));
        return Json::Value();
    }
    return fixtures;
}
} // namespace

Json::Value MetaBody::writeToInternalJsonValues(EditorDocument* doc)
{
    RemovalBatchScope::settle(m_b2Body->GetWorld());
    const bool readable = doc->useHumanReadableFloats();
    Json::Value value(Json::objectValue);
    const QString name = doc->getNameOfBody(this);
    if (!name.isEmpty())
        value["name"] = convertQStringToUTF8String(name);
    if (!m_path.isEmpty())
        value["path"] = convertQStringToUTF8String(m_path);
    if (const char* type = bodyTypeName(m_b2Body->GetType()))
        value["type"] = type;
    vecToJson(readable, "position", m_b2Body->GetPosition(), value, -1);
    floatToJson(readable, "angle", m_b2Body->GetAngle(), value);
    vecToJson(readable, "linearVelocity", m_b2Body->GetLinearVelocity(), value, -1);
    floatToJson(readable, "angularVelocity", m_b2Body->GetAngularVelocity(), value);
    if (m_b2Body->GetLinearDamping() != 0)
        floatToJson(readable, "linearDamping", m_b2Body->GetLinearDamping(), value);
    if (m_b2Body->GetAngularDamping() != 0)
        floatToJson(readable, "angularDamping", m_b2Body->GetAngularDamping(), value);
    if (m_b2Body->GetGravityScale() != 1)
        floatToJson(readable, "gravityScale", m_b2Body->GetGravityScale(), value);
    if (m_b2Body->IsBullet())
        value["bullet"] = true;
    if (!m_b2Body->IsSleepingAllowed())
        value["sleepingAllowed"] = false;
    if (m_b2Body->IsAwake())
        value["awake"] = true;
    if (!m_reallyActive)
        value["active"] = false;
    if (m_b2Body->IsFixedRotation())
        value["fixedRotation"] = true;
    // The inertia about the body origin, as SetMassData takes it back.
    const b2MassData massData = massDataToStore(m_b2Body);
    if (massData.mass != 0)
        floatToJson(readable, "massData-mass", massData.mass, value);
    if (massData.center.x != 0 || massData.center.y != 0)
        vecToJson(readable, "massData-center", massData.center, value, -1);
    if (massData.I != 0)
        floatToJson(readable, "massData-I", massData.I, value);
    Json::Value custom = getCustomPropertyValueJson(this, readable);
    if (!custom.isNull())
        value["customProperties"] = std::move(custom);
    return value;
}

Json::Value MetaBody::writeToClipboardJsonValues(EditorDocument* doc, bool withFixtureIds)
{
    Json::Value value = writeToInternalJsonValues(doc);
    ItemSet<MetaItem> items;
    doc->getMetaFixturesForBody(this, items);
    std::vector<MetaFixture*> fixtures;
    for (MetaItem* item : items) {
        if (MetaFixture* fixture = qobject_cast<MetaFixture*>(item))
            fixtures.push_back(fixture);
    }
    std::sort(fixtures.begin(), fixtures.end(), [doc](MetaFixture* a, MetaFixture* b) {
        return doc->getIDOfFixture(a) < doc->getIDOfFixture(b);
    });
    for (size_t k = 0; k < fixtures.size(); k++) {
        Json::Value fixtureValue = fixtures[k]->writeToInternalJsonValues(doc);
        if (withFixtureIds)
            fixtureValue["id"] = (Json::Int)doc->getIDOfFixture(fixtures[k]);
        value["fixture"][(Json::ArrayIndex)k] = std::move(fixtureValue);
        // A body may hold thousands: a step of the work's progress each.
        reportProgress();
    }
    return value;
}

MetaBody* MetaBody::addBody(EditorDocument* doc, int id, Json::Value& value, bool)
{
    if (!value.isObject()) {
        g_log.log(LL_ERROR, "Parsed body JSON but value is not object type.");
        return nullptr;
    }
    if (!doc->getWorld())
        return nullptr;

    // Everything is read and checked before anything is created, so a bad
    // value never leaves half a body behind.
    bool knownType;
    const b2BodyDef def = readBodyDef(value, knownType);
    const QString requestedName = readJsonString(value, "name", QString(), s_rule);
    const QString path = readJsonString(value, "path", QString(), s_rule);
    Json::Value fixtures = takeFixtures(value);
    const Json::Value& customProperties = jsonMember(value, "customProperties");

    MetaBody* body = new MetaBody(doc->getWorld()->CreateBody(&def));
    body->setPath(path);
    doc->addBodyToScene(body);

    unsigned long bodyId = id < 1 ? 0 : (unsigned long)id;
    if (bodyId && doc->getBodyByID(bodyId)) {
        const unsigned long newId = doc->generateUniqueBodyID(true, true);
        g_log.log(LL_WARNING, QObject::tr("Body id %1 is already in use, using id %2").arg(bodyId).arg(newId));
        bodyId = newId;
    }
    if (!bodyId)
        bodyId = doc->generateUniqueBodyID(true, true);
    doc->setIDOfBody(body, bodyId);
    doc->placeBodyInEngineList(body);
    doc->setNameOfBody(body, isKeptItemName(MIT_BODY, requestedName) ? requestedName
                                                                                    : doc->generateUniqueBodyName());
    if (!knownType)
        doc->noteRecordReadInPart(QObject::tr("%1 as a static body").arg(bodyPlace(doc, body)));

    if (g_enableCommandRecording)
        doc->pushCommand(new AddBodyCommand(doc, (int)bodyId, compactJsonText(value)));

    for (Json::ArrayIndex i = 0; i < fixtures.size(); i++) {
        Json::Value& element = fixtures[i];
        if (element.isNull())
            break;
        const ReadingRecord record("fixture", i, element, "body");
        // Reading a scene file, its reader told a fault of the id when it
        // took out the fixtures without one: once.
        const JsonReadRule idRule = doc->readingFile() ? JsonReadRule() : itemJsonRule("fixture");
        const int fixtureId = element.isObject() ? readJsonInt(element, "id", -1, idRule) : -1;
        // The fixture reader loads the fixture's own custom values.
        doc->body_addFixture(body, fixtureId, element);
    }
    // The fixtures are only queued here: their pieces come after.
    const bool massStored = value.isMember("massData-mass") || value.isMember("massData-center")
                            || value.isMember("massData-I");
    if (def.type == b2_dynamicBody && massStored)
        readStoredMassData(body->getB2Body(), value);
    loadCustomPropertyValuesFromJson(body, customProperties);
    return body;
}

MetaBody* MetaBody::addBody(EditorDocument* doc, int id, QString& text, bool unused)
{
    Json::Value value;
    QString errors;
    if (!parseJsonText(text, value, errors)) {
        g_log.log(LL_ERROR, QStringLiteral("Failed to parse body JSON:\n%1").arg(errors));
        return nullptr;
    }
    return addBody(doc, id, value, unused);
}
