// Re-creating a joint finds its gears on its body B: each gear once, other
// bodies' gears untouched.

#include "items/JointReplication.h"

#include <gtest/gtest.h>

namespace {

b2Body* dynamicBody(b2World& world, b2Vec2 position)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1);
    return body;
}

b2Joint* revolute(b2World& world, b2Body* a, b2Body* b)
{
    b2RevoluteJointDef def;
    def.Initialize(a, b, b->GetPosition());
    return world.CreateJoint(&def);
}

// The engine takes the gear's bodies from its joints' B bodies; the def's
// only need to differ.
b2Joint* gear(b2World& world, b2Joint* first, b2Joint* second)
{
    b2GearJointDef def;
    def.bodyA = first->GetBodyA();
    def.bodyB = second->GetBodyB();
    def.joint1 = first;
    def.joint2 = second;
    def.ratio = 2;
    return world.CreateJoint(&def);
}

// A gear of two joints on one body B sits twice on that body's list: it is
// destroyed once (the sanitizer build would report a second time), and not
// made again, since it would gear a body to itself.
TEST(JointReplication, AGearOfTwoJointsOnOneBody)
{
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2Body* other = world.CreateBody(&groundDef);
    b2Body* wheel = dynamicBody(world, b2Vec2(1, 0));
    b2Joint* first = revolute(world, ground, wheel);
    b2Joint* second = revolute(world, other, wheel);
    gear(world, first, second);
    ASSERT_EQ(3, world.GetJointCount());

    b2RevoluteJointDef changed;
    changed.Initialize(ground, wheel, wheel->GetPosition());
    changed.enableMotor = true;
    std::vector<std::pair<b2Joint*, b2Joint*>> gears;
    b2Joint* created = recreateJointWithGears(&world, first, changed, &gears);
    ASSERT_EQ(1u, gears.size());
    EXPECT_EQ(nullptr, gears[0].second);
    EXPECT_EQ(2, world.GetJointCount());
    EXPECT_TRUE(static_cast<b2RevoluteJoint*>(created)->IsMotorEnabled());
}

// Only the joint's own gears are made again; a gear elsewhere stays as it is.
TEST(JointReplication, OnlyTheJointsOwnGears)
{
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2Body* bodies[4];
    for (int i = 0; i < 4; i++)
        bodies[i] = dynamicBody(world, b2Vec2(float(2 * i), 0));
    b2Joint* joints[4];
    for (int i = 0; i < 4; i++)
        joints[i] = revolute(world, ground, bodies[i]);
    b2Joint* own = gear(world, joints[1], joints[0]);
    b2Joint* elsewhere = gear(world, joints[2], joints[3]);

    b2RevoluteJointDef changed;
    changed.Initialize(ground, bodies[0], bodies[0]->GetPosition());
    std::vector<std::pair<b2Joint*, b2Joint*>> gears;
    b2Joint* created = recreateJointWithGears(&world, joints[0], changed, &gears);
    ASSERT_EQ(1u, gears.size());
    EXPECT_EQ(own, gears[0].first);
    ASSERT_NE(nullptr, gears[0].second);
    EXPECT_EQ(created, static_cast<b2GearJoint*>(gears[0].second)->GetJoint2());
    EXPECT_EQ(joints[1], static_cast<b2GearJoint*>(gears[0].second)->GetJoint1());
    EXPECT_EQ(joints[2], static_cast<b2GearJoint*>(elsewhere)->GetJoint1());
    EXPECT_EQ(6, world.GetJointCount());
    world.Step(1.0f / 60, 8, 3);
}

// A joint given another body B: its gear is made on the new body, or not at
// all where the engine cannot gear it (a body B that is static, or the other
// joint's, which would gear a body with itself). gearSurvives answers before
// anything is destroyed, as the re-creation then does.
TEST(JointReplication, AGearFollowsItsJointsBodyB)
{
    const struct {
        const char* what;
        int newBodyB; // index into the bodies below
        bool survives;
        GearLossKind why;
    } cases[] = {
        {"another dynamic body", 3, true, GEAR_KEPT},
        {"the other joint's body B", 2, false, GEAR_ONE_BODY_B},
        {"a static body", 0, false, GEAR_BODY_NOT_DYNAMIC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        b2World world(b2Vec2(0, -10));
        b2BodyDef staticDef;
        b2Body* bodies[4] = {world.CreateBody(&staticDef), dynamicBody(world, b2Vec2(2, 0)),
                             dynamicBody(world, b2Vec2(4, 0)), dynamicBody(world, b2Vec2(6, 0))};
        b2Body* anchor = world.CreateBody(&staticDef);
        b2Joint* first = revolute(world, anchor, bodies[1]);
        b2Joint* second = revolute(world, bodies[0], bodies[2]);
        b2Joint* geared = gear(world, first, second);

        b2RevoluteJointDef moved;
        moved.Initialize(anchor, bodies[c.newBodyB], bodies[c.newBodyB]->GetPosition());
        EXPECT_EQ(c.survives, gearSurvives(static_cast<b2GearJoint*>(geared), first, moved));
        const GearLoss loss = gearLoss(static_cast<b2GearJoint*>(geared), first, moved);
        EXPECT_EQ(c.why, loss.kind);
        if (!c.survives) {
            // The body at fault is the new body B; the joint at fault, null
            // for the one made again, the other joint for a shared body.
            EXPECT_EQ(bodies[c.newBodyB], loss.body);
            EXPECT_EQ(c.why == GEAR_ONE_BODY_B ? second : nullptr, loss.joint);
        }
        std::vector<std::pair<b2Joint*, b2Joint*>> gears;
        b2Joint* created = recreateJointWithGears(&world, first, moved, &gears);
        ASSERT_EQ(1u, gears.size());
        EXPECT_EQ(geared, gears[0].first);
        EXPECT_EQ(c.survives ? 3 : 2, world.GetJointCount());
        if (c.survives) {
            ASSERT_NE(nullptr, gears[0].second);
            auto* remade = static_cast<b2GearJoint*>(gears[0].second);
            EXPECT_EQ(created, remade->GetJoint1());
            EXPECT_EQ(bodies[3], remade->GetBodyA());
            EXPECT_EQ(bodies[2], remade->GetBodyB());
        } else {
            EXPECT_EQ(nullptr, gears[0].second);
        }
        world.Step(1.0f / 60, 8, 3);
    }
}

} // namespace
