#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"

#include "app/kelpmath.h"
#include "app/readingMessages.h"
#include "app/valueRange.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Body records: one element of "body", its fixtures in "fixture".

Json::Value SceneCodec::b2j(b2Body* body)
{
    Json::Value record;
    auto passes = [&](const char* key) { return shouldExportProperty_body(body, identifier("/world/body/", key)); };

    const std::string name = getBodyName(body);
    if (!name.empty() && passes("name"))
        record["name"] = name;
    const std::string path = getBodyPath(body);
    if (!path.empty() && passes("path"))
        record["path"] = path;
    if (passes("type"))
        record["type"] = int(body->GetType());
    if (passes("position"))
        vecToJson("position", body->GetPosition(), record, -1);
    if (passes("angle"))
        floatToJson("angle", body->GetAngle(), record);
    if (passes("linearVelocity"))
        vecToJson("linearVelocity", body->GetLinearVelocity(), record, -1);
    if (passes("angularVelocity"))
        floatToJson("angularVelocity", body->GetAngularVelocity(), record);
    if (body->GetLinearDamping() != 0 && passes("linearDamping"))
        floatToJson("linearDamping", body->GetLinearDamping(), record);
    if (body->GetAngularDamping() != 0 && passes("angularDamping"))
        floatToJson("angularDamping", body->GetAngularDamping(), record);
    if (body->GetGravityScale() != 1 && passes("gravityScale"))
        floatToJson("gravityScale", body->GetGravityScale(), record);
    if (body->IsBullet() && passes("bullet"))
        record["bullet"] = true;
    if (!body->IsSleepingAllowed() && passes("allowSleep"))
        record["allowSleep"] = false;
    if (body->IsAwake() && passes("awake"))
        record["awake"] = true;
    if (!body->IsEnabled() && passes("active"))
        record["active"] = false;
    if (body->IsFixedRotation() && passes("fixedRotation"))
        record["fixedRotation"] = true;

    // The inertia about the origin, as SetMassData takes it back.
    const b2MassData massData = massDataToStore(body);
    if (massData.mass != 0 && passes("massData-mass"))
        floatToJson("massData-mass", massData.mass, record);
    if ((massData.center.x != 0 || massData.center.y != 0) && passes("massData-center")) {
        floatToJson("x", massData.center.x, record["massData-center"]);
        floatToJson("y", massData.center.y, record["massData-center"]);
    }
    if (massData.I != 0 && passes("massData-I"))
        floatToJson("massData-I", massData.I, record);

    // In the order made where the engine can make them so one by one: a
    // reader (this one, or a game's loader) makes them in the file's order
    // and judges the body's mass as it goes, so it then holds what this body
    // holds, listed as this body lists them. Judged on the fixtures and
    // densities written, which the filter may make fewer.
    if (shouldExport_general("/world/body/fixture")) {
        Json::Value fixtures(Json::arrayValue);
        b2Fixture* stuck = nullptr;
        for (b2Fixture* fixture : fixturesInOrderToBuild(body, &stuck, bodyAsExported(body))) {
            Json::Value fixtureRecord = b2j(fixture);
            if (fixtureRecord.isNull())
                fixtureRecord = Json::Value(Json::objectValue);
            fixtures.append(std::move(fixtureRecord));
        }
        if (!fixtures.empty())
            record["fixture"] = std::move(fixtures);
    }

    if (shouldExport_general("/world/body/customProperties")) {
        Json::Value custom = writeCustomPropertiesToJson_general(body, CPHT_BODY);
        if (!custom.empty())
            record["customProperties"] = std::move(custom);
    }
    return record;
}

// The fixture records of a body record that was refused go with it: each is
// named, as the world lacks it too.
static void refuseFixturesOf(SceneCodec& codec, const Json::Value& record, const std::string& where)
{
    const Json::Value& fixtures = jsonMember(record, "fixture");
    for (Json::ArrayIndex i = 0; !jsonElement(fixtures, i).isNull(); i++)
        codec.refuseRecord(SceneCodec::recordPlace("fixture", i, fixtures[i]) + " of " + where, "its body was refused");
}

b2Body* SceneCodec::j2b2Body(b2World* world, const Json::Value& record)
{
    const std::string where = m_readingWhere;
    // No type is static; any other value than the three numbers is none a
    // reader knows, text, null and numbers beyond 32 bits alike.
    const Json::Value& typeValue = jsonMember(record, "type");
    int type = b2_staticBody;
    if (jsonHasMember(record, "type")
        && !(jsonToInt(typeValue, type, m_readRule) && type >= b2_staticBody && type <= b2_dynamicBody)) {
        refuseRecord(where, "type " + jsonValueText(typeValue).toStdString() + " is not 0, 1 or 2");
        refuseFixturesOf(*this, record, where);
        return nullptr;
    }

    b2BodyDef def;
    def.type = b2BodyType(type);
    // Within the editor reader's bounds, so that a resave reads the same.
    def.position = readJsonVec(record, "position", b2Vec2(0, 0), m_readRule, s_maxSceneCoordinate);
    def.angle = readJsonFloat(record, "angle", 0, m_readRule);
    def.linearVelocity = readJsonVec(record, "linearVelocity", b2Vec2(0, 0), m_readRule, s_maxSceneCoordinate);
    def.angularVelocity = readJsonFloat(record, "angularVelocity", 0, m_readRule);
    // Box2D asserts on negative damping.
    def.linearDamping = readJsonFloat(record, "linearDamping", 0, m_readRule, s_nonNegativeRange);
    def.angularDamping = readJsonFloat(record, "angularDamping", 0, m_readRule, s_nonNegativeRange);
    def.gravityScale = readJsonFloat(record, "gravityScale", 1, m_readRule);
    def.allowSleep = readJsonBool(record, "allowSleep", true, m_readRule);
    def.awake = readJsonBool(record, "awake", false, m_readRule);
    def.fixedRotation = readJsonBool(record, "fixedRotation", false, m_readRule);
    def.bullet = readJsonBool(record, "bullet", false, m_readRule);
    def.enabled = readJsonBool(record, "active", true, m_readRule);

    b2Body* body = world->CreateBody(&def);
    const std::string name = readJsonString(record, "name", std::string(), m_readRule);
    if (!name.empty())
        setBodyName(body, name.c_str());
    const std::string path = readJsonString(record, "path", std::string(), m_readRule);
    if (!path.empty())
        setBodyPath(body, path.c_str());

    const Json::Value& fixtures = jsonMember(record, "fixture");
    if (!fixtures.isNull() && !fixtures.isArray())
        reportProblem("Ignored " + where + " \"fixture\": not an array");
    // Made without the engine's mass update; where in the file each is.
    std::vector<std::pair<b2Fixture*, const Json::Value*>> made;
    std::unordered_map<const b2Fixture*, std::string> places;
    bool massOwed = false;
    for (Json::ArrayIndex i = 0; !jsonElement(fixtures, i).isNull(); i++) {
        const Json::Value& element = fixtures[i];
        m_readingWhere = recordPlace("fixture", i, element) + " of " + where;
        if (!element.isObject()) {
            refuseRecord(m_readingWhere, "not a JSON object");
            continue;
        }
        if (b2Fixture* fixture = j2b2Fixture(body, element)) {
            made.emplace_back(fixture, &element);
            places.emplace(fixture, m_readingWhere);
            massOwed = massOwed || fixture->GetDensity() > 0.0f;
        }
    }
    m_readingWhere = where;
    // The engine holds the body's mass as a whole, or without the fixtures
    // beyond it; it sums the mass once, over the list as left.
    for (b2Fixture* fixture : fixturesBeyondTheMassHeld(body)) {
        refuseRecord(places.at(fixture), massNotHeldText().toStdString());
        places.erase(fixture);
        body->DestroyFixture(fixture, false);
    }
    if (massOwed)
        body->ResetMassData();
    for (const auto& entry : made) {
        const auto place = places.find(entry.first);
        if (place == places.end())
            continue;
        m_readingWhere = place->second;
        const std::string name = readJsonString(*entry.second, "name", std::string(), m_readRule);
        if (!name.empty())
            setFixtureName(entry.first, name.c_str());
        readCustomPropertiesFromJson(entry.first, *entry.second);
    }
    m_readingWhere = where;

    const b2MassData massData = readJsonMassData(record, m_readRule);
    for (const QString& text : storedMassTexts(QString::fromStdString(where), takeStoredMass(body, massData)))
        reportProblem(text.toStdString());
    // Each change of the mass moved the velocity by the angular velocity times
    // the shift of the centre of mass; the record's velocity is the body's own.
    restoreLinearVelocity(body, def.linearVelocity);
    return body;
}
