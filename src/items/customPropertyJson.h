#ifndef CUSTOMPROPERTYJSON_H
#define CUSTOMPROPERTYJSON_H

#include <json/json.h>

#include <QString>

class MetaItem;

// The item's custom values as the "customProperties" array of item JSON: one
// element {"name", "<type word>": value} per value, in type order and by name;
// a null value when the item holds none. Names are written as UTF-8.
Json::Value getCustomPropertyValueJson(MetaItem* item, bool humanReadable);

// Stores the "customProperties" array of item JSON on the item: elements in
// order up to the first null one; an element whose name is not a valid short
// name, or that holds no usable value, is skipped with a WARNING. Never throws.
void loadCustomPropertyValuesFromJson(MetaItem* item, const Json::Value& array);

// A letter (of any script) or underscore followed by letters, digits and underscores.
bool isValidCustomPropertyShortName(const QString& name);

#endif
