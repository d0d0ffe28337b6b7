// Continuous collision of shapes large enough that the distance overflows.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A ground 2e12 wide (every vertex within 1e12 of the origin) and a box
// falling onto it: the distance between the two, squared twice, passes the
// float range, and the step asserted in the time of impact.
TEST(Box2dTimeOfImpact, OverflowedDistanceEndsContinuousCollisionInsteadOfAsserting)
{
	for (const bool bullet : {false, true})
	{
		SCOPED_TRACE(bullet ? "bullet" : "plain body");
		b2World world(b2Vec2(0.0f, -10.0f));
		b2BodyDef groundDef;
		b2Body* ground = world.CreateBody(&groundDef);
		b2PolygonShape wide;
		wide.SetAsBox(1e12f, 1e7f);
		ground->CreateFixture(&wide, 0.0f);

		b2BodyDef def;
		def.type = b2_dynamicBody;
		def.bullet = bullet;
		def.position.Set(3e11f, 1e7f + 1e6f + 1.0f);
		def.linearVelocity.Set(0.0f, -100.0f);
		b2Body* box = world.CreateBody(&def);
		b2PolygonShape small;
		small.SetAsBox(1e6f, 1e6f);
		box->CreateFixture(&small, 1e-30f);

		for (int i = 0; i < 60; i++)
			world.Step(1.0f / 60.0f, 8, 3);
		EXPECT_TRUE(box->GetPosition().IsValid());
	}
}

} // namespace
