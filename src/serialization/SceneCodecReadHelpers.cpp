#include "serialization/SceneCodec.h"

#include "app/Log.h"
#include "app/kelpmath.h"

// What the record readers refuse is reported, and the rest of the record is still read.

const LogKind g_sceneReadProblems{QT_TRANSLATE_NOOP("Log", "... and %L1 more problems reading the world")};

// Through the log like every other message: the command line may be writing
// a result into standard output while the scene is read.
void SceneCodec::reportProblem(const std::string& text)
{
    g_log.log(LL_WARNING, QString::fromStdString(text), g_sceneReadProblems);
    m_readProblems.push_back(text);
}

void SceneCodec::refuseRecord(const std::string& where, const std::string& why)
{
    reportProblem("Refused " + where + ": " + why);
    m_refusedRecords.push_back(where);
}

std::string SceneCodec::recordPlace(const char* kind, Json::ArrayIndex index, const Json::Value& record)
{
    const Json::Value& name = jsonMember(record, "name");
    if (name.isString() && !name.asString().empty())
        return std::string(kind) + " '" + name.asString() + "'";
    return std::string(kind) + " " + std::to_string(index);
}

// The record and the part of it at fault: a member, or a component of one ("gravity.y").
static std::string describe(const std::string& where, const QString& part)
{
    const std::string key = part.toStdString();
    return where.empty() ? "\"" + key + "\"" : where + " \"" + key + "\"";
}

void SceneCodec::reportReadIssue(const JsonIssue& issue)
{
    if (issue.fault == JsonFault::OutOfRange) {
        reportProblem("Clamped " + describe(m_readingWhere, issue.where) + ": " + issue.found.toStdString()
                      + " is out of range, using " + issue.used.toStdString());
        return;
    }
    const char* what = "";
    if (issue.fault == JsonFault::NotFinite) {
        what = "not a finite number"; // a vector's faults are its components' own
    } else {
        switch (issue.kind) {
        case JsonKind::Bool: what = "not a boolean"; break;
        case JsonKind::Int: what = "not a 32-bit integer"; break;
        case JsonKind::UInt: what = "not an unsigned 32-bit integer"; break;
        case JsonKind::Float: what = "not a number"; break;
        case JsonKind::Vec: what = "not a vector"; break;
        case JsonKind::Color: what = "not a colour"; break;
        case JsonKind::String: what = "not a string"; break;
        }
    }
    reportProblem("Ignored " + describe(m_readingWhere, issue.where) + ": " + what);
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
        vertices.push_back(withinScene(v, "vertices"));
    }
    return true;
}

b2Vec2 SceneCodec::withinScene(b2Vec2 v, const char* key)
{
    if (isScenePoint(v))
        return v;
    reportProblem("Ignored " + m_readingWhere + " \"" + key + "\": a coordinate beyond 1e12, using the nearest within");
    return b2Vec2(b2Clamp(v.x, -s_maxSceneCoordinate, s_maxSceneCoordinate),
                  b2Clamp(v.y, -s_maxSceneCoordinate, s_maxSceneCoordinate));
}
