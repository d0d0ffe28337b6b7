#include "serialization/SceneCodec.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/readingMessages.h"

// What the record readers refuse is reported, and the rest of the record is still read.

const LogKind g_sceneReadProblems{QT_TRANSLATE_NOOP("Log", "... and %L1 more problems reading the world"), true};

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
    return ::recordPlace(kind, index, record);
}

void SceneCodec::reportReadIssue(const JsonIssue& issue)
{
    reportProblem(readIssueText(QString::fromStdString(m_readingWhere), issue).toStdString());
}

bool SceneCodec::readVertices(const Json::Value& shape, std::vector<b2Vec2>& vertices)
{
    vertices.clear();
    const int n = jsonVecListSize("vertices", shape, m_readRule);
    for (int i = 0; i < n; i++) {
        b2Vec2 v;
        JsonIssue fault{};
        if (!jsonListVertex(shape, "vertices", int(i), v, fault)) {
            // The component at fault, as the scene-file reader names it.
            refuseRecord(m_readingWhere, valueFaultText(fault).toStdString());
            return false;
        }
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
