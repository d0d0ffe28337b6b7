#ifndef JSONREAD_H
#define JSONREAD_H

#include "app/jsonrule.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <QColor>
#include <QString>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>

// Typed reads of JSON members for every reader of the program. An absent
// member gives the default silently, and so does any member of a source that
// is not an object, except that a number or vector read from a source that is
// neither an object nor null is of the wrong type. A value the rule does not
// take, a present null included, gives the default and is told to the rule
// (JsonFault::WrongType). Numbers and vectors are read in the number
// forms (jsonnumbers.h); one that is not finite gives the default
// (JsonFault::NotFinite) and one beyond the bounds the nearest bound
// (JsonFault::OutOfRange), however large: a real no float holds, and for
// readJsonInt a number no 32-bit integer holds, included (within the bounds,
// a number that is no whole number is of the wrong type there). A vector's
// components are read and checked one by one, each fault told with its path.
// A boolean is never a number, and a number is a boolean too (true unless 0).
// None of them throws.

bool readJsonBool(const Json::Value& object, const char* key, bool defaultValue, const JsonReadRule& rule);
int readJsonInt(const Json::Value& object, const char* key, int defaultValue, const JsonReadRule& rule,
                int lowest = INT_MIN, int highest = INT_MAX);
// A negative 32-bit integer gives its two's complement bits (-1: all bits),
// told (JsonFault::AsBits), under every rule.
uint32_t readJsonUInt(const Json::Value& object, const char* key, uint32_t defaultValue, const JsonReadRule& rule);
float readJsonFloat(const Json::Value& object, const char* key, float defaultValue, const JsonReadRule& rule,
                    float lowest = -FLT_MAX, float highest = FLT_MAX);
// With a rule of parts, each component is checked on its own and kept within [-limit, limit].
b2Vec2 readJsonVec(const Json::Value& object, const char* key, b2Vec2 defaultValue, const JsonReadRule& rule,
                   float limit = FLT_MAX);
// A body record's stored mass data, as both scene readers read it:
// "massData-mass", "massData-center" and "massData-I", each 0 by default.
b2MassData readJsonMassData(const Json::Value& record, const JsonReadRule& rule);
QColor readJsonColor(const Json::Value& object, const char* key, const QColor& defaultValue,
                     const JsonReadRule& rule);
std::string readJsonString(const Json::Value& object, const char* key, const std::string& defaultValue,
                           const JsonReadRule& rule);
QString readJsonString(const Json::Value& object, const char* key, const QString& defaultValue,
                       const JsonReadRule& rule);

// One value (an array element, a member already in hand) as the rule takes
// it: false (out untouched) for a value of the wrong type, null included.
// They tell nothing.
bool jsonToBool(const Json::Value& v, bool& out, const JsonReadRule& rule);
bool jsonToInt(const Json::Value& v, int& out, const JsonReadRule& rule);
bool jsonToString(const Json::Value& v, std::string& out, const JsonReadRule& rule);

// Vertex k of the vertex list source[key] ({"x": [...], "y": [...]}):
// false, with the first fault ("vertices.x[3]": no number; "vertices[2]":
// not finite), when either component is no finite number, which no reader
// reads as 0. Tells nothing.
bool jsonListVertex(const Json::Value& source, const char* key, int k, b2Vec2& out, JsonIssue& fault);

// A value as messages name it: a number as written, a boolean or null as
// JSON spells it, text in double quotes (its first 64 characters, then
// "..."), else "an array" or "an object".
QString jsonValueText(const Json::Value& v);

// Member and element access that never throws: a null value when the
// container has another type or no such entry.
bool jsonHasMember(const Json::Value& value, const char* key);
const Json::Value& jsonMember(const Json::Value& value, const char* key);
const Json::Value& jsonElement(const Json::Value& value, Json::ArrayIndex index);

#endif
