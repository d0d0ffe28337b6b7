// Motor joint driven by local anchor A; local anchor B is reported only.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A static body A turned by 0.5 rad and a dynamic body B whose mass centre is
// off its origin, so a solver that mixes up origins, centres or anchors lands
// somewhere else.
struct MotorScene
{
	explicit MotorScene(const b2Vec2& gravity = b2Vec2(0.0f, 0.0f))
		: world(gravity)
	{
		b2BodyDef bd;
		bd.position.Set(2.0f, 1.0f);
		bd.angle = 0.5f;
		bodyA = world.CreateBody(&bd);

		bd.type = b2_dynamicBody;
		bd.position.Set(-3.0f, 2.0f);
		bd.angle = 0.0f;
		bodyB = world.CreateBody(&bd);
		b2PolygonShape box;
		box.SetAsBox(0.5f, 0.25f, b2Vec2(0.3f, 0.2f), 0.0f);
		bodyB->CreateFixture(&box, 2.0f);
	}

	b2MotorJoint* AddJoint(const b2Vec2& localAnchorB = b2Vec2(0.0f, 0.0f))
	{
		b2MotorJointDef jd;
		jd.bodyA = bodyA;
		jd.bodyB = bodyB;
		jd.localAnchorA.Set(1.0f, 0.0f);
		jd.localAnchorB = localAnchorB;
		jd.linearOffset.Set(3.0f, 4.0f);
		jd.maxForce = 1000.0f;
		jd.maxTorque = 1000.0f;
		return static_cast<b2MotorJoint*>(world.CreateJoint(&jd));
	}

	void Run(int steps)
	{
		for (int i = 0; i < steps; ++i)
		{
			world.Step(kDt, 8, 3);
		}
	}

	b2World world;
	b2Body* bodyA = nullptr;
	b2Body* bodyB = nullptr;
};

TEST(Box2dMotorJoint, LocalAnchorAIsTheTargetAndDefOffsetIsIgnored)
{
	MotorScene s;
	b2MotorJoint* joint = s.AddJoint();

	EXPECT_EQ(joint->GetLinearOffset().x, 1.0f);
	EXPECT_EQ(joint->GetLinearOffset().y, 0.0f);
	EXPECT_EQ(joint->GetLocalAnchorA().x, 1.0f);
	EXPECT_EQ(joint->GetLocalAnchorA().y, 0.0f);
	EXPECT_FLOAT_EQ(joint->GetCorrectionFactor(), 0.3f);

	s.Run(120);

	b2Vec2 target = s.bodyA->GetWorldPoint(b2Vec2(1.0f, 0.0f));
	EXPECT_LT(b2Distance(s.bodyB->GetPosition(), target), 0.01f);
	// The angular offset (0) is relative to A's angle.
	EXPECT_NEAR(s.bodyB->GetAngle(), 0.5f, 0.01f);
	EXPECT_LT(b2Distance(joint->GetAnchorA(), target), 1e-5f);
}

TEST(Box2dMotorJoint, LocalAnchorBChangesOnlyTheReportedAnchor)
{
	MotorScene s1;
	MotorScene s2;
	b2MotorJoint* j1 = s1.AddJoint(b2Vec2(0.0f, 0.0f));
	b2MotorJoint* j2 = s2.AddJoint(b2Vec2(0.0f, 2.0f));

	s1.Run(30);
	s2.Run(30);

	// Mid-motion, not just at rest: the anchor must not enter the solver at all.
	EXPECT_EQ(s1.bodyB->GetPosition().x, s2.bodyB->GetPosition().x);
	EXPECT_EQ(s1.bodyB->GetPosition().y, s2.bodyB->GetPosition().y);
	EXPECT_EQ(s1.bodyB->GetAngle(), s2.bodyB->GetAngle());

	EXPECT_LT(b2Distance(j1->GetAnchorB(), s1.bodyB->GetPosition()), 1e-5f);
	EXPECT_LT(b2Distance(j2->GetAnchorB(), s2.bodyB->GetWorldPoint(b2Vec2(0.0f, 2.0f))), 1e-5f);
	EXPECT_GT(b2Distance(j1->GetAnchorB(), j2->GetAnchorB()), 1.9f);
	EXPECT_EQ(j2->GetLocalAnchorB().y, 2.0f);
}

// The offset enters the position error only: with both mass centres at the
// body origins the linear impulse has no lever arm, so pulling B sideways
// never spins A.
TEST(Box2dMotorJoint, LocalAnchorsDoNotEnterTheArms)
{
	b2World world(b2Vec2(0.0f, 0.0f));
	b2BodyDef bd;
	bd.type = b2_dynamicBody;
	b2Body* a = world.CreateBody(&bd);
	bd.position.Set(0.0f, 3.0f);
	b2Body* b = world.CreateBody(&bd);
	b2CircleShape circle;
	circle.m_radius = 0.5f;
	a->CreateFixture(&circle, 1.0f);
	b->CreateFixture(&circle, 1.0f);

	b2MotorJointDef jd;
	jd.bodyA = a;
	jd.bodyB = b;
	jd.localAnchorA.Set(1.0f, 0.0f);
	jd.localAnchorB.Set(0.0f, -1.0f);
	jd.maxForce = 1000.0f;
	jd.maxTorque = 1000.0f;
	world.CreateJoint(&jd);

	for (int i = 0; i < 120; ++i)
	{
		world.Step(kDt, 8, 3);
	}
	EXPECT_EQ(a->GetAngle(), 0.0f);
	EXPECT_EQ(b->GetAngle(), 0.0f);
	EXPECT_LT(b2Distance(b->GetPosition(), a->GetWorldPoint(b2Vec2(1.0f, 0.0f))), 0.01f);
}

TEST(Box2dMotorJoint, ReactionForceHoldsTheWeight)
{
	MotorScene s(b2Vec2(0.0f, -10.0f));
	b2MotorJoint* joint = s.AddJoint();
	s.Run(180);

	// At rest the joint carries B's weight, so the reaction force scales the
	// per-step impulse by the inverse time step.
	const float weight = s.bodyB->GetMass() * 10.0f;
	b2Vec2 f = joint->GetReactionForce(1.0f / kDt);
	EXPECT_NEAR(f.x, 0.0f, 0.02f * weight);
	EXPECT_NEAR(f.y, weight, 0.02f * weight);

	b2Vec2 f1 = joint->GetReactionForce(1.0f);
	EXPECT_NEAR(f.y, 60.0f * f1.y, 1e-3f * weight);
}

TEST(Box2dMotorJoint, AngularOffsetWakesOnlyWhenChanged)
{
	MotorScene s;
	b2MotorJoint* joint = s.AddJoint();
	s.bodyB->SetAwake(false);

	joint->SetAngularOffset(0.0f);
	EXPECT_FALSE(s.bodyB->IsAwake());

	joint->SetAngularOffset(0.25f);
	EXPECT_TRUE(s.bodyB->IsAwake());
	EXPECT_EQ(joint->GetAngularOffset(), 0.25f);
}

TEST(Box2dMotorJoint, DumpWritesOffsetButNoAnchors)
{
	MotorScene s;
	b2MotorJoint* joint = s.AddJoint(b2Vec2(0.0f, 2.0f));
	joint->SetMaxForce(5.0f);
	EXPECT_EQ(joint->GetMaxForce(), 5.0f);

	const std::string path = ::testing::TempDir() + "kelp_motor_dump.txt";
	b2OpenDump(path.c_str());
	joint->Dump();
	b2CloseDump();

	std::ifstream in(path);
	std::stringstream ss;
	ss << in.rdbuf();
	std::remove(path.c_str());
	const std::string text = ss.str();

	EXPECT_EQ(text.rfind("  b2MotorJointDef jd;\n", 0), 0u) << text;
	EXPECT_NE(text.find("  jd.collideConnected = bool(0);\n"), std::string::npos) << text;
	EXPECT_NE(text.find("  jd.linearOffset.Set(1.000000000000000e+00f, 0.000000000000000e+00f);\n"), std::string::npos) << text;
	EXPECT_NE(text.find("  jd.angularOffset = 0.000000000000000e+00f;\n"), std::string::npos) << text;
	EXPECT_NE(text.find("  jd.maxForce = 5.000000000000000e+00f;\n"), std::string::npos) << text;
	EXPECT_NE(text.find("  jd.maxTorque = 1.000000000000000e+03f;\n"), std::string::npos) << text;
	EXPECT_NE(text.find("  jd.correctionFactor = 3.000000119209290e-01f;\n"), std::string::npos) << text;
	EXPECT_NE(text.find("= m_world->CreateJoint(&jd);\n"), std::string::npos) << text;
	EXPECT_EQ(text.find("localAnchor"), std::string::npos) << text;
}

} // namespace
