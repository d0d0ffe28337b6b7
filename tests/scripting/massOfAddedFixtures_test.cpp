// The mass getters and setters of bodies and fixtures see every fixture a
// script added or changed before them: what the script reads is what the
// next script reads and what a saved scene reopens with.

#include "savedScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"

#include <memory>

namespace {

// dyn, a dynamic body at the origin, carries sq, a unit square of density 1.
struct MassOfAddedFixtures : SavedScene
{
    MassOfAddedFixtures()
    {
        ScriptHost host;
        Recording off(false);
        MetaBody* dyn = host.doc.addBody(1, QStringLiteral(R"({"name":"dyn","type":"dynamic"})"));
        host.doc.body_addFixture(dyn, 1, QStringLiteral(R"({"name":"sq","density":1,)"
                                                        R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                                                        R"("shapes":[{"type":"polygon"}]})"));
        host.doc.reconstructB2Fixtures();
        scene = folder.filePath(QStringLiteral("scene.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
    }

    static const b2Body* body(ScriptHost& host, const char* name)
    {
        MetaBody* item = host.doc.getBodyByName(QString::fromLatin1(name));
        return item ? item->getB2Body() : nullptr;
    }
};

// A unit square from (1, 0) to (2, 1), of density 1.
#define SQUARE_RIGHT R"('{"density":1,"vertices":{"x":[1,2,2,1],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]}')"

struct MassCase
{
    const char* script; // reads and checks in the same script, by expect()
    const char* body;   // whose mass data the session and the reopening share
    float mass;         // of that body once the script has ended
};

const MassCase s_cases[] = {
    // The added square's density is scaled with the first one's.
    {"body b = getBody('dyn'); b.addFixture(0, " SQUARE_RIGHT "); b.setMass(7);"
     "expect(abs(b.getMass() - 7) < 1e-5, 'mass 7');",
     "dyn", 7},
    // A body made with its fixtures has their mass at once.
    {"body b = addBody(-1, '{\"name\":\"made\",\"type\":\"dynamic\",\"fixture\":[{\"density\":1,"
     "\"vertices\":{\"x\":[0,2,2,0],\"y\":[0,0,0.5,0.5]},\"shapes\":[{\"type\":\"polygon\"}]}]}');"
     "expect(abs(b.getMass() - 1) < 1e-6, 'mass 1 before'); b.setMass(5);"
     "expect(abs(b.getMass() - 5) < 1e-5, 'mass 5');",
     "made", 5},
    // The centre of mass and the fixture's mass count the added square.
    {"body b = getBody('dyn'); fixture f = b.addFixture(0, " SQUARE_RIGHT ");"
     "vec2 c = b.getLocalCenter(); expect(abs(c.x - 1) < 1e-6 && abs(c.y - 0.5) < 1e-6, 'local centre');"
     "c = b.getWorldCenter(); expect(abs(c.x - 1) < 1e-6 && abs(c.y - 0.5) < 1e-6, 'world centre');"
     "expect(abs(f.getMass() - 1) < 1e-6, 'fixture mass 1'); f.setMass(3);"
     "expect(abs(f.getMass() - 3) < 1e-5 && abs(b.getMass() - 4) < 1e-5, 'fixture mass 3');",
     "dyn", 4},
    // A changed outline is read as changed.
    {"fixture f = getFixture('sq'); f.setVertices(array<vec2> = {mv(0, 0), mv(2, 0), mv(2, 2), mv(0, 2)});"
     "expect(abs(f.getMass() - 4) < 1e-5 && abs(getBody('dyn').getMass() - 4) < 1e-5, 'mass 4');"
     "getBody('dyn').setMass(2); expect(abs(f.getDensity() - 0.5) < 1e-6, 'density 0.5');",
     "dyn", 2},
};

TEST_F(MassOfAddedFixtures, TheSameScriptTheNextAndTheReopenedSceneReadOneMass)
{
    for (const MassCase& row : s_cases) {
        SCOPED_TRACE(row.script);
        std::unique_ptr<ScriptHost> host = openedScene(scene);
        {
            LogCapture log(LL_WARNING);
            ASSERT_TRUE(host->run(QString::fromUtf8(row.script)));
            host->doc.reconstructB2Fixtures();
            EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
        }
        EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join('\n').toStdString();
        const b2Body* session = body(*host, row.body);
        ASSERT_TRUE(session);
        EXPECT_FLOAT_EQ(row.mass, session->GetMass());
        const QString next = QStringLiteral("expect(getBody('%1').getMass() == float(%2), 'the next script');")
                                 .arg(QString::fromLatin1(row.body))
                                 .arg(double(session->GetMass()), 0, 'g', 9);
        ASSERT_TRUE(host->run(next));
        EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join('\n').toStdString();

        const QString saved = folder.filePath(QStringLiteral("saved.kelp"));
        ASSERT_TRUE(saveSceneInEditorFormat(&host->doc, saved));
        std::unique_ptr<ScriptHost> reopened = openedScene(saved);
        const b2Body* read = body(*reopened, row.body);
        ASSERT_TRUE(read);
        EXPECT_EQ(session->GetMass(), read->GetMass());
        EXPECT_EQ(session->GetInertia(), read->GetInertia());
        EXPECT_EQ(session->GetLocalCenter().x, read->GetLocalCenter().x);
        EXPECT_EQ(session->GetLocalCenter().y, read->GetLocalCenter().y);
    }
}

} // namespace
