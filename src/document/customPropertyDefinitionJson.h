#ifndef CUSTOMPROPERTYDEFINITIONJSON_H
#define CUSTOMPROPERTYDEFINITIONJSON_H

#include "document/CustomProperty.h"

#include <json/json.h>

// One element of a scene file's "customPropertyDefs": "class", "name",
// "displayName", "type" (the type word) and "comboboxEntries" as
// {"entry": text} objects in order. Texts are UTF-8.
Json::Value customPropertyDefinitionToJson(const CustomProperty& definition);

// The definition an element describes: a missing or non-string member reads
// as "", an unknown type word as unknown, and only non-empty "entry" texts
// become options, without gaps. Never throws, whatever the element holds.
CustomProperty customPropertyDefinitionFromJson(const Json::Value& element);

#endif
