#include "editorFormatScene.h"

#include "app/ScopedValue.h"
#include "app/jsonparse.h"
#include "app/process.h"
#include "document/stepBodies.h"
#include "items/MetaBody.h"
#include "serialization/sceneFiles.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Stored mass data of a dynamic body whose fixtures have density 0 reaches
// the engine through SetMassData, which asserts where the inertia left about
// the centre is not above 0. Whatever a record holds, both readers take it
// alike, say what they changed, and never stop kelp; the save and the raw
// export reopen as written, and a game's loader (plain SetMassData) builds
// the export and plays it as kelp plays the scene.

namespace {

Json::Value parsed(const QByteArray& text)
{
    Json::Value root;
    std::string errors;
    parseJson(std::string_view(text.constData(), size_t(text.size())), root, errors, false);
    return root;
}

float number(const Json::Value& v, float fallback = 0)
{
    return v.isNumeric() ? v.asFloat() : fallback;
}

b2Vec2 vec(const Json::Value& v)
{
    return v.isObject() ? b2Vec2(number(v["x"]), number(v["y"])) : b2Vec2_zero;
}

// A plain engine world holding the document's bodies, made in the order the
// document's world made them (from its list's end), with their shapes as
// kelp holds them, given the mass data the raw export wrote for each with the
// engine's own SetMassData, as a game's loader gives it (it asserts on an
// inertia it cannot take).
std::unique_ptr<b2World> plainWorldOf(EditorDocument& doc, const Json::Value& exported)
{
    const b2World* kelp = doc.getWorld();
    auto world = std::make_unique<b2World>(kelp->GetGravity());
    world->SetAllowSleeping(kelp->GetAllowSleeping());
    world->SetWarmStarting(kelp->GetWarmStarting());
    world->SetContinuousPhysics(kelp->GetContinuousPhysics());
    world->SetSubStepping(kelp->GetSubStepping());
    std::vector<const b2Body*> made;
    for (const b2Body* b = kelp->GetBodyList(); b; b = b->GetNext())
        made.insert(made.begin(), b);
    for (const b2Body* b : made) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.angularVelocity = b->GetAngularVelocity();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        b2Body* body = world->CreateBody(&def);
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            fixtures.insert(fixtures.begin(), f);
        for (const b2Fixture* f : fixtures) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            body->CreateFixture(&fd);
        }
        const std::string name = doc.getNameOfBody(doc.getBodyByB2Body(const_cast<b2Body*>(b))).toStdString();
        for (const Json::Value& record : exported["body"]) {
            if (record["name"].asString() != name || record["type"].asInt() != b2_dynamicBody)
                continue;
            b2MassData mass{number(record["massData-mass"]), vec(record["massData-center"]),
                            number(record["massData-I"])};
            body->SetMassData(&mass);
            body->SetLinearVelocity(b->GetLinearVelocity());
        }
    }
    return world;
}

// The raw export with its bodies in the order of their names: a raw round
// trip writes every record again, in an order of its own.
Json::Value byName(Json::Value root)
{
    std::vector<Json::Value> bodies(root["body"].begin(), root["body"].end());
    std::sort(bodies.begin(), bodies.end(),
              [](const Json::Value& a, const Json::Value& b) { return a["name"].asString() < b["name"].asString(); });
    root["body"] = Json::Value(Json::arrayValue);
    for (const Json::Value& body : bodies)
        root["body"].append(body);
    return root;
}

std::string motionOf(const b2Body* body)
{
    char text[128];
    std::snprintf(text, sizeof text, "%a %a %a", double(body->GetPosition().x), double(body->GetPosition().y),
                  double(body->GetAngle()));
    return text;
}

TEST(StoredMassReadBack, BothReadersTakeAnyInertiaOverDensityZeroFixtures)
{
    const ScopedValue<bool> nonInteractive(g_nonInteractive, true);
    const struct {
        const char* mass;   // the members before "massData-I"
        float held;         // the mass the body then has
        const char* I;      // "massData-I", or null for none
        float aboutOrigin;  // the inertia the body then reports (GetInertia)
        const char* warned; // after "Ignored body 'box' ", or null
    } cases[] = {
        // 3 times the squared centre distance 0.05 is 0.15: nothing left about the centre.
        {R"("massData-mass":3,"massData-center":{"x":0.2,"y":0.1})", 3, nullptr, 0.15f, nullptr},
        {R"("massData-mass":3,"massData-center":{"x":0.2,"y":0.1})", 3, "0", 0.15f, nullptr},
        {R"("massData-mass":3,"massData-center":{"x":0.2,"y":0.1})", 3, "0.15", 0.15f, nullptr},
        {R"("massData-mass":3,"massData-center":{"x":0.2,"y":0.1})", 3, "-1", 0.15f,
         R"("massData-I": below mass times the squared centre distance)"},
        {R"("massData-mass":3,"massData-center":{"x":0.2,"y":0.1})", 3, "0.1", 0.15f,
         R"("massData-I": below mass times the squared centre distance)"},
        {R"("massData-mass":3,"massData-center":{"x":0.2,"y":0.1})", 3, R"("heavy")", 0.15f,
         R"("massData-I": not a number)"},
        {R"("massData-mass":3,"massData-center":{"x":0.2,"y":0.1})", 3, "0.5", 0.5f, nullptr},
        // What kelp's own export wrote of a scene without an inertia.
        {R"("massData-mass":5,"massData-center":{"x":1,"y":0})", 5, "5", 5.0f, nullptr},
        {R"("massData-mass":5,"massData-center":{"x":1,"y":0})", 5, nullptr, 5.0f, nullptr},
    };
    const QByteArray square = R"("vertices":{"x":[0.3,0.3,-0.3,-0.3],"y":[-0.3,0.3,0.3,-0.3]})";
    const QByteArray rawGround = R"({"name":"ground","type":0,"fixture":[{"density":0,"polygon":{"vertices":)"
                                 R"({"x":[-5,5,5,-5],"y":[-1.5,-1.5,-1,-1]}}}]})";
    const QByteArray kelpGround = R"({"id":1,"name":"ground","type":"static","fixture":[{"id":1,"density":0,)"
                                  R"("shapes":[{"type":"polygon"}],"vertices":{"x":[-5,5,5,-5],"y":[-1.5,-1.5,-1,-1]}}]})";
    for (const auto& c : cases) {
        for (const bool raw : {true, false}) {
            const QByteArray mass = QByteArray(c.mass) + (c.I ? QByteArray(R"(,"massData-I":)") + c.I : "");
            SCOPED_TRACE(mass.toStdString() + (raw ? " raw" : " kelp"));
            const QByteArray motion = R"("awake":true,"angularVelocity":2,"position":{"x":0,"y":0.5},)";
            const QString name = raw ? QStringLiteral("w.json") : QStringLiteral("w.kelp");
            SceneFolder folder;
            folder.write(name, raw ? R"({"gravity":{"x":0,"y":-10},"body":[)" + rawGround
                                         + R"(,{"name":"box","type":2,)" + motion + mass
                                         + R"(,"fixture":[{"density":0,"polygon":{)" + square + "}}]}]}"
                                   : R"({"metaworld":{"gravity":{"x":0,"y":-10},"metabody":[)" + kelpGround
                                         + R"(,{"id":2,"name":"box","type":"dynamic",)" + motion + mass
                                         + R"(,"fixture":[{"id":2,"density":0,"shapes":[{"type":"polygon"}],)"
                                         + square + "}]}]}}");
            std::unique_ptr<EditorDocument> doc;
            {
                LogCapture log(LL_WARNING);
                doc = folder.open(name);
                ASSERT_TRUE(doc->isValid());
                // Said once, by either reader alike.
                const QStringList lines = log.lines().filter(QStringLiteral("WARNING"));
                if (c.warned) {
                    ASSERT_EQ(1, lines.size()) << log.text().toStdString();
                    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Ignored body 'box' ") + c.warned))
                        << lines[0].toStdString();
                } else {
                    EXPECT_TRUE(lines.isEmpty()) << log.text().toStdString();
                }
            }
            MetaBody* box = doc->getBodyByName(QStringLiteral("box"));
            ASSERT_TRUE(box);
            const b2Body* body = box->getB2Body();
            EXPECT_EQ(c.held, body->GetMass());
            EXPECT_EQ(c.aboutOrigin, body->GetInertia());

            // Saved and exported, each reopens with no word and writes the same bytes again.
            ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("s.kelp")));
            ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("e.json")));
            for (const QString& file : {QStringLiteral("s.kelp"), QStringLiteral("e.json")}) {
                SCOPED_TRACE(file.toStdString());
                LogCapture log(LL_WARNING);
                const std::unique_ptr<EditorDocument> again = folder.open(file);
                ASSERT_TRUE(again->isValid());
                EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
                const b2Body* reopened = again->getBodyByName(QStringLiteral("box"))->getB2Body();
                EXPECT_EQ(body->GetMass(), reopened->GetMass());
                EXPECT_EQ(body->GetInertia(), reopened->GetInertia());
                const bool scene = file.endsWith(QLatin1String(".kelp"));
                ASSERT_TRUE(scene ? saveSceneInEditorFormat(again.get(), folder.path("again"))
                                  : exportRawInfo(again.get(), folder.path("again")));
                if (scene)
                    EXPECT_EQ(folder.read(file), folder.read("again"));
                else
                    EXPECT_EQ(byName(parsed(folder.read(file))), byName(parsed(folder.read("again"))));
            }

            // The export's mass data, given to the engine as a game's loader
            // gives it, plays what kelp plays.
            const std::unique_ptr<b2World> game = plainWorldOf(*doc, parsed(folder.read("e.json")));
            b2Body* gameBox = nullptr;
            for (b2Body* b = game->GetBodyList(); b; b = b->GetNext())
                if (b->GetType() == b2_dynamicBody)
                    gameBox = b;
            ASSERT_TRUE(gameBox);
            EXPECT_EQ(body->GetMass(), gameBox->GetMass());
            EXPECT_EQ(body->GetLocalCenter(), gameBox->GetLocalCenter());
            EXPECT_EQ(body->GetInertia(), gameBox->GetInertia());
            const int steps = 90;
            for (int i = 0; i < steps; i++)
                game->Step(1.0f / doc->getStepsPerSecond(), doc->getVelocityIterations(),
                           doc->getPositionIterations());
            ASSERT_TRUE(stepBodies(doc.get(), doc->getMetaBodies(), steps));
            EXPECT_EQ(motionOf(gameBox), motionOf(body));
        }
    }
}

} // namespace
