// Every way a script sets fixture geometry (vertex setters, vertex lists,
// shape radii, transforms, item JSON) keeps to the readers' rule for
// coordinates: finite and within the scene's limit. A value past it is
// refused with a warning, the scene and the undo history left as they were;
// a value taken is saved and reopens exactly, and the scene still steps.

#include "savedScene.h"

#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"

#include <QUndoStack>

#include <memory>

namespace {

// dynA at the origin carries deck (the unit square), disc (a circle of
// radius 1 on (1, 0)) and rail (a line from (0, 2) to (1, 2)); kin, a
// kinematic body at (5e11, 0), carries far (a line from its origin to (1,
// 0)); ground, a static body at the origin, carries corner (a line from the
// origin to (8e11, 8e11)).
struct FixtureGeometryRule : SavedScene
{
    FixtureGeometryRule()
    {
        ScriptHost host;
        Recording off(false);
        MetaBody* dynA = host.doc.addBody(1, QStringLiteral(R"({"name":"dynA","type":"dynamic"})"));
        MetaBody* kin =
            host.doc.addBody(2, QStringLiteral(R"({"name":"kin","type":"kinematic","position":{"x":5e11,"y":0}})"));
        MetaBody* ground = host.doc.addBody(3, QStringLiteral(R"({"name":"ground","type":"static"})"));
        host.doc.body_addFixture(dynA, 1, QStringLiteral(R"({"name":"deck","density":1,)"
                                                         R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                                                         R"("shapes":[{"type":"polygon"}]})"));
        host.doc.body_addFixture(dynA, 2, QStringLiteral(R"({"name":"disc","density":1,)"
                                                         R"("vertices":{"x":[1],"y":[0]},)"
                                                         R"("shapes":[{"type":"circle","radius":1}]})"));
        host.doc.body_addFixture(dynA, 3, QStringLiteral(R"({"name":"rail","vertices":{"x":[0,1],"y":[2,2]},)"
                                                         R"("shapes":[{"type":"line"}]})"));
        host.doc.body_addFixture(ground, 4, QStringLiteral(R"({"name":"corner","vertices":{"x":[0,8e11],"y":[0,8e11]},)"
                                                         R"("shapes":[{"type":"line"}]})"));
        host.doc.body_addFixture(kin, 5, QStringLiteral(R"({"name":"far","vertices":{"x":[0,1],"y":[0,0]},)"
                                                        R"("shapes":[{"type":"line"}]})"));
        host.doc.reconstructB2Fixtures();
        scene = folder.filePath(QStringLiteral("scene.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
    }

    // Runs the script on the saved scene: refused, with a WARNING and
    // nothing changed or recorded; or taken as one step that reopens as
    // it was left. warned: whether a taken script warns (what an item
    // JSON reader changes as it reads).
    void check(const QString& script, bool taken, bool warned = false)
    {
        SCOPED_TRACE(script.toStdString());
        std::unique_ptr<ScriptHost> host = openedScene(scene);
        const std::string before = text(*host);
        const int steps = host->doc.getUndoStack()->count();
        LogCapture log;
        {
            Recording recording(true);
            ASSERT_TRUE(host->run(script)) << log.text().toStdString();
        }
        // As the editor does once a script ends.
        host->doc.reconstructB2Fixtures();
        const std::string after = text(*host);
        // The setters' and transforms' refusals, and what the item JSON reader tells.
        const bool refusal = log.has("WARNING]: Ignoring") || log.has("WARNING]: Scaling ignored because")
                             || log.has("WARNING]: Translation ignored because")
                             || log.has("WARNING]: Rotation ignored because");
        const bool readerChange = log.has("WARNING]: Clamped fixture") || log.has("WARNING]: Ignored fixture");
        if (!taken) {
            EXPECT_TRUE(refusal) << log.text().toStdString();
            EXPECT_EQ(before, after);
            EXPECT_EQ(steps, host->doc.getUndoStack()->count());
            return;
        }
        EXPECT_FALSE(refusal) << log.text().toStdString();
        EXPECT_EQ(warned, readerChange) << log.text().toStdString();
        EXPECT_NE(before, after);
        EXPECT_EQ(steps + 1, host->doc.getUndoStack()->count());
        const QString saved = folder.filePath(QStringLiteral("saved.kelp"));
        ASSERT_TRUE(saveSceneInEditorFormat(&host->doc, saved));
        LogCapture reading;
        std::unique_ptr<ScriptHost> reopened = openedScene(saved);
        EXPECT_EQ(after, text(*reopened));
        EXPECT_FALSE(reading.has("out of range")) << reading.text().toStdString();
        EXPECT_FALSE(reading.has("leaving the vertex out")) << reading.text().toStdString();
        // Whatever the engine made of the geometry, it steps.
        ASSERT_TRUE(reopened->run(QStringLiteral("step(getAllBodies(), 2);")));
    }
};

struct Value
{
    const char* what;
    const char* script; // after s_numbers
    const char* json;   // in the number forms of item JSON
    bool withinRule;
};

// Computed at run time, so that the compiler folds no constant.
const char* const s_numbers = "float big = 1e30f; float inf = big * big; float nan = inf - inf;";

const Value s_values[] = {
    {"not a number", "nan", R"("7FC00000")", false},
    {"infinity", "inf", R"("7F800000")", false},
    {"minus infinity", "-inf", R"("FF800000")", false},
    {"the limit", "1e12f", "1e12", true},
    {"just past the limit", "1.00001e12f", "1.00001e12", false},
    {"just past the limit below", "-1.00001e12f", "-1.00001e12", false},
};

// Each with %1 for the value: a vertex coordinate, or a radius, ends at it.
const char* const s_scripts[] = {
    R"(getFixture("deck").setVertex(1, %1, 0);)",
    R"(getFixture("deck").setVertex(2, mv(1, %1));)",
    R"(getFixture("deck").addVertex(1, %1, 0.5);)",
    R"(getFixture("rail").addVertex(1, 0.5, %1);)",
    R"(getFixture("deck").getVertex(2).setPos(%1, 1);)",
    R"(getFixture("disc").getVertex(0).setWorldPos(1, %1);)",
    R"(array<vec2> vs = {mv(0, 0), mv(%1, 0), mv(1, 1)}; getFixture("deck").setVertices(vs);)",
    R"(translate(getFixture("deck").getVertex(0), %1, 0);)",
    R"(translate(getFixture("rail").getVertices(), 0, %1 - 2);)",
    R"(translate(getFixture("deck"), 0, %1 - 1);)",
    R"(array<fixture> fs = {getFixture("deck"), getFixture("rail")}; translate(fs, %1 - 1, 0);)",
    R"(scale(getFixture("deck"), 0, %1, 1);)",
    R"(array<fixture> fs = {getFixture("deck"), getFixture("rail")}; scale(fs, 0, 1, %1 / 2);)",
    R"(scale(getFixture("disc").getVertex(0), 0, %1, 1);)",
    R"(scale(getFixture("disc"), 0, %1, %1);)",
    R"(scale(getBody("dynA"), 0, %1, 1);)",
    R"(getFixture("disc").getShape(0).setRadius(%1);)",
    R"(getFixture("rail").getShape(0).setRadius(%1);)",
};

TEST_F(FixtureGeometryRule, EverySetterAndTransformRefusesValuesPastTheLimitAndKeepsTheLimit)
{
    for (const char* script : s_scripts) {
        for (const Value& value : s_values) {
            SCOPED_TRACE(value.what);
            check(QLatin1String(s_numbers) + QString::fromUtf8(script).arg(QLatin1String(value.script)),
                  value.withinRule);
        }
    }
}

// A vertex is kept in its body's frame: the rule holds for that value, not
// for the world point a script names.
TEST_F(FixtureGeometryRule, WorldPositionsAreCheckedInTheBodysFrame)
{
    check(QStringLiteral(R"(getFixture("far").getVertex(1).setWorldPos(1.4e12, 0);)"), true);
    check(QStringLiteral(R"(getFixture("far").getVertex(1).setWorldPos(-6e11, 0);)"), false);
    check(QStringLiteral(R"(translate(getFixture("far"), 9e11, 0);)"), true);
    check(QStringLiteral(R"(translate(getFixture("far"), 1.1e12, 0);)"), false);
}

// A transform of several items that fails for one changes none.
TEST_F(FixtureGeometryRule, ListTransformsAreRefusedWhole)
{
    check(QStringLiteral(R"(array<vertex> vs = {getFixture("deck").getVertex(1), getFixture("corner").getVertex(1)};)"
                         R"(translate(vs, 3e11, 0);)"),
          false);
    check(QStringLiteral(R"(array<fixture> fs = {getFixture("deck"), getFixture("corner")}; translate(fs, 3e11, 0);)"),
          false);
    check(QStringLiteral(R"(array<fixture> fs = {getFixture("deck"), getFixture("corner")}; scale(fs, 0, 1.3, 1);)"),
          false);
    check(QStringLiteral(R"(rotate(getFixture("corner"), 0, 0.7853982);)"), false);
    check(QStringLiteral(R"(rotate(getFixture("corner"), 0, 1.5707964);)"), true);
}

// Item JSON is read as the scene readers read it: a vertex that is not
// finite is left out, one past the limit and a radius past it are brought
// to the limit, each with a warning; what is kept reopens as it was.
TEST_F(FixtureGeometryRule, ItemJsonIsReadByTheReadersRule)
{
    const char* const shapes[] = {
        R"(getBody("dynA").addFixture(-1, '{"vertices":{"x":[0,%1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]}');)",
        R"(getBody("dynA").addFixture(-1, '{"vertices":{"x":[3,4],"y":[0,%1]},"shapes":[{"type":"line"}]}');)",
        R"(getBody("dynA").addFixture(-1, '{"vertices":{"x":[%1],"y":[0]},"shapes":[{"type":"circle","radius":1}]}');)",
        R"(getBody("dynA").addFixture(-1, '{"vertices":{"x":[2],"y":[0]},"shapes":[{"type":"circle","radius":%1}]}');)",
    };
    for (const char* shape : shapes) {
        for (const Value& value : s_values) {
            if (value.json[0] == '-' && QByteArray(shape).contains("radius\":%1"))
                continue; // a negative radius is refused by the shape, as before
            SCOPED_TRACE(value.what);
            check(QString::fromUtf8(shape).arg(QLatin1String(value.json)), true, !value.withinRule);
        }
    }
}

} // namespace
