// Rope joint: a one-sided maximum distance between two anchors.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// Hangs or drifts a ball on a rope joint from a fixed anchor and checks that the rope acts only at
// its maximum length: no force while slack, a firm stop when taut. RopeScene builds the world, and
// the tests step it at a fixed 1/60 s while watching distance, limit state and reaction force.
constexpr float kDt = 1.0f / 60.0f;

struct RopeScene
{
	RopeScene(const b2Vec2& gravity, const b2Vec2& ballPosition, float maxLength, float damping = 0.0f)
		: world(gravity)
	{
		b2BodyDef bd;
		bd.position.Set(0.0f, 10.0f);
		ground = world.CreateBody(&bd);

		bd.type = b2_dynamicBody;
		bd.position = ballPosition;
		bd.linearDamping = damping;
		ball = world.CreateBody(&bd);
		b2CircleShape circle;
		circle.m_radius = 0.25f;
		ball->CreateFixture(&circle, 1.0f);

		b2RopeJointDef jd;
		jd.bodyA = ground;
		jd.bodyB = ball;
		// Both anchors are the body origins, so the starting distance is simply that from
		// ballPosition to (0, 10).
		jd.localAnchorA.Set(0.0f, 0.0f);
		jd.localAnchorB.Set(0.0f, 0.0f);
		jd.maxLength = maxLength;
		rope = static_cast<b2RopeJoint*>(world.CreateJoint(&jd));
	}

	float Distance() const { return b2Distance(rope->GetAnchorA(), rope->GetAnchorB()); }

	b2World world;
	b2Body* ground = nullptr;
	b2Body* ball = nullptr;
	b2RopeJoint* rope = nullptr;
};

TEST(Box2dRopeJoint, DefinitionAndJointKeepTheirData)
{
	b2RopeJointDef def;
	EXPECT_EQ(def.type, e_ropeJoint);
	EXPECT_EQ(static_cast<int>(e_ropeJoint), 10);
	EXPECT_EQ(def.localAnchorA.x, -1.0f);
	EXPECT_EQ(def.localAnchorA.y, 0.0f);
	EXPECT_EQ(def.localAnchorB.x, 1.0f);
	EXPECT_EQ(def.localAnchorB.y, 0.0f);
	EXPECT_EQ(def.maxLength, 0.0f);

	RopeScene s(b2Vec2(0.0f, -10.0f), b2Vec2(1.0f, 10.0f), 2.5f);
	EXPECT_EQ(s.rope->GetType(), e_ropeJoint);
	EXPECT_EQ(s.rope->GetMaxLength(), 2.5f);
	s.rope->SetMaxLength(3.0f);
	EXPECT_EQ(s.rope->GetMaxLength(), 3.0f);
	EXPECT_EQ(s.rope->GetReactionTorque(60.0f), 0.0f);
}

TEST(Box2dRopeJoint, HangingBodyStopsAtMaxLength)
{
	const float L = 2.0f;
	// Starts slack, level with the anchor, then swings and settles hanging.
	RopeScene s(b2Vec2(0.0f, -10.0f), b2Vec2(1.5f, 10.0f), L, 1.0f);
	EXPECT_EQ(s.rope->GetLimitState(), e_inactiveLimit);

	float maxDistance = 0.0f;
	bool wasTaut = false;
	// 900 steps are 15 seconds, in which the linear damping of 1 lets the swing die out.
	for (int i = 0; i < 900; ++i)
	{
		s.world.Step(kDt, 8, 3);
		// The peak is taken at every step, since an overshoot in mid-swing would not show in the
		// final distance.
		maxDistance = b2Max(maxDistance, s.Distance());
		wasTaut = wasTaut || s.rope->GetLimitState() == e_atUpperLimit;
	}

	EXPECT_TRUE(wasTaut);
	EXPECT_LE(maxDistance, L + 0.05f);
	EXPECT_NEAR(s.Distance(), L, 0.02f);
	EXPECT_NEAR(s.ball->GetPosition().x, 0.0f, 0.05f);
	EXPECT_NEAR(s.ball->GetPosition().y, 10.0f - L, 0.05f);

	// Hanging still, the rope pulls up with the ball's weight.
	const float weight = s.ball->GetMass() * 10.0f;
	// GetReactionForce scales the last step's impulse by the inverse time step, here 60, to give a
	// force.
	b2Vec2 f = s.rope->GetReactionForce(1.0f / kDt);
	EXPECT_NEAR(f.y, weight, 0.05f * weight);
	EXPECT_NEAR(f.x, 0.0f, 0.05f * weight);
}

TEST(Box2dRopeJoint, SlackRopeExertsNoForce)
{
	// Gravity off; the ball drifts away but stays within the rope.
	RopeScene s(b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 10.0f), 3.0f);
	s.ball->SetLinearVelocity(b2Vec2(0.5f, 0.0f));

	for (int i = 0; i < 60; ++i)
	{
		s.world.Step(kDt, 8, 3);
		// Exact comparison is meant: without gravity or damping, even a tiny rope impulse would
		// change the velocity.
		ASSERT_EQ(s.ball->GetLinearVelocity().x, 0.5f);
		ASSERT_EQ(s.ball->GetLinearVelocity().y, 0.0f);
		ASSERT_EQ(s.rope->GetReactionForce(1.0f / kDt).x, 0.0f);
	}
	EXPECT_EQ(s.rope->GetLimitState(), e_inactiveLimit);
	// One second at 0.5 takes the ball from 1.0 to 1.5, half the rope's length of 3.
	EXPECT_NEAR(s.Distance(), 1.5f, 1e-3f);

	// Once it reaches the end the rope stops it without bouncing far back.
	s.ball->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
	float maxDistance = 0.0f;
	// The remaining 1.5 at speed 5 takes 0.3 s, about 18 steps, so most of the 120 steps run after
	// the rope has gone taut.
	for (int i = 0; i < 120; ++i)
	{
		s.world.Step(kDt, 8, 3);
		maxDistance = b2Max(maxDistance, s.Distance());
	}
	EXPECT_LE(maxDistance, 3.0f + 0.01f);
	EXPECT_GT(s.Distance(), 2.9f);
	EXPECT_NEAR(s.ball->GetLinearVelocity().x, 0.0f, 0.05f);
}

} // namespace
