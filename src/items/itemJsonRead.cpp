#include "items/itemJsonRead.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/scriptnumber.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {
bool present(const Json::Value& value, const char* key)
{
    return value.isObject() && value.isMember(key) && !value[key].isNull();
}

void warnWrongType(const char* key, const char* kind)
{
    g_log.log(LL_WARNING, QObject::tr("Wrong type for \"%1\" in %2 JSON, using the default")
                              .arg(QString::fromLatin1(key), QString::fromLatin1(kind)));
}

float checked(float f, const char* key, float defaultValue, float lowest, float highest, const char* kind)
{
    if (!std::isfinite(f)) {
        g_log.log(LL_WARNING, QObject::tr("Invalid number for \"%1\" in %2 JSON, using %3")
                                  .arg(QString::fromLatin1(key), QString::fromLatin1(kind),
                                       floatToScriptString(defaultValue)));
        return defaultValue;
    }
    if (f < lowest || f > highest) {
        const float clamped = f < lowest ? lowest : highest;
        g_log.log(LL_WARNING, QObject::tr("Out of range number %1 for \"%2\" in %3 JSON, using %4")
                                  .arg(floatToScriptString(f), QString::fromLatin1(key), QString::fromLatin1(kind),
                                       floatToScriptString(clamped)));
        return clamped;
    }
    return f;
}
} // namespace

bool readJsonBool(const Json::Value& value, const char* key, bool defaultValue, const char* kind)
{
    if (!present(value, key))
        return defaultValue;
    if (!value[key].isBool()) {
        warnWrongType(key, kind);
        return defaultValue;
    }
    return value[key].asBool();
}

int readJsonInt(const Json::Value& value, const char* key, int defaultValue, const char* kind)
{
    if (!present(value, key))
        return defaultValue;
    if (!value[key].isInt()) {
        warnWrongType(key, kind);
        return defaultValue;
    }
    return value[key].asInt();
}

QString readJsonString(const Json::Value& value, const char* key, const QString& defaultValue, const char* kind)
{
    if (!present(value, key))
        return defaultValue;
    if (!value[key].isString()) {
        warnWrongType(key, kind);
        return defaultValue;
    }
    return QString::fromStdString(value[key].asString());
}

float readJsonFloat(const Json::Value& value, const char* key, float defaultValue, float lowest, float highest,
                    const char* kind)
{
    if (!value.isObject())
        return defaultValue;
    return checked(jsonToFloat(key, value, defaultValue), key, defaultValue, lowest, highest, kind);
}

b2Vec2 readJsonVec(const Json::Value& value, const char* key, b2Vec2 defaultValue, float limit, const char* kind)
{
    if (!value.isObject())
        return defaultValue;
    const b2Vec2 v = jsonToVec(key, value, -1, defaultValue);
    return b2Vec2(checked(v.x, key, defaultValue.x, -limit, limit, kind),
                  checked(v.y, key, defaultValue.y, -limit, limit, kind));
}

Json::Value jsonId(unsigned long id)
{
    return Json::Value((Json::Int64)id);
}

QColor readJsonColor(const Json::Value& value, const char* key, const QColor& defaultValue, const char* kind)
{
    if (!present(value, key))
        return defaultValue;
    const Json::Value& array = value[key];
    if (!array.isArray()) {
        warnWrongType(key, kind);
        return defaultValue;
    }
    int components[4] = {defaultValue.red(), defaultValue.green(), defaultValue.blue(), defaultValue.alpha()};
    for (Json::ArrayIndex i = 0; i < 4 && i < array.size(); i++) {
        if (array[i].isInt())
            components[i] = std::clamp(array[i].asInt(), 0, 255);
    }
    return QColor(components[0], components[1], components[2], components[3]);
}

Json::Value colorToJson(const QColor& color)
{
    Json::Value array(Json::arrayValue);
    array.append(color.red());
    array.append(color.green());
    array.append(color.blue());
    array.append(color.alpha());
    return array;
}
