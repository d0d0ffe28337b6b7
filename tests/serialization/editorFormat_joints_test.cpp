#include "editorFormatScene.h"
#include "worldDescription.h"

#include "items/MetaJoint.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportRawInfo.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

Json::Value parsed(const std::string& text)
{
    Json::Value value;
    std::string errors;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// A raw world with one joint of each of the engine's eleven kinds, every value
// off its default and exact in float. The gear sits among the others and
// gears the hinge (joint 0) and the rail (joint 1). Body "c" is not turned,
// so the mouse joint's grabbed point goes into its frame and back unrounded.
const QByteArray s_everyKind =
    R"({"body":[{"name":"ground","type":0},)"
    R"({"name":"a","type":2,"position":{"x":1,"y":2},"angle":0.5},)"
    R"({"name":"b","type":2,"position":{"x":4,"y":-1},"angle":-0.25},)"
    R"({"name":"c","type":2,"position":{"x":-2,"y":3}}],"joint":[)"
    R"({"type":"revolute","name":"hinge","bodyA":0,"bodyB":1,"anchorA":{"x":1,"y":2},)"
    R"("anchorB":{"x":0.25,"y":-0.5},"refAngle":0.125,"enableLimit":true,"lowerLimit":-0.75,"upperLimit":1.5,)"
    R"("enableMotor":true,"motorSpeed":2.5,"maxMotorTorque":12.5},)"
    R"({"type":"prismatic","name":"rail","bodyA":0,"bodyB":2,"anchorA":{"x":4,"y":-1},"anchorB":0,)"
    R"("localAxisA":{"x":0,"y":1},"refAngle":-0.25,"enableLimit":true,"lowerLimit":-2,"upperLimit":3.5,)"
    R"("enableMotor":true,"maxMotorForce":40,"motorSpeed":-1.5},)"
    R"({"type":"distance","name":"spring","bodyA":1,"bodyB":2,"anchorA":{"x":0.5,"y":0},)"
    R"("anchorB":{"x":0,"y":0.5},"length":3.25,"frequency":4,"dampingRatio":0.375,"collideConnected":true},)"
    R"({"type":"pulley","name":"lift","bodyA":1,"bodyB":2,"groundAnchorA":{"x":1,"y":8},)"
    R"("groundAnchorB":{"x":4,"y":8},"anchorA":{"x":0.25,"y":0.5},"anchorB":{"x":-0.5,"y":0.25},)"
    R"("lengthA":5.5,"lengthB":7.25,"ratio":1.5,"collideConnected":true},)"
    R"({"type":"mouse","name":"drag","bodyA":0,"bodyB":3,"target":{"x":-1.5,"y":4},)"
    R"("anchorB":{"x":-2.5,"y":3.5},"maxForce":250,"frequency":3.5,"dampingRatio":0.25},)"
    R"({"type":"gear","name":"cog","bodyA":1,"bodyB":2,"joint1":0,"joint2":1,"ratio":2.5},)"
    R"({"type":"wheel","name":"wheel","bodyA":1,"bodyB":3,"anchorA":{"x":-0.5,"y":-0.5},"anchorB":0,)"
    R"("localAxisA":{"x":0.6000000238418579,"y":0.800000011920929},"enableMotor":true,"motorSpeed":6.5,)"
    R"("maxMotorTorque":20,"springFrequency":2.5,"springDampingRatio":0.75},)"
    R"({"type":"weld","name":"weld","bodyA":2,"bodyB":3,"anchorA":{"x":1,"y":1},"anchorB":{"x":-1,"y":0},)"
    R"("refAngle":0.75,"frequency":6,"dampingRatio":0.125},)"
    R"({"type":"friction","name":"friction","bodyA":0,"bodyB":1,"anchorA":{"x":1,"y":2},"anchorB":0,)"
    R"("maxForce":3.5,"maxTorque":0.5},)"
    R"({"type":"rope","name":"rope","bodyA":1,"bodyB":3,"anchorA":0,"anchorB":{"x":0.5,"y":0.5},)"
    R"("maxLength":4.25},)"
    R"({"type":"motor","name":"motor","bodyA":2,"bodyB":3,"anchorA":{"x":0.25,"y":0.5},)"
    R"("anchorB":{"x":-0.5,"y":0},"refAngle":0.375,"maxForce":8,"maxTorque":2,"correctionFactor":0.5}]})";

const Json::Value& jointNamed(const Json::Value& joints, const char* name)
{
    for (const Json::Value& joint : joints)
        if (joint["name"].asString() == name)
            return joint;
    static const Json::Value none;
    ADD_FAILURE() << "no joint " << name;
    return none;
}

// Raw world -> document -> scene file -> document: every kind comes back with
// every value, as the engine reading the raw world directly has it, and the
// raw info exported from the reopened scene is the one exported before.
TEST(EditorFormatJoints, EveryKindOfARawWorldSurvivesTheSceneFile)
{
    SceneFolder folder;
    LogCapture log;
    folder.write("world.json", s_everyKind);
    auto raw = folder.open("world.json");
    ASSERT_TRUE(raw->isValid());
    ASSERT_EQ(11, raw->getJointCount());
    ASSERT_TRUE(saveSceneInEditorFormat(raw.get(), folder.path("scene.kelp")));
    auto reopened = folder.open("scene.kelp");
    ASSERT_TRUE(reopened->isValid());
    EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
    EXPECT_FALSE(log.has("ERROR")) << log.text().toStdString();

    // IDs in the order the raw world's joints were made: the gear, made
    // last, takes the highest ID and comes after the joints it gears.
    const Json::Value written = parsed(folder.read("scene.kelp").toStdString())["metaworld"]["metajoint"];
    ASSERT_EQ(11u, written.size());
    EXPECT_EQ("gear", written[10]["type"].asString());

    // The independent truth: the engine's world read straight from the raw text.
    SceneCodec codec;
    std::string error;
    std::unique_ptr<b2World> direct(codec.readFromString(s_everyKind.toStdString(), error));
    ASSERT_TRUE(direct) << error;
    EXPECT_EQ(worlddescription::describeJoints(direct.get()),
              worlddescription::describeJoints(reopened->getWorld()));
    std::set<int> kinds;
    for (b2Joint* j = reopened->getWorld()->GetJointList(); j; j = j->GetNext())
        kinds.insert(j->GetType());
    EXPECT_EQ(11u, kinds.size());

    // By hand, what the description does not name: the gear's own joints.
    auto* gear = static_cast<b2GearJoint*>(reopened->getJointByName("cog")->getB2Joint());
    EXPECT_EQ(reopened->getJointByName("hinge")->getB2Joint(), gear->GetJoint1());
    EXPECT_EQ(reopened->getJointByName("rail")->getB2Joint(), gear->GetJoint2());
    EXPECT_EQ(2.5f, gear->GetRatio());
    auto* drag = static_cast<b2MouseJoint*>(reopened->getJointByName("drag")->getB2Joint());
    EXPECT_EQ(b2Vec2(-1.5f, 4), drag->GetTarget());
    EXPECT_EQ(b2Vec2(-2.5f, 3.5f), drag->GetAnchorB());

    // The raw info exported before and after holds the same joints. Each
    // read reverses the engine's lists, so they are compared as worlds again.
    const std::string before = rawInfoText(raw.get(), folder.path("before.json"));
    const std::string after = rawInfoText(reopened.get(), folder.path("after.json"));
    std::unique_ptr<b2World> beforeWorld(SceneCodec().readFromString(before, error));
    std::unique_ptr<b2World> afterWorld(SceneCodec().readFromString(after, error));
    ASSERT_TRUE(beforeWorld && afterWorld) << error;
    EXPECT_EQ(worlddescription::describeJoints(direct.get()), worlddescription::describeJoints(afterWorld.get()));
    EXPECT_EQ(worlddescription::describeJoints(beforeWorld.get()),
              worlddescription::describeJoints(afterWorld.get()));
    const Json::Value exported = parsed(after)["joint"];
    const Json::Value& lift = jointNamed(exported, "lift");
    EXPECT_EQ(1.5f, lift["ratio"].asFloat());
    EXPECT_EQ(7.25f, lift["lengthB"].asFloat());
    EXPECT_EQ(-0.5f, lift["anchorB"]["x"].asFloat());
    const Json::Value& cog = jointNamed(exported, "cog");
    EXPECT_EQ("hinge", exported[cog["joint1"].asInt()]["name"].asString());
    EXPECT_EQ("rail", exported[cog["joint2"].asInt()]["name"].asString());

    // Saved again, the scene file's joints are what they were.
    ASSERT_TRUE(saveSceneInEditorFormat(reopened.get(), folder.path("again.kelp")));
    EXPECT_EQ(written, parsed(folder.read("again.kelp").toStdString())["metaworld"]["metajoint"]);
}

// A raw world with a joint of each kind, its numbers drawn from seed: bodies
// placed far from the origin and turned many times round, so that a point
// taken into a body's frame and back rounds, and prismatic and wheel axes of
// any length, none a unit vector to the last bit. Two mouse joints grab
// turned bodies. Every number is a float, written whole.
Json::Value randomWorld(unsigned seed)
{
    std::mt19937 random(seed);
    auto within = [&](float lowest, float highest) {
        return std::uniform_real_distribution<float>(lowest, highest)(random);
    };
    auto number = [](float f) { return Json::Value(double(f)); };
    auto vector = [&](float extent) {
        Json::Value v;
        v["x"] = number(within(-extent, extent));
        v["y"] = number(within(-extent, extent));
        return v;
    };
    Json::Value world;
    world["body"][0]["name"] = "ground";
    world["body"][0]["type"] = 0;
    for (int i = 1; i <= 3; i++) {
        Json::Value& body = world["body"][i];
        body["name"] = "b" + std::to_string(i);
        body["type"] = 2;
        body["position"] = vector(50);
        body["angle"] = number(within(-20, 20));
    }
    Json::Value& joints = world["joint"];
    auto joint = [&](const char* type, int bodyA, int bodyB) -> Json::Value& {
        Json::Value& j = joints.append(Json::Value(Json::objectValue));
        j["type"] = type;
        j["name"] = std::string(type) + std::to_string(joints.size());
        j["bodyA"] = bodyA;
        j["bodyB"] = bodyB;
        if (std::string(type) != "mouse" && std::string(type) != "gear") {
            j["anchorA"] = vector(3);
            j["anchorB"] = vector(3);
        }
        return j;
    };
    Json::Value& hinge = joint("revolute", 0, 1); // joint 0, geared
    hinge["refAngle"] = number(within(-3, 3));
    hinge["enableLimit"] = true;
    hinge["lowerLimit"] = number(within(-2, 0));
    hinge["upperLimit"] = number(within(0, 2));
    hinge["enableMotor"] = true;
    hinge["motorSpeed"] = number(within(-5, 5));
    hinge["maxMotorTorque"] = number(within(0, 50));
    Json::Value& rail = joint("prismatic", 0, 2); // joint 1, geared
    rail["localAxisA"] = vector(2);
    rail["refAngle"] = number(within(-3, 3));
    rail["enableLimit"] = true;
    rail["lowerLimit"] = number(within(-4, 0));
    rail["upperLimit"] = number(within(0, 4));
    rail["maxMotorForce"] = number(within(0, 50));
    Json::Value& spring = joint("distance", 1, 2);
    spring["length"] = number(within(0.5f, 6));
    spring["frequency"] = number(within(0, 8));
    spring["dampingRatio"] = number(within(0, 1));
    Json::Value& lift = joint("pulley", 1, 2);
    lift["groundAnchorA"] = vector(50);
    lift["groundAnchorB"] = vector(50);
    lift["lengthA"] = number(within(1, 30));
    lift["lengthB"] = number(within(1, 30));
    lift["ratio"] = number(within(0.5f, 3));
    for (int body : {3, 1}) {
        Json::Value& drag = joint("mouse", 0, body);
        drag["target"] = vector(50);
        drag["anchorB"] = vector(50);
        drag["maxForce"] = number(within(0, 500));
        drag["frequency"] = number(within(0, 8));
        drag["dampingRatio"] = number(within(0, 1));
    }
    Json::Value& cog = joint("gear", 1, 2);
    cog["joint1"] = 0;
    cog["joint2"] = 1;
    cog["ratio"] = number(within(0.5f, 3));
    Json::Value& wheel = joint("wheel", 1, 3);
    wheel["localAxisA"] = vector(2);
    wheel["enableMotor"] = true;
    wheel["motorSpeed"] = number(within(-5, 5));
    wheel["maxMotorTorque"] = number(within(0, 50));
    wheel["springFrequency"] = number(within(0, 8));
    wheel["springDampingRatio"] = number(within(0, 1));
    Json::Value& weld = joint("weld", 2, 3);
    weld["refAngle"] = number(within(-3, 3));
    weld["frequency"] = number(within(0, 8));
    weld["dampingRatio"] = number(within(0, 1));
    Json::Value& friction = joint("friction", 0, 1);
    friction["maxForce"] = number(within(0, 50));
    friction["maxTorque"] = number(within(0, 50));
    joint("rope", 1, 3)["maxLength"] = number(within(0.5f, 9));
    Json::Value& motor = joint("motor", 2, 3);
    motor["refAngle"] = number(within(-3, 3));
    motor["maxForce"] = number(within(0, 50));
    motor["maxTorque"] = number(within(0, 50));
    motor["correctionFactor"] = number(within(0, 1));
    return world;
}

// Two exported joint records hold the same values: numbers and vectors
// compared as the floats they give, whatever their form, and the bodies and
// joints they name by the names of those records.
void expectSameJoint(const Json::Value& before, const Json::Value& beforeRoot, const Json::Value& after,
                     const Json::Value& afterRoot)
{
    EXPECT_EQ(before.getMemberNames(), after.getMemberNames());
    for (const std::string& key : before.getMemberNames()) {
        SCOPED_TRACE(key);
        const char* k = key.c_str();
        if (key == "bodyA" || key == "bodyB" || key == "joint1" || key == "joint2") {
            const char* list = key[0] == 'b' ? "body" : "joint";
            EXPECT_EQ(beforeRoot[list][before[k].asInt()]["name"], afterRoot[list][after[k].asInt()]["name"]);
        } else if (before[k].isBool() || key == "name" || key == "type") {
            EXPECT_EQ(before[k], after[k]);
        } else if (before[k].isObject() || after[k].isObject()) {
            const b2Vec2 a = SceneCodec::jsonToVec(k, before, -1, b2Vec2(NAN, NAN));
            const b2Vec2 b = SceneCodec::jsonToVec(k, after, -1, b2Vec2(NAN, NAN));
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        } else {
            EXPECT_EQ(SceneCodec::jsonToFloat(k, before, -1, NAN), SceneCodec::jsonToFloat(k, after, -1, NAN));
        }
    }
}

b2Vec2 vecOf(const Json::Value& record, const char* key)
{
    return SceneCodec::jsonToVec(key, record, -1, b2Vec2(NAN, NAN));
}

// Raw world -> scene file -> scene file again: the second file is the first
// byte for byte, and the raw info exported from the scene read from it holds
// the joints exported from the raw world, value for value. The mouse
// joint's grabbed point on a turned body and a wheel axis of any length are
// what the engine makes of the raw world itself.
TEST(EditorFormatJoints, AResaveOfAResaveOfARawWorldKeepsWhatTheEngineHolds)
{
    for (unsigned seed = 1; seed <= 8; seed++) {
        SCOPED_TRACE(seed);
        SceneFolder folder;
        LogCapture log;
        const Json::Value world = randomWorld(seed);
        folder.write("w.json", QByteArray::fromStdString(Json::writeString(Json::StreamWriterBuilder(), world)));
        auto raw = folder.open("w.json");
        ASSERT_TRUE(raw->isValid());
        ASSERT_EQ(int(world["joint"].size()), raw->getJointCount());
        ASSERT_TRUE(saveSceneInEditorFormat(raw.get(), folder.path("s1.kelp")));
        auto first = folder.open("s1.kelp");
        ASSERT_TRUE(saveSceneInEditorFormat(first.get(), folder.path("s2.kelp")));
        auto second = folder.open("s2.kelp");
        ASSERT_TRUE(second->isValid());
        const QList<QByteArray> firstLines = folder.read("s1.kelp").split('\n');
        const QList<QByteArray> secondLines = folder.read("s2.kelp").split('\n');
        ASSERT_EQ(firstLines.size(), secondLines.size());
        for (int line = 0; line < firstLines.size(); line++)
            ASSERT_EQ(firstLines[line].toStdString(), secondLines[line].toStdString()) << "line " << line + 1;
        EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
        EXPECT_FALSE(log.has("ERROR")) << log.text().toStdString();

        const Json::Value before = parsed(rawInfoText(raw.get(), folder.path("e0.json")));
        const Json::Value after = parsed(rawInfoText(second.get(), folder.path("e2.json")));
        ASSERT_EQ(before["joint"].size(), after["joint"].size());
        for (const Json::Value& joint : before["joint"]) {
            SCOPED_TRACE(joint["name"].asString());
            expectSameJoint(joint, before, jointNamed(after["joint"], joint["name"].asCString()), after);
        }

        // What plain Box2D makes of the raw world's wheel axes and grabbed points.
        b2World plain(b2Vec2(0, 0));
        std::vector<b2Body*> bodies;
        for (const Json::Value& record : world["body"]) {
            b2BodyDef def;
            def.type = b2BodyType(record["type"].asInt());
            def.position = SceneCodec::jsonToVec("position", record, -1, b2Vec2(0, 0));
            def.angle = record["angle"].asFloat();
            bodies.push_back(plain.CreateBody(&def));
        }
        for (const Json::Value& record : world["joint"]) {
            SCOPED_TRACE(record["name"].asString());
            const Json::Value& exported = jointNamed(after["joint"], record["name"].asCString());
            const std::string type = record["type"].asString();
            if (type == "wheel") {
                b2WheelJointDef def;
                def.bodyA = bodies[size_t(record["bodyA"].asInt())];
                def.bodyB = bodies[size_t(record["bodyB"].asInt())];
                def.localAxisA = vecOf(record, "localAxisA");
                auto* wheel = static_cast<b2WheelJoint*>(plain.CreateJoint(&def));
                EXPECT_EQ(wheel->GetLocalAxisA(), vecOf(exported, "localAxisA"));
            } else if (type == "mouse") {
                b2MouseJointDef def;
                def.bodyA = bodies[size_t(record["bodyA"].asInt())];
                def.bodyB = bodies[size_t(record["bodyB"].asInt())];
                def.target = vecOf(record, "anchorB");
                auto* mouse = static_cast<b2MouseJoint*>(plain.CreateJoint(&def));
                mouse->SetTarget(vecOf(record, "target"));
                EXPECT_EQ(mouse->GetAnchorB(), vecOf(exported, "anchorB"));
                EXPECT_EQ(mouse->GetTarget(), vecOf(exported, "target"));
            }
        }
    }
}

// A scene file written before these kinds were held keeps only the keys all
// joints share for them: each still reads as a revolute joint on its anchors.
TEST(EditorFormatJoints, OldBareRecordsOfTheKeptKindsReadAsRevoluteJoints)
{
    SceneFolder folder;
    LogCapture log;
    folder.write("old.kelp",
                 R"({"metaworld":{"metabody":[{"id":1,"type":"dynamic"},)"
                 R"({"id":2,"type":"dynamic","position":{"x":3,"y":0}}],"metajoint":[)"
                 R"({"id":1,"name":"lift","type":"pulley","bodyA":1,"bodyB":2,"anchorA":0,"anchorB":0,)"
                 R"("collideConnected":true},)"
                 R"({"id":2,"name":"drag","type":"mouse","bodyA":1,"bodyB":2,"anchorA":{"x":0.5,"y":0},"anchorB":0},)"
                 R"({"id":3,"name":"cog","type":"gear","bodyA":1,"bodyB":2,"anchorA":0,"anchorB":0}]}})");
    auto doc = folder.open("old.kelp");
    ASSERT_TRUE(doc->isValid());
    ASSERT_EQ(3, doc->getJointCount());
    for (const char* name : {"lift", "drag", "cog"}) {
        SCOPED_TRACE(name);
        MetaJoint* joint = doc->getJointByName(name);
        ASSERT_TRUE(joint);
        EXPECT_EQ(e_revoluteJoint, joint->getType());
        EXPECT_EQ(doc->getBodyByID(1), joint->getBodyA());
        EXPECT_EQ(doc->getBodyByID(2), joint->getBodyB());
    }
    EXPECT_EQ(b2Vec2(0.5f, 0), getJointLocalAnchor(doc->getJointByName("drag")->getB2Joint(), 1));
    EXPECT_TRUE(doc->getJointByName("lift")->getB2Joint()->GetCollideConnected());
    // Each kept in part, as a revolute joint, named with the keys it lacks.
    for (const char* kind : {"pulley\" lacks its keys groundAnchorA, groundAnchorB, lengthA, lengthB, ratio",
                             "mouse\" lacks its keys target, maxForce, frequency, dampingRatio",
                             "gear\" lacks its keys joint1, joint2, ratio"})
        EXPECT_EQ(1, log.text().count(
                         QStringLiteral(" as revolute: type \"%1\n").arg(kind)))
            << kind;
    EXPECT_EQ(QStringList({"joint 'lift' as a revolute joint", "joint 'drag' as a revolute joint",
                           "joint 'cog' as a revolute joint"}),
              doc->recordsReadInPart());
}

} // namespace
