// A fixture edit is saved as the scene holds it and reopens so: the scene
// saved, reopened and saved again keeps its bytes and its bodies' mass, and
// reading it drops nothing. An edit that a reopening could not keep is
// refused, with a WARNING, the scene and the undo history as they were.

#include "savedScene.h"

#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"
#include "support/fileBytes.h"

#include <QStringList>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {

// dyn, a dynamic body at the origin, carries box (1 x 0.5, density 1),
// disc (a circle of radius 0.3 on (0.5, 0.7)) and late (a square of side
// 0.2 at the origin); heavy, a dynamic body without fixtures, has mass data
// of its own: mass 10000, centre (0.5, 0), inertia 4000 about its origin;
// probe, a dynamic body at the origin, carries bsensor (a sensor circle of
// radius 0.3 and density 0.1 on the origin) and after (a unit square of
// density 1).
struct FixtureEditsReopened : SavedScene
{
    FixtureEditsReopened()
    {
        ScriptHost host;
        Recording off(false);
        MetaBody* dyn = host.doc.addBody(1, QStringLiteral(R"({"name":"dyn","type":"dynamic"})"));
        host.doc.body_addFixture(dyn, 1, QStringLiteral(R"({"name":"box","density":1,)"
                                                        R"("vertices":{"x":[0,1,1,0],"y":[0,0,0.5,0.5]},)"
                                                        R"("shapes":[{"type":"polygon"}]})"));
        host.doc.body_addFixture(dyn, 2, QStringLiteral(R"({"name":"disc","density":1,)"
                                                        R"("vertices":{"x":[0.5],"y":[0.7]},)"
                                                        R"("shapes":[{"type":"circle","radius":0.3}]})"));
        host.doc.body_addFixture(dyn, 3, QStringLiteral(R"({"name":"late","density":1,)"
                                                        R"("vertices":{"x":[0,0.2,0.2,0],"y":[0,0,0.2,0.2]},)"
                                                        R"("shapes":[{"type":"polygon"}]})"));
        host.doc.addBody(2, QStringLiteral(R"({"name":"heavy","type":"dynamic","position":{"x":4,"y":0},)"
                                           R"("massData-mass":10000,"massData-center":{"x":0.5,"y":0},)"
                                           R"("massData-I":4000})"));
        MetaBody* probe = host.doc.addBody(3, QStringLiteral(R"({"name":"probe","type":"dynamic"})"));
        host.doc.body_addFixture(probe, 4, QStringLiteral(R"({"name":"bsensor","density":0.1,"sensor":true,)"
                                                          R"("vertices":{"x":[0],"y":[0]},)"
                                                          R"("shapes":[{"type":"circle","radius":0.3}]})"));
        host.doc.body_addFixture(probe, 5, QStringLiteral(R"({"name":"after","density":1,)"
                                                          R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                                                          R"("shapes":[{"type":"polygon"}]})"));
        host.doc.reconstructB2Fixtures();
        scene = folder.filePath(QStringLiteral("scene.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    static const b2Body* body(ScriptHost& host, const char* name)
    {
        return host.doc.getBodyByName(QString::fromLatin1(name))->getB2Body();
    }
    static float mass(ScriptHost& host, const char* name) { return body(host, name)->GetMass(); }

    // The scene opened afresh, the script run on it as one recorded step
    // and the fixtures rebuilt, as the editor does once a script ends.
    // before and steps: the scene's text and undo count until then; said:
    // the WARNING and ERROR lines of the run and the rebuild.
    struct Edited
    {
        std::unique_ptr<ScriptHost> host;
        std::string before;
        int steps = 0;
        QStringList said;
    };
    Edited edited(const char* script) const
    {
        Edited e;
        e.host = openedScene(scene);
        e.before = text(*e.host);
        e.steps = e.host->doc.getUndoStack()->count();
        LogCapture log(LL_WARNING);
        {
            Recording recording(true);
            EXPECT_TRUE(e.host->run(QString::fromUtf8(script)));
        }
        e.host->doc.reconstructB2Fixtures();
        e.said = log.lines();
        return e;
    }
};

struct Edit
{
    const char* script;
    const char* body; // whose mass is compared
};

// Each is taken as one step. Scaled radii and moved vertices land one ulp
// off a short decimal (0.3 times 3), and the disc ends far from its body's
// origin for its size, where whether the engine holds its mass is down to
// the last bit of each value.
const Edit s_taken[] = {
    {"scale(getFixture(2), 0, 3, 3);", "dyn"},
    {"array<fixture> fa = {getFixture(2)}; scale(fa, 0, 3, 1e6);", "dyn"},
    {"getFixture(2).setVertex(0, 1.5, 700000);", "dyn"},
    {"translate(getFixture(2), 1, 699999.3);", "dyn"},
    {"rotate(getFixture(2), 0, 1.3);", "dyn"},
    {"scale(getFixture(1), 0, 1.1, 0.3);", "dyn"},
    {"getFixture(2).getShape(0).setRadius(0.3f * 3);", "dyn"},
    // Four circles far from the probe's origin for their size: the engine
    // holds the mass of two of them when nothing but the circles before
    // them is on the body, as reading the file builds them, though with the
    // square after them it would hold all four.
    {"getFixture(4).setVertices(array<vec2> = {mv(-1000000, 1000000), mv(-999999, 1000001),"
     " mv(-999999, 1000000), mv(-1000000, 1000001)});",
     "probe"},
    {"getFixture(4).setVertices(array<vec2> = {mv(-1000000, 1000000)});"
     "getFixture(4).addVertex(1, -999999, 1000001); getFixture(4).addVertex(2, -999999, 1000000);"
     "getFixture(4).addVertex(3, -1000000, 1000001);",
     "probe"},
    {"getFixture(4).setVertices(array<vec2> = {mv(-1000000, 1000000), mv(-999999, 1000001),"
     " mv(-999999, 1000000), mv(-1000000, 1000001)}); getFixture(4).getShape(0).setRadius(0.29);",
     "probe"},
    // A fixture that builds nothing leaves a body's own mass data as it is.
    {R"(getBody("heavy").addFixture(-1, '{"density":1,"vertices":{"x":[1,1,1,1],"y":[2,2,2,2]},)"
     R"("shapes":[{"type":"polygon"}]}');)",
     "heavy"},
    {R"(getBody("heavy").addFixture(-1, '{"density":0,"vertices":{"x":[0,1,0],"y":[0,0,1]},)"
     R"("shapes":[{"type":"polygon"}]}');)",
     "heavy"},
    // One with density gives the body its own mass.
    {R"(getBody("heavy").addFixture(-1, '{"density":2,"vertices":{"x":[0,1,0],"y":[0,0,1]},)"
     R"("shapes":[{"type":"polygon"}]}');)",
     "heavy"},
};

// What building a list of warnings ends with: a script that edits one
// fixture twice has it built after each edit, so the session may have said
// what the earlier geometry gave first.
QStringList lastOf(const QStringList& said, int n)
{
    return said.mid(std::max(0, int(said.size()) - n));
}

// Each reopening says what the last building of the edited fixtures said (a
// piece the engine cannot hold is skipped alike), and nothing more.
TEST_F(FixtureEditsReopened, AResaveOfAResaveAfterAnEditKeepsBytesAndMass)
{
    for (const Edit& edit : s_taken) {
        SCOPED_TRACE(edit.script);
        Edited e = edited(edit.script);
        ScriptHost* host = e.host.get();
        EXPECT_NE(e.before, text(*host));
        EXPECT_EQ(e.steps + 1, host->doc.getUndoStack()->count());
        ASSERT_TRUE(saveSceneInEditorFormat(&host->doc, path("a.kelp")));
        std::unique_ptr<ScriptHost> reopened;
        std::unique_ptr<ScriptHost> again;
        {
            LogCapture reading(LL_WARNING);
            reopened = openedScene(path("a.kelp"));
            EXPECT_EQ(lastOf(e.said, reading.lines().size()), reading.lines());
            EXPECT_EQ(e.said.isEmpty(), reading.lines().isEmpty());
        }
        ASSERT_TRUE(saveSceneInEditorFormat(&reopened->doc, path("b.kelp")));
        {
            LogCapture reading(LL_WARNING);
            again = openedScene(path("b.kelp"));
            EXPECT_EQ(lastOf(e.said, reading.lines().size()), reading.lines());
            EXPECT_EQ(e.said.isEmpty(), reading.lines().isEmpty());
        }
        ASSERT_TRUE(saveSceneInEditorFormat(&again->doc, path("c.kelp")));
        const QByteArray first = fileBytes(path("a.kelp"));
        EXPECT_EQ(first.toStdString(), fileBytes(path("b.kelp")).toStdString());
        EXPECT_EQ(first.toStdString(), fileBytes(path("c.kelp")).toStdString());
        for (ScriptHost* other : {reopened.get(), again.get()}) {
            const b2Body* was = body(*host, edit.body);
            const b2Body* read = body(*other, edit.body);
            EXPECT_EQ(was->GetMass(), read->GetMass());
            EXPECT_EQ(was->GetInertia(), read->GetInertia());
            EXPECT_EQ(was->GetLocalCenter().x, read->GetLocalCenter().x);
            EXPECT_EQ(was->GetLocalCenter().y, read->GetLocalCenter().y);
        }
    }
}

// The fixtureless body keeps its mass data when a fixture that builds no
// piece comes, in the document and through a save.
TEST_F(FixtureEditsReopened, ABodysOwnMassDataStaysUntilPiecesWithDensityCome)
{
    std::unique_ptr<ScriptHost> host = openedScene(scene);
    EXPECT_EQ(10000.0f, mass(*host, "heavy"));
    ASSERT_TRUE(host->run(QStringLiteral(R"(getBody("heavy").addFixture(-1, '{"density":1,"vertices":)"
                                         R"({"x":[1,1,1,1],"y":[2,2,2,2]},"shapes":[{"type":"polygon"}]}');)")));
    host->doc.reconstructB2Fixtures();
    EXPECT_EQ(10000.0f, mass(*host, "heavy"));
    ASSERT_TRUE(saveSceneInEditorFormat(&host->doc, path("a.kelp")));
    std::unique_ptr<ScriptHost> reopened = openedScene(path("a.kelp"));
    b2Body* heavy = reopened->doc.getBodyByName(QStringLiteral("heavy"))->getB2Body();
    EXPECT_EQ(10000.0f, heavy->GetMass());
    EXPECT_EQ(0.5f, heavy->GetLocalCenter().x);
    // 4000 about the origin: 4000 - 10000 * 0.25 about the centre.
    EXPECT_EQ(4000.0f, heavy->GetInertia());
    // Pieces with density sum the body's mass from them: a right triangle
    // of legs 1 at density 2.
    ASSERT_TRUE(reopened->run(QStringLiteral(R"(getBody("heavy").addFixture(-1, '{"density":2,"vertices":)"
                                             R"({"x":[0,1,0],"y":[0,0,1]},"shapes":[{"type":"polygon"}]}');)")));
    reopened->doc.reconstructB2Fixtures();
    EXPECT_FLOAT_EQ(1.0f, heavy->GetMass());
}

// A line needs two vertices: the disc, a circle of one, cannot be one.
TEST_F(FixtureEditsReopened, AShapeTypeTheVerticesCannotMakeIsRefused)
{
    const struct
    {
        const char* script;
        const char* warning;
    } refused[] = {
        {"getFixture(2).getShape(0).setType(2);", "make shape 0 of fixture disc a line: a line needs at least 2 vertices and the fixture has 1"},
        {"getFixture(2).getShape(0).setType(1);", "at least three vertices in the fixture to create a polygon"},
        {"getFixture(2).getShape(0).setType(3);", "at least three vertices in the fixture to create a loop"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.script);
        Edited e = edited(row.script);
        EXPECT_TRUE(e.said.join('\n').contains(QString::fromUtf8(row.warning))) << e.said.join('\n').toStdString();
        EXPECT_EQ(e.before, text(*e.host));
        EXPECT_EQ(e.steps, e.host->doc.getUndoStack()->count());
        ScriptHost* host = e.host.get();
        EXPECT_EQ(MFST_CIRCLE, host->doc.getFixtureByID(2)->getShape(0)->getType());
    }
    // A fixture of two vertices can.
    std::unique_ptr<ScriptHost> host = openedScene(scene);
    ASSERT_TRUE(host->run(QStringLiteral("getFixture(2).addVertex(1, 0.9, 0.7); getFixture(2).getShape(0).setType(2);")));
    EXPECT_EQ(MFST_LINE, host->doc.getFixtureByID(2)->getShape(0)->getType());
}

// A line that loses a vertex becomes a circle; undo gives the vertex back
// before the type, which the line's rule would otherwise refuse.
TEST_F(FixtureEditsReopened, UndoGivesALineItsVertexBeforeItsType)
{
    std::unique_ptr<ScriptHost> host = openedScene(scene);
    Recording recording(true);
    ASSERT_TRUE(host->run(QStringLiteral("getFixture(2).addVertex(1, 0.9, 0.7); getFixture(2).getShape(0).setType(2);")));
    MetaFixture* disc = host->doc.getFixtureByID(2);
    ASSERT_EQ(MFST_LINE, disc->getShape(0)->getType());
    ASSERT_TRUE(host->run(QStringLiteral("getFixture(2).deleteVertex(1);")));
    EXPECT_EQ(MFST_CIRCLE, disc->getShape(0)->getType());
    LogCapture log(LL_WARNING);
    ASSERT_TRUE(host->doc.undo());
    EXPECT_EQ(MFST_LINE, disc->getShape(0)->getType());
    EXPECT_EQ(2, disc->getNumVertices());
    EXPECT_FALSE(log.has("Ignoring")) << log.text().toStdString();
}

} // namespace
