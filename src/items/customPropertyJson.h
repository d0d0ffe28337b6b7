#ifndef CUSTOMPROPERTYJSON_H
#define CUSTOMPROPERTYJSON_H

#include "app/jsonrule.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <QColor>
#include <QString>

#include <string>

class MetaItem;

// One custom value as both scene readers take it; the member of its type is set.
struct CustomValue
{
    int i = 0;
    float f = 0;
    std::string text; // UTF-8
    b2Vec2 v{0, 0};
    bool b = false;
    QColor color;
};

// Member key of element read as a custom value of the type its type word
// names ("int", "float", "string", "vec2", "bool", "color"): a 32-bit
// integer; a number or the hex text of a float; text; a vector (the number 0
// too); a boolean or a number; a colour name or "#rrggbb" text, or an array
// of at least three numbers (each kept within 0..255, alpha 255 when left
// out). Any other value (a null, a whole number as text, text as a number)
// is unusable: false, told once to the rule as a value of the wrong type at
// key.
bool readCustomValue(const Json::Value& element, const char* key, const char* type, CustomValue& value,
                     const JsonReadRule& rule);

// The item's custom values as the "customProperties" array of item JSON: one
// element {"name", "<type word>": value} per value, in type order and by name;
// a null value when the item holds none. Names are written as UTF-8.
Json::Value getCustomPropertyValueJson(MetaItem* item, bool humanReadable);

// Stores the "customProperties" array of item JSON on the item: elements in
// order up to the first null one; an element whose name is not a valid short
// name, or that holds no usable value (readCustomValue), is skipped with a
// WARNING naming the record being read (ReadingRecord). Never throws.
void loadCustomPropertyValuesFromJson(MetaItem* item, const Json::Value& array);

// A letter (of any script) or underscore followed by letters, digits and underscores.
bool isValidCustomPropertyShortName(const QString& name);

#endif
