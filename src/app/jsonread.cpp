/*
 * Reads typed members out of JSON objects, falling back to a default or the nearest bound where a
 * value does not fit. The readJson functions look a member up, convert it, check the result and
 * send faults through tell to the report of the caller's JsonReadRule. An absent member is no
 * fault, while a present but unusable one is told. Floats and vectors are decoded by jsonToFloat
 * and jsonToVec, which in turn reach into values through jsonMember, jsonHasMember and
 * jsonElement, so those must go on accepting values of any type.
 */
#include "app/jsonread.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/scriptnumber.h"
#include "app/valueRange.h"

#include <QObject>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The words complete "is not ..." in jsonWarningText. The fault is looked at first; the kind
// decides only when it is none of the four tested here. The texts are only marked for translation,
// and jsonWarningText translates them.
const char* kindWords(JsonFault fault, JsonKind kind)
{
    if (fault == JsonFault::NotFinite)
        return QT_TR_NOOP("a finite number"); // a vector's faults are its components' own
    if (fault == JsonFault::OutOfRange)
        return QT_TR_NOOP("within range");
    if (fault == JsonFault::AsBits)
        return QT_TR_NOOP("unsigned");
    if (fault == JsonFault::Unpaired)
        return QT_TR_NOOP("paired with an \"x\" element");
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

// The where of an issue is the key, or "key.c" for component c of a vector.
void tell(const JsonReadRule& rule, JsonFault fault, JsonKind kind, const char* key, const QString& used,
          const QString& found = QString(), const char* component = nullptr)
{
    // A rule without a report reads silently; the value used is the same.
    if (!rule.report)
        return;
    QString where = QString::fromUtf8(key);
    if (component)
        where += QLatin1Char('.') + QLatin1String(component);
    rule.report(JsonIssue{fault, kind, key, where, found, used});
}

// The member itself; null when absent or when object is no object.
const Json::Value* findMember(const Json::Value& object, const char* key)
{
    // The type is tested first because find accepts nothing but an object or null.
    return object.isObject() ? object.find(key, key + std::strlen(key)) : nullptr;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// A JSON number as written: an integer in full, a real in its shortest form.
QString numberText(const Json::Value& v)
{
    if (v.type() == Json::intValue)
        return QString::number(v.asInt64());
    if (v.type() == Json::uintValue)
        return QString::number(v.asUInt64());
    // The longest shortest form of a double takes 24 characters, so 32 are enough. to_chars writes
    // no terminating zero, hence the length taken from its end pointer.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, v.asDouble());
    return QString::fromLatin1(text, int(written.ptr - text));
}

// A finite f within [lowest, highest]; else the default or the nearest bound,
// told (for component c of a vector when given). written is the JSON value f
// was read from, if any: a real no float holds is a number beyond the
// bounds, not one that is not finite.
float checked(float f, float defaultValue, float lowest, float highest, const char* key, const JsonReadRule& rule,
              const Json::Value* written, const char* component = nullptr)
{
    // The number 1e39 becomes infinity as a float but is finite as a double, so it gives highest,
    // and -1e39 gives lowest. Hex text that spells infinity is no real and falls to the next test.
    // This test has to come first, or such numbers would get the default.
    if (!std::isfinite(f) && written && written->type() == Json::realValue && std::isfinite(written->asDouble())) {
        const float bound = written->asDouble() < 0 ? lowest : highest;
        tell(rule, JsonFault::OutOfRange, JsonKind::Float, key, floatToScriptString(bound), numberText(*written),
             component);
        return bound;
    }
    // NaN must be caught before the range test: it compares false with both bounds and would pass.
    if (!std::isfinite(f)) {
        tell(rule, JsonFault::NotFinite, JsonKind::Float, key, floatToScriptString(defaultValue), QString(),
             component);
        return defaultValue;
    }
    if (f < lowest || f > highest) {
        const float bound = f < lowest ? lowest : highest;
        tell(rule, JsonFault::OutOfRange, JsonKind::Float, key, floatToScriptString(bound), floatToScriptString(f),
             component);
        return bound;
    }
    return f;
}

// A JSON number, of any size, beyond [lowest, highest]: the nearest bound.
bool boundBeyond(const Json::Value& v, int lowest, int highest, int& bound)
{
    // Compared in the value's own type, since a cast to int first could wrap a large number into
    // the range. With bounds 0 and 100, 5000000000 gives 100, while 2.5 lies within them, returns
    // false and leaves bound unset.
    bool below = false, above = false;
    if (v.type() == Json::intValue) {
        below = v.asInt64() < lowest;
        above = v.asInt64() > highest;
    } else if (v.type() == Json::uintValue) {
        above = true; // beyond every 64-bit signed integer
    } else if (v.type() == Json::realValue && std::isfinite(v.asDouble())) {
        below = v.asDouble() < lowest;
        above = v.asDouble() > highest;
    }
    if (below)
        bound = lowest;
    else if (above)
        bound = highest;
    return below || above;
}

// A colour component of the custom value forms: any number, kept within 0..255.
bool anyNumberComponent(const Json::Value& v, int& out)
{
    // 300 becomes 255, -5 becomes 0 and 12.7 becomes 12. NaN is sorted out before the clamp, which
    // would let it through to a cast to int that is undefined.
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

// Takes text that QColor understands or an array of at least three numbers. A missing fourth is
// opaque, and elements past the fourth are ignored. Text that names no colour leaves color
// invalid, so the caller must not use it after false.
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

// Starts from the colour passed in, so the array may have any length: a component it lacks, or one
// that is no integer, keeps its old value and is not told. With (10, 20, 30, 255) passed in, ["x",
// null] gives the same colour back.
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

QString jsonValueText(const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: return QStringLiteral("null");
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: return numberText(v);
    case Json::booleanValue: return boolText(v.asBool());
    case Json::stringValue: {
        // The first characters only, of text that may be long: at most four bytes each.
        constexpr int shown = 64;
        const char* begin = nullptr;
        const char* end = nullptr;
        // getString points into the value without copying it, so only the part to be shown is
        // converted. 260 bytes hold at least 65 characters, which is how text.size() can still
        // tell that something was left out. A character split by the cut lies past the 64 shown.
        v.getString(&begin, &end);
        const QString text = QString::fromUtf8(begin, int(std::min<ptrdiff_t>(end - begin, 4 * shown + 4)));
        return QLatin1Char('"') + text.left(shown) + QLatin1String(text.size() > shown ? "...\"" : "\"");
    }
    case Json::arrayValue: return QObject::tr("an array");
    case Json::objectValue: return QObject::tr("an object");
    }
    return QString();
}

QString jsonWarningText(const QString& where, const QString& expected, const QString& used)
{
    // All three go in by one call, so a key that itself contains "%2" is not substituted again.
    return QObject::tr("The value of \"%1\" is not %2, using %3 instead.").arg(where, expected, used);
}

QString jsonWarningText(const JsonIssue& issue)
{
    return jsonWarningText(issue.where, QObject::tr(kindWords(issue.fault, issue.kind)), issue.used);
}

bool jsonListVertex(const Json::Value& source, const char* key, int k, b2Vec2& out, JsonIssue& fault)
{
    // Both components of one vertex can fail, and the caller gets only the first fault. The rule
    // refers to this local and to fault, so it must not outlive the call.
    bool told = false;
    JsonReadRule rule;
    rule.report = [&](const JsonIssue& issue) {
        if (!told)
            fault = issue;
        told = true;
    };
    if (jsonToVec(key, source, k, b2Vec2(0, 0), out, rule) && out.IsValid())
        return true;
    // Nothing was told, so the vertex decoded but is not finite, as when a component is hex text
    // for infinity. For key "v" and k 2 the path is "v[2]".
    if (!told)
        fault = JsonIssue{JsonFault::NotFinite, JsonKind::Vec, key,
                          QStringLiteral("%1[%2]").arg(QString::fromUtf8(key)).arg(k), QString(), QString()};
    return false;
}

const JsonReadRule& jsonWarningRule()
{
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const JsonReadRule s_rule = [] {
        JsonReadRule rule;
        rule.report = [](const JsonIssue& issue) { g_log.log(LL_WARNING, jsonWarningText(issue)); };
        return rule;
    }();
    return s_rule;
}

bool jsonToBool(const Json::Value& v, bool& out, const JsonReadRule&)
{
    // 0 reads as false and 2 as true under every rule. Null, text, arrays and objects are refused,
    // with out untouched.
    if (v.isBool() || v.isNumeric()) {
        out = v.asBool();
        return true;
    }
    return false;
}

bool jsonToInt(const Json::Value& v, int& out, const JsonReadRule& rule)
{
    // What asInt converts without throwing: numbers in range (a boolean never).
    if (v.isInt() || (rule.converting && v.isDouble() && v.asDouble() >= INT_MIN && v.asDouble() <= INT_MAX)) {
        // Under a converting rule a fraction is cut toward zero: 2.7 gives 2 and -2.7 gives -2.
        out = v.asInt();
        return true;
    }
    return false;
}

bool jsonToString(const Json::Value& v, std::string& out, const JsonReadRule& rule)
{
    // A converting rule turns 5 into "5" and true into "true". Null is refused even then, although
    // asString would make it empty text.
    if (v.isString() || (rule.converting && (v.isNumeric() || v.isBool()))) {
        out = v.asString();
        return true;
    }
    return false;
}


bool readJsonBool(const Json::Value& object, const char* key, bool defaultValue, const JsonReadRule& rule)
{
    const Json::Value* v = findMember(object, key);
    bool out = defaultValue;
    // The default stands when the key is absent, and nothing is told.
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
        // A number beyond the bounds goes to the nearer one however large it
        // is, no 32-bit integer included, as a float beyond them does.
        int bound;
        // With bounds 0 and 10, 3000000000 fits no int but gives 10 here. Without conversion 2.5
        // is within the bounds, so it is told as a wrong type and gives the default.
        if (boundBeyond(*v, lowest, highest, bound)) {
            tell(rule, JsonFault::OutOfRange, JsonKind::Int, key, QString::number(bound), numberText(*v));
            return bound;
        }
        tell(rule, JsonFault::WrongType, JsonKind::Int, key, QString::number(defaultValue));
        return defaultValue;
    }
    // The default of an absent key passes through here too, so one outside the bounds is moved and
    // told.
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
    if (!v)
        return defaultValue;
    // Tested before isInt, so that only negative numbers get as far as the reading as bits, where
    // -1 becomes 4294967295.
    if (v->isUInt())
        return v->asUInt();
    // As the engine's own loaders take it (through a signed integer): -1 is all bits.
    if (v->isInt()) {
        const uint32_t bits = uint32_t(v->asInt());
        tell(rule, JsonFault::AsBits, JsonKind::UInt, key, QString::number(bits), QString::number(v->asInt()));
        return bits;
    }
    tell(rule, JsonFault::WrongType, JsonKind::UInt, key, QString::number(defaultValue));
    return defaultValue;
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
    // Goes through UTF-8 and back, so both forms share one set of rules and reports.
    return QString::fromStdString(readJsonString(object, key, defaultValue.toStdString(), rule));
}

float readJsonFloat(const Json::Value& object, const char* key, float defaultValue, const JsonReadRule& rule,
                    float lowest, float highest)
{
    // A null is told once here, under every rule, as a value of the wrong type.
    const Json::Value* v = findMember(object, key);
    if (v && v->isNull()) {
        tell(rule, JsonFault::WrongType, JsonKind::Float, key, floatToScriptString(defaultValue));
        return defaultValue;
    }
    float f;
    if (!jsonToFloat(key, object, -1, defaultValue, f, rule)) {
        // jsonToFloat reports a wrong type itself unless the rule takes whole values. Telling it
        // only in that case gives one report for each fault, never two or none.
        if (rule.wholeValues)
            tell(rule, JsonFault::WrongType, JsonKind::Float, key, floatToScriptString(defaultValue));
        return defaultValue;
    }
    // The member is passed along so that a real too large for a float can be told from a value
    // that is not finite.
    return checked(f, defaultValue, lowest, highest, key, rule, findMember(object, key));
}

b2MassData readJsonMassData(const Json::Value& record, const JsonReadRule& rule)
{
    // Each field is read by itself, so a bad or absent one falls back to zero without touching the
    // other two.
    b2MassData massData;
    massData.mass = readJsonFloat(record, "massData-mass", 0, rule);
    massData.center = readJsonVec(record, "massData-center", b2Vec2(0, 0), rule);
    massData.I = readJsonFloat(record, "massData-I", 0, rule);
    return massData;
}

b2Vec2 readJsonVec(const Json::Value& object, const char* key, b2Vec2 defaultValue, const JsonReadRule& rule,
                   float limit)
{
    // Component by component: a bad one costs only itself (the number forms
    // tell one of the wrong type), under every rule.
    b2Vec2 v;
    // The result can be ignored: v is filled in either way, and faults of type have been told by
    // then.
    jsonToVec(key, object, -1, defaultValue, v, rule);
    // For an absent member or the compact 0, these lookups end at the shared null value. The
    // pointers given to checked are therefore never null, and a null value is no real, so it does
    // not count as an oversized number.
    const Json::Value& member = jsonMember(object, key);
    return b2Vec2(checked(v.x, defaultValue.x, -limit, limit, key, rule, &jsonMember(member, "x"), "x"),
                  checked(v.y, defaultValue.y, -limit, limit, key, rule, &jsonMember(member, "y"), "y"));
}

QColor readJsonColor(const Json::Value& object, const char* key, const QColor& defaultValue,
                     const JsonReadRule& rule)
{
    const Json::Value* v = findMember(object, key);
    if (!v)
        return defaultValue;
    QColor color = defaultValue;
    // The rule picks the accepted forms. After a failure color may be invalid, which is why
    // defaultValue is returned rather than color.
    if (!(rule.anyColorForm ? customColor(*v, color) : arrayColor(*v, color))) {
        tell(rule, JsonFault::WrongType, JsonKind::Color, key, defaultValue.name(QColor::HexArgb));
        return defaultValue;
    }
    return color;
}

const Json::Value& jsonMember(const Json::Value& value, const char* key)
{
    // One null shared by all calls, so lookups can be chained, as in jsonMember(jsonMember(source,
    // key), "x"), with no test between them. A found member is returned by reference and lives
    // only as long as the value it belongs to.
    static const Json::Value s_null;
    const Json::Value* found = findMember(value, key);
    return found ? *found : s_null;
}

bool jsonHasMember(const Json::Value& value, const char* key)
{
    // True for a member that is present but null, which jsonMember cannot tell from an absent one.
    return findMember(value, key) != nullptr;
}

const Json::Value& jsonElement(const Json::Value& value, Json::ArrayIndex index)
{
    static const Json::Value s_null;
    // An index past the end gives null, as does a value that is no array, so a reader sees a short
    // list and a null element alike.
    if (!value.isArray() || index >= value.size())
        return s_null;
    return value[index];
}
