#include "serialization/SceneCodec.h"

#include "app/jsonnumbers.h"
#include "serialization/jsonWriter.h"

#include <cmath>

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

// The codec's number forms: a value is used or refused whole, told by the
// caller.
static const JsonReadRule s_numbers = [] {
    JsonReadRule rule;
    rule.wholeValues = true;
    return rule;
}();

bool SceneCodec::jsonToFloatChecked(const char* key, const Json::Value& source, int index, float defaultValue,
                                    float& out)
{
    return ::jsonToFloat(key, source, index, defaultValue, out, s_numbers);
}

float SceneCodec::jsonToFloat(const char* key, const Json::Value& source, int index, float defaultValue)
{
    float f;
    ::jsonToFloat(key, source, index, defaultValue, f, s_numbers);
    return f;
}

bool SceneCodec::jsonToVecChecked(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue,
                                  b2Vec2& out)
{
    return ::jsonToVec(key, source, index, defaultValue, out, s_numbers);
}

b2Vec2 SceneCodec::jsonToVec(const char* key, const Json::Value& source, int index, b2Vec2 defaultValue)
{
    b2Vec2 v;
    ::jsonToVec(key, source, index, defaultValue, v, s_numbers);
    return v;
}
