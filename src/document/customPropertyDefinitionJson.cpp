#include "document/customPropertyDefinitionJson.h"

#include "app/util.h"

#include <cstring>

namespace {
std::string stringMember(const Json::Value& object, const char* key)
{
    const Json::Value* value = object.find(key, key + strlen(key));
    return value && value->isString() ? value->asString() : std::string();
}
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
    if (!element.isObject())
        return definition;
    definition.setNamespace(QString::fromStdString(stringMember(element, "class")));
    definition.setShortName(QString::fromStdString(stringMember(element, "name")));
    definition.setDisplayName(QString::fromStdString(stringMember(element, "displayName")));
    definition.setType(getCustomPropertyTypeFromTypeStr(stringMember(element, "type")));
    const Json::Value& list = element["comboboxEntries"];
    if (list.isArray()) {
        for (Json::ArrayIndex i = 0; i < list.size(); i++) {
            const std::string entry = list[i].isObject() ? stringMember(list[i], "entry") : std::string();
            if (!entry.empty())
                definition.setComboboxEntryValue(definition.getNumComboboxEntries(), QString::fromStdString(entry));
        }
    }
    return definition;
}
