// A gear joint is solved only when every body it reaches (the bodies of the
// two joints it couples) is enabled; otherwise it is left out of the step as
// a joint of a disabled body is, and a world with all of them enabled steps
// as before.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

const float kStep = 1.0f / 60.0f;

// Mass 1 and rotational inertia 0.5 about the centre: inverse inertia 2, so
// that the solver's arithmetic below is exact.
b2Body* AddBody(b2World& world, b2BodyType type, const b2Vec2& p)
{
	b2BodyDef bd;
	bd.type = type;
	bd.position = p;
	b2Body* body = world.CreateBody(&bd);
	b2MassData mass;
	mass.mass = 1.0f;
	mass.center.SetZero();
	mass.I = 0.5f;
	body->SetMassData(&mass);
	return body;
}

b2Joint* Hinge(b2World& world, b2Body* ground, b2Body* box)
{
	b2RevoluteJointDef def;
	def.bodyA = ground;
	def.bodyB = box;
	def.localAnchorA = box->GetPosition() - ground->GetPosition();
	def.localAnchorB.SetZero();
	return world.CreateJoint(&def);
}

b2GearJoint* Gear(b2World& world, b2Joint* joint1, b2Joint* joint2, float ratio)
{
	b2GearJointDef def;
	def.bodyA = joint1->GetBodyB();
	def.bodyB = joint2->GetBodyB();
	def.joint1 = joint1;
	def.joint2 = joint2;
	def.ratio = ratio;
	return static_cast<b2GearJoint*>(world.CreateJoint(&def));
}

// A ground and two boxes hinged to it at their centres, geared with ratio 1,
// without gravity; box 1 spins at 1 rad/s.
struct GearedBoxes
{
	explicit GearedBoxes(b2BodyType groundType) : world(b2Vec2(0.0f, 0.0f))
	{
		ground = AddBody(world, groundType, b2Vec2(0.0f, 0.0f));
		box1 = AddBody(world, b2_dynamicBody, b2Vec2(-2.0f, 0.0f));
		box2 = AddBody(world, b2_dynamicBody, b2Vec2(2.0f, 0.0f));
		box1->SetAngularVelocity(1.0f);
		gear = Gear(world, Hinge(world, ground, box1), Hinge(world, ground, box2), 1.0f);
	}
	b2World world;
	b2Body* ground;
	b2Body* box1;
	b2Body* box2;
	b2GearJoint* gear;
};

enum Disabled { kNone, kGround, kBox1, kBox2 };

struct GearCase
{
	const char* name;
	b2BodyType groundType;
	Disabled disabled;
	bool gearEnabled;
	float spin1, spin2; // angular velocities after one step
};

// Solved: the gear's velocity constraint w1 + w2 = 0 gets the impulse
// -(w1 + w2) / (1/I1 + 1/I2) = -1/4, which turns box 1 to 1 - 2/4 and box 2
// to -2/4; the hinges, at the centres, take no impulse; the positions then
// meet both constraints exactly. Left out: each enabled box keeps its spin.
const GearCase kGearCases[] = {
	{"all enabled", b2_staticBody, kNone, true, 0.5f, -0.5f},
	{"static ground disabled", b2_staticBody, kGround, false, 1.0f, 0.0f},
	{"dynamic ground disabled", b2_dynamicBody, kGround, false, 1.0f, 0.0f},
	{"gear's body 1 disabled", b2_staticBody, kBox1, false, 1.0f, 0.0f},
	{"gear's body 2 disabled", b2_staticBody, kBox2, false, 1.0f, 0.0f},
};

TEST(Box2dGearJoint, SolvedOnlyWhenEveryBodyItReachesIsEnabled)
{
	for (const GearCase& c : kGearCases)
	{
		SCOPED_TRACE(c.name);
		GearedBoxes scene(c.groundType);
		b2Body* bodies[] = {nullptr, scene.ground, scene.box1, scene.box2};
		if (c.disabled != kNone)
		{
			bodies[c.disabled]->SetEnabled(false);
		}
		EXPECT_EQ(scene.gear->IsEnabled(), c.gearEnabled);

		scene.world.Step(kStep, 8, 3);
		EXPECT_EQ(scene.box1->GetAngularVelocity(), c.spin1);
		EXPECT_EQ(scene.box2->GetAngularVelocity(), c.spin2);
		// A disabled box is not stepped at all.
		EXPECT_EQ(scene.box1->GetAngle(), c.disabled == kBox1 ? 0.0f : kStep * c.spin1);
		EXPECT_EQ(scene.box2->GetAngle(), c.disabled == kBox2 ? 0.0f : kStep * c.spin2);
		EXPECT_EQ(scene.box1->GetPosition(), b2Vec2(-2.0f, 0.0f));
		EXPECT_EQ(scene.box2->GetPosition(), b2Vec2(2.0f, 0.0f));
		// The impulse a left-out gear keeps is none.
		EXPECT_EQ(scene.gear->GetReactionTorque(1.0f), c.gearEnabled ? -0.25f : 0.0f);
	}
}

// Enabled again, the body takes the gear back into the step.
TEST(Box2dGearJoint, ComesBackWhenTheBodyIsEnabledAgain)
{
	GearedBoxes scene(b2_staticBody);
	scene.ground->SetEnabled(false);
	scene.world.Step(kStep, 8, 3);
	EXPECT_EQ(scene.box1->GetAngularVelocity(), 1.0f);
	scene.ground->SetEnabled(true);
	EXPECT_TRUE(scene.gear->IsEnabled());
	scene.world.Step(kStep, 8, 3);
	EXPECT_EQ(scene.box1->GetAngularVelocity(), 0.5f);
	EXPECT_EQ(scene.box2->GetAngularVelocity(), -0.5f);
}

// The shape of a raw world: a slide and a hinge, both from a disabled body,
// coupled by a gear, under gravity. The two enabled bodies fall as a lone
// body does, bit for bit, body 0 keeping its sideways speed, until the body
// is enabled and the gear takes hold of that speed.
TEST(Box2dGearJoint, AGearOfJointsOfADisabledBodyIsLeftOut)
{
	b2World world(b2Vec2(0.0f, -10.0f));
	b2Body* b0 = AddBody(world, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
	b2Body* b2 = AddBody(world, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
	b2->SetEnabled(false);
	b2Body* b3 = AddBody(world, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
	b2PrismaticJointDef slide;
	slide.bodyA = b2;
	slide.bodyB = b0;
	b2Joint* j4 = world.CreateJoint(&slide);
	b2RevoluteJointDef hinge;
	hinge.bodyA = b2;
	hinge.bodyB = b3;
	b2Joint* j6 = world.CreateJoint(&hinge);
	b2GearJoint* gear = Gear(world, j4, j6, 1.0f);
	b0->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
	EXPECT_FALSE(gear->IsEnabled());

	b2World alone(b2Vec2(0.0f, -10.0f));
	b2Body* lone = AddBody(alone, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
	lone->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
	for (int i = 0; i < 3; ++i)
	{
		world.Step(kStep, 8, 3);
		alone.Step(kStep, 8, 3);
	}
	EXPECT_LT(lone->GetPosition().y, 0.0f);
	EXPECT_EQ(b0->GetPosition(), lone->GetPosition());
	EXPECT_EQ(b0->GetLinearVelocity(), lone->GetLinearVelocity());
	EXPECT_EQ(b3->GetPosition().y, lone->GetPosition().y);
	EXPECT_EQ(b3->GetLinearVelocity().y, lone->GetLinearVelocity().y);
	EXPECT_EQ(b2->GetPosition(), b2Vec2(0.0f, 0.0f));
	EXPECT_EQ(gear->GetReactionForce(1.0f), b2Vec2(0.0f, 0.0f));

	b2->SetEnabled(true);
	EXPECT_TRUE(gear->IsEnabled());
	world.Step(kStep, 8, 3);
	EXPECT_NE(gear->GetReactionForce(1.0f), b2Vec2(0.0f, 0.0f));
	EXPECT_LT(b0->GetLinearVelocity().x, 1.0f);
}

} // namespace
