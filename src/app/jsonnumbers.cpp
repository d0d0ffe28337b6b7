#include "app/jsonnumbers.h"

#include "app/jsonread.h"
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

bool jsonToNumber(const Json::Value& v, float fallback, float& out)
{
    out = fallback;
    if (v.type() == Json::intValue)
        out = float(v.asInt64());
    else if (v.type() == Json::uintValue)
        out = float(v.asUInt64());
    else if (v.isString())
        return parseHexFloat(v.asString(), out);
    else if (v.isDouble())
        out = v.asFloat();
    else
        return false;
    return true;
}

namespace {
// A wrong type found while decoding, told here unless the member reader
// tells it (the callers check, so the texts are made only when told). Its
// path is the key, "key.c" for a component and "[i]" after a list element.
void tellPart(const JsonReadRule& rule, JsonKind kind, const char* key, const char* component, int index,
              const QString& used)
{
    QString where = QString::fromUtf8(key);
    if (component)
        where += QLatin1Char('.') + QString::fromUtf8(component);
    if (index >= 0)
        where += QStringLiteral("[%1]").arg(index);
    rule.report(JsonIssue{JsonFault::WrongType, kind, key, where, QString(), used});
}

void tellNumber(const JsonReadRule& rule, const char* key, const char* component, int index, float used)
{
    if (!rule.wholeValues && rule.report)
        tellPart(rule, JsonKind::Float, key, component, index, floatToScriptString(used));
}

// A single vector's faults are told under every rule (see JsonReadRule::wholeValues).
void tellVector(const JsonReadRule& rule, const char* key, b2Vec2 used)
{
    if (rule.report)
        tellPart(rule, JsonKind::Vec, key, nullptr, -1,
                 QStringLiteral("(%1, %2)").arg(floatToScriptString(used.x), floatToScriptString(used.y)));
}

// The compact zero vector the writers write: the number 0 (0.0 and -0 spell it too).
bool isCompactZero(const Json::Value& v)
{
    return v.isDouble() && v.asDouble() == 0;
}

// Component c of a vector (element index of its list when index >= 0): the
// number there, the fallback when it is none (null and a missing list
// element too). A single vector's fault is told under every rule, a list
// element's as any other number's.
bool component(const Json::Value& v, const char* key, const char* c, int index, float fallback, float& out,
               const JsonReadRule& rule)
{
    if (jsonToNumber(v, fallback, out))
        return true;
    out = fallback;
    if (index < 0 && rule.report)
        tellPart(rule, JsonKind::Float, key, c, index, floatToScriptString(fallback));
    else
        tellNumber(rule, key, c, index, fallback);
    return false;
}
} // namespace

bool jsonToFloat(const char* key, const Json::Value& source, int index, float defaultValue, float& out,
                 const JsonReadRule& rule)
{
    out = defaultValue;
    if (source.isNull())
        return true;
    if (!source.isObject()) {
        tellNumber(rule, key, nullptr, -1, defaultValue);
        return false;
    }
    const Json::Value* member = source.find(key, key + std::strlen(key));
    if (!member)
        return true;
    if (index >= 0 && !member->isArray()) {
        tellNumber(rule, key, nullptr, index, defaultValue);
        return false;
    }
    const Json::Value& v = index < 0 ? *member : jsonElement(*member, Json::ArrayIndex(index));
    if (jsonToNumber(v, defaultValue, out))
        return true;
    tellNumber(rule, key, nullptr, index, defaultValue);
    return false;
}

bool jsonToVec(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue, b2Vec2& out,
               const JsonReadRule& rule)
{
    out = defaultValue;
    if (source.isNull())
        return true;
    if (!source.isObject()) {
        tellVector(rule, key, defaultValue);
        return false;
    }
    const Json::Value* found = source.find(key, key + std::strlen(key));
    if (!found)
        return true;
    const Json::Value& member = *found;
    if (index < 0 && isCompactZero(member)) {
        out.SetZero();
        return true;
    }
    // Any other number, and an object with neither component ({}), is no vector.
    if (!member.isObject() || (index < 0 && !jsonHasMember(member, "x") && !jsonHasMember(member, "y"))) {
        tellVector(rule, key, defaultValue);
        return false;
    }
    bool ok = true;
    if (index < 0) {
        // An absent component is 0, as the writers leave none out but a reader may.
        for (const char* c : {"x", "y"}) {
            float& part = *c == 'x' ? out.x : out.y;
            part = 0;
            if (jsonHasMember(member, c))
                ok &= component(member[c], key, c, -1, *c == 'x' ? defaultValue.x : defaultValue.y, part, rule);
        }
        return ok;
    }
    // Every element of a list is written: one missing is as unreadable as a null.
    for (const char* c : {"x", "y"}) {
        float& part = *c == 'x' ? out.x : out.y;
        const Json::Value& list = jsonMember(member, c);
        part = 0;
        if (!list.isArray()) {
            tellNumber(rule, key, c, index, 0);
            ok = false;
            continue;
        }
        ok &= component(jsonElement(list, Json::ArrayIndex(index)), key, c, index, 0, part, rule);
    }
    return ok;
}

int jsonVecListSize(const char* key, const Json::Value& source, const JsonReadRule& rule)
{
    const Json::Value& list = jsonMember(source, key);
    const Json::Value& xs = jsonMember(list, "x");
    const Json::Value& ys = jsonMember(list, "y");
    const Json::ArrayIndex n = xs.isArray() ? xs.size() : 0;
    if (xs.isArray() && ys.isArray() && ys.size() > n && rule.report) {
        QString where = QStringLiteral("%1.y[%2").arg(QString::fromUtf8(key)).arg(n);
        if (ys.size() > n + 1)
            where += QStringLiteral("..%1").arg(ys.size() - 1);
        rule.report(JsonIssue{JsonFault::Unpaired, JsonKind::Vec, key, where + QLatin1Char(']'), QString(),
                              QObject::tr("nothing")});
    }
    return int(n);
}

float jsonToFloat(const char* name, const Json::Value& value, float defaultValue)
{
    float f;
    jsonToFloat(name, value, -1, defaultValue, f, jsonWarningRule());
    return f;
}

b2Vec2 jsonToVec(const char* name, const Json::Value& value, int index, b2Vec2 defaultValue)
{
    b2Vec2 v;
    jsonToVec(name, value, index, defaultValue, v, jsonWarningRule());
    return v;
}
