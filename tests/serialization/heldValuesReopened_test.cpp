// A scene reopens as it was held when saved, in either format: each scene
// below, opened from a file and edited by a script as a person would, holds
// the mass data, pieces, sleep and mouse joint anchors it reopens with from
// its saved scene file and from its raw export, and no number written is
// infinite.

#include "scripting/scriptHostScene.h"

#include "items/MetaBody.h"
#include "items/MetaJoint.h"
#include "items/jointDefs.h"
#include "serialization/sceneFiles.h"

#include <QFile>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::string bits(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", double(v));
    return text;
}

std::string bits(b2Vec2 v)
{
    return "(" + bits(v.x) + ", " + bits(v.y) + ")";
}

// By item name: each body's type, sleep, mass data (the inertia about its
// origin, as a save writes it; with mass) and number of pieces; each mouse
// joint's anchor on body B and target.
std::string held(EditorDocument& doc, bool withMass = true)
{
    doc.reconstructB2Fixtures();
    std::map<std::string, std::string> items;
    for (MetaBody* body : doc.getMetaBodies()) {
        const b2Body* b = body->getB2Body();
        int pieces = 0;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            pieces++;
        items["body " + doc.getNameOfBody(body).toStdString()] =
            "type " + std::to_string(b->GetType()) + (b->IsAwake() ? " awake" : " asleep")
            + (withMass ? ", mass " + bits(b->GetMass()) + ", centre " + bits(b->GetLocalCenter()) + ", inertia "
                              + bits(b->GetInertia())
                        : std::string())
            + ", pieces " + std::to_string(pieces);
    }
    for (MetaJoint* joint : doc.getMetaJoints()) {
        b2Joint* j = joint->getB2Joint();
        if (j->GetType() == e_mouseJoint)
            items["joint " + doc.getNameOfJoint(joint).toStdString()] =
                "anchor " + bits(heldLocalAnchor(j, 2)) + ", target "
                + bits(static_cast<b2MouseJoint*>(j)->GetTarget());
    }
    std::string text;
    for (const auto& [name, values] : items)
        text += name + ": " + values + "\n";
    return text;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// comb, a concave polygon of five teeth (nine pieces) on dyn, a dynamic
// body, at the density given: at a density of
// 3e38 the engine can hold the mass of only some of its pieces.
QByteArray combScene(const char* density)
{
    return QByteArray(R"({"metaworld":{"exportOptions":{"useHumanReadableFloats":false},"metabody":[)"
                      R"({"id":1,"name":"dyn","type":"dynamic","fixture":[{"id":1,"name":"comb","density":)")
           + density
           + R"(,"shapes":[{"type":"polygon"}],"vertices":)"
             R"({"x":[1,2.8,2.8,2.6,2.6,2.4,2.4,2.2,2.2,2,2,1.8,1.8,1.6,1.6,1.4,1.4,1.2,1.2,1],)"
             R"("y":[0,0,1,1,0.2,0.2,1,1,0.2,0.2,1,1,0.2,0.2,1,1,0.2,0.2,1,1]}}]}]}})";
}

// A world with ground and dyn, a dynamic body at position, and mouse, a
// mouse joint on dyn grabbing it at anchor (in the world).
QByteArray mouseWorld(const char* position, const char* anchor)
{
    return QByteArray(R"({"gravity":{"x":0,"y":-10},"body":[{"name":"ground","type":0},)"
                      R"({"name":"dyn","type":2,"awake":true,"position":)")
           + position
           + R"(,"fixture":[{"density":1,"circle":{"center":{"x":0,"y":0},"radius":0.5}}]}],)"
             R"("joint":[{"type":"mouse","name":"mouse","bodyA":0,"bodyB":1,"anchorB":)"
           + anchor + R"(,"target":{"x":4,"y":1},"maxForce":10,"frequency":5,"dampingRatio":0.7}]})";
}

// dyn, a dynamic body carrying one fixture of the given shapes and vertices.
QByteArray oneFixtureScene(const char* fixture)
{
    return QByteArray(R"({"metaworld":{"gravity":{"x":0,"y":-10},"metabody":[)"
                      R"({"id":1,"name":"dyn","type":"dynamic","awake":true,"fixture":[{"id":1,)")
           + fixture + "}]}]}}";
}

struct Case
{
    const char* what;
    const char* file;
    QByteArray text;
    const char* script; // run on the opened scene, or null
};

TEST(HeldValuesReopened, ScenesSavedInEitherFormatReopenAsHeld)
{
    const Case cases[] = {
        // None of the pieces held, the body keeps the mass data saved with
        // it, whose inertia about the origin the engine reported as infinite.
        {"mass data of its own, pieces of density 3e38 too far out", "comb.kelp",
         QByteArray(R"({"metaworld":{"exportOptions":{"useHumanReadableFloats":false},"metabody":[)"
                    R"({"id":1,"name":"dyn","type":"dynamic","massData-mass":3e38,"massData-center":{"x":2,"y":0},)"
                    R"("massData-I":1,"fixture":[{"id":1,"name":"f","density":3e38,"shapes":[{"type":"polygon"}],)"
                    R"("vertices":{"x":[0,4,4,2,2,0],"y":[0,0,2,2,4,4]}}]}]}})"),
         nullptr},
        {"pieces of density 3e38 from a file", "comb.kelp", combScene("3e38"), nullptr},
        {"pieces given a density of 3e38 by a script", "comb.kelp", combScene("1"),
         R"(getFixture("comb").setDensity(3e+38);)"},
        {"a mouse anchor 1e12 from the world origin on a body 70000 off it", "far.json",
         mouseWorld(R"({"x":70000,"y":0})", R"({"x":-1e12,"y":-1})"), nullptr},
        {"a body put to sleep holding a mouse joint", "asleep.json",
         mouseWorld(R"({"x":3,"y":0})", R"({"x":3,"y":0.25})"), R"(getBody("dyn").setAwake(0);)"},
        {"a line given a radius of 1e12, stepped, then a density of 1e-30", "line.kelp",
         oneFixtureScene(R"("name":"line","density":1,"shapes":[{"type":"line"}],"vertices":{"x":[0,1],"y":[0,0]})"),
         R"(getFixture("line").getShape(0).setRadius(1e+12); body[] b = {getBody("dyn")}; step(b, 1);)"
         R"( getFixture("line").setDensity(1e-30);)"},
        {"a circle too far from its body for its mass, the body made static", "far.kelp",
         oneFixtureScene(R"("name":"disc","density":2,"shapes":[{"type":"circle","radius":1}],)"
                         R"("vertices":{"x":[1000000],"y":[0]})"),
         R"(getBody("dyn").setType(0);)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        auto path = [&folder](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
        QFile in(path(c.file));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write(c.text);
        in.close();

        std::unique_ptr<ScriptHost> opened = openedScene(path(c.file));
        if (c.script) {
            Recording recording(true);
            ASSERT_TRUE(opened->run(QString::fromUtf8(c.script)));
        }
        const std::string before = held(opened->doc);
        ASSERT_TRUE(saveSceneInEditorFormat(&opened->doc, path("saved.kelp")));
        ASSERT_TRUE(exportRawInfo(&opened->doc, path("saved.json")));
        for (const char* saved : {"saved.kelp", "saved.json"}) {
            SCOPED_TRACE(saved);
            const QByteArray written = fileBytes(path(saved));
            EXPECT_FALSE(written.contains("7F800000") || written.contains("FF800000")) << written.constData();
        }
        EXPECT_EQ(before, held(openedScene(path("saved.kelp"))->doc));
        // A raw world lists each piece as a fixture of its own, which the
        // reading sums in another order (and gives a dynamic body without
        // mass data a mass of 1): its mass data are not compared.
        EXPECT_EQ(held(opened->doc, false), held(openedScene(path("saved.json"))->doc, false));
    }
}

} // namespace
