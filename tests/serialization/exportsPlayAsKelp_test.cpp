// A game that loads kelp's exports, making bodies, fixtures and joints in the
// files' order, plays what kelp plays: the C++ source export compiled
// against the project's engine and the raw export read back step to the
// same places as kelp's own steps of the scene, to the last digit.

#include "compiledExport.h"
#include "editorFormatScene.h"
#include "worldDescription.h"

#include "document/stepBodies.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportRawInfo.h"
#include "serialization/exportSourceCode.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

namespace {

constexpr int s_steps = 120;

Json::Value worldRoot()
{
    Json::Value root;
    root["gravity"]["x"] = 0;
    root["gravity"]["y"] = -10;
    root["allowSleep"] = true;
    root["autoClearForces"] = true;
    root["warmStarting"] = true;
    root["continuousPhysics"] = true;
    root["subStepping"] = false;
    root["stepsPerSecond"] = 60.0;
    root["velocityIterations"] = 8;
    root["positionIterations"] = 3;
    return root;
}

Json::Value boxFixture(double halfWidth, double halfHeight, double x = 0, double y = 0, double density = 1)
{
    Json::Value fixture;
    fixture["density"] = density;
    fixture["friction"] = 0.4;
    Json::Value& vertices = fixture["polygon"]["vertices"];
    for (int i = 0; i < 4; i++) {
        vertices["x"].append(x + ((i == 1 || i == 2) ? halfWidth : -halfWidth));
        vertices["y"].append(y + (i >= 2 ? halfHeight : -halfHeight));
    }
    return fixture;
}

Json::Value boxBody(int type, double x, double y, double halfWidth, double halfHeight)
{
    Json::Value body;
    body["type"] = type;
    body["awake"] = true;
    body["position"]["x"] = x;
    body["position"]["y"] = y;
    body["fixture"].append(boxFixture(halfWidth, halfHeight));
    return body;
}

Json::Value revolute(int bodyA, int bodyB, double ax, double ay, double bx, double by)
{
    Json::Value joint;
    joint["type"] = "revolute";
    joint["bodyA"] = bodyA;
    joint["bodyB"] = bodyB;
    joint["anchorA"]["x"] = ax;
    joint["anchorA"]["y"] = ay;
    joint["anchorB"]["x"] = bx;
    joint["anchorB"]["y"] = by;
    return joint;
}

QByteArray text(const Json::Value& root)
{
    Json::StreamWriterBuilder writer;
    return QByteArray::fromStdString(Json::writeString(writer, root));
}

// Boxes falling onto the ground and onto each other, each a little aside
// of the one below: the order the solver takes them in moves them.
QByteArray fallingBoxes()
{
    Json::Value root = worldRoot();
    root["body"].append(boxBody(0, 0, -1, 30, 1));
    for (int i = 0; i < 40; i++)
        root["body"].append(boxBody(2, (i % 5) * 0.9 - 1.8 + (i % 3) * 0.13, 1 + i * 0.55, 0.4, 0.25));
    return text(root);
}

// Links hinged to each other, the first to the ground, swinging down.
QByteArray hingedChain()
{
    Json::Value root = worldRoot();
    root["body"].append(boxBody(0, 0, 0, 1, 1));
    for (int i = 0; i < 12; i++) {
        root["body"].append(boxBody(2, 1 + i * 1.0, 10, 0.5, 0.1));
        root["joint"].append(revolute(i, i + 1, i == 0 ? 0.5 : 0.5, i == 0 ? 10 : 0, -0.5, 0));
    }
    return text(root);
}

// A body turning at 0.7 pinned to another near its corner, the hinge's
// limit on or off; its box drawn off units from its origin, so that its
// inertia about its centre is what is left of a far larger one.
QByteArray pinnedSpinner(bool limit, int otherType, double off = 0)
{
    Json::Value root = worldRoot();
    root["body"].append(boxBody(otherType, 0, 5, 0.5, 0.5));
    Json::Value spinner = boxBody(2, 1 - off, 5, 0.5, 0.25);
    for (Json::Value& x : spinner["fixture"][0]["polygon"]["vertices"]["x"])
        x = x.asDouble() + off;
    spinner["angularVelocity"] = 0.7;
    root["body"].append(spinner);
    Json::Value joint = revolute(0, 1, 0.5, 0, off - 0.5, 0);
    joint["enableLimit"] = limit;
    joint["lowerLimit"] = -0.3;
    joint["upperLimit"] = 0.4;
    root["joint"].append(joint);
    return text(root);
}

// The spinner and the body it is pinned to of three boxes each, colliding
// (the hinge lets them): the order the engine made each body's proxies in
// orders their contacts, and so moves them.
QByteArray pinnedSpinnerOfThreeBoxes(int otherType)
{
    Json::Value root = worldRoot();
    Json::Value other = boxBody(otherType, 0, 5, 0.5, 0.5);
    other["fixture"].append(boxFixture(0.2, 0.6, 0.6, 0.1));
    other["fixture"].append(boxFixture(0.3, 0.1, -0.2, 0.5));
    root["body"].append(other);
    Json::Value spinner = boxBody(2, 1, 5, 0.5, 0.25);
    spinner["fixture"].append(boxFixture(0.1, 0.4, -0.3, 0.2, 2));
    spinner["fixture"].append(boxFixture(0.2, 0.2, 0.3, -0.3, 0.5));
    spinner["angularVelocity"] = 0.7;
    root["body"].append(spinner);
    Json::Value joint = revolute(0, 1, 0.5, 0, -0.5, 0);
    joint["enableLimit"] = true;
    joint["lowerLimit"] = -0.3;
    joint["upperLimit"] = 0.4;
    joint["collideConnected"] = true;
    root["joint"].append(joint);
    return text(root);
}

const char* const s_stepper = R"(
int main()
{
    b2World* world = kelpCreateWorld();
    for (int i = 0; i < 120; i++)
        world->Step(1.0f / kelpStepsPerSecond, kelpVelocityIterations, kelpPositionIterations);
    std::printf("%s", worlddescription::describePlaces(world).c_str());
    delete world;
    return 0;
}
)";

} // namespace

TEST(ExportsPlayAsKelp, BothExportsStepToKelpsPlacesAndTheRawExportReadsBackToItsBytes)
{
    if (!canBuildSources())
        GTEST_SKIP() << "no g++, engine headers or engine library found: the generated source is not compiled";
    const struct {
        const char* name;
        QByteArray world;
    } cases[] = {
        {"40 falling boxes", fallingBoxes()},
        {"12 hinged links", hingedChain()},
        {"spinner pinned to a dynamic body, limit on", pinnedSpinner(true, 2)},
        {"spinner pinned to a dynamic body, limit off", pinnedSpinner(false, 2)},
        {"spinner pinned to a static body, limit on", pinnedSpinner(true, 0)},
        {"spinner drawn 300 units from its origin, pinned to a static body", pinnedSpinner(false, 0, 300)},
        {"spinner of three boxes pinned to a static body of three, colliding", pinnedSpinnerOfThreeBoxes(0)},
        {"spinner of three boxes pinned to a dynamic body of three, colliding", pinnedSpinnerOfThreeBoxes(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFolder folder;
        folder.write("world.json", c.world);
        auto doc = folder.open("world.json");
        ASSERT_TRUE(doc->isValid());
        ASSERT_TRUE(exportSourceCode(doc.get(), folder.path("out.cpp")));
        ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("out.json")));

        // Read back and exported again, the raw export gives its own bytes.
        auto reopened = folder.open("out.json");
        ASSERT_TRUE(reopened->isValid());
        ASSERT_TRUE(exportRawInfo(reopened.get(), folder.path("again.json")));
        EXPECT_EQ(folder.read("out.json").toStdString(), folder.read("again.json").toStdString());

        SceneCodec codec;
        std::string error;
        std::unique_ptr<b2World> raw(codec.readFromFile(folder.path("out.json").toUtf8().constData(), error));
        ASSERT_TRUE(raw) << error;
        for (int i = 0; i < s_steps; i++)
            raw->Step(1.0f / doc->getStepsPerSecond(), doc->getVelocityIterations(), doc->getPositionIterations());
        const BuiltProgram source = buildAndRun(
            folder, "#include \"out.cpp\"\n#include \"worldDescription.h\"\n#include <cstdio>\n" + QByteArray(s_stepper));
        ASSERT_TRUE(source.error.isEmpty()) << source.error.toStdString();

        ASSERT_TRUE(stepBodies(doc.get(), doc->getMetaBodies(), s_steps));
        const std::string kelp = worlddescription::describePlaces(doc->getWorld());
        EXPECT_EQ(kelp, worlddescription::describePlaces(raw.get())) << "raw export";
        EXPECT_EQ(kelp, source.output.toStdString()) << "C++ export";
    }
}
