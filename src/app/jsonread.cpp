#include "app/jsonread.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/scriptnumber.h"
#include "app/valueRange.h"

#include <QObject>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

const char* kindWords(JsonFault fault, JsonKind kind)
{
    if (fault == JsonFault::NotFinite)
        return kind == JsonKind::Vec ? QT_TR_NOOP("a finite vector") : QT_TR_NOOP("a finite number");
    if (fault == JsonFault::OutOfRange)
        return QT_TR_NOOP("within range");
    switch (kind) {
    case JsonKind::Bool: return QT_TR_NOOP("a boolean");
    case JsonKind::Int:
    case JsonKind::UInt: return QT_TR_NOOP("a 32-bit integer");
    case JsonKind::Float: return QT_TR_NOOP("a number");
    case JsonKind::Vec: return QT_TR_NOOP("a vector");
    case JsonKind::Color: return QT_TR_NOOP("a colour");
    case JsonKind::String: return QT_TR_NOOP("a string");
    }
    return "";
}

void tell(const JsonReadRule& rule, JsonFault fault, JsonKind kind, const char* key, const QString& used,
          const QString& found = QString())
{
    if (rule.report)
        rule.report(JsonIssue{fault, kind, key, QString::fromUtf8(key), found, used});
}

// The member itself; null when absent or when object is no object.
const Json::Value* findMember(const Json::Value& object, const char* key)
{
    return object.isObject() ? object.find(key, key + std::strlen(key)) : nullptr;
}

// A null value as the rule reads it: true when it is read (out set for a
// zero, left for the default), false when it is refused.
template <typename T>
bool readNull(T& out, const JsonReadRule& rule)
{
    if (rule.null == JsonNull::Refused)
        return false;
    if (rule.null == JsonNull::Zero)
        out = T();
    return true;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString vecText(b2Vec2 v)
{
    return QStringLiteral("(%1, %2)").arg(floatToScriptString(v.x), floatToScriptString(v.y));
}

// A finite f within [lowest, highest]; else the default or the nearest bound, told.
float checked(float f, float defaultValue, float lowest, float highest, JsonKind kind, const char* key,
              const JsonReadRule& rule)
{
    if (!std::isfinite(f)) {
        tell(rule, JsonFault::NotFinite, kind, key, floatToScriptString(defaultValue));
        return defaultValue;
    }
    if (f < lowest || f > highest) {
        const float bound = f < lowest ? lowest : highest;
        tell(rule, JsonFault::OutOfRange, kind, key, floatToScriptString(bound), floatToScriptString(f));
        return bound;
    }
    return f;
}

// A colour component of the custom value forms: any number, kept within 0..255.
bool anyNumberComponent(const Json::Value& v, int& out)
{
    if (v.isInt64())
        out = int(std::clamp<Json::Int64>(v.asInt64(), 0, 255));
    else if (v.isUInt64())
        out = 255;
    else if (v.isDouble())
        out = std::isnan(v.asDouble()) ? 0 : int(std::clamp(v.asDouble(), 0.0, 255.0));
    else
        return false;
    return true;
}

bool customColor(const Json::Value& v, QColor& color)
{
    if (v.isString()) {
        color = QColor(QString::fromStdString(v.asString()));
        return color.isValid();
    }
    if (!v.isArray() || v.size() < 3)
        return false;
    int c[4] = {0, 0, 0, 255};
    for (Json::ArrayIndex i = 0; i < std::min(v.size(), 4u); i++) {
        if (!anyNumberComponent(v[i], c[i]))
            return false;
    }
    color = QColor(c[0], c[1], c[2], c[3]);
    return true;
}

bool arrayColor(const Json::Value& v, QColor& color)
{
    if (!v.isArray())
        return false;
    int c[4] = {color.red(), color.green(), color.blue(), color.alpha()};
    for (Json::ArrayIndex i = 0; i < 4 && i < v.size(); i++) {
        if (v[i].isInt())
            c[i] = colorComponentWithin(v[i].asInt());
    }
    color = QColor(c[0], c[1], c[2], c[3]);
    return true;
}

} // namespace

QString jsonWarningText(const QString& where, const QString& expected, const QString& used)
{
    return QObject::tr("The value of \"%1\" is not %2, using %3 instead.").arg(where, expected, used);
}

QString jsonWarningText(const JsonIssue& issue)
{
    return jsonWarningText(issue.where, QObject::tr(kindWords(issue.fault, issue.kind)), issue.used);
}

const JsonReadRule& jsonWarningRule()
{
    static const JsonReadRule s_rule = [] {
        JsonReadRule rule;
        rule.report = [](const JsonIssue& issue) { g_log.log(LL_WARNING, jsonWarningText(issue)); };
        return rule;
    }();
    return s_rule;
}

bool jsonToBool(const Json::Value& v, bool& out, const JsonReadRule& rule)
{
    if (v.isNull())
        return readNull(out, rule);
    if (v.isBool() || ((rule.numbersAsBool || rule.converting) && v.isNumeric())) {
        out = v.asBool();
        return true;
    }
    return false;
}

bool jsonToInt(const Json::Value& v, int& out, const JsonReadRule& rule)
{
    if (v.isNull())
        return readNull(out, rule);
    // What asInt converts without throwing: booleans and numbers in range.
    if (v.isInt()
        || (rule.converting && (v.isBool() || (v.isDouble() && v.asDouble() >= INT_MIN && v.asDouble() <= INT_MAX)))) {
        out = v.asInt();
        return true;
    }
    return false;
}

bool jsonToString(const Json::Value& v, std::string& out, const JsonReadRule& rule)
{
    if (v.isNull())
        return readNull(out, rule);
    if (v.isString() || (rule.converting && (v.isNumeric() || v.isBool()))) {
        out = v.asString();
        return true;
    }
    return false;
}

static bool jsonToUInt(const Json::Value& v, uint32_t& out, const JsonReadRule& rule)
{
    if (v.isNull())
        return readNull(out, rule);
    if (rule.negativeAsBits && v.isInt64()) {
        const Json::Int64 i = v.asInt64();
        if (i < Json::Int64(INT32_MIN) || i > Json::Int64(UINT32_MAX))
            return false;
        out = uint32_t(i);
        return true;
    }
    if (!rule.negativeAsBits && v.isUInt()) {
        out = v.asUInt();
        return true;
    }
    return false;
}

bool readJsonBool(const Json::Value& object, const char* key, bool defaultValue, const JsonReadRule& rule)
{
    const Json::Value* v = findMember(object, key);
    bool out = defaultValue;
    if (v && !jsonToBool(*v, out, rule)) {
        tell(rule, JsonFault::WrongType, JsonKind::Bool, key, boolText(defaultValue));
        return defaultValue;
    }
    return out;
}

int readJsonInt(const Json::Value& object, const char* key, int defaultValue, const JsonReadRule& rule, int lowest,
                int highest)
{
    const Json::Value* v = findMember(object, key);
    int out = defaultValue;
    if (v && !jsonToInt(*v, out, rule)) {
        tell(rule, JsonFault::WrongType, JsonKind::Int, key, QString::number(defaultValue));
        return defaultValue;
    }
    if (out < lowest || out > highest) {
        const int bound = out < lowest ? lowest : highest;
        tell(rule, JsonFault::OutOfRange, JsonKind::Int, key, QString::number(bound), QString::number(out));
        return bound;
    }
    return out;
}

uint32_t readJsonUInt(const Json::Value& object, const char* key, uint32_t defaultValue, const JsonReadRule& rule)
{
    const Json::Value* v = findMember(object, key);
    uint32_t out = defaultValue;
    if (v && !jsonToUInt(*v, out, rule)) {
        tell(rule, JsonFault::WrongType, JsonKind::UInt, key, QString::number(defaultValue));
        return defaultValue;
    }
    return out;
}

std::string readJsonString(const Json::Value& object, const char* key, const std::string& defaultValue,
                           const JsonReadRule& rule)
{
    const Json::Value* v = findMember(object, key);
    std::string out = defaultValue;
    if (v && !jsonToString(*v, out, rule)) {
        tell(rule, JsonFault::WrongType, JsonKind::String, key, QString::fromStdString(defaultValue));
        return defaultValue;
    }
    return out;
}

QString readJsonString(const Json::Value& object, const char* key, const QString& defaultValue,
                       const JsonReadRule& rule)
{
    return QString::fromStdString(readJsonString(object, key, defaultValue.toStdString(), rule));
}

float readJsonFloat(const Json::Value& object, const char* key, float defaultValue, const JsonReadRule& rule,
                    float lowest, float highest)
{
    // A present null reads as the rule says, as it does for every other kind.
    const Json::Value* v = findMember(object, key);
    if (v && v->isNull()) {
        float out = defaultValue;
        if (readNull(out, rule))
            return checked(out, defaultValue, lowest, highest, JsonKind::Float, key, rule);
        tell(rule, JsonFault::WrongType, JsonKind::Float, key, floatToScriptString(defaultValue));
        return defaultValue;
    }
    float f;
    if (!jsonToFloat(key, object, -1, defaultValue, f, rule)) {
        if (rule.wholeValues)
            tell(rule, JsonFault::WrongType, JsonKind::Float, key, floatToScriptString(defaultValue));
        return defaultValue;
    }
    return checked(f, defaultValue, lowest, highest, JsonKind::Float, key, rule);
}

b2Vec2 readJsonVec(const Json::Value& object, const char* key, b2Vec2 defaultValue, const JsonReadRule& rule,
                   float limit)
{
    b2Vec2 v;
    const bool ok = jsonToVec(key, object, -1, defaultValue, v, rule);
    if (!rule.wholeValues)
        return b2Vec2(checked(v.x, defaultValue.x, -limit, limit, JsonKind::Vec, key, rule),
                      checked(v.y, defaultValue.y, -limit, limit, JsonKind::Vec, key, rule));
    if (!ok) {
        tell(rule, JsonFault::WrongType, JsonKind::Vec, key, vecText(defaultValue));
        return defaultValue;
    }
    if (!v.IsValid()) {
        tell(rule, JsonFault::NotFinite, JsonKind::Vec, key, vecText(defaultValue));
        return defaultValue;
    }
    if (std::fabs(v.x) > limit || std::fabs(v.y) > limit) {
        const b2Vec2 bound(std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit));
        tell(rule, JsonFault::OutOfRange, JsonKind::Vec, key, vecText(bound), vecText(v));
        return bound;
    }
    return v;
}

QColor readJsonColor(const Json::Value& object, const char* key, const QColor& defaultValue,
                     const JsonReadRule& rule)
{
    const Json::Value* v = findMember(object, key);
    if (!v || (v->isNull() && rule.null != JsonNull::Refused))
        return defaultValue;
    QColor color = defaultValue;
    if (!(rule.anyColorForm ? customColor(*v, color) : arrayColor(*v, color))) {
        tell(rule, JsonFault::WrongType, JsonKind::Color, key, defaultValue.name(QColor::HexArgb));
        return defaultValue;
    }
    return color;
}

const Json::Value& jsonMember(const Json::Value& value, const char* key)
{
    static const Json::Value s_null;
    const Json::Value* found = findMember(value, key);
    return found ? *found : s_null;
}

const Json::Value& jsonElement(const Json::Value& value, Json::ArrayIndex index)
{
    static const Json::Value s_null;
    if (!value.isArray() || index >= value.size())
        return s_null;
    return value[index];
}
