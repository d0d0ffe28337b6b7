#include "document/EditorDocument.h"
#include "items/JointReplication.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"
#include "serialization/jsonWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The world document: top-level members, numbering across worlds, gear joints,
// leaving out what may not be written, and the body and fixture reading rules.

namespace {

std::unique_ptr<b2World> read(SceneCodec& codec, const std::string& text)
{
    std::string error;
    std::unique_ptr<b2World> world(codec.readFromString(text, error));
    EXPECT_TRUE(world) << error;
    return world;
}

b2Body* dynamicBody(b2World& world, b2Vec2 position)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    return world.CreateBody(&def);
}

b2Joint* revolute(b2World& world, b2Body* a, b2Body* b)
{
    b2RevoluteJointDef def;
    def.Initialize(a, b, b->GetPosition());
    return world.CreateJoint(&def);
}

TEST(SceneCodecWorld, EmptyDocumentAndEmptyWorld)
{
    SceneCodec codec;
    EXPECT_TRUE(codec.writeToValue({}).isNull());

    std::unique_ptr<b2World> world = read(codec, "{}");
    EXPECT_EQ(world->GetGravity(), b2Vec2(0, 0));
    EXPECT_FALSE(world->GetAllowSleeping());
    EXPECT_FALSE(world->GetAutoClearForces());
    EXPECT_FALSE(world->GetWarmStarting());
    EXPECT_FALSE(world->GetContinuousPhysics());
    EXPECT_FALSE(world->GetSubStepping());
    EXPECT_EQ(codec.getSimulationPositionIterations(), 3);
    EXPECT_EQ(codec.getSimulationVelocityIterations(), 8);
    EXPECT_EQ(codec.getSimulationFPS(), 60.0f);

    // No arrays, no bitplanes, no custom properties; keys in byte order; 60 stays a real.
    EXPECT_EQ(writeJsonText(codec.writeToValue({world.get()}), JsonLayout::Compact),
              "{\"allowSleep\":false,\"autoClearForces\":false,\"continuousPhysics\":false,\"gravity\":0,"
              "\"positionIterations\":3,\"stepsPerSecond\":60.0,\"subStepping\":false,\"velocityIterations\":8,"
              "\"warmStarting\":false}\n");
    ScopedJsonCompaction zerosAsObjects(true, false);
    EXPECT_EQ(writeJsonText(codec.writeToValue({world.get()})["gravity"], JsonLayout::Compact),
              "{\"x\":0,\"y\":0}\n");
}

TEST(SceneCodecWorld, NullElementEndsAnArray)
{
    SceneCodec codec;
    std::unique_ptr<b2World> world =
        read(codec, R"({"body":[{"type":2},{"type":2},null,{"type":2}],"image":[null,{"name":"x"}]})");
    EXPECT_EQ(world->GetBodyCount(), 2);
    std::vector<SceneCodecImage*> images;
    EXPECT_EQ(codec.getAllImages(images), 0);
}

// Bodies and joints are numbered on across worlds, and all non-gear joints come
// before any gear joint, so gear joints name the joints the reader makes.
TEST(SceneCodecWorld, SeveralWorldsWithGearJoints)
{
    b2World first(b2Vec2(0, 0)), second(b2Vec2(0, 0));
    SceneCodec writer;
    int n = 0;
    for (b2World* w : {&first, &second}) {
        b2BodyDef groundDef;
        b2Body* ground = w->CreateBody(&groundDef);
        b2Body* a = dynamicBody(*w, b2Vec2(1, 0));
        b2Body* b = dynamicBody(*w, b2Vec2(3, 0));
        const std::string tag = std::to_string(n++);
        writer.setBodyName(a, ("a" + tag).c_str());
        writer.setBodyName(b, ("b" + tag).c_str());
        b2GearJointDef gear;
        gear.bodyA = a;
        gear.bodyB = b;
        gear.joint1 = revolute(*w, ground, a);
        gear.joint2 = revolute(*w, ground, b);
        gear.ratio = n == 1 ? 2.0f : 3.0f;
        w->CreateJoint(&gear);
    }
    const Json::Value value = writer.writeToValue({&first, &second});
    ASSERT_EQ(value["body"].size(), 6u);
    // The second world's bodies follow the first's, each world's in the order made.
    EXPECT_EQ(value["body"][1]["name"].asString(), "a0");
    EXPECT_EQ(value["body"][4]["name"].asString(), "a1");
    ASSERT_EQ(value["joint"].size(), 6u);
    for (Json::ArrayIndex i = 0; i < 6; i++)
        EXPECT_EQ(value["joint"][i]["type"].asString(), i < 4 ? "revolute" : "gear") << i;
    EXPECT_EQ(value["joint"][4]["ratio"].asDouble(), 2.0); // a real even in hex mode
    EXPECT_TRUE(value["joint"][4]["ratio"].isDouble());

    SceneCodec reader;
    std::unique_ptr<b2World> world = read(reader, writeJsonText(value, JsonLayout::Compact));
    int gears = 0;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_gearJoint)
            continue;
        gears++;
        b2GearJoint* gear = static_cast<b2GearJoint*>(j);
        const std::string tag = gear->GetRatio() == 2.0f ? "0" : "1";
        EXPECT_EQ(gear->GetJoint1()->GetBodyB(), reader.getBodyByName("a" + tag));
        EXPECT_EQ(gear->GetJoint2()->GetBodyB(), reader.getBodyByName("b" + tag));
    }
    EXPECT_EQ(gears, 2);
}

// The document handed over in parts: the members first, then the arrays in
// key order, records numbered as in the one value, and the text streamed
// from the parts the same as the value's.
TEST(SceneCodecWorld, WrittenInPartsAsInOneValue)
{
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2Body* a = dynamicBody(world, b2Vec2(1, 0));
    b2Body* b = dynamicBody(world, b2Vec2(3, 0));
    b2GearJointDef gear;
    gear.bodyA = a;
    gear.bodyB = b;
    gear.joint1 = revolute(world, ground, a);
    gear.joint2 = revolute(world, ground, b);
    world.CreateJoint(&gear);

    SceneCodec codec(true, false);
    codec.setCustomInt(nullptr, "level", 3);
    codec.addCollisionBitplaneName("ground");
    SceneCodecImage* image = new SceneCodecImage;
    image->name = "picture";
    image->body = a;
    codec.addImage(image, true);
    SceneCodecObject* object = new SceneCodecObject;
    object->name = "placed";
    codec.addObject(object, true);

    struct Parts : SceneCodecWriteTarget {
        void members(Json::Value members) override
        {
            order.push_back("members");
            whole = members;
        }
        void record(const char* key, Json::Value record) override
        {
            if (order.back() != key)
                order.push_back(key);
            whole[key].append(record);
        }
        std::vector<std::string> order;
        Json::Value whole;
    } parts;
    codec.write({&world}, parts);
    const Json::Value value = codec.writeToValue({&world});
    EXPECT_EQ(parts.order, (std::vector<std::string>{"members", "body", "image", "joint", "object"}));
    EXPECT_EQ(parts.whole, value);
    // Bodies and joints are written in the order made; the gear after the others.
    EXPECT_EQ(value["image"][0]["body"].asInt(), 1);
    EXPECT_EQ(value["joint"][2]["joint1"].asInt(), 0);
    EXPECT_EQ(value["joint"][2]["joint2"].asInt(), 1);

    for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
        std::string text;
        JsonObjectTextStream stream(layout, [&](const char* piece, size_t size) {
            text.append(piece, size);
            return true;
        });
        struct Text : SceneCodecWriteTarget {
            explicit Text(JsonObjectTextStream& stream) : stream(stream) {}
            void members(Json::Value members) override { stream.setMembers(members); }
            void record(const char* key, Json::Value record) override { stream.appendElement(key, record); }
            JsonObjectTextStream& stream;
        } target(stream);
        codec.write({&world}, target);
        ASSERT_TRUE(stream.finish());
        EXPECT_EQ(text, writeJsonText(value, layout));
    }
}

// Images of one render order are written in the order they were named,
// not in the order of their addresses, which differs from run to run.
TEST(SceneCodecWorld, ImagesOfOneRenderOrderInTheOrderNamed)
{
    std::vector<SceneCodecImage> records(6); // addresses ascending
    SceneCodec codec;
    for (int i = 5; i >= 0; i--) {
        records[size_t(i)].name = "image" + std::to_string(i);
        records[size_t(i)].renderOrder = i == 2 ? -1.0f : 0.0f;
        codec.addImage(&records[size_t(i)], false);
    }
    b2World world(b2Vec2(0, 0));
    const Json::Value value = codec.writeToValue({&world});
    std::vector<std::string> names;
    for (const Json::Value& image : value["image"])
        names.push_back(image["name"].asString());
    EXPECT_EQ(names, (std::vector<std::string>{"image2", "image5", "image4", "image3", "image1", "image0"}));
}

// Objects equal on every key they are sorted by (placed copies of one piece)
// are written in the order they were named too, told apart by their values.
TEST(SceneCodecWorld, ObjectsTiedOnEveryKeyInTheOrderNamed)
{
    std::vector<SceneCodecObject> records(6); // addresses ascending
    SceneCodec codec;
    for (int i = 5; i >= 0; i--) {
        records[size_t(i)].name = i == 3 ? "first" : "twin";
        codec.addObject(&records[size_t(i)], false);
        codec.setCustomInt(&records[size_t(i)], "n", i);
    }
    b2World world(b2Vec2(0, 0));
    const Json::Value value = codec.writeToValue({&world});
    std::vector<int> order;
    for (const Json::Value& object : value["object"])
        order.push_back(object["customProperties"][0]["int"].asInt());
    EXPECT_EQ(order, (std::vector<int>{3, 5, 4, 2, 1, 0}));
}

// Joints whose bodies were not written, and gear joints whose joints were not,
// are left out: they would name positions that do not exist.
TEST(SceneCodecWorld, NothingDanglesWhenItemsAreLeftOut)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2Body* a = dynamicBody(world, b2Vec2(1, 0));
    b2Body* b = dynamicBody(world, b2Vec2(2, 1));
    b->SetTransform(b->GetPosition(), 0.5f);
    b2GearJointDef gear;
    gear.bodyA = a;
    gear.bodyB = b;
    gear.joint1 = revolute(world, ground, a);
    gear.joint2 = revolute(world, ground, b);
    gear.ratio = 1;
    world.CreateJoint(&gear);
    revolute(world, ground, a);

    SceneCodec codec;
    SceneCodecImage* image = new SceneCodecImage;
    image->body = b;
    image->center.Set(1, 0);
    image->updateCorners(1);
    codec.addImage(image, true);

    Json::Value value = codec.writeToValue({&world});
    EXPECT_EQ(value["body"].size(), 3u);
    EXPECT_EQ(value["joint"].size(), 4u);

    EditorDocument doc;
    doc.setExportedPropertyStatus("/world/body", false);
    {
        ExportedJsonScope exporting(&doc);
        value = codec.writeToValue({&world});
    }
    EXPECT_FALSE(value.isMember("body"));
    EXPECT_FALSE(value.isMember("joint")); // the joints array itself was not excluded
    // The image of the left-out body stays where it was, as a free image.
    const Json::Value& written = value["image"][0];
    EXPECT_EQ(written["body"].asInt(), -1);
    const b2Vec2 center = b->GetWorldPoint(b2Vec2(1, 0));
    EXPECT_EQ(SceneCodec::jsonToVec("center", written, -1, b2Vec2(0, 0)), center);
    EXPECT_EQ(SceneCodec::jsonToFloat("angle", written, -1, 0), 0.5f);
}

struct ReadCase
{
    const char* what;
    const char* fixture;
    int type;           // b2Shape::Type of the fixture made, or -1 for none
    int count;          // vertices of a chain or polygon
    const char* problem; // the one read problem reported, or ""
};

TEST(SceneCodecBodies, FixtureShapes)
{
    const ReadCase cases[] = {
        {"two-vertex polygon", R"({"polygon":{"vertices":{"x":[0,1],"y":[0,0]}}})", b2Shape::e_edge, 0,
         "Read fixture 1 of body 0 as an edge: a polygon of 2 vertices"},
        {"nine-vertex polygon", R"({"polygon":{"vertices":{"x":[0,1,2,3,4,5,6,7,8],"y":[0,1,0,1,0,1,0,1,0]}}})",
         -1, 0, "Refused fixture 1 of body 0: a polygon of more than 8 vertices"},
        {"one-vertex polygon", R"({"polygon":{"vertices":{"x":[0],"y":[0]}}})", -1, 0,
         "Refused fixture 1 of body 0: a polygon of fewer than 2 vertices"},
        {"circle before polygon", R"({"polygon":{"vertices":{"x":[0,1,0],"y":[0,0,1]}},"circle":{"radius":1}})",
         b2Shape::e_circle, 0, ""},
        {"loop of four", R"({"loop":{"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]}}})", b2Shape::e_chain, 5, ""},
        {"no shape", R"({"friction":1})", -1, 0, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneCodec codec;
        std::unique_ptr<b2World> world =
            read(codec, std::string(R"({"body":[{"type":2,"fixture":[{"circle":{"radius":2}},)") + c.fixture + "]}]}");
        const std::string problems = codec.getReadProblems().empty() ? "" : codec.getReadProblems()[0];
        EXPECT_LE(codec.getReadProblems().size(), 1u);
        EXPECT_EQ(problems, c.problem);
        b2Body* body = world->GetBodyList();
        ASSERT_TRUE(body);
        b2Fixture* made = body->GetFixtureList(); // newest first: the case's fixture, if made
        if (c.type < 0) {
            EXPECT_EQ(made->GetNext(), nullptr); // the body keeps its other fixture
            continue;
        }
        ASSERT_TRUE(made->GetNext());
        EXPECT_EQ(int(made->GetType()), c.type);
        if (c.type == b2Shape::e_chain) {
            b2ChainShape* chain = static_cast<b2ChainShape*>(made->GetShape());
            EXPECT_EQ(chain->m_count, c.count);
            EXPECT_TRUE(chain->m_hasPrevVertex && chain->m_hasNextVertex);
            const Json::Value written = codec.b2j(made);
            EXPECT_TRUE(written["chain"]["hasPrevVertex"].asBool());
            EXPECT_EQ(written["chain"]["vertices"]["x"].size(), 5u);
        }
    }
}

TEST(SceneCodecBodies, ReadingDefaultsAndMass)
{
    SceneCodec codec;
    std::unique_ptr<b2World> world = read(codec, R"({"body":[{"type":2,"fixture":[{"density":5,
        "circle":{"radius":1}}]}]})");
    b2Body* body = world->GetBodyList();
    EXPECT_FALSE(body->IsAwake());
    EXPECT_TRUE(body->IsSleepingAllowed());
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_EQ(body->GetMass(), 1.0f); // no mass data: Box2D's 1, whatever the densities
    EXPECT_EQ(body->GetInertia(), 0.0f);
    EXPECT_EQ(body->GetFixtureList()->GetFriction(), 0.0f);
    EXPECT_EQ(body->GetFixtureList()->GetFilterData().maskBits, 0xFFFFu);
}

TEST(SceneCodecBodies, WritingFormsOfOneBody)
{
    b2World world(b2Vec2(0, 0));
    b2Body* body = dynamicBody(world, b2Vec2(0, 0));
    b2PolygonShape polygon;
    const b2Vec2 points[3] = {{1, 0}, {0, 1}, {-1, 0}};
    polygon.Set(points, 3);
    b2FixtureDef def;
    def.shape = &polygon;
    def.friction = 0;
    body->CreateFixture(&def);
    b2CircleShape circle;
    circle.m_p.Set(1, 0);
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 0)->SetFriction(0.2f);

    SceneCodec readable(true, false);
    const Json::Value record = readable.b2j(body);
    EXPECT_EQ(writeJsonText(record["position"], JsonLayout::Compact), "0\n");
    EXPECT_EQ(writeJsonText(record["angle"], JsonLayout::Compact), "0\n");
    EXPECT_TRUE(record["awake"].asBool());
    for (const char* absent : {"linearDamping", "gravityScale", "bullet", "allowSleep", "active", "fixedRotation"})
        EXPECT_FALSE(record.isMember(absent)) << absent;
    // In the order made.
    const Json::Value& circleRecord = record["fixture"][1];
    EXPECT_EQ(writeJsonText(circleRecord["circle"]["center"], JsonLayout::Compact), "{\"x\":1,\"y\":0}\n");
    EXPECT_TRUE(circleRecord.isMember("friction"));
    const Json::Value& polygonRecord = record["fixture"][0];
    EXPECT_FALSE(polygonRecord.isMember("friction"));
    EXPECT_TRUE(polygonRecord["polygon"]["vertices"]["x"][0].isDouble()); // reals inside lists, 1 and 0 too
    EXPECT_TRUE(polygonRecord["polygon"]["vertices"]["y"][0].isDouble());
}

TEST(SceneCodecJoints, ReadingRules)
{
    const std::string bodies = R"("body":[{"type":0},{"type":2,"position":{"x":2,"y":1}}],)";
    SceneCodec codec;
    std::unique_ptr<b2World> world = read(codec, "{" + bodies + R"("joint":[
        {"bodyA":0,"bodyB":1},
        {"type":"Revolute","bodyA":0,"bodyB":1},
        {"type":"weld","bodyA":0,"bodyB":2},
        {"type":"weld","bodyA":-1,"bodyB":1},
        {"type":"prismatic","bodyA":0,"bodyB":1,"localAxis1":{"x":0,"y":1},"name":"axis1"},
        {"type":"prismatic","bodyA":0,"bodyB":1,"localAxis1":{"x":0,"y":1},"localAxisA":{"x":1,"y":0},"name":"both"},
        {"type":"motor","bodyA":0,"bodyB":1,"anchorA":{"x":1,"y":2},"linearOffset":{"x":5,"y":5},"name":"motor"},
        {"type":"mouse","bodyA":0,"bodyB":1,"anchorB":{"x":2.5,"y":1},"target":{"x":3,"y":3},"maxForce":10,
         "name":"mouse"}]})");
    ASSERT_EQ(codec.m_joints.size(), 8u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(codec.m_joints[size_t(i)], nullptr) << i;
    // A record without a type is of no kind a reader knows: named as the others are.
    EXPECT_EQ(codec.getRefusedRecords(), (std::vector<std::string>{"joint 0", "joint 1", "joint 2", "joint 3"}));
    EXPECT_EQ(codec.getReadProblems().size(), 4u);
    EXPECT_EQ(static_cast<b2PrismaticJoint*>(codec.getJointByName("axis1"))->GetLocalAxisA(), b2Vec2(0, 1));
    EXPECT_EQ(static_cast<b2PrismaticJoint*>(codec.getJointByName("both"))->GetLocalAxisA(), b2Vec2(1, 0));
    b2MotorJoint* motor = static_cast<b2MotorJoint*>(codec.getJointByName("motor"));
    EXPECT_EQ(motor->GetLocalAnchorA(), b2Vec2(1, 2));
    // The file's "linearOffset" is not read; this engine takes the offset from anchor A.
    EXPECT_EQ(motor->GetLinearOffset(), b2Vec2(1, 2));
    EXPECT_EQ(motor->GetCorrectionFactor(), 0.0f);
    const Json::Value written = codec.b2j(static_cast<b2Joint*>(motor));
    EXPECT_EQ(written["linearOffset"], written["anchorA"]);
    b2MouseJoint* mouse = static_cast<b2MouseJoint*>(codec.getJointByName("mouse"));
    EXPECT_EQ(mouse->GetTarget(), b2Vec2(3, 3));
    EXPECT_NEAR(mouse->GetAnchorB().x, 2.5f, 1e-6f);
    EXPECT_NEAR(mouse->GetAnchorB().y, 1.0f, 1e-6f);
}

} // namespace

namespace {

// Re-creating a geared joint re-creates its gear on the new joint: no gear is
// left holding the freed joint (the sanitizer build would report the use).
TEST(SceneCodecJoints, RecreatedJointKeepsNoDanglingGear)
{
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2Body* a = dynamicBody(world, b2Vec2(1, 0));
    b2Body* b = dynamicBody(world, b2Vec2(3, 0));
    for (b2Body* body : {a, b}) {
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        body->CreateFixture(&circle, 1);
    }
    b2Joint* first = revolute(world, ground, a);
    b2Joint* second = revolute(world, ground, b);
    b2GearJointDef gearDef;
    gearDef.bodyA = a;
    gearDef.bodyB = b;
    gearDef.joint1 = first;
    gearDef.joint2 = second;
    gearDef.ratio = 3;
    world.CreateJoint(&gearDef);

    b2RevoluteJointDef changed;
    changed.Initialize(ground, a, a->GetPosition());
    changed.enableLimit = true;
    changed.lowerAngle = -0.5f;
    changed.upperAngle = 0.5f;
    std::vector<std::pair<b2Joint*, b2Joint*>> gears;
    b2Joint* created = recreateJointWithGears(&world, first, changed, &gears);
    ASSERT_EQ(gears.size(), 1u);
    ASSERT_TRUE(gears[0].second);
    b2GearJoint* gear = static_cast<b2GearJoint*>(gears[0].second);
    EXPECT_EQ(gear->GetJoint1(), created);
    EXPECT_EQ(gear->GetJoint2(), second);
    EXPECT_EQ(gear->GetRatio(), 3.0f);
    EXPECT_EQ(world.GetJointCount(), 3);
    for (int i = 0; i < 30; i++)
        world.Step(1.0f / 60, 8, 3);

    // Written and read again, the gear names the right joints.
    SceneCodec codec;
    codec.setJointName(created, "changed");
    const Json::Value value = codec.writeToValue({&world});
    SceneCodec reader;
    std::unique_ptr<b2World> back(reader.readFromValue(value));
    b2Joint* readGear = reader.m_joints.back();
    ASSERT_EQ(readGear->GetType(), e_gearJoint);
    EXPECT_EQ(static_cast<b2GearJoint*>(readGear)->GetJoint1(), reader.getJointByName("changed"));

    // Re-created as a joint that cannot be geared, the gear goes too.
    b2WeldJointDef weld;
    weld.Initialize(ground, a, a->GetPosition());
    gears.clear();
    recreateJointWithGears(&world, created, weld, &gears);
    ASSERT_EQ(gears.size(), 1u);
    EXPECT_EQ(gears[0].second, nullptr);
    EXPECT_EQ(world.GetJointCount(), 2);
    world.Step(1.0f / 60, 8, 3);
}

} // namespace
