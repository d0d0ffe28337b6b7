#ifndef ITEMJSONREAD_H
#define ITEMJSONREAD_H

#include <box2d/box2d.h>
#include <json/json.h>

#include <QColor>
#include <QString>

#include <vector>


// Checked member reads for the item JSON readers: an absent or null member
// gives the default silently; a member of the wrong type, a non-finite number
// or one out of range gives the default (or the nearest bound) with a WARNING
// naming the kind ("body") and the key. None of them throws.

bool readJsonBool(const Json::Value& value, const char* key, bool defaultValue, const char* kind);
int readJsonInt(const Json::Value& value, const char* key, int defaultValue, const char* kind);
QString readJsonString(const Json::Value& value, const char* key, const QString& defaultValue, const char* kind);
float readJsonFloat(const Json::Value& value, const char* key, float defaultValue, float lowest, float highest,
                    const char* kind);
// Each component kept within [-limit, limit].
b2Vec2 readJsonVec(const Json::Value& value, const char* key, b2Vec2 defaultValue, float limit, const char* kind);

// An item ID as JSON: the same integer type as parsed text, so rewritten
// values compare equal to read ones.
Json::Value jsonId(unsigned long id);

// A colour as [red, green, blue, alpha]; components that are not integers keep
// their default, the others are kept within 0..255. A member that is not an
// array gives the default with a WARNING.
QColor readJsonColor(const Json::Value& value, const char* key, const QColor& defaultValue, const char* kind);
Json::Value colorToJson(const QColor& color);

#endif
