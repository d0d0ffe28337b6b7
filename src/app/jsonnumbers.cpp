#include "app/jsonnumbers.h"

#include "app/Log.h"
#include "app/scriptnumber.h"

#include <QObject>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

std::string floatToHex(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08X", unsigned(bits));
    return text;
}

static int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseHexFloat(const std::string& s, float& f)
{
    if (s.size() < 8)
        return false;
    uint32_t bits = 0;
    for (int i = 0; i < 8; i++) {
        const int digit = hexDigitValue(s[i]);
        if (digit < 0)
            return false;
        bits = (bits << 4) | uint32_t(digit);
    }
    std::memcpy(&f, &bits, sizeof f);
    return true;
}

float hexToFloat(const std::string& s)
{
    float f = 0;
    parseHexFloat(s, f);
    return f;
}

void floatToJson(bool readable, const char* name, float f, Json::Value& value)
{
    if (f == 0)
        value[name] = 0;
    else if (f == 1)
        value[name] = 1;
    else if (readable && std::isfinite(f))
        value[name] = double(f);
    else
        value[name] = floatToHex(f);
}

static Json::Value listElement(bool readable, float f)
{
    if (readable && std::isfinite(f))
        return double(f);
    if (f == 0)
        return 0;
    return floatToHex(f);
}

void vecToJson(bool readable, const char* name, b2Vec2 v, Json::Value& value, int index)
{
    Json::Value& member = value[name];
    if (index < 0) {
        if (v.x == 0 && v.y == 0) {
            member = 0;
        } else {
            floatToJson(readable, "x", v.x, member);
            floatToJson(readable, "y", v.y, member);
        }
        return;
    }
    member["x"][index] = listElement(readable, v.x);
    member["y"][index] = listElement(readable, v.y);
}

// One number in any of the written forms; false for a value that is none.
static bool numberFromJson(const Json::Value& v, float& f)
{
    if (v.isInt()) {
        f = float(v.asInt());
        return true;
    }
    if (v.isString())
        return parseHexFloat(v.asString(), f);
    if (v.isNumeric() || v.isBool()) {
        f = v.asFloat();
        return true;
    }
    return false;
}

static void warnNotANumber(const QString& where, float used)
{
    g_log.log(LL_WARNING, QObject::tr("The value of \"%1\" is not a number, using %2 instead.")
                              .arg(where, floatToScriptString(used)));
}

static void warnNotAVector(const QString& where, b2Vec2 used)
{
    g_log.log(LL_WARNING, QObject::tr("The value of \"%1\" is not a vector, using (%2, %3) instead.")
                              .arg(where, floatToScriptString(used.x), floatToScriptString(used.y)));
}

// v as a number: nullValue when v is null, fallback (with a warning) when v is no number.
static float readNumber(const Json::Value& v, float nullValue, float fallback, const QString& where)
{
    if (v.isNull())
        return nullValue;
    float f;
    if (numberFromJson(v, f))
        return f;
    warnNotANumber(where, fallback);
    return fallback;
}

float jsonToFloat(const char* name, const Json::Value& value, float defaultValue)
{
    const QString where = QString::fromUtf8(name);
    if (value.isNull())
        return defaultValue;
    if (!value.isObject()) {
        warnNotANumber(where, defaultValue);
        return defaultValue;
    }
    return readNumber(value[name], defaultValue, defaultValue, where);
}

// Component c of list element index; a missing or null element reads as 0.
static float listComponent(const QString& name, const Json::Value& member, const char* c, int index)
{
    const QString where = QStringLiteral("%1.%2[%3]").arg(name, QString::fromUtf8(c)).arg(index);
    const Json::Value& list = member[c];
    if (list.isNull())
        return 0;
    if (!list.isArray()) {
        warnNotANumber(where, 0);
        return 0;
    }
    return readNumber(list[Json::ArrayIndex(index)], 0, 0, where);
}

b2Vec2 jsonToVec(const char* name, const Json::Value& value, int index, b2Vec2 defaultValue)
{
    const QString where = QString::fromUtf8(name);
    if (value.isNull())
        return defaultValue;
    if (!value.isObject()) {
        warnNotAVector(where, defaultValue);
        return defaultValue;
    }
    if (!value.isMember(name))
        return defaultValue;

    const Json::Value& member = value[name];
    if (member.isNull() || (index < 0 && member.isInt()))
        return b2Vec2(0, 0);
    if (!member.isObject()) {
        warnNotAVector(where, defaultValue);
        return defaultValue;
    }
    if (index < 0)
        return b2Vec2(readNumber(member["x"], 0, 0, where + QStringLiteral(".x")),
                      readNumber(member["y"], 0, 0, where + QStringLiteral(".y")));
    return b2Vec2(listComponent(where, member, "x", index), listComponent(where, member, "y", index));
}
