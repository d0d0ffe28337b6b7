#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"

// Custom property lists: the "customProperties" array of each item, one holder
// of values per item address.

SceneCodecCustomProperties* SceneCodec::getCustomPropertiesForItem(void* item, bool create)
{
    const auto it = m_customPropertiesByItem.find(item);
    if (it != m_customPropertiesByItem.end())
        return it->second;
    if (!create)
        return nullptr;
    SceneCodecCustomProperties* holder = new SceneCodecCustomProperties;
    m_customPropertiesByItem[item] = holder;
    return holder;
}

void SceneCodec::setCustomInt(void* item, std::string name, int value)
{
    getCustomPropertiesForItem(item, true)->m_intValues[name] = value;
}

void SceneCodec::setCustomFloat(void* item, std::string name, float value)
{
    getCustomPropertiesForItem(item, true)->m_floatValues[name] = value;
}

void SceneCodec::setCustomString(void* item, std::string name, std::string value)
{
    getCustomPropertiesForItem(item, true)->m_stringValues[name] = value;
}

void SceneCodec::setCustomVector(void* item, std::string name, b2Vec2 value)
{
    getCustomPropertiesForItem(item, true)->m_vectorValues[name] = value;
}

void SceneCodec::setCustomBool(void* item, std::string name, bool value)
{
    getCustomPropertiesForItem(item, true)->m_boolValues[name] = value;
}

void SceneCodec::setCustomColor(void* item, std::string name, SceneCodecColor4 value)
{
    getCustomPropertiesForItem(item, true)->m_colorValues[name] = value;
}

Json::Value SceneCodec::writeCustomPropertiesToJson_general(void* item, _customPropertyHolderType type)
{
    Json::Value result;
    SceneCodecCustomProperties* holder = getCustomPropertiesForItem(item, false);
    if (!holder)
        return result;

    // A value is asked about by its short name, with its holder's filter.
    auto passes = [&](const std::string& name) {
        switch (type) {
        case CPHT_WORLD: return shouldExportProperty_world(static_cast<b2World*>(item), name);
        case CPHT_BODY: return shouldExportProperty_body(static_cast<b2Body*>(item), name);
        case CPHT_FIXTURE: return shouldExportProperty_fixture(static_cast<b2Fixture*>(item), name);
        case CPHT_JOINT: return shouldExportProperty_joint(static_cast<b2Joint*>(item), name);
        case CPHT_IMAGE: return shouldExportProperty_image(static_cast<SceneCodecImage*>(item), name);
        case CPHT_OBJECT: return shouldExportProperty_object(static_cast<SceneCodecObject*>(item), name);
        }
        return true;
    };
    // The normal form: {"name": n, "<type>": value}; the compact form: {n: value}.
    auto element = [&](const std::string& name, const char* typeKey) -> Json::Value& {
        Json::Value& e = result[result.size()];
        if (m_compactCustomProperties)
            return e[name];
        e["name"] = name;
        return e[typeKey];
    };
    auto elementObject = [&](const std::string& name, const char* typeKey, auto write) {
        Json::Value& e = result[result.size()];
        if (!m_compactCustomProperties)
            e["name"] = name;
        write(m_compactCustomProperties ? name.c_str() : typeKey, e);
    };

    for (const auto& entry : holder->m_intValues)
        if (passes(entry.first))
            element(entry.first, "int") = entry.second;
    for (const auto& entry : holder->m_stringValues)
        if (passes(entry.first))
            element(entry.first, "string") = entry.second;
    for (const auto& entry : holder->m_boolValues)
        if (passes(entry.first))
            element(entry.first, "bool") = entry.second;
    for (const auto& entry : holder->m_floatValues)
        if (passes(entry.first))
            elementObject(entry.first, "float",
                          [&](const char* key, Json::Value& e) { floatToJson(key, entry.second, e); });
    for (const auto& entry : holder->m_vectorValues)
        if (passes(entry.first))
            elementObject(entry.first, "vec2",
                          [&](const char* key, Json::Value& e) { vecToJson(key, entry.second, e, -1); });
    for (const auto& entry : holder->m_colorValues) {
        if (!passes(entry.first))
            continue;
        Json::Value& color = element(entry.first, "color");
        const SceneCodecColor4& c = entry.second;
        for (int channel : {c.r, c.g, c.b, c.a})
            color.append(channel);
    }
    return result;
}

static const char* const s_typeKeys[] = {"int", "float", "string", "vec2", "bool", "color"};

static bool isTextConvertible(const Json::Value& v)
{
    return v.isString() || v.isNumeric() || v.isBool();
}

// What JsonCpp's asInt converts without throwing: booleans and numbers in range.
static bool isIntConvertible(const Json::Value& v)
{
    return v.isBool() || v.isInt() || (v.isDouble() && v.asDouble() >= INT32_MIN && v.asDouble() <= INT32_MAX);
}

static bool isColor(const Json::Value& v)
{
    if (!v.isArray() || v.size() < 4)
        return false;
    for (Json::ArrayIndex i = 0; i < 4; i++)
        if (!isIntConvertible(v[i]))
            return false;
    return true;
}

static SceneCodecColor4 colorOf(const Json::Value& v)
{
    SceneCodecColor4 c;
    c.r = v[0].asInt();
    c.g = v[1].asInt();
    c.b = v[2].asInt();
    c.a = v[3].asInt();
    return c;
}

bool SceneCodec::readCustomProperties(void* item, const Json::Value& value)
{
    const Json::Value& list = jsonMember(value, "customProperties");
    if (!item || list.isNull())
        return false;
    const std::string where = m_readingWhere.empty() ? std::string("the world") : m_readingWhere;
    if (!list.isArray()) {
        reportProblem("Ignored the custom properties of " + where + ": not an array");
        return false;
    }
    bool stored = false;
    for (Json::ArrayIndex i = 0; !jsonElement(list, i).isNull(); i++) {
        const Json::Value& e = list[i];
        const std::string what = "custom property " + std::to_string(i) + " of " + where;
        if (!e.isObject()) {
            reportProblem("Ignored " + what + ": not a JSON object");
            continue;
        }
        bool hasTypeKey = false;
        for (const char* key : s_typeKeys)
            hasTypeKey |= e.isMember(key);

        // The compact form that exports write: one member named after the
        // property; its type is taken from the JSON value.
        if (!hasTypeKey && !e.isMember("name") && e.size() == 1) {
            const std::string name = e.getMemberNames().front();
            const Json::Value& v = e[name];
            b2Vec2 vector;
            if (v.type() == Json::intValue || v.type() == Json::uintValue) {
                if (v.isInt())
                    setCustomInt(item, name, v.asInt());
                else
                    setCustomFloat(item, name, v.asFloat());
            } else if (v.isDouble()) {
                setCustomFloat(item, name, v.asFloat());
            } else if (v.isString()) {
                setCustomString(item, name, v.asString());
            } else if (v.isBool()) {
                setCustomBool(item, name, v.asBool());
            } else if (v.isObject() && jsonToVecChecked(name.c_str(), e, -1, b2Vec2(0, 0), vector)) {
                setCustomVector(item, name, vector);
            } else if (isColor(v)) {
                setCustomColor(item, name, colorOf(v));
            } else {
                reportProblem("Ignored " + what + ": a value of no custom property type");
                continue;
            }
            stored = true;
            continue;
        }

        const Json::Value& nameValue = jsonMember(e, "name");
        if (!nameValue.isNull() && !isTextConvertible(nameValue)) {
            reportProblem("Ignored " + what + ": its name is not text");
            continue;
        }
        const std::string name = nameValue.isNull() ? std::string() : nameValue.asString();
        auto refuse = [&](const char* key) { reportProblem("Ignored " + what + " \"" + key + "\": wrong type"); };

        if (e.isMember("int")) {
            if (isIntConvertible(e["int"]) || e["int"].isNull()) {
                setCustomInt(item, name, e["int"].asInt());
                stored = true;
            } else {
                refuse("int");
            }
        }
        if (e.isMember("float")) {
            float f;
            if (jsonToFloatChecked("float", e, -1, 0, f)) {
                setCustomFloat(item, name, f);
                stored = true;
            } else {
                refuse("float");
            }
        }
        if (e.isMember("string")) {
            if (isTextConvertible(e["string"]) || e["string"].isNull()) {
                setCustomString(item, name, e["string"].asString());
                stored = true;
            } else {
                refuse("string");
            }
        }
        if (e.isMember("vec2")) {
            b2Vec2 v;
            if (jsonToVecChecked("vec2", e, -1, b2Vec2(0, 0), v)) {
                setCustomVector(item, name, v);
                stored = true;
            } else {
                refuse("vec2");
            }
        }
        if (e.isMember("bool")) {
            if (e["bool"].isBool() || e["bool"].isNumeric() || e["bool"].isNull()) {
                setCustomBool(item, name, e["bool"].asBool());
                stored = true;
            } else {
                refuse("bool");
            }
        }
        if (isColor(jsonMember(e, "color"))) {
            setCustomColor(item, name, colorOf(e["color"]));
            stored = true;
        }
    }
    return stored;
}

void SceneCodec::readCustomPropertiesFromJson(b2World* item, const Json::Value& value)
{
    if (readCustomProperties(item, value))
        m_worldsWithCustomValues.insert(item);
}

void SceneCodec::readCustomPropertiesFromJson(SceneCodecObject* item, const Json::Value& value)
{
    if (readCustomProperties(item, value))
        m_objectsWithCustomValues.insert(item);
}

void SceneCodec::readCustomPropertiesFromJson(SceneCodecImage* item, const Json::Value& value)
{
    if (readCustomProperties(item, value))
        m_imagesWithCustomValues.insert(item);
}

void SceneCodec::readCustomPropertiesFromJson(b2Joint* item, const Json::Value& value)
{
    if (readCustomProperties(item, value))
        m_jointsWithCustomValues.insert(item);
}

void SceneCodec::readCustomPropertiesFromJson(b2Fixture* item, const Json::Value& value)
{
    if (readCustomProperties(item, value))
        m_fixturesWithCustomValues.insert(item);
}

void SceneCodec::readCustomPropertiesFromJson(b2Body* item, const Json::Value& value)
{
    if (readCustomProperties(item, value))
        m_bodiesWithCustomValues.insert(item);
}
