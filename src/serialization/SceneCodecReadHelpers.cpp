#include "serialization/SceneCodec.h"

#include <cmath>
#include <cstdio>

// Typed member reads for the record readers. JsonCpp throws on conversions of
// the wrong type, so every value is checked first; what does not fit is
// reported and the default used, and the rest of the record is still read.

void SceneCodec::reportProblem(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    m_readProblems.push_back(text);
}

static std::string describe(const std::string& where, const char* key)
{
    return where.empty() ? "\"" + std::string(key) + "\"" : where + " \"" + key + "\"";
}

int SceneCodec::readInt(const Json::Value& record, const char* key, int defaultValue)
{
    const Json::Value& v = jsonMember(record, key);
    if (v.isNull())
        return defaultValue;
    if (v.isInt())
        return v.asInt();
    reportProblem("Ignored " + describe(m_readingWhere, key) + ": not a 32-bit integer");
    return defaultValue;
}

uint32 SceneCodec::readUInt32(const Json::Value& record, const char* key, uint32 defaultValue)
{
    const Json::Value& v = jsonMember(record, key);
    if (v.isNull())
        return defaultValue;
    if (v.isUInt())
        return v.asUInt();
    reportProblem("Ignored " + describe(m_readingWhere, key) + ": not an unsigned 32-bit integer");
    return defaultValue;
}

bool SceneCodec::readBool(const Json::Value& record, const char* key, bool defaultValue)
{
    const Json::Value& v = jsonMember(record, key);
    if (v.isNull())
        return defaultValue;
    if (v.isBool() || v.isNumeric())
        return v.asBool();
    reportProblem("Ignored " + describe(m_readingWhere, key) + ": not a boolean");
    return defaultValue;
}

std::string SceneCodec::readString(const Json::Value& record, const char* key)
{
    const Json::Value& v = jsonMember(record, key);
    if (v.isNull())
        return std::string();
    if (v.isString())
        return v.asString();
    reportProblem("Ignored " + describe(m_readingWhere, key) + ": not a string");
    return std::string();
}

float SceneCodec::readFloat(const Json::Value& record, const char* key, float defaultValue)
{
    float f;
    if (!jsonToFloatChecked(key, record, -1, defaultValue, f)) {
        reportProblem("Ignored " + describe(m_readingWhere, key) + ": not a number");
        return defaultValue;
    }
    if (!std::isfinite(f)) {
        reportProblem("Ignored " + describe(m_readingWhere, key) + ": not a finite number");
        return defaultValue;
    }
    return f;
}

b2Vec2 SceneCodec::readVec(const Json::Value& record, const char* key, b2Vec2 defaultValue)
{
    b2Vec2 v;
    if (!jsonToVecChecked(key, record, -1, defaultValue, v)) {
        reportProblem("Ignored " + describe(m_readingWhere, key) + ": not a vector");
        return defaultValue;
    }
    if (!v.IsValid()) {
        reportProblem("Ignored " + describe(m_readingWhere, key) + ": not a finite vector");
        return defaultValue;
    }
    return v;
}

bool SceneCodec::readVertices(const Json::Value& shape, std::vector<b2Vec2>& vertices)
{
    const Json::Value& xs = jsonMember(jsonMember(shape, "vertices"), "x");
    vertices.clear();
    const Json::ArrayIndex n = xs.isArray() ? xs.size() : 0;
    for (Json::ArrayIndex i = 0; i < n; i++) {
        b2Vec2 v;
        if (!jsonToVecChecked("vertices", shape, int(i), b2Vec2(0, 0), v) || !v.IsValid())
            return false;
        vertices.push_back(v);
    }
    return true;
}
