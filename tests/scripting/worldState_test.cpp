// The cursor, gravity, simulation settings and bitplane names from scripts:
// what each records, and what is refused.

#include "scriptHostScene.h"

#include "support/LogCapture.h"

#include <QUndoStack>

namespace {

struct WorldState : ScriptHostScene
{
    int steps() { return doc.getUndoStack()->count(); }
    // The commands of every step: a run is a step, with or without commands.
    int commands()
    {
        int n = 0;
        for (int i = 0; i < steps(); i++)
            n += doc.getUndoStack()->command(i)->childCount();
        return n;
    }
};

// A setter given the value the scene already has records nothing (the run
// itself is still a step, an empty one).
TEST_F(WorldState, TheCurrentValueRecordsNothing)
{
    Recording recording(true);
    const char* const scripts[] = {
        "setCursor(0, 0);",
        "setCursor(getCursor());",
        "setGravity(getGravity());",
        "setGravity(getGravity().x, getGravity().y);",
        "setSimulationStepsPerSecond(60);",
        "setSimulationPositionIterations(3);",
        "setSimulationVelocityIterations(8);",
        "setCollisionBitplaneName(0, getCollisionBitplaneName(0));",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        ASSERT_TRUE(run(QString::fromUtf8(script)));
        EXPECT_EQ(0, commands());
    }
}

TEST_F(WorldState, CursorAndGetCursorAreOne)
{
    Recording recording(true);
    ASSERT_TRUE(run("setCursor(mv(1.5, -2)); vec2 a = cursor(); vec2 b = getCursor();"
                    "expect(a.x == 1.5 && a.y == -2 && a.x == b.x && a.y == b.y, 'same point');"));
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
    EXPECT_EQ(b2Vec2(1.5f, -2), doc.getCursorPosition());
    EXPECT_EQ(1, steps());
}

// The scene script's edits are one step: undo puts back the gravity together
// with everything else the script did.
TEST_F(WorldState, GravityFoldsIntoTheScriptsStep)
{
    Recording recording(true);
    const b2Vec2 before = gravity();
    doc.setScriptText(QStringLiteral("setGravity(0, -9.8); setCursor(4, 4); setSimulationStepsPerSecond(30);"));
    ASSERT_TRUE(doc.compileScript());
    ASSERT_TRUE(doc.runScript());
    EXPECT_EQ(b2Vec2(0, -9.8f), gravity());
    ASSERT_EQ(1, steps());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(before, gravity());
    EXPECT_EQ(b2Vec2(0, 0), doc.getCursorPosition());
    EXPECT_EQ(60, doc.getStepsPerSecond());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(b2Vec2(0, -9.8f), gravity());
    EXPECT_EQ(30, doc.getStepsPerSecond());
}

// A simulation that cannot run is refused wherever a script sets it, and so
// is a cursor or gravity that is no point.
TEST_F(WorldState, ValuesTheSceneCannotUseAreRefused)
{
    Recording recording(true);
    const struct {
        const char* script;
        const char* warning;
    } cases[] = {
        {"setSimulationStepsPerSecond(0);", "setSimulationStepsPerSecond: 0 (it must be from 1 to 1000)"},
        {"setSimulationStepsPerSecond(-30);", "setSimulationStepsPerSecond: -30"},
        {"setSimulationStepsPerSecond(0.0f*(1e38f*1e38f));", "setSimulationStepsPerSecond: nan (it must be"},
        {"setSimulationPositionIterations(0);", "setSimulationPositionIterations: 0"},
        {"setSimulationVelocityIterations(-1);", "setSimulationVelocityIterations: -1"},
        {"setSimulationVelocityIterations(2147483647);",
         "setSimulationVelocityIterations: 2147483647 (it must be from 1 to 1000)"},
        {"setSimulationPositionIterations(1001);", "setSimulationPositionIterations: 1001"},
        {"setGravity(1e38f*1e38f, 0);", "setGravity: inf,0"},
        {"setCursor(0.0f*(1e38f*1e38f), 1);", "setCursor: nan, 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        LogCapture log;
        ASSERT_TRUE(run(QString::fromUtf8(c.script)));
        EXPECT_TRUE(log.text().contains(QStringLiteral("WARNING]: Ignoring invalid value for")));
        EXPECT_TRUE(log.has(c.warning)) << log.text().toStdString();
        EXPECT_EQ(0, commands());
    }
    EXPECT_EQ(60, doc.getStepsPerSecond());
    EXPECT_EQ(3, doc.getPositionIterations());
    EXPECT_EQ(8, doc.getVelocityIterations());
    EXPECT_EQ(b2Vec2(0, 0), doc.getCursorPosition());
}

} // namespace

namespace {

// Reading a name leaves the scene as it was; a name set keeps the ones
// before it in the file, at their defaults.
TEST_F(WorldState, ReadingABitplaneNameChangesNothing)
{
    ASSERT_TRUE(run("string a = getCollisionBitplaneName(20); string b = getCollisionBitplaneName(31);"));
    EXPECT_TRUE(doc.writeMetaworld(QString())["collisionbitplanes"]["names"].empty());
    ASSERT_TRUE(run("setCollisionBitplaneName(2, 'walls');"));
    Json::Value names(Json::arrayValue);
    for (const char* name : {"bitplane1", "bitplane2", "walls"})
        names.append(name);
    EXPECT_EQ(names, doc.writeMetaworld(QString())["collisionbitplanes"]["names"]);
}

} // namespace
