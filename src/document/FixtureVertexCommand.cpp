#include "document/FixtureVertexCommand.h"

#include "app/Log.h"
#include "app/scriptnumber.h"
#include "document/EditorDocument.h"

#include <algorithm>

namespace {

QString header(const char* variable, unsigned long fixtureId)
{
    return QStringLiteral("{\n\tfixture %1 = getFixture(%2);\n").arg(QLatin1String(variable)).arg(fixtureId);
}

QString vertexLine(const char* variable, const char* method, int index, b2Vec2 p)
{
    return QStringLiteral("\t%1.%2(%3,%4,%5);\n")
        .arg(QLatin1String(variable), QLatin1String(method))
        .arg(index)
        .arg(floatToScriptString(p.x), floatToScriptString(p.y));
}

QString deleteLine(const char* variable, int index)
{
    return QStringLiteral("\t%1.deleteVertex(%2);\n").arg(QLatin1String(variable)).arg(index);
}

// Vertices last to first down to the first index: a loop past one vertex,
// so that undoing a long outline's growth compiles one statement, not one
// for every vertex (a refused edit is put back by this text).
QString deleteRun(const char* variable, int last, int first)
{
    if (last == first)
        return deleteLine(variable, last);
    return QStringLiteral("\tfor (int _kelp_i = %2; _kelp_i >= %3; _kelp_i--) %1.deleteVertex(_kelp_i);\n")
        .arg(QLatin1String(variable))
        .arg(last)
        .arg(first);
}

const char* const s_redo = "_kelp_redoFixture";
const char* const s_undo = "_kelp_undoFixture";

} // namespace

VertexScriptTexts moveVerticesScriptTexts(unsigned long fixtureId, const std::vector<b2Vec2>& current,
                                          const std::vector<b2Vec2>& moved)
{
    VertexScriptTexts t{header(s_redo, fixtureId), header(s_undo, fixtureId)};
    const size_t n = std::min(current.size(), moved.size());
    for (size_t i = 0; i < n; i++) {
        t.redo += vertexLine(s_redo, "setVertex", int(i), moved[i]);
        t.undo += vertexLine(s_undo, "setVertex", int(i), current[i]);
    }
    t.redo += QLatin1Char('}');
    t.undo += QLatin1Char('}');
    return t;
}

VertexScriptTexts setVerticesScriptTexts(unsigned long fixtureId, const std::vector<b2Vec2>& current,
                                         const std::vector<b2Vec2>& replacement)
{
    VertexScriptTexts t{header(s_redo, fixtureId), header(s_undo, fixtureId)};
    const int p = int(current.size());
    const int r = int(replacement.size());
    // Surplus vertices go from the last one down, each removal taking nothing
    // after it along: a long outline comes and goes in linear time.
    for (int k = 0; k < p - r; k++) {
        t.redo += deleteLine(s_redo, p - 1 - k);
        t.undo += vertexLine(s_undo, "addVertex", r + k, current[size_t(r + k)]);
    }
    for (int k = 0; k < r - p; k++)
        t.redo += vertexLine(s_redo, "addVertex", p + k, replacement[size_t(p + k)]);
    if (r > p)
        t.undo += deleteRun(s_undo, r - 1, p);
    for (int j = 0; j < std::min(p, r); j++) {
        t.redo += vertexLine(s_redo, "setVertex", j, replacement[size_t(j)]);
        t.undo += vertexLine(s_undo, "setVertex", j, current[size_t(j)]);
    }
    t.redo += QLatin1Char('}');
    t.undo += QLatin1Char('}');
    return t;
}

FixtureVertexCommand::FixtureVertexCommand(EditorDocument* doc, const VertexScriptTexts& texts)
    : ScriptCommand(doc, nullptr)
{
    m_redoScript = texts.redo;
    m_undoScript = texts.undo;
    g_log.log(LL_DEBUG, QStringLiteral("created: ") + m_redoScript);
    if (doc)
        doc->logAction(m_redoScript);
}
