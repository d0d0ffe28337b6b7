// A scene reopens as it was held when saved, in either format: each scene
// below, opened from a file and edited by a script as a person would, holds
// the mass data, pieces, sleep and mouse joint anchors it reopens with from
// its saved scene file and from its raw export, and no number written is
// infinite.

#include "scripting/scriptHostScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "items/jointDefs.h"
#include "serialization/sceneFiles.h"
#include "support/fileBytes.h"

#include <QFile>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The case's scene file, every byte of it.
bool written(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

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
        ASSERT_TRUE(written(path(c.file), c.text));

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

// big, a 2 x 2 box at the origin of dyn, and far, a 0.2 x 0.2 box 1,000
// units off: far alone would make the engine assert, the body as a whole
// steps as any other (plain Box2D, too, sums them so).
const char* const s_bigBox = R"("name":"big","density":1,"shapes":[{"type":"polygon"}],)"
                             R"("vertices":{"x":[-1,1,1,-1],"y":[-1,-1,1,1]})";
const char* const s_farBox = R"("name":"far","density":1,"shapes":[{"type":"polygon"}],)"
                             R"("vertices":{"x":[999.9,1000.1,1000.1,999.9],"y":[-0.1,-0.1,0.1,0.1]})";

QByteArray bigAndFar(bool farFirst)
{
    const QByteArray first = QByteArray(R"({"id":1,)") + (farFirst ? s_farBox : s_bigBox) + "}";
    const QByteArray second = QByteArray(R"({"id":2,)") + (farFirst ? s_bigBox : s_farBox) + "}";
    return R"({"metaworld":{"metabody":[{"id":1,"name":"dyn","type":"dynamic","fixture":[)" + first + ","
           + second + "]}]}}";
}

// The mass data plain Box2D gives a dynamic body at the origin with the
// boxes, made in this order.
std::string plainMass(const std::vector<std::vector<b2Vec2>>& boxes, float* mass = nullptr)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    for (const std::vector<b2Vec2>& box : boxes) {
        b2PolygonShape shape;
        shape.Set(box.data(), int32(box.size()));
        // The far box alone would fail the engine's assertion.
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        body->CreateFixture(&fixture, false);
    }
    body->ResetMassData();
    if (mass)
        *mass = body->GetMass();
    return "mass " + bits(body->GetMass()) + ", centre " + bits(body->GetLocalCenter()) + ", inertia "
           + bits(body->GetInertia());
}

const std::vector<b2Vec2> s_big = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const std::vector<b2Vec2> s_far = {{999.9f, -0.1f}, {1000.1f, -0.1f}, {1000.1f, 0.1f}, {999.9f, 0.1f}};

std::string massOf(EditorDocument& doc)
{
    doc.reconstructB2Fixtures();
    const b2Body* b = (*doc.getMetaBodies().begin())->getB2Body();
    return "mass " + bits(b->GetMass()) + ", centre " + bits(b->GetLocalCenter()) + ", inertia "
           + bits(b->GetInertia());
}

int piecesOf(EditorDocument& doc, const char* fixture)
{
    std::vector<b2Fixture*> pieces;
    doc.getFixtureByName(QString::fromLatin1(fixture))->getB2Fixtures(pieces);
    return int(pieces.size());
}

const char* const s_farLeftOut =
    "Skipping 1 of 1 pieces of fixture far: the physics engine cannot hold their mass";
// Its reading names the record it keeps in part instead.
const char* const s_farReadInPart =
    "Kept fixture 'far' of body 'dyn' without its pieces: the engine cannot hold its mass";

// A small piece far from its body's origin beside a large one near it is
// kept, in either format and by addFixture, with the mass plain Box2D
// gives; the large one deleted, the far one is left out with a warning, as
// reopening the saved scene leaves it out, and an undo brings both back.
TEST(HeldValuesReopened, AFarPieceIsKeptWhileItsBodyHoldsTheMass)
{
    float mass = 0;
    const std::string bigThenFar = plainMass({s_big, s_far}, &mass);
    ASSERT_NEAR(4.04, mass, 1e-4);
    const Case cases[] = {
        {"far listed after big", "scene.kelp", bigAndFar(false), nullptr},
        {"far listed first", "scene.kelp", bigAndFar(true), nullptr},
        {"a raw world", "scene.json",
         R"({"body":[{"name":"dyn","type":2,"fixture":[{"name":"big","density":1,"polygon":)"
         R"({"vertices":{"x":[-1,1,1,-1],"y":[-1,-1,1,1]}}},{"name":"far","density":1,"polygon":)"
         R"({"vertices":{"x":[999.9,1000.1,1000.1,999.9],"y":[-0.1,-0.1,0.1,0.1]}}}]}]})",
         nullptr},
        {"addFixture", "scene.kelp",
         QByteArray(R"({"metaworld":{"metabody":[{"id":1,"name":"dyn","type":"dynamic","fixture":[{"id":1,)")
             + s_bigBox + "}]}]}}",
         "getBody(\"dyn\").addFixture(-1, '{" "\"name\":\"far\",\"density\":1,\"shapes\":[{\"type\":\"polygon\"}],"
         "\"vertices\":{\"x\":[999.9,1000.1,1000.1,999.9],\"y\":[-0.1,-0.1,0.1,0.1]}}');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        auto path = [&folder](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
        ASSERT_TRUE(written(path(c.file), c.text));

        LogCapture log(LL_WARNING);
        std::unique_ptr<ScriptHost> opened = openedScene(path(c.file));
        EditorDocument& doc = opened->doc;
        EXPECT_TRUE(doc.recordsRefusedByReading().isEmpty()) << doc.recordsRefusedByReading().join(' ').toStdString();
        Recording recording(true);
        if (c.script)
            ASSERT_TRUE(opened->run(QString::fromUtf8(c.script)));
        EXPECT_FALSE(log.has("cannot hold")) << log.text().toStdString();
        EXPECT_EQ(1, piecesOf(doc, "far"));
        EXPECT_EQ(c.text.contains(R"("id":1,"name":"far")") ? plainMass({s_far, s_big}) : bigThenFar, massOf(doc));

        // Kept by a save in either format, and by reopening each.
        const std::string whole = held(doc);
        ASSERT_TRUE(saveSceneInEditorFormat(&doc, path("saved.kelp")));
        ASSERT_TRUE(exportRawInfo(&doc, path("saved.json")));
        EXPECT_EQ(whole, held(openedScene(path("saved.kelp"))->doc));
        EXPECT_EQ(held(doc, false), held(openedScene(path("saved.json"))->doc, false));
        EXPECT_FALSE(log.has("cannot hold")) << log.text().toStdString();

        // The large box deleted: what is left is beyond what the body holds.
        const int steps = doc.getUndoStack()->count();
        ASSERT_TRUE(opened->run(QStringLiteral("getFixture(\"big\").delete();")));
        EXPECT_TRUE(log.has(s_farLeftOut)) << log.text().toStdString();
        EXPECT_EQ(0, piecesOf(doc, "far"));
        EXPECT_EQ(0, (*doc.getMetaBodies().begin())->getB2Body()->GetMass());
        const std::string leftOut = held(doc);
        ASSERT_TRUE(saveSceneInEditorFormat(&doc, path("deleted.kelp")));
        {
            LogCapture reopening(LL_WARNING);
            std::unique_ptr<ScriptHost> reopened = openedScene(path("deleted.kelp"));
            EXPECT_TRUE(reopening.has(s_farReadInPart)) << reopening.text().toStdString();
            EXPECT_FALSE(reopening.has(s_farLeftOut)) << reopening.text().toStdString();
            EXPECT_EQ(QStringList{QStringLiteral("fixture 'far' of body 'dyn' without its pieces")},
                      reopened->doc.recordsReadInPart());
            EXPECT_EQ(leftOut, held(reopened->doc));
            ASSERT_TRUE(saveSceneInEditorFormat(&reopened->doc, path("resaved.kelp")));
            EXPECT_EQ(fileBytes(path("deleted.kelp")), fileBytes(path("resaved.kelp")));
        }

        ASSERT_TRUE(doc.setUndoIndex(steps));
        EXPECT_EQ(whole, held(doc));
        EXPECT_EQ(1, piecesOf(doc, "far"));
        EXPECT_EQ(1, piecesOf(doc, "big"));
    }
}

} // namespace
