// World-level additions: the broad-phase tree box and the version number.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cfloat>

namespace {

// An inverted box is the neutral start for a union: taking minima and maxima with a real box
// yields just that box.
void ExpectInverted(const b2AABB& box)
{
	EXPECT_EQ(box.lowerBound.x, FLT_MAX);
	EXPECT_EQ(box.lowerBound.y, FLT_MAX);
	EXPECT_EQ(box.upperBound.x, -FLT_MAX);
	EXPECT_EQ(box.upperBound.y, -FLT_MAX);
}

TEST(Box2dTreeAABB, EmptyWorldGivesInvertedBox)
{
	b2World world(b2Vec2(0.0f, -10.0f));
	ExpectInverted(world.GetTreeAABB());

	b2DynamicTree tree;
	ExpectInverted(tree.GetRootAABB());
}

TEST(Box2dTreeAABB, BoxEnclosesEveryFixture)
{
	b2World world(b2Vec2(0.0f, -10.0f));
	b2BodyDef bd;
	bd.type = b2_dynamicBody;
	bd.position.Set(10.0f, -3.0f);
	b2Body* a = world.CreateBody(&bd);
	b2PolygonShape box;
	box.SetAsBox(1.0f, 2.0f);
	b2Fixture* fa = a->CreateFixture(&box, 1.0f);

	b2AABB tree = world.GetTreeAABB();
	// The tree stores enlarged boxes, so containment is tested instead of equality. The fixture's
	// right edge is at x = 11, and the bound of 12 keeps the margin below 1 m. No step has run
	// yet: creating the fixture already enters it in the tree.
	EXPECT_TRUE(tree.Contains(fa->GetAABB(0)));
	EXPECT_LT(tree.upperBound.x, 12.0f);

	bd.position.Set(-20.0f, 7.0f);
	b2Body* b = world.CreateBody(&bd);
	b2CircleShape circle;
	circle.m_radius = 0.5f;
	b2Fixture* fb = b->CreateFixture(&circle, 1.0f);
	world.Step(1.0f / 60.0f, 8, 3);

	tree = world.GetTreeAABB();
	EXPECT_TRUE(tree.Contains(fa->GetAABB(0)));
	EXPECT_TRUE(tree.Contains(fb->GetAABB(0)));

	world.DestroyBody(a);
	world.DestroyBody(b);
	// Removing the last fixture must leave no stale bounds behind.
	ExpectInverted(world.GetTreeAABB());
}

TEST(Box2dVersion, Reports241)
{
	EXPECT_EQ(b2_version.major, 2);
	EXPECT_EQ(b2_version.minor, 4);
	EXPECT_EQ(b2_version.revision, 1);
}

} // namespace
