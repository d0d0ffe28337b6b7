/*
 * Builds one dense Box2D scene, turns it into text and checks what a reader makes of it. The scene
 * helper fills a world together with the codec that holds its names, images and custom values, and
 * the write helper turns both into text. A fresh codec then reads that text into a new world,
 * which the test owns. Pointers differ between the two worlds, so items are found again by name.
 * The tests compare whole texts, single values, fixture order with mass, and the compact form of
 * custom properties.
 */
#include "serialization/SceneCodec.h"
#include "serialization/jsonWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Every record kind through text: world -> JSON text -> world -> text -> world
// -> text. Box2D lists bodies, fixtures and joints newest first, so one read
// reverses their order and two reads restore it: the first and last texts must
// be equal byte for byte. Positions, anchors and mass data are chosen exactly
// representable so that the engine's own transforms do not round them.

namespace {

// Members are destroyed in reverse order, so the codec, whose images may point at bodies, goes
// before the world that holds those bodies.
struct Scene
{
    std::unique_ptr<b2World> world{new b2World(b2Vec2(0, -10))};
    SceneCodec codec;
};

b2Body* addBody(Scene& s, b2BodyType type, b2Vec2 position, const char* name)
{
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.awake = true;
    b2Body* body = s.world->CreateBody(&def);
    s.codec.setBodyName(body, name);
    return body;
}

b2Fixture* addPolygon(b2Body* body, float halfWidth, float density)
{
    // Set, not SetAsBox: reading runs Set, which starts the hull at another vertex.
    const b2Vec2 corners[4] = {{-halfWidth, -0.5f}, {halfWidth, -0.5f}, {halfWidth, 0.5f}, {-halfWidth, 0.5f}};
    b2PolygonShape box;
    // The hull begins at the rightmost vertex, the lower one on a tie. With a half width of 0.5
    // that is (0.5, -0.5), where SetAsBox would begin at (-0.5, -0.5); running Set on its own
    // result keeps the start, so repeated reads write the same list.
    box.Set(corners, 4);
    return body->CreateFixture(&box, density);
}

// Box2D expects the inertia about the body's origin, so the parallel axis term is added. Body a
// has mass 2 and centre (0.5, 0.25): 3 + 2 * 0.3125 = 3.625. Call this after the fixtures are
// made, since adding a fixture with density recomputes the mass.
void setMass(b2Body* body, float mass, b2Vec2 center, float inertiaAboutCenter)
{
    b2MassData data{mass, center, inertiaAboutCenter + mass * b2Dot(center, center)};
    body->SetMassData(&data);
}

// The order matters: fixtures come before mass, mass before a's velocity, and bodies before
// joints. Custom values come last because they are keyed by the pointers of items that must
// already exist.
void fillScene(Scene& s)
{
    b2World* w = s.world.get();
    w->SetAllowSleeping(true);
    // These two switches are set against Box2D's defaults, so a reader that ignored them would
    // produce a different text.
    w->SetContinuousPhysics(false);
    w->SetSubStepping(true);
    s.codec.setSimulationPositionIterations(5);
    s.codec.setSimulationVelocityIterations(9);
    s.codec.setSimulationFPS(30);
    s.codec.addCollisionBitplaneName("ground");
    // The name holds UTF-8 bytes written as escapes. A hex escape swallows every hex digit that
    // follows it, so the next letter must not be one of a to f.
    s.codec.addCollisionBitplaneName("\xc3\xa9toile");

    b2Body* ground = addBody(s, b2_staticBody, b2Vec2(0, 0), "ground");
    b2Body* kinematic = addBody(s, b2_kinematicBody, b2Vec2(-3.5f, 2.25f), "lift");
    kinematic->SetAngularVelocity(0.75f);
    kinematic->SetLinearVelocity(b2Vec2(1.5f, 0));
    b2Body* a = addBody(s, b2_dynamicBody, b2Vec2(1.5f, 4), "a");
    b2Body* b = addBody(s, b2_dynamicBody, b2Vec2(4.5f, 4), "b");
    b2Body* c = addBody(s, b2_dynamicBody, b2Vec2(-6, 8.5f), "c");
    b2Body* d = addBody(s, b2_dynamicBody, b2Vec2(8, 1), "d");
    c->SetBullet(true);
    c->SetFixedRotation(true);
    c->SetSleepingAllowed(false);
    c->SetLinearDamping(0.5f);
    c->SetAngularDamping(0.25f);
    c->SetGravityScale(-2);
    d->SetEnabled(false);
    d->SetTransform(d->GetPosition(), 0.7853982f); // no joint or image on d: its angle may be anything

    // Every fixture shape, material and filter, including the 32-bit filter values.
    b2Fixture* f = addPolygon(a, 0.5f, 1);
    f->SetFriction(0.2f);
    f->SetRestitution(0.1f);
    f->SetSensor(true);
    b2Filter filter;
    // 2147483648 is the top bit alone and 4294967295 is all 32 bits. Neither fits a signed 32-bit
    // integer, through which they would turn into -2147483648 and -1.
    filter.categoryBits = 2147483648u;
    filter.maskBits = 4294967295u;
    filter.groupIndex = -3;
    f->SetFilterData(filter);
    s.codec.setFixtureName(f, "box");
    b2CircleShape circle;
    circle.m_radius = 0.75f;
    circle.m_p.Set(1, 0);
    b->CreateFixture(&circle, 2);
    b2EdgeShape edge;
    // The first and last points are ghost vertices and the edge itself runs from (-1, 0) to (1,
    // 0). The two-sided edge below has no ghosts, so both forms are covered.
    edge.SetOneSided(b2Vec2(-2, 0), b2Vec2(-1, 0), b2Vec2(1, 0), b2Vec2(2, 0.5f));
    ground->CreateFixture(&edge, 0);
    b2EdgeShape bare;
    bare.SetTwoSided(b2Vec2(5, 5), b2Vec2(6, 5));
    ground->CreateFixture(&bare, 0);
    const b2Vec2 room[4] = {{-10, 0}, {10, 0}, {10, 20}, {-10, 20}};
    b2ChainShape loop;
    // Box2D closes a loop by storing the first vertex again at the end, so four points become five
    // vertices.
    loop.CreateLoop(room, 4);
    ground->CreateFixture(&loop, 0);
    const b2Vec2 line[3] = {{0, -1}, {3, -1}, {6, -2}};
    b2ChainShape open;
    open.CreateChain(line, 3);
    // Only the next ghost is set, so a reader has to restore the two ends of a chain
    // independently.
    open.SetNextVertex(b2Vec2(7, -2));
    ground->CreateFixture(&open, 0);
    b2PolygonShape octagon;
    b2Vec2 points[8];
    // The points climb to (3, 2.25) at i = 3, jump to (3, 5) at i = 4 and return to x = 0. All
    // coordinates are multiples of 0.25 and therefore exact as floats.
    for (int i = 0; i < 8; i++)
        points[i].Set(i < 4 ? float(i) : 7.0f - float(i), i < 4 ? 0.25f * float(i * i) : 4 + 0.25f * float(i));
    octagon.Set(points, 8);
    d->CreateFixture(&octagon, 1);
    addPolygon(c, 1, 0.5f);

    setMass(a, 2, b2Vec2(0.5f, 0.25f), 3);
    setMass(b, 4, b2Vec2(0, 0), 1.5f);
    setMass(d, 0.5f, b2Vec2(1, 1), 2);
    // Spinning about a centre of mass off its origin: the velocity must not
    // gain the spin times the centre's shift at each read.
    a->SetAngularVelocity(1);
    a->SetLinearVelocity(b2Vec2(-0.5f, 2));
    s.codec.setBodyPath(a, "town/a");

    // Every joint kind with non-default values.
    b2RevoluteJointDef revolute;
    revolute.bodyA = ground;
    revolute.bodyB = a;
    // The anchors meet in the world: the ground sits at the origin, and a at (1.5, 4) plus (0,
    // -0.5) is also (1.5, 3.5).
    revolute.localAnchorA.Set(1.5f, 3.5f);
    revolute.localAnchorB.Set(0, -0.5f);
    revolute.referenceAngle = 0.25f;
    revolute.enableLimit = true;
    revolute.lowerAngle = -0.5f;
    revolute.upperAngle = 0.75f;
    revolute.enableMotor = true;
    revolute.motorSpeed = 2;
    revolute.maxMotorTorque = 10;
    revolute.collideConnected = true;
    b2Joint* rev = s.world->CreateJoint(&revolute);
    s.codec.setJointName(rev, "hinge");

    b2PrismaticJointDef prismatic;
    prismatic.bodyA = ground;
    prismatic.bodyB = b;
    prismatic.localAnchorA.Set(4.5f, 4);
    // The axis already has length 1, so the engine's normalizing leaves it unchanged.
    prismatic.localAxisA.Set(0, 1);
    prismatic.referenceAngle = -0.125f;
    prismatic.enableLimit = true;
    prismatic.lowerTranslation = -1;
    prismatic.upperTranslation = 2.5f;
    prismatic.enableMotor = true;
    prismatic.maxMotorForce = 7;
    prismatic.motorSpeed = -1.5f;
    b2Joint* pri = s.world->CreateJoint(&prismatic);

    b2GearJointDef gear;
    gear.bodyA = a;
    gear.bodyB = b;
    // A gear refers to two joints as well as two bodies. Box2D reads both joints while creating
    // it, so the revolute and prismatic joints must be made first.
    gear.joint1 = rev;
    gear.joint2 = pri;
    gear.ratio = 2;
    s.world->CreateJoint(&gear);

    b2DistanceJointDef distance;
    distance.bodyA = a;
    distance.bodyB = b;
    distance.localAnchorA.Set(0.5f, 0);
    // The anchors lie 2.5 apart, at (2, 4) and (4.5, 4), so a length of 3 can only come back if it
    // was stored and not measured again.
    distance.length = 3;
    distance.frequencyHz = 4;
    distance.dampingRatio = 0.5f;
    s.world->CreateJoint(&distance);

    b2PulleyJointDef pulley;
    pulley.bodyA = a;
    pulley.bodyB = b;
    pulley.groundAnchorA.Set(1.5f, 10);
    pulley.groundAnchorB.Set(4.5f, 10);
    // Each ground anchor is 10 - 4 = 6 above its body's position.
    pulley.lengthA = 6;
    pulley.lengthB = 6;
    pulley.ratio = 1.5f;
    s.world->CreateJoint(&pulley);

    b2WheelJointDef wheel;
    wheel.bodyA = a;
    wheel.bodyB = c;
    wheel.localAxisA.Set(1, 0);
    wheel.enableMotor = true;
    wheel.motorSpeed = 3;
    wheel.maxMotorTorque = 5;
    wheel.frequencyHz = 2.5f;
    wheel.dampingRatio = 0.75f;
    s.world->CreateJoint(&wheel);

    b2WeldJointDef weld;
    weld.bodyA = b;
    weld.bodyB = c;
    weld.referenceAngle = 0.5f;
    weld.frequencyHz = 6;
    weld.dampingRatio = 0.25f;
    s.world->CreateJoint(&weld);

    b2FrictionJointDef friction;
    friction.bodyA = ground;
    friction.bodyB = c;
    friction.maxForce = 3;
    friction.maxTorque = 0.5f;
    s.world->CreateJoint(&friction);

    b2RopeJointDef rope;
    rope.bodyA = ground;
    rope.bodyB = b;
    rope.localAnchorB.Set(0.5f, 0.5f);
    rope.maxLength = 4.25f;
    s.world->CreateJoint(&rope);

    b2MotorJointDef motor;
    motor.bodyA = a;
    motor.bodyB = c;
    motor.localAnchorA.Set(0.25f, 0.5f);
    motor.localAnchorB.Set(-0.5f, 0);
    motor.angularOffset = 0.375f;
    motor.maxForce = 8;
    motor.maxTorque = 2;
    motor.correctionFactor = 0.5f;
    s.world->CreateJoint(&motor);

    b2MouseJointDef mouse;
    mouse.bodyA = ground;
    mouse.bodyB = b;
    mouse.target.Set(4.5f, 4);
    mouse.maxForce = 100;
    mouse.frequencyHz = 3;
    mouse.dampingRatio = 0.5f;
    b2MouseJoint* drag = static_cast<b2MouseJoint*>(s.world->CreateJoint(&mouse));
    // The grabbed point on b is fixed at creation from the first target, which is b's own
    // position. Moving the target afterwards makes the two differ; creating the joint straight at
    // (5, 4.5) would grab b at (0.5, 0.5) instead.
    drag->SetTarget(b2Vec2(5, 4.5f));

    // Images (one free, one on a body) and objects.
    SceneCodecImage* free = new SceneCodecImage;
    free->name = "sky";
    free->file = "pics/sky.png";
    free->center.Set(1, 2);
    free->angle = 0.5f;
    free->scale = 3;
    free->aspectScale = 1.5f;
    free->flip = true;
    free->opacity = 0.75f;
    free->filter = 0;
    free->renderOrder = -1;
    free->colorTint[0] = 10;
    // Corners and texture coordinates are computed from the fields as they stand at the call, so
    // centre, scale and flip have to be set before it.
    free->updateCorners(2);
    free->updateUVs(2);
    s.codec.addImage(free, true);
    SceneCodecImage* onBody = new SceneCodecImage;
    onBody->name = "crate";
    onBody->file = "crate.png";
    onBody->body = a;
    // No texture coordinates are built for this image, so a record without them is written and
    // read as well.
    onBody->updateCorners(1);
    s.codec.addImage(onBody, true);
    SceneCodecObject* object = new SceneCodecObject;
    object->name = "house";
    object->path = "town/a";
    object->flip = true; // placement is written but not read; its own test covers it
    s.codec.addObject(object, true);

    // All six custom property types on every kind of holder.
    for (void* item : {static_cast<void*>(nullptr), static_cast<void*>(a), static_cast<void*>(f),
                       static_cast<void*>(rev), static_cast<void*>(free), static_cast<void*>(object)}) {
        s.codec.setCustomInt(item, "count", -4);
        s.codec.setCustomFloat(item, "speed", 2.5f);
        s.codec.setCustomString(item, "label", "caf\xc3\xa9 'quoted'");
        s.codec.setCustomVector(item, "offset", b2Vec2(0.5f, -1));
        s.codec.setCustomBool(item, "flag", true);
        s.codec.setCustomColor(item, "tint", SceneCodecColor4{255, 0, 12, 200});
        s.codec.setCustomFloat(item, "\xc3\xa9lan", 0.1f);
    }
}

// The first difference of two texts with some context, instead of both texts.
std::string firstDifference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    // The test keeps the unsigned subtraction from wrapping for an early difference. At i = 400
    // the excerpt starts at 250 and shows 150 characters before the difference and 100 from it on.
    const size_t from = i > 150 ? i - 150 : 0;
    return "at " + std::to_string(i) + ":\n" + a.substr(from, 250) + "\n---\n" + b.substr(from, 250);
}

struct Mode
{
    bool readable;
    JsonLayout layout;
    bool compactCustom;
};

std::string write(SceneCodec& codec, b2World* world, JsonLayout layout)
{
    return writeJsonText(codec.writeToValue({world}), layout);
}

TEST(SceneCodecRoundTrip, EveryRecordKindThroughTextTwice)
{
    const Mode modes[] = {
        {false, JsonLayout::Compact, false},
        {true, JsonLayout::Indented, false},
        {true, JsonLayout::Compact, false},
    };
    for (const Mode& mode : modes) {
        Scene scene;
        scene.codec.m_useHumanReadableFloats = mode.readable;
        fillScene(scene);
        const std::string first = write(scene.codec, scene.world.get(), mode.layout);

        std::string text = first;
        // The text after the first pass is not compared, because its lists may be reversed. Each
        // pass uses a new codec and a new world, so only the text carries anything over.
        for (int pass = 0; pass < 2; pass++) {
            SceneCodec reader(mode.readable, false);
            std::string error;
            std::unique_ptr<b2World> world(reader.readFromString(text, error));
            ASSERT_TRUE(world) << error;
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(reader.getReadProblems().empty()) << reader.getReadProblems().front();
            // The world's values come back under the world; the writer takes them from null.
            SceneCodecCustomProperties* worldValues = reader.getCustomPropertiesForItem(world.get(), false);
            ASSERT_TRUE(worldValues);
            *reader.getCustomPropertiesForItem(nullptr, true) = *worldValues;
            text = write(reader, world.get(), mode.layout);
        }
        EXPECT_TRUE(text == first) << "readable " << mode.readable << " " << firstDifference(first, text);
    }
}

TEST(SceneCodecRoundTrip, ReadWorldHoldsWhatWasWritten)
{
    Scene scene;
    fillScene(scene);
    const std::string text = write(scene.codec, scene.world.get(), JsonLayout::Compact);
    SceneCodec reader;
    std::string error;
    std::unique_ptr<b2World> world(reader.readFromString(text, error));
    ASSERT_TRUE(world);
    EXPECT_EQ(reader.getSimulationPositionIterations(), 5);
    EXPECT_EQ(reader.getSimulationVelocityIterations(), 9);
    EXPECT_EQ(reader.getSimulationFPS(), 30.0f);
    EXPECT_TRUE(world->GetAllowSleeping());
    EXPECT_FALSE(world->GetContinuousPhysics());
    EXPECT_EQ(world->GetBodyCount(), 6);
    EXPECT_EQ(world->GetJointCount(), 11);

    b2Fixture* box = reader.getFixtureByName("box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetFilterData().categoryBits, 2147483648u);
    EXPECT_EQ(box->GetFilterData().maskBits, 4294967295u);
    EXPECT_EQ(box->GetFilterData().groupIndex, -3);
    // The default codec writes floats as their bits, so even 0.2, which has no exact binary form,
    // can be compared without a tolerance.
    EXPECT_EQ(box->GetFriction(), 0.2f);
    EXPECT_TRUE(box->IsSensor());

    // The loop reads back as a loop, the open chain as a line with its one ghost.
    int loops = 0, lines = 0;
    for (b2Fixture* f = reader.getBodyByName("ground")->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_chain)
            continue;
        b2ChainShape* chain = static_cast<b2ChainShape*>(f->GetShape());
        if (chain->m_count == 5) {
            loops++;
            EXPECT_TRUE(chain->m_hasPrevVertex && chain->m_hasNextVertex);
            EXPECT_EQ(chain->m_vertices[0], chain->m_vertices[4]);
        } else {
            lines++;
            EXPECT_EQ(chain->m_count, 3);
            EXPECT_FALSE(chain->m_hasPrevVertex);
            EXPECT_TRUE(chain->m_hasNextVertex);
            EXPECT_EQ(chain->m_nextVertex, b2Vec2(7, -2));
        }
    }
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(lines, 1);

    b2Body* a = reader.getBodyByName("a");
    b2MassData mass;
    a->GetMassData(&mass);
    EXPECT_EQ(mass.mass, 2.0f);
    EXPECT_EQ(mass.center, b2Vec2(0.5f, 0.25f));
    // With a spin of 1 and the centre at (0.5, 0.25), a shift counted once too often would add
    // (-0.25, 0.5) and give (-0.75, 2.5) here.
    EXPECT_EQ(a->GetLinearVelocity(), b2Vec2(-0.5f, 2));
    EXPECT_EQ(a->GetAngularVelocity(), 1.0f);
    EXPECT_EQ(reader.getBodyPath(a), "town/a");
    EXPECT_EQ(reader.getBodyPath(reader.getBodyByName("b")), "");
    EXPECT_EQ(reader.getCollisionBitplaneNames(), (std::vector<std::string>{"ground", "\xc3\xa9toile"}));

    // Each joint sets the bit of its type. Eleven joints filling eleven bits means that each kind
    // is present exactly once.
    int kinds = 0;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        kinds |= 1 << j->GetType();
        if (j->GetType() == e_ropeJoint)
            EXPECT_EQ(static_cast<b2RopeJoint*>(j)->GetMaxLength(), 4.25f);
        if (j->GetType() == e_distanceJoint) {
            EXPECT_EQ(static_cast<b2DistanceJoint*>(j)->GetFrequency(), 4.0f);
            EXPECT_EQ(static_cast<b2DistanceJoint*>(j)->GetDampingRatio(), 0.5f);
        }
        if (j->GetType() == e_mouseJoint)
            EXPECT_EQ(static_cast<b2MouseJoint*>(j)->GetTarget(), b2Vec2(5, 4.5f));
        if (j->GetType() == e_gearJoint) {
            b2GearJoint* g = static_cast<b2GearJoint*>(j);
            // The gear must refer to the joint made in the new world, the same one the reader has
            // registered under the name.
            EXPECT_EQ(g->GetJoint1(), reader.getJointByName("hinge"));
            EXPECT_EQ(g->GetJoint2()->GetType(), e_prismaticJoint);
            EXPECT_EQ(g->GetRatio(), 2.0f);
        }
    }
    EXPECT_EQ(kinds, 0xFFE); // types 1 to 11

    std::vector<SceneCodecImage*> images;
    ASSERT_EQ(reader.getAllImages(images), 2);
    SceneCodecImage* crate = reader.getImageByName("crate");
    ASSERT_TRUE(crate);
    // The image is tied to the body of the new world, not to the one the scene was built with.
    EXPECT_EQ(crate->body, a);
    EXPECT_EQ(reader.getCustomString(reader.getImageByName("sky"), "label", ""), "caf\xc3\xa9 'quoted'");
    EXPECT_EQ(reader.getCustomFloat(world.get(), "\xc3\xa9lan", 0), 0.1f);
    EXPECT_EQ(reader.getObjectByName("house")->flip, true);
    EXPECT_EQ(reader.getObjectByName("house")->path, "town/a");
}

// A body holds a small piece far from its origin only beside a large one near
// it that was made first (alone, the far one is more than the engine holds).
// The writer lists the fixtures in the order made, so that a reader making
// them in the file's order, as the engine's own loader does, holds them all
// at every step: the world read back holds both, listed as written, with the
// same mass data to the bit.
TEST(SceneCodecRoundTrip, FixturesReadBackInTheOrderMadeWithTheirMass)
{
    Scene scene;
    b2Body* body = addBody(scene, b2_dynamicBody, b2Vec2(0, 0), "body");
    // The shape is returned by value so that its mass can also be computed apart from the body.
    // The corners run counterclockwise from the low one.
    auto box = [body](b2Vec2 low, b2Vec2 high, const char* name, SceneCodec& codec) {
        const b2Vec2 corners[4] = {low, {high.x, low.y}, high, {low.x, high.y}};
        b2PolygonShape shape;
        shape.Set(corners, 4);
        codec.setFixtureName(body->CreateFixture(&shape, 1), name);
        return shape;
    };
    box({-1, -1}, {1, 1}, "near", scene.codec);
    // The square weighs about 0.04, so at a distance of 1000 its inertia about the origin is about
    // 40000. Floats of that size are about 0.004 apart, far more than the 0.0003 it has about its
    // own centre, and subtracting the distance term loses that remainder. With the near box of
    // mass 4 the remainder is large enough to keep.
    const b2PolygonShape far = box({999.9f, -0.1f}, {1000.1f, 0.1f}, "far", scene.codec);
    b2MassData farMass;
    far.ComputeMass(&farMass, 1);
    // This guards the premise: if the far piece could be held alone, a reader using the wrong
    // order would pass too.
    ASSERT_FALSE(engineHoldsMass({farMass}, false, body->GetTransform()));
    b2MassData written;
    body->GetMassData(&written);

    const std::string text = write(scene.codec, scene.world.get(), JsonLayout::Compact);
    SceneCodec reader;
    std::string error;
    std::unique_ptr<b2World> world(reader.readFromString(text, error));
    ASSERT_TRUE(world) << error;
    EXPECT_TRUE(reader.getRefusedRecords().empty()) << reader.getRefusedRecords().front();
    b2Body* read = reader.getBodyByName("body");
    ASSERT_TRUE(read);
    std::vector<std::string> names;
    for (b2Fixture* f = read->GetFixtureList(); f; f = f->GetNext())
        names.push_back(reader.getFixtureName(f));
    // Box2D puts a new fixture at the head of the list, so "far" leads exactly because "near" was
    // made first.
    EXPECT_EQ((std::vector<std::string>{"far", "near"}), names);
    b2MassData mass;
    read->GetMassData(&mass);
    // No tolerance is allowed, since float sums depend on their order: adding the fixtures the
    // other way round could change the last bits.
    EXPECT_EQ(written.mass, mass.mass);
    EXPECT_EQ(written.center, mass.center);
    EXPECT_EQ(written.I, mass.I);
}

// The compact custom-property form that exports can write is read back.
TEST(SceneCodecRoundTrip, CompactCustomPropertiesReadBack)
{
    for (bool readable : {false, true}) {
        std::unique_ptr<b2World> world(new b2World(b2Vec2(0, 0)));
        SceneCodec writer(readable, true);
        writer.setCustomInt(nullptr, "lives", 3);
        writer.setCustomString(nullptr, "title", "Level \xe2\x91\xa0");
        writer.setCustomBool(nullptr, "dark", true);
        writer.setCustomFloat(nullptr, "speed", 2.5f);
        writer.setCustomVector(nullptr, "wind", b2Vec2(1.5f, -2));
        writer.setCustomColor(nullptr, "sky", SceneCodecColor4{1, 2, 3, 4});
        const std::string text = writeJsonText(writer.writeToValue({world.get()}), JsonLayout::Compact);
        // In this form the name itself is the key, in place of a record with a name and a typed
        // value, so the reader has to tell the type from the value.
        EXPECT_NE(text.find("{\"lives\":3}"), std::string::npos) << text;

        SceneCodec reader;
        std::string error;
        std::unique_ptr<b2World> back(reader.readFromString(text, error));
        ASSERT_TRUE(back);
        // The values were set under null but are read back under the new world's pointer, so the
        // lookups need that key.
        void* w = back.get();
        EXPECT_EQ(reader.getCustomInt(w, "lives", 0), 3);
        EXPECT_EQ(reader.getCustomString(w, "title", ""), "Level \xe2\x91\xa0");
        EXPECT_TRUE(reader.getCustomBool(w, "dark", false));
        EXPECT_EQ(reader.getCustomVector(w, "wind", b2Vec2(0, 0)), b2Vec2(1.5f, -2));
        EXPECT_EQ(reader.getCustomColor(w, "sky", SceneCodecColor4{}).b, 3);
        // A hex float is text in the compact form; only readable floats keep their type.
        if (readable)
            EXPECT_EQ(reader.getCustomFloat(w, "speed", 0), 2.5f);
        EXPECT_TRUE(reader.getReadProblems().empty());
    }
}

} // namespace
