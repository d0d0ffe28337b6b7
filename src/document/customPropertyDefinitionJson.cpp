/*
 * Converts a custom property definition to its JSON object and back, with the same member names on
 * both sides. The two functions must change together, since a member written under a new name
 * would read back as empty. Reading starts from a default definition and fills it member by
 * member.
 */
#include "document/customPropertyDefinitionJson.h"

#include "app/jsonread.h"
#include "app/util.h"

namespace {
// Text members: anything but text reads as empty, silently.
const JsonReadRule s_quiet;
} // namespace

Json::Value customPropertyDefinitionToJson(const CustomProperty& definition)
{
    Json::Value element(Json::objectValue);
    element["class"] = convertQStringToUTF8String(definition.getNamespace());
    element["name"] = convertQStringToUTF8String(definition.getShortName());
    element["displayName"] = convertQStringToUTF8String(definition.getDisplayName());
    element["type"] = getCustomPropertyTypeStrFromType(definition.m_type).toStdString();
    Json::Value entries(Json::arrayValue);
    for (const QString& entry : definition.getComboboxEntries()) {
        Json::Value e(Json::objectValue);
        e["entry"] = convertQStringToUTF8String(entry);
        entries.append(e);
    }
    element["comboboxEntries"] = entries;
    return element;
}

CustomProperty customPropertyDefinitionFromJson(const Json::Value& element)
{
    CustomProperty definition;
    // Tested first because looking up a member by name is an error in JsonCpp on a value such as a
    // number or an array.
    if (!element.isObject())
        return definition;
    definition.setNamespace(readJsonString(element, "class", QString(), s_quiet));
    definition.setShortName(readJsonString(element, "name", QString(), s_quiet));
    definition.setDisplayName(readJsonString(element, "displayName", QString(), s_quiet));
    definition.setType(getCustomPropertyTypeFromTypeStr(readJsonString(element, "type", std::string(), s_quiet)));
    const Json::Value& list = element["comboboxEntries"];
    if (list.isArray()) {
        for (Json::ArrayIndex i = 0; i < list.size(); i++) {
            const std::string entry = readJsonString(list[i], "entry", std::string(), s_quiet);
            // Each option goes in at the current count, not at i: the entries "a", "" and "b"
            // become options 0 and 1.
            if (!entry.empty())
                definition.setComboboxEntryValue(definition.getNumComboboxEntries(), QString::fromStdString(entry));
        }
    }
    return definition;
}
