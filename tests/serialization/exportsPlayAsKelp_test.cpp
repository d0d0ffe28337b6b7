// A game that loads kelp's exports, making bodies, fixtures and joints in the
// files' order, plays what kelp plays: the C++ source export compiled
// against the project's engine and the raw export read back step to the
// same places as kelp's own steps of the scene, to the last digit.

#include "compiledExport.h"
#include "editorFormatScene.h"
#include "worldDescription.h"

#include "document/stepBodies.h"
#include "items/MetaJoint.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportRawInfo.h"
#include "serialization/exportSourceCode.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

Json::Value circleFixture(double radius, double x, double y, double density)
{
    Json::Value fixture;
    fixture["density"] = density;
    fixture["friction"] = 0.3;
    fixture["circle"]["center"]["x"] = x;
    fixture["circle"]["center"]["y"] = y;
    fixture["circle"]["radius"] = radius;
    return fixture;
}

// A convex polygon of count corners on a circle around (x, y).
Json::Value polygonFixture(int count, double radius, double x, double y, double density)
{
    Json::Value fixture;
    fixture["density"] = density;
    fixture["friction"] = 0.6;
    Json::Value& vertices = fixture["polygon"]["vertices"];
    for (int i = 0; i < count; i++) {
        const double angle = 0.4 + 2 * M_PI * i / count;
        vertices["x"].append(x + radius * std::cos(angle));
        vertices["y"].append(y + radius * std::sin(angle));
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

Json::Value point(double x, double y)
{
    Json::Value v;
    v["x"] = x;
    v["y"] = y;
    return v;
}

// A dynamic body of a box, a circle and a polygon, each of its own density,
// none of them around the body origin, at an angle.
Json::Value bodyOfThreeShapes(double x, double y, double angle, int variant)
{
    Json::Value body = boxBody(2, x, y, 0.45 - 0.05 * (variant % 3), 0.3);
    body["angle"] = angle;
    body["fixture"].append(circleFixture(0.2 + 0.03 * (variant % 4), 0.35, 0.3, 1.5));
    body["fixture"].append(polygonFixture(3 + variant % 4, 0.3, -0.3, -0.25, 0.7));
    return body;
}

Json::Value joint(const char* type, int bodyA, int bodyB)
{
    Json::Value joint;
    joint["type"] = type;
    joint["bodyA"] = bodyA;
    joint["bodyB"] = bodyB;
    joint["anchorA"] = point(0.3, 0);
    joint["anchorB"] = point(-0.3, 0);
    return joint;
}

// One joint of each kind between two overlapping bodies of three shapes,
// the pairs side by side landing on the ground within the steps. The
// hinge's second body turns at 0.7, both its bodies at angles, the hinge
// at a reference angle with its limit and motor on, and its bodies collide
// from the first step (the other kinds' do not): the order each body's
// proxies were made in orders their contacts.
QByteArray oneJointOfEachKind()
{
    Json::Value root = worldRoot();
    Json::Value ground = boxBody(0, 0, -4, 20, 0.5);
    ground["fixture"].append(boxFixture(0.5, 3, -15, 2));
    root["body"].append(ground);
    const char* const kinds[] = {"revolute", "prismatic", "distance", "pulley", "wheel",
                                 "weld",     "friction",  "rope",     "motor",  "mouse"};
    int bodies = 1;
    for (int i = 0; i < 10; i++) {
        const double x = -13 + 2.8 * i;
        Json::Value a = bodyOfThreeShapes(x, 1.5 + 0.1 * i, 0.3 - 0.07 * i, i);
        Json::Value b = bodyOfThreeShapes(x + 0.85, 2.3 - 0.05 * i, -0.2 + 0.05 * i, i + 1);
        Json::Value j = joint(kinds[i], bodies, bodies + 1);
        const std::string kind = kinds[i];
        if (kind == "revolute") {
            b["angularVelocity"] = 0.7;
            b["bullet"] = true;
            b["angularDamping"] = 0.1;
            j["anchorA"] = point(0.5, 0.1);
            j["anchorB"] = point(-0.5, 0);
            j["refAngle"] = 0.15;
            j["enableLimit"] = true;
            j["lowerLimit"] = -0.35;
            j["upperLimit"] = 0.25;
            j["enableMotor"] = true;
            j["motorSpeed"] = 0.5;
            j["maxMotorTorque"] = 3;
            j["collideConnected"] = true;
        } else if (kind == "prismatic") {
            a["linearDamping"] = 0.3;
            j["localAxisA"] = point(1, 0);
            j["refAngle"] = 0.1;
            j["enableLimit"] = true;
            j["lowerLimit"] = -0.5;
            j["upperLimit"] = 0.5;
        } else if (kind == "distance") {
            j["length"] = 1.2;
            j["frequency"] = 2;
            j["dampingRatio"] = 0.3;
        } else if (kind == "pulley") {
            j["groundAnchorA"] = point(x, 7);
            j["groundAnchorB"] = point(x + 1.1, 7);
            j["lengthA"] = 5.5;
            j["lengthB"] = 4.7;
            j["ratio"] = 1;
        } else if (kind == "wheel") {
            j["localAxisA"] = point(0, 1);
            j["springFrequency"] = 3;
            j["springDampingRatio"] = 0.5;
            j["enableMotor"] = true;
            j["motorSpeed"] = 1;
            j["maxMotorTorque"] = 2;
        } else if (kind == "weld") {
            j["refAngle"] = 0.2;
        } else if (kind == "friction") {
            j["maxForce"] = 1;
            j["maxTorque"] = 1;
        } else if (kind == "rope") {
            j["maxLength"] = 1.5;
        } else if (kind == "motor") {
            b["allowSleep"] = false;
            j["refAngle"] = 0.3;
            j["maxForce"] = 5;
            j["maxTorque"] = 5;
            j["correctionFactor"] = 0.3;
        } else if (kind == "mouse") {
            j["anchorB"] = point(x + 1.1, 2.3);
            j["target"] = point(x + 1.6, 4);
            j["maxForce"] = 20;
            j["frequency"] = 4;
            j["dampingRatio"] = 0.6;
        }
        root["body"].append(a);
        root["body"].append(b);
        root["joint"].append(j);
        bodies += 2;
    }
    // Coupling the hinge and the prismatic joint.
    Json::Value gear = joint("gear", 2, 4);
    gear["joint1"] = 0;
    gear["joint2"] = 1;
    gear["ratio"] = 1;
    root["joint"].append(gear);
    return text(root);
}

// Every joint of the document but its hinges deleted as a script deletes
// them, gears first.
void keepOnlyHinges(EditorDocument* doc)
{
    std::vector<MetaJoint*> others;
    for (MetaJoint* joint : doc->getMetaJoints())
        if (joint->getB2Joint()->GetType() != e_revoluteJoint)
            others.insert(joint->getB2Joint()->GetType() == e_gearJoint ? others.begin() : others.end(), joint);
    for (MetaJoint* joint : others)
        doc->joint_delete(joint);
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
        bool hingeOnly = false;
    } cases[] = {
        {"40 falling boxes", fallingBoxes()},
        {"12 hinged links", hingedChain()},
        {"spinner pinned to a dynamic body, limit on", pinnedSpinner(true, 2)},
        {"spinner pinned to a dynamic body, limit off", pinnedSpinner(false, 2)},
        {"spinner pinned to a static body, limit on", pinnedSpinner(true, 0)},
        {"spinner drawn 300 units from its origin, pinned to a static body", pinnedSpinner(false, 0, 300)},
        {"spinner of three boxes pinned to a static body of three, colliding", pinnedSpinnerOfThreeBoxes(0)},
        {"spinner of three boxes pinned to a dynamic body of three, colliding", pinnedSpinnerOfThreeBoxes(2)},
        {"one joint of each kind between bodies of boxes, circles and polygons", oneJointOfEachKind()},
        {"the same reduced to its hinge in kelp", oneJointOfEachKind(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFolder folder;
        folder.write("world.json", c.world);
        auto doc = folder.open("world.json");
        ASSERT_TRUE(doc->isValid());
        if (c.hingeOnly) {
            keepOnlyHinges(doc.get());
            ASSERT_EQ(doc->getMetaJoints().size(), 1u);
        }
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
