/*
 * Keeps each item's custom values in a holder found by the item's address, writes a holder out as
 * a JSON array and reads such an array back. Writing asks the export filter about each value and
 * picks the normal or the compact form. Reading goes from a typed readCustomPropertiesFromJson to
 * readCustomProperties, which judges the elements one by one and stores through the setCustom
 * functions. An item enters its kind's set when at least one value was stored, and the queries by
 * value walk those sets. The caller sets m_readingWhere first, as messages name the item by it.
 */
#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"

#include "app/readingMessages.h"
#include "items/customPropertyJson.h"

// Custom property lists: the "customProperties" array of each item, one holder
// of values per item address.

SceneCodecCustomProperties* SceneCodec::getCustomPropertiesForItem(void* item, bool create)
{
    // The address is the whole key: an entry that outlived its item would be found again by a new
    // item at the same address.
    const auto it = m_customPropertiesByItem.find(item);
    if (it != m_customPropertiesByItem.end())
        return it->second;
    if (!create)
        return nullptr;
    // The map holds a plain pointer, so erasing the entry does not free the holder. Null is
    // returned to callers that pass create as false, which is why the setters can use the result
    // untested.
    SceneCodecCustomProperties* holder = new SceneCodecCustomProperties;
    m_customPropertiesByItem[item] = holder;
    return holder;
}

// The setters replace a value of the same name and type. They fill the holder but do not enter the
// item in a kind's set; the typed readers at the end do that.
void SceneCodec::setCustomInt(void* item, std::string name, int value)
{
    getCustomPropertiesForItem(item, true)->m_intValues[name] = value;
}

// The same name in another type's map stays: "speed" set as int 3 and then as float 2.5 is held
// twice and exported as two elements.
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

// The type must be the real kind of the item, since the address is cast to it for the filter. The
// result stays null, for which empty() is true, when there is no holder or the filter passes
// nothing.
Json::Value SceneCodec::writeCustomPropertiesToJson_general(void* item, _customPropertyHolderType type)
{
    Json::Value result;
    // Asked with create false, so that exporting leaves no empty holders behind.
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
        // Reached for a type outside the enumerators: its values are written unfiltered.
        return true;
    };
    // The normal form: {"name": n, "<type>": value}; the compact form: {n: value}.
    auto element = [&](const std::string& name, const char* typeKey) -> Json::Value& {
        // Indexing one past the end appends a null element, and the first use turns the null
        // result into an array. The reference is filled before the next append.
        Json::Value& e = result[result.size()];
        if (m_compactCustomProperties)
            return e[name];
        e["name"] = name;
        return e[typeKey];
    };
    // For floatToJson and vecToJson, which take a parent object and a key instead of a slot to
    // assign to. The key is the type in the normal form and the property's own name in the compact
    // one.
    auto elementObject = [&](const std::string& name, const char* typeKey, auto write) {
        Json::Value& e = result[result.size()];
        if (!m_compactCustomProperties)
            e["name"] = name;
        write(m_compactCustomProperties ? name.c_str() : typeKey, e);
    };

    // Values are grouped by type and sorted by name within each, so an int "b" comes before a
    // string "a". The order does not depend on the order in which values were set.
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
    // The slot from element is still null; the first append makes it an array, in the order r, g,
    // b, a. An untouched colour gives [255, 255, 255, 255].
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

// Also the order in which an element with several typed values is stored.
static const char* const s_typeKeys[] = {"int", "float", "string", "vec2", "bool", "color"};

// The type of a value in the compact form {name: value}, taken from the JSON
// value; null for a value of none.
static const char* compactType(const Json::Value& v)
{
    switch (v.type()) {
    case Json::intValue:
    // A whole number that does not fit an int is taken as a float: 5 gives "int", 3000000000 gives
    // "float".
    case Json::uintValue: return v.isInt() ? "int" : "float";
    case Json::realValue: return "float";
    case Json::stringValue: return "string";
    case Json::booleanValue: return "bool";
    case Json::objectValue: return "vec2";
    case Json::arrayValue: return "color";
    case Json::nullValue: break;
    }
    return nullptr;
}

// Returns true once at least one value was stored. Values the item already holds stay unless an
// element has the same name and type. A bad element is reported and skipped, and the ones after it
// are still read.
bool SceneCodec::readCustomProperties(void* item, const Json::Value& value)
{
    const Json::Value& list = jsonMember(value, "customProperties");
    // A missing list is normal and passes in silence; a list of the wrong JSON type is reported
    // below.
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
        // As the scene-file reader names it: by its name where it has one.
        const std::string what = ::recordPlace("custom property", i, e) + " of " + where;
        // The editor's rule, so that a value read here is kept by every later read.
        auto nameUsable = [&](const std::string& name) {
            if (isValidCustomPropertyShortName(QString::fromStdString(name)))
                return true;
            reportProblem("Ignored " + what + ": " + customNameFaultText(QString::fromStdString(name)).toStdString());
            return false;
        };
        if (!e.isObject()) {
            reportProblem("Ignored " + what + ": not a JSON object");
            continue;
        }
        // Each value judged as the scene-file reader judges it, and told alike.
        JsonReadRule rule;
        // Captures what by reference, which is sound as both live for this one element.
        rule.report = [&](const JsonIssue& issue) {
            reportProblem(readIssueText(QString::fromStdString(what), issue).toStdString());
        };
        // The key says where in the element the value lies, the type how to read it. They are the
        // same in the normal form; in the compact form the key is the property's name. A failed
        // read leaves both the holder and stored as they were.
        auto store = [&](const std::string& name, const char* key, const char* type) {
            CustomValue v;
            if (!readCustomValue(e, key, type, v, rule))
                return;
            // The first letter is enough because the six type names start with different ones; a
            // further type needs a letter of its own.
            switch (*type) {
            case 'i': setCustomInt(item, name, v.i); break;
            case 'f': setCustomFloat(item, name, v.f); break;
            case 's': setCustomString(item, name, v.text); break;
            case 'v': setCustomVector(item, name, v.v); break;
            case 'b': setCustomBool(item, name, v.b); break;
            case 'c': setCustomColor(item, name, {v.color.red(), v.color.green(), v.color.blue(), v.color.alpha()});
            }
            stored = true;
        };
        // Tells the two forms apart: {"name": "speed", "int": 3} has a type key and is read as
        // normal, while {"speed": 3} has neither type key nor "name" and a single member, so it is
        // compact.
        bool hasTypeKey = false;
        for (const char* key : s_typeKeys)
            hasTypeKey |= e.isMember(key);

        // The compact form that exports write: one member named after the
        // property; its type is taken from the JSON value.
        if (!hasTypeKey && !e.isMember("name") && e.size() == 1) {
            const std::string name = e.getMemberNames().front();
            if (!nameUsable(name))
                continue;
            // No type comes back for a JSON null alone.
            if (const char* type = compactType(e[name]))
                store(name, name.c_str(), type);
            else
                reportProblem("Ignored " + what + ": a value of no custom property type");
            continue;
        }

        std::string name;
        // Uses a plain rule and not the reporting one, as the message is made here.
        if (!jsonToString(jsonMember(e, "name"), name, JsonReadRule())) {
            reportProblem("Ignored " + what + ": its name is not text");
            continue;
        }
        if (!nameUsable(name))
            continue;
        // Needs no continue: the loop below then finds no key and stores nothing.
        if (!hasTypeKey)
            reportProblem("Ignored " + what + ": no value of a custom property type");
        // An element may carry more than one typed value; each is stored under the one name, in
        // its own type's map.
        for (const char* key : s_typeKeys) {
            if (e.isMember(key))
                store(name, key, key);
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

// The address is taken from a b2Joint pointer, and the export casts it back to b2Joint; both ends
// must use that same type.
void SceneCodec::readCustomPropertiesFromJson(b2Joint* item, const Json::Value& value)
{
    if (readCustomProperties(item, value))
        m_jointsWithCustomValues.insert(item);
}

// j2b2Body calls this after destroying the fixtures beyond the mass held, so that no values are
// entered for a fixture already gone.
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
