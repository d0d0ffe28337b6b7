// Distance, weld, wheel and mouse joints are tuned by frequency and damping
// ratio; the spring stiffness follows the current masses.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates a dynamic circle whose mass follows from its area and the density: radius 0.25 at
// density 1 gives about 0.196 kg. The world owns the returned body, and CreateFixture clones the
// shape, so the local circle may go out of scope.
b2Body* AddBall(b2World& world, const b2Vec2& p, float radius, float density)
{
	b2BodyDef bd;
	bd.type = b2_dynamicBody;
	bd.position = p;
	b2Body* body = world.CreateBody(&bd);
	b2CircleShape circle;
	circle.m_radius = radius;
	body->CreateFixture(&circle, density);
	return body;
}

// The body type is left at the definition's default, static, and no fixture is added. It therefore
// serves as an immovable anchor that collides with nothing, and a joint's effective mass comes
// from the other body alone.
b2Body* AddStatic(b2World& world, const b2Vec2& p)
{
	b2BodyDef bd;
	bd.position = p;
	return world.CreateBody(&bd);
}

// ---- Distance joint ----

TEST(Box2dDistanceJoint, DefinitionDefaultsAndInitialize)
{
	b2DistanceJointDef def;
	EXPECT_EQ(def.length, 1.0f);
	EXPECT_EQ(def.frequencyHz, 0.0f);
	EXPECT_EQ(def.dampingRatio, 0.0f);

	b2World world(b2Vec2(0.0f, 0.0f));
	b2Body* a = AddStatic(world, b2Vec2(0.0f, 0.0f));
	b2Body* b = AddBall(world, b2Vec2(3.0f, 4.0f), 0.25f, 1.0f);
	// Initialize derives the rest length from the two world anchors, here the 3-4-5 triangle, and
	// so replaces the default of 1. The spring fields are set afterwards.
	def.Initialize(a, b, b2Vec2(0.0f, 0.0f), b2Vec2(3.0f, 4.0f));
	EXPECT_FLOAT_EQ(def.length, 5.0f);
	def.frequencyHz = 3.0f;
	def.dampingRatio = 0.4f;

	b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
	EXPECT_FLOAT_EQ(joint->GetLength(), 5.0f);
	EXPECT_EQ(joint->GetFrequency(), 3.0f);
	EXPECT_EQ(joint->GetDampingRatio(), 0.4f);
	joint->SetLength(2.0f);
	joint->SetFrequency(1.5f);
	joint->SetDampingRatio(0.9f);
	EXPECT_EQ(joint->GetLength(), 2.0f);
	EXPECT_EQ(joint->GetFrequency(), 1.5f);
	EXPECT_EQ(joint->GetDampingRatio(), 0.9f);
	// SetLength changes only the rest length. The world has not been stepped, so the bodies are
	// still 5 m apart although the target is now 2 m.
	EXPECT_FLOAT_EQ(joint->GetCurrentLength(), 5.0f);
}

TEST(Box2dDistanceJoint, ZeroFrequencyIsARigidRod)
{
	b2World world(b2Vec2(0.0f, -10.0f));
	b2Body* a = AddStatic(world, b2Vec2(0.0f, 10.0f));
	b2Body* b = AddBall(world, b2Vec2(2.0f, 10.0f), 0.25f, 1.0f);
	b2DistanceJointDef def;
	// The anchors are 2 m apart, which becomes the rod length the loop compares against.
	def.Initialize(a, b, a->GetPosition(), b->GetPosition());
	b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(world.CreateJoint(&def));

	float maxError = 0.0f;
	// Starts at the pivot's height. The ball is released level with the pivot, so a rigid 2 m rod
	// lets it swing down to y = 8, and the 3 simulated seconds are enough to pass below 8.5.
	// Without this check a ball that never moved would also show no length error.
	float lowest = 10.0f;
	for (int i = 0; i < 180; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
		maxError = b2Max(maxError, b2Abs(joint->GetCurrentLength() - 2.0f));
		lowest = b2Min(lowest, b->GetPosition().y);
	}
	EXPECT_LT(maxError, 0.01f);
	EXPECT_LT(lowest, 8.5f) << "the ball must actually swing";
}

// Measures the oscillation period of a ball on an undamped spring attached to
// a static body, gravity off, from upward crossings of the rest length.
float MeasureSpringPeriod(b2World& world, b2Body* ball, float restX)
{
	// A 4 Hz spring has a period of 0.25 s, or 60 of these steps. The loop's limit of 240 steps
	// covers one second.
	const float dt = 1.0f / 240.0f;
	// Each measurement starts from the same stretched, motionless state, so the function can be
	// called repeatedly on one world without the earlier oscillation leaking in.
	ball->SetTransform(b2Vec2(restX + 0.3f, 0.0f), 0.0f);
	ball->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
	ball->SetAngularVelocity(0.0f);

	std::vector<float> crossings;
	float prev = ball->GetPosition().x - restX;
	for (int i = 1; i <= 240 && crossings.size() < 4; ++i)
	{
		world.Step(dt, 8, 3);
		float cur = ball->GetPosition().x - restX;
		// Only crossings from negative to non-negative count, which gives one per period. The ball
		// starts on the positive side, so its first pass through the rest length goes downwards
		// and is skipped.
		if (prev < 0.0f && cur >= 0.0f)
		{
			// Interpolates linearly inside the step. With prev = -0.01, cur = 0.03 and i = 46 the
			// fraction is 0.03 / 0.04 = 0.75, so the crossing is placed at 45.25 steps. The
			// divisor is positive because prev is below zero and cur is not.
			crossings.push_back(dt * (static_cast<float>(i) - cur / (cur - prev)));
		}
		prev = cur;
	}
	// One crossing does not define a period. The zero returned here lies outside the callers'
	// tolerance, so a spring that does not oscillate fails the test.
	if (crossings.size() < 2)
	{
		return 0.0f;
	}
	// Four crossings span three periods. At 4 Hz they fall near steps 45, 105, 165 and 225, so
	// averaging over them still fits the loop's limit.
	return (crossings.back() - crossings.front()) / static_cast<float>(crossings.size() - 1);
}

TEST(Box2dDistanceJoint, SpringKeepsItsFrequencyWhenMassChanges)
{
	b2World world(b2Vec2(0.0f, 0.0f));
	b2Body* a = AddStatic(world, b2Vec2(0.0f, 0.0f));
	b2Body* b = AddBall(world, b2Vec2(2.0f, 0.0f), 0.25f, 1.0f);
	b2DistanceJointDef def;
	def.Initialize(a, b, a->GetPosition(), b->GetPosition());
	def.frequencyHz = 4.0f;
	def.dampingRatio = 0.0f;
	world.CreateJoint(&def);

	EXPECT_NEAR(MeasureSpringPeriod(world, b, 2.0f), 0.25f, 0.025f);

	b2MassData md;
	b->GetMassData(&md);
	// Mass and inertia are scaled together. If the stiffness stayed as computed for the old mass,
	// ten times the mass would stretch the period by the square root of 10, to about 0.79 s, far
	// outside the tolerance of 0.025 s.
	md.mass *= 10.0f;
	md.I *= 10.0f;
	b->SetMassData(&md);
	EXPECT_NEAR(MeasureSpringPeriod(world, b, 2.0f), 0.25f, 0.025f);

	// md still holds the enlarged values, so the factor 0.01 leaves a tenth of the original mass:
	// 10 * 0.01 = 0.1.
	md.mass *= 0.01f;
	md.I *= 0.01f;
	b->SetMassData(&md);
	EXPECT_NEAR(MeasureSpringPeriod(world, b, 2.0f), 0.25f, 0.025f);
}

// ---- Weld joint ----

struct WeldCase
{
	// Zero selects a rigid weld.
	float frequencyHz;
	// Inclusive bounds in radians on the downward rotation. The rigid case straddles zero, while
	// the soft cases exclude it. Doubling the frequency quarters the deflection, so 4 Hz gives
	// about 0.047 rad, inside 0.03 to 0.08.
	float minBend;
	float maxBend;
};

class Box2dWeldJointBend : public ::testing::TestWithParam<WeldCase>
{
};

// A 2 m beam welded at its left end to a static body sags under gravity only
// when the weld is soft.
TEST_P(Box2dWeldJointBend, SoftnessFollowsFrequency)
{
	const WeldCase& c = GetParam();
	b2World world(b2Vec2(0.0f, -10.0f));
	b2Body* a = AddStatic(world, b2Vec2(0.0f, 0.0f));

	b2BodyDef bd;
	bd.type = b2_dynamicBody;
	bd.position.Set(1.0f, 0.0f);
	b2Body* beam = world.CreateBody(&bd);
	b2PolygonShape box;
	// SetAsBox takes half extents, so the beam is 2 m by 0.2 m, weighs 0.4 kg and has its centre 1
	// m from the weld. Gravity's torque is then 0.4 * 10 * 1 = 4 N m.
	box.SetAsBox(1.0f, 0.1f);
	beam->CreateFixture(&box, 1.0f);

	b2WeldJointDef def;
	def.Initialize(a, beam, b2Vec2(0.0f, 0.0f));
	def.frequencyHz = c.frequencyHz;
	// Damping lets the soft beams settle within the 3 simulated seconds, so the final angle is the
	// static deflection and not a moment of an oscillation.
	def.dampingRatio = 0.7f;
	b2WeldJoint* joint = static_cast<b2WeldJoint*>(world.CreateJoint(&def));
	EXPECT_EQ(joint->GetFrequency(), c.frequencyHz);
	EXPECT_EQ(joint->GetDampingRatio(), 0.7f);

	for (int i = 0; i < 180; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
	}
	// Angles grow counter-clockwise, so a beam sagging to the right of its weld has a negative
	// angle. The sign is flipped to make a downward bend positive.
	const float bend = -beam->GetAngle();
	EXPECT_GE(bend, c.minBend);
	EXPECT_LE(bend, c.maxBend);
}

// Static deflection is torque / (I * omega^2): about 0.19 rad at 2 Hz.
INSTANTIATE_TEST_SUITE_P(Frequencies, Box2dWeldJointBend, ::testing::Values(
	WeldCase{0.0f, -0.02f, 0.02f},
	WeldCase{2.0f, 0.12f, 0.3f},
	WeldCase{4.0f, 0.03f, 0.08f}));

TEST(Box2dWeldJoint, DefaultsAndSetters)
{
	b2WeldJointDef def;
	EXPECT_EQ(def.frequencyHz, 0.0f);
	EXPECT_EQ(def.dampingRatio, 0.0f);

	b2World world(b2Vec2(0.0f, 0.0f));
	// The bodies are assigned directly instead of through Initialize. The anchors keep their
	// defaults, which does not matter because this world is never stepped.
	def.bodyA = AddStatic(world, b2Vec2(0.0f, 0.0f));
	def.bodyB = AddBall(world, b2Vec2(1.0f, 0.0f), 0.5f, 1.0f);
	b2WeldJoint* joint = static_cast<b2WeldJoint*>(world.CreateJoint(&def));
	joint->SetFrequency(3.0f);
	joint->SetDampingRatio(0.25f);
	EXPECT_EQ(joint->GetFrequency(), 3.0f);
	EXPECT_EQ(joint->GetDampingRatio(), 0.25f);
}

// ---- Wheel joint ----

struct WheelCase
{
	// Use whole numbers in both fields: the name generator truncates them to int. A case of 1.5 Hz
	// would be named like one of 1 Hz with the same density, and GoogleTest requires unique names.
	float frequencyHz;
	float density;
};

class Box2dWheelJointSag : public ::testing::TestWithParam<WheelCase>
{
};

// A wheel hanging on a vertical suspension sags by g / omega^2 whatever it
// weighs, because the stiffness is derived from the mass.
TEST_P(Box2dWheelJointSag, SagDependsOnFrequencyOnly)
{
	const WheelCase& c = GetParam();
	b2World world(b2Vec2(0.0f, -10.0f));
	b2Body* chassis = AddStatic(world, b2Vec2(0.0f, 5.0f));
	b2Body* wheel = AddBall(world, b2Vec2(0.0f, 5.0f), 0.4f, c.density);

	b2WheelJointDef def;
	def.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0.0f, 1.0f));
	def.frequencyHz = c.frequencyHz;
	// Critical damping brings the wheel to rest without oscillation, well inside the 5 simulated
	// seconds.
	def.dampingRatio = 1.0f;
	b2WheelJoint* joint = static_cast<b2WheelJoint*>(world.CreateJoint(&def));
	EXPECT_EQ(joint->GetSpringFrequencyHz(), c.frequencyHz);
	EXPECT_EQ(joint->GetSpringDampingRatio(), 1.0f);

	for (int i = 0; i < 300; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
	}
	// At 1 Hz omega is about 6.28, so the sag is 10 / 39.5 = 0.253 m; at 2 Hz it is a quarter of
	// that, 0.063 m. The tolerance is relative so that the stiffer case is judged as strictly as
	// the softer one.
	const float omega = 2.0f * b2_pi * c.frequencyHz;
	const float expected = 10.0f / (omega * omega);
	EXPECT_NEAR(5.0f - wheel->GetPosition().y, expected, 0.1f * expected);
	// The spring acts along the suspension axis only; across it the joint must hold the wheel in
	// place.
	EXPECT_NEAR(wheel->GetPosition().x, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Springs, Box2dWheelJointSag, ::testing::Values(
	WheelCase{1.0f, 1.0f},
	WheelCase{1.0f, 8.0f},
	WheelCase{2.0f, 1.0f},
	WheelCase{2.0f, 8.0f}),
	[](const ::testing::TestParamInfo<WheelCase>& info) {
		// Yields names such as Hz1Density8, using only letters and digits as GoogleTest requires.
		return "Hz" + std::to_string(static_cast<int>(info.param.frequencyHz)) +
			"Density" + std::to_string(static_cast<int>(info.param.density));
	});

TEST(Box2dWheelJoint, DefaultsZeroFrequencyAndSetters)
{
	b2WheelJointDef def;
	EXPECT_EQ(def.frequencyHz, 2.0f);
	EXPECT_EQ(def.dampingRatio, 0.7f);
	EXPECT_FALSE(def.enableLimit);

	b2World world(b2Vec2(0.0f, -10.0f));
	b2Body* chassis = AddStatic(world, b2Vec2(0.0f, 5.0f));
	b2Body* wheel = AddBall(world, b2Vec2(0.0f, 5.0f), 0.4f, 1.0f);
	def.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0.0f, 1.0f));
	// Overrides the default of 2 Hz, which Initialize leaves in place.
	def.frequencyHz = 0.0f;
	b2WheelJoint* joint = static_cast<b2WheelJoint*>(world.CreateJoint(&def));

	// No spring: the wheel falls freely along the axis.
	for (int i = 0; i < 60; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
	}
	// One second of free fall covers about 5 m, so a drop of more than 4 m rules out a remaining
	// spring force.
	EXPECT_LT(wheel->GetPosition().y, 5.0f - 4.0f);

	joint->SetSpringFrequencyHz(3.0f);
	joint->SetSpringDampingRatio(0.2f);
	EXPECT_EQ(joint->GetSpringFrequencyHz(), 3.0f);
	EXPECT_EQ(joint->GetSpringDampingRatio(), 0.2f);
}

// ---- Mouse joint ----

TEST(Box2dMouseJoint, DefaultsAndSetters)
{
	b2MouseJointDef def;
	EXPECT_EQ(def.frequencyHz, 5.0f);
	EXPECT_EQ(def.dampingRatio, 0.7f);

	b2World world(b2Vec2(0.0f, 0.0f));
	def.bodyA = AddStatic(world, b2Vec2(0.0f, 0.0f));
	def.bodyB = AddBall(world, b2Vec2(0.0f, 0.0f), 0.5f, 1.0f);
	def.frequencyHz = 2.5f;
	def.dampingRatio = 0.3f;
	def.maxForce = 10.0f;
	b2MouseJoint* joint = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
	EXPECT_EQ(joint->GetFrequency(), 2.5f);
	EXPECT_EQ(joint->GetDampingRatio(), 0.3f);
	joint->SetFrequency(7.0f);
	joint->SetDampingRatio(1.0f);
	EXPECT_EQ(joint->GetFrequency(), 7.0f);
	EXPECT_EQ(joint->GetDampingRatio(), 1.0f);
}

// The parameter is the ball's density.
class Box2dMouseJointMass : public ::testing::TestWithParam<float>
{
};

TEST_P(Box2dMouseJointMass, DefaultTuningPullsBodyToTarget)
{
	const float density = GetParam();
	b2World world(b2Vec2(0.0f, 0.0f));
	b2Body* ground = AddStatic(world, b2Vec2(0.0f, 0.0f));
	b2Body* ball = AddBall(world, b2Vec2(0.0f, 0.0f), 0.5f, density);

	b2MouseJointDef def;
	def.bodyA = ground;
	def.bodyB = ball;
	// The joint grabs the body at the point where the target lies on creation. Starting at the
	// ball's centre puts the anchor there, so the later SetTarget pulls without applying a torque.
	def.target = ball->GetPosition();
	// The force cap grows with the mass and thus permits the same 1000 m/s^2 for each density. A
	// fixed cap could hold back the heavy ball and hide the tuning being tested.
	def.maxForce = 1000.0f * ball->GetMass();
	b2MouseJoint* joint = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
	joint->SetTarget(b2Vec2(3.0f, 2.0f));

	for (int i = 0; i < 120; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
	}
	EXPECT_LT(b2Distance(joint->GetAnchorB(), b2Vec2(3.0f, 2.0f)), 0.02f);

	// Held against gravity, the spring stretches by g / omega^2 (about 1 cm
	// at 5 Hz) for any mass.
	world.SetGravity(b2Vec2(0.0f, -10.0f));
	// The ball may have fallen asleep at the target, and changing the gravity does not wake it. A
	// sleeping ball would not sag.
	ball->SetAwake(true);
	for (int i = 0; i < 180; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
	}
	// 5 Hz is the definition's default, which this test leaves unchanged.
	const float omega = 2.0f * b2_pi * 5.0f;
	const float expected = 10.0f / (omega * omega);
	EXPECT_NEAR(2.0f - joint->GetAnchorB().y, expected, 0.2f * expected);
}

// The masses range from about 0.16 kg to 19.6 kg, a factor of 125.
INSTANTIATE_TEST_SUITE_P(Densities, Box2dMouseJointMass, ::testing::Values(0.2f, 1.0f, 25.0f));

} // namespace
