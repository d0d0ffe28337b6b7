#ifndef HANDLESCENE_H
#define HANDLESCENE_H

#include "scriptHostScene.h"

#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QUndoStack>

#include <string>

// A script host for the handle tests, with what they read back: the
// scripts' failed expectations, the undo steps and their merged texts.
struct HandleHost : ScriptHost
{
    void expectNoFailures()
    {
        EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("\n").toStdString();
        scripthost::failures().clear();
    }
    int steps() { return doc.getUndoStack()->count(); }

    // A step's commands merge into its first one, whose texts are joined with
    // line feeds; here without them.
    ScriptCommand* stepCommand(int i)
    {
        const QUndoCommand* c = doc.getUndoStack()->command(i);
        if (c->childCount())
            c = c->child(0);
        return dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(c));
    }
    // Empty for a step without commands.
    std::string redoText(int i)
    {
        ScriptCommand* c = stepCommand(i);
        return c ? c->getRedoScript().remove('\n').toStdString() : std::string();
    }
    std::string undoText(int i)
    {
        ScriptCommand* c = stepCommand(i);
        return c ? c->getUndoScript().remove('\n').toStdString() : std::string();
    }
    // The texts of the last step; empty ones when there is none.
    std::string lastRedo() { return steps() ? redoText(steps() - 1) : std::string(); }
    std::string lastUndo() { return steps() ? undoText(steps() - 1) : std::string(); }

    std::string sceneText() { return doc.writeMetaworld(QString()).toStyledString(); }

    // A fixture on the body from item JSON, made without recording.
    MetaFixture* fixture(MetaBody* body, int id, const QString& json)
    {
        Recording off(false);
        return doc.body_addFixture(body, id, json);
    }
};

struct HandleScene : ::testing::Test, HandleHost
{
};

// A polygon fixture's item JSON on the outline "x0 y0 x1 y1 ...".
inline QString outlineJson(const char* name, std::initializer_list<float> xy, const char* shape = "polygon")
{
    QStringList xs, ys;
    int i = 0;
    for (float v : xy)
        (i++ % 2 ? ys : xs) << QString::number(double(v));
    return QStringLiteral(R"({"name":"%1","density":1,"vertices":{"x":[%2],"y":[%3]},"shapes":[{"type":"%4"}]})")
        .arg(QLatin1String(name), xs.join(','), ys.join(','), QLatin1String(shape));
}

// The outline as "x,y x,y ..." (body-local).
inline std::string outlineText(MetaFixture* fixture)
{
    QStringList points;
    for (const b2Vec2& v : fixture->getVertices())
        points << QStringLiteral("%1,%2").arg(double(v.x)).arg(double(v.y));
    return points.join(' ').toStdString();
}

#endif
