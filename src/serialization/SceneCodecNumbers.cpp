#include "serialization/SceneCodec.h"

#include "app/jsonnumbers.h"
#include "serialization/jsonWriter.h"

#include <cmath>
#include <cstring>

// The codec's number forms: the integers 0 and 1, eight upper-case hex digits
// of the float's bits, or a real. Non-finite values have no real text that
// reads back, so they are always written in hex.

std::string SceneCodec::floatToHex(float f)
{
    return ::floatToHex(f);
}

float SceneCodec::hexToFloat(std::string text)
{
    return ::hexToFloat(text);
}

void SceneCodec::floatToJson(const char* key, float f, Json::Value& target) const
{
    ::floatToJson(m_useHumanReadableFloats, key, f, target);
}

// One element of a list: the readable flag decides alone, 0 and 1 included.
static Json::Value listElement(bool readable, float f)
{
    if (readable && std::isfinite(f))
        return double(f);
    if (f == 0)
        return 0;
    if (f == 1)
        return 1;
    return ::floatToHex(f);
}

void SceneCodec::vecToJson(const char* key, float f, Json::Value& target, int index) const
{
    if (index < 0)
        floatToJson(key, f, target);
    else
        target[key][Json::ArrayIndex(index)] = listElement(m_useHumanReadableFloats, f);
}

void SceneCodec::vecToJson(const char* key, b2Vec2 v, Json::Value& target, int index) const
{
    Json::Value& member = target[key];
    if (index >= 0) {
        member["x"][Json::ArrayIndex(index)] = listElement(m_useHumanReadableFloats, v.x);
        member["y"][Json::ArrayIndex(index)] = listElement(m_useHumanReadableFloats, v.y);
    } else if (g_compactZeroVecs_rightNow && v.x == 0 && v.y == 0) {
        member = 0;
    } else {
        member = Json::Value(Json::objectValue);
        floatToJson("x", v.x, member);
        floatToJson("y", v.y, member);
    }
}

static bool isJsonInteger(const Json::Value& v)
{
    return v.type() == Json::intValue || v.type() == Json::uintValue;
}

// One number in any written form. Null gives the fallback; a value of another
// type, or hex text that spells no bit pattern, gives the fallback and false.
static bool decodeNumber(const Json::Value& v, float fallback, float& out)
{
    out = fallback;
    if (v.isNull())
        return true;
    if (isJsonInteger(v)) {
        out = v.isInt64() ? float(v.asInt64()) : float(v.asUInt64());
        return true;
    }
    if (v.isString())
        return parseHexFloat(v.asString(), out);
    if (v.isDouble() || v.isBool()) {
        out = v.asFloat();
        return true;
    }
    return false;
}

bool SceneCodec::jsonToFloatChecked(const char* key, const Json::Value& source, int index, float defaultValue,
                                    float& out)
{
    out = defaultValue;
    if (!source.isObject())
        return source.isNull();
    if (!source.isMember(key))
        return true;
    const Json::Value& member = source[key];
    if (index < 0)
        return decodeNumber(member, defaultValue, out);
    if (member.isNull())
        return true;
    if (!member.isArray())
        return false;
    return decodeNumber(jsonElement(member, Json::ArrayIndex(index)), defaultValue, out);
}

float SceneCodec::jsonToFloat(const char* key, const Json::Value& source, int index, float defaultValue)
{
    float f;
    jsonToFloatChecked(key, source, index, defaultValue, f);
    return f;
}

bool SceneCodec::jsonToVecChecked(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue,
                                  b2Vec2& out)
{
    out = defaultValue;
    if (!source.isObject())
        return source.isNull();
    if (!source.isMember(key))
        return true;
    const Json::Value& w = source[key];
    if (index < 0 && isJsonInteger(w)) {
        out.SetZero();
        return true;
    }
    if (index < 0 && w.isNull())
        return true;
    if (!w.isNull() && !w.isObject())
        return false;
    out.SetZero();
    if (w.isNull())
        return true;
    bool ok = true;
    if (index < 0) {
        ok &= decodeNumber(jsonMember(w, "x"), 0, out.x);
        ok &= decodeNumber(jsonMember(w, "y"), 0, out.y);
        return ok;
    }
    const Json::Value& xs = jsonMember(w, "x");
    const Json::Value& ys = jsonMember(w, "y");
    ok &= (xs.isNull() || xs.isArray()) && (ys.isNull() || ys.isArray());
    ok &= decodeNumber(jsonElement(xs, Json::ArrayIndex(index)), 0, out.x);
    ok &= decodeNumber(jsonElement(ys, Json::ArrayIndex(index)), 0, out.y);
    return ok;
}

b2Vec2 SceneCodec::jsonToVec(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue)
{
    b2Vec2 v;
    jsonToVecChecked(key, source, index, defaultValue, v);
    return v;
}

const Json::Value& jsonMember(const Json::Value& value, const char* key)
{
    static const Json::Value s_null;
    if (!value.isObject())
        return s_null;
    const Json::Value* found = value.find(key, key + std::strlen(key));
    return found ? *found : s_null;
}

const Json::Value& jsonElement(const Json::Value& value, Json::ArrayIndex index)
{
    static const Json::Value s_null;
    if (!value.isArray() || index >= value.size())
        return s_null;
    return value[index];
}
