// Chains collide from both sides and keep classic ghost-vertex data.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Dropped { circle, box };

struct DropCase
{
	const char* name;
	// Vertex order sets the winding. Each line used here lies on y = 0 from x = -5 to 5, so one
	// expected height serves all cases.
	std::vector<b2Vec2> line;
	Dropped shape;
};

class Box2dChainDrop : public ::testing::TestWithParam<DropCase>
{
};

// Whatever the winding, a body dropped from above rests on the line.
TEST_P(Box2dChainDrop, BodyRestsOnOpenChain)
{
	const DropCase& c = GetParam();
	b2World world(b2Vec2(0.0f, -10.0f));

	b2BodyDef bd;
	b2Body* ground = world.CreateBody(&bd);
	b2ChainShape chain;
	// This overload sets no ghost vertices, so both ends of the chain are open.
	chain.CreateChain(c.line.data(), static_cast<int32>(c.line.size()));
	ground->CreateFixture(&chain, 0.0f);

	bd.type = b2_dynamicBody;
	// At x = 0.3 the box spans -0.2 to 0.8, so in the three-point case it lands across the vertex
	// at x = 0, where two edges meet.
	bd.position.Set(0.3f, 3.0f);
	b2Body* body = world.CreateBody(&bd);
	if (c.shape == Dropped::circle)
	{
		b2CircleShape circle;
		circle.m_radius = 0.5f;
		body->CreateFixture(&circle, 1.0f);
	}
	else
	{
		b2PolygonShape box;
		box.SetAsBox(0.5f, 0.5f);
		body->CreateFixture(&box, 1.0f);
	}

	// 180 steps make three seconds. Falling 2.5 units at 10 per second squared takes about 0.7
	// seconds, which leaves the rest for settling.
	for (int i = 0; i < 180; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
	}
	// The radius and the box's half height are both 0.5, so either centre rests at y = 0.5, give
	// or take the solver's slop. The speed check tells a resting body from one merely passing that
	// height.
	EXPECT_NEAR(body->GetPosition().y, 0.5f, 0.05f);
	EXPECT_LT(body->GetLinearVelocity().Length(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Lines, Box2dChainDrop, ::testing::Values(
	DropCase{"LeftToRightCircle", {b2Vec2(-5.0f, 0.0f), b2Vec2(5.0f, 0.0f)}, Dropped::circle},
	DropCase{"LeftToRightBox", {b2Vec2(-5.0f, 0.0f), b2Vec2(5.0f, 0.0f)}, Dropped::box},
	DropCase{"RightToLeftCircle", {b2Vec2(5.0f, 0.0f), b2Vec2(-5.0f, 0.0f)}, Dropped::circle},
	DropCase{"RightToLeftBox", {b2Vec2(5.0f, 0.0f), b2Vec2(-5.0f, 0.0f)}, Dropped::box},
	DropCase{"ThreePointsUnderBody", {b2Vec2(-5.0f, 0.0f), b2Vec2(0.0f, 0.0f), b2Vec2(5.0f, 0.0f)}, Dropped::box}),
	[](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

struct PushCase
{
	const char* name;
	// Serves as the world's gravity and, halved, as the ball's starting velocity, so the ball is
	// pressed against one side of the square throughout.
	b2Vec2 push;
};

class Box2dChainLoop : public ::testing::TestWithParam<PushCase>
{
};

// A counter-clockwise loop has its one-sided normals pointing out, so a ball
// inside only stays there if the edges are two-sided.
TEST_P(Box2dChainLoop, BallStaysInsideCounterClockwiseLoop)
{
	const b2Vec2 push = GetParam().push;
	b2World world(push);

	b2BodyDef bd;
	b2Body* ground = world.CreateBody(&bd);
	// The corners run counter-clockwise. CreateLoop joins the last back to the first, so the first
	// isn't repeated here.
	const b2Vec2 square[4] = {b2Vec2(-5.0f, -5.0f), b2Vec2(5.0f, -5.0f), b2Vec2(5.0f, 5.0f), b2Vec2(-5.0f, 5.0f)};
	b2ChainShape loop;
	loop.CreateLoop(square, 4);
	ground->CreateFixture(&loop, 0.0f);

	bd.type = b2_dynamicBody;
	bd.bullet = true;
	b2Body* ball = world.CreateBody(&bd);
	b2CircleShape circle;
	circle.m_radius = 0.5f;
	ball->CreateFixture(&circle, 1.0f);
	// Starting at the centre with speed 10 and acceleration 20, the ball reaches the wall after
	// about a third of a second, well within the run.
	ball->SetLinearVelocity(0.5f * push);

	for (int i = 0; i < 180; ++i)
	{
		world.Step(1.0f / 60.0f, 8, 3);
		const b2Vec2 p = ball->GetPosition();
		// A ball of radius 0.5 touching a wall at 5 has its centre at 4.5; the extra 0.1 is
		// leeway. Checking after each step stops the test at the first escape and reports when it
		// happened.
		ASSERT_LT(b2Abs(p.x), 4.6f) << "step " << i;
		ASSERT_LT(b2Abs(p.y), 4.6f) << "step " << i;
	}
}

INSTANTIATE_TEST_SUITE_P(Directions, Box2dChainLoop, ::testing::Values(
	PushCase{"Right", b2Vec2(20.0f, 0.0f)},
	PushCase{"Left", b2Vec2(-20.0f, 0.0f)},
	PushCase{"Up", b2Vec2(0.0f, 20.0f)},
	PushCase{"Down", b2Vec2(0.0f, -20.0f)}),
	[](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST(Box2dChainShape, GhostVertexFlags)
{
	const b2Vec2 v[4] = {b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(2.0f, 1.0f), b2Vec2(3.0f, 1.0f)};

	b2ChainShape loop;
	EXPECT_FALSE(loop.m_hasPrevVertex);
	EXPECT_FALSE(loop.m_hasNextVertex);
	loop.CreateLoop(v, 4);
	EXPECT_TRUE(loop.m_hasPrevVertex);
	EXPECT_TRUE(loop.m_hasNextVertex);
	// The loop stores its first vertex again at the end, so four points become five vertices.
	ASSERT_EQ(loop.m_count, 5);
	EXPECT_TRUE(loop.m_vertices[4] == v[0]);
	// The ghosts wrap around: v[3] comes before the first vertex, and v[1] follows the closing
	// copy of v[0].
	EXPECT_TRUE(loop.m_prevVertex == v[3]);
	EXPECT_TRUE(loop.m_nextVertex == v[1]);
	// Clearing must drop the flags too, or a shape filled again could carry ghosts from its former
	// loop.
	loop.Clear();
	EXPECT_FALSE(loop.m_hasPrevVertex);
	EXPECT_FALSE(loop.m_hasNextVertex);

	b2ChainShape chain;
	chain.CreateChain(v, 4);
	EXPECT_EQ(chain.m_count, 4);
	EXPECT_FALSE(chain.m_hasPrevVertex);
	EXPECT_FALSE(chain.m_hasNextVertex);

	// Each setter raises its own flag alone, so a chain may have a ghost at just one end.
	chain.SetPrevVertex(b2Vec2(-1.0f, -1.0f));
	EXPECT_TRUE(chain.m_hasPrevVertex);
	EXPECT_FALSE(chain.m_hasNextVertex);
	EXPECT_TRUE(chain.m_prevVertex == b2Vec2(-1.0f, -1.0f));

	chain.SetNextVertex(b2Vec2(4.0f, 2.0f));
	EXPECT_TRUE(chain.m_hasNextVertex);
	EXPECT_TRUE(chain.m_nextVertex == b2Vec2(4.0f, 2.0f));

	b2ChainShape ghosted;
	ghosted.CreateChain(v, 4, b2Vec2(-1.0f, 0.0f), b2Vec2(4.0f, 1.0f));
	EXPECT_TRUE(ghosted.m_hasPrevVertex);
	EXPECT_TRUE(ghosted.m_hasNextVertex);
}

TEST(Box2dChainShape, FixtureCloneKeepsGhostData)
{
	const b2Vec2 v[3] = {b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(2.0f, 1.0f)};
	b2ChainShape chain;
	chain.CreateChain(v, 3);
	// Only the next ghost is set, so a clone that swapped the two flags, or set both, would fail.
	chain.SetNextVertex(b2Vec2(3.0f, 3.0f));

	b2World world(b2Vec2(0.0f, 0.0f));
	b2BodyDef bd;
	// The fixture holds its own clone of the shape, so the checks below read that copy rather than
	// the local chain.
	b2Fixture* fixture = world.CreateBody(&bd)->CreateFixture(&chain, 0.0f);
	const b2ChainShape* clone = static_cast<const b2ChainShape*>(fixture->GetShape());
	ASSERT_EQ(clone->m_count, 3);
	EXPECT_FALSE(clone->m_hasPrevVertex);
	EXPECT_TRUE(clone->m_hasNextVertex);
	EXPECT_TRUE(clone->m_nextVertex == b2Vec2(3.0f, 3.0f));
}

TEST(Box2dChainShape, ChildEdgesAreTwoSidedWithNeighbourFlags)
{
	const b2Vec2 v[4] = {b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(2.0f, 1.0f), b2Vec2(3.0f, 1.0f)};
	b2ChainShape chain;
	chain.CreateChain(v, 4);
	ASSERT_EQ(chain.GetChildCount(), 3);

	// One edge object is filled again and again, so GetChildEdge has to write both flags on each
	// call. Going from child 1 to child 2, for example, m_hasVertex3 must turn from true to false.
	b2EdgeShape edge;
	chain.GetChildEdge(&edge, 0);
	EXPECT_FALSE(edge.m_oneSided);
	EXPECT_FALSE(edge.m_hasVertex0);
	EXPECT_TRUE(edge.m_hasVertex3);
	EXPECT_TRUE(edge.m_vertex1 == v[0]);
	EXPECT_TRUE(edge.m_vertex2 == v[1]);
	EXPECT_TRUE(edge.m_vertex3 == v[2]);

	// The middle edge runs from v[1] to v[2] and takes both neighbours from the chain's own
	// vertices, without any ghost being set.
	chain.GetChildEdge(&edge, 1);
	EXPECT_FALSE(edge.m_oneSided);
	EXPECT_TRUE(edge.m_hasVertex0);
	EXPECT_TRUE(edge.m_hasVertex3);
	EXPECT_TRUE(edge.m_vertex0 == v[0]);
	EXPECT_TRUE(edge.m_vertex3 == v[3]);

	chain.GetChildEdge(&edge, 2);
	EXPECT_TRUE(edge.m_hasVertex0);
	EXPECT_FALSE(edge.m_hasVertex3);

	// With ghosts set on the chain, the end edges gain the neighbours they lacked before.
	chain.SetPrevVertex(b2Vec2(-1.0f, 0.0f));
	chain.SetNextVertex(b2Vec2(4.0f, 1.0f));
	chain.GetChildEdge(&edge, 0);
	EXPECT_TRUE(edge.m_hasVertex0);
	EXPECT_TRUE(edge.m_vertex0 == b2Vec2(-1.0f, 0.0f));
	chain.GetChildEdge(&edge, 2);
	EXPECT_TRUE(edge.m_hasVertex3);
	EXPECT_TRUE(edge.m_vertex3 == b2Vec2(4.0f, 1.0f));

	b2ChainShape loop;
	loop.CreateLoop(v, 4);
	// Five stored vertices give four edges, the last one running from v[3] back to v[0].
	ASSERT_EQ(loop.GetChildCount(), 4);
	for (int32 i = 0; i < loop.GetChildCount(); ++i)
	{
		loop.GetChildEdge(&edge, i);
		EXPECT_FALSE(edge.m_oneSided) << i;
		EXPECT_TRUE(edge.m_hasVertex0) << i;
		EXPECT_TRUE(edge.m_hasVertex3) << i;
	}
	// At the seam the neighbours come from the other end of the loop: v[3] before the first edge
	// and v[1] after the last.
	loop.GetChildEdge(&edge, 0);
	EXPECT_TRUE(edge.m_vertex0 == v[3]);
	loop.GetChildEdge(&edge, 3);
	EXPECT_TRUE(edge.m_vertex3 == v[1]);
}

TEST(Box2dEdgeShape, HasVertexFlagsFollowSidedness)
{
	b2EdgeShape edge;
	EXPECT_FALSE(edge.m_hasVertex0);
	EXPECT_FALSE(edge.m_hasVertex3);

	// The arguments run in order along the line: the ghost before, the edge's two ends, the ghost
	// after. Making the same edge two-sided afterwards must clear both flags.
	edge.SetOneSided(b2Vec2(-1.0f, 0.0f), b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(2.0f, 0.0f));
	EXPECT_TRUE(edge.m_hasVertex0);
	EXPECT_TRUE(edge.m_hasVertex3);

	edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f));
	EXPECT_FALSE(edge.m_hasVertex0);
	EXPECT_FALSE(edge.m_hasVertex3);
}

TEST(Box2dChainShape, RayCastHitsFromBothSides)
{
	const b2Vec2 v[2] = {b2Vec2(-5.0f, 0.0f), b2Vec2(5.0f, 0.0f)};
	b2ChainShape chain;
	chain.CreateChain(v, 2);
	b2Transform xf;
	xf.SetIdentity();

	// The ray runs from y = 2 to -2, then the other way, and crosses the line halfway, hence the
	// fraction 0.5. The normal must face the ray's start, so its y equals side: 1 from above, -1
	// from below.
	for (float side : {1.0f, -1.0f})
	{
		b2RayCastInput input;
		input.p1.Set(0.0f, 2.0f * side);
		input.p2.Set(0.0f, -2.0f * side);
		input.maxFraction = 1.0f;
		b2RayCastOutput output;
		ASSERT_TRUE(chain.RayCast(&output, input, xf, 0)) << side;
		EXPECT_NEAR(output.fraction, 0.5f, 1e-5f);
		EXPECT_NEAR(output.normal.y, side, 1e-5f);
	}
}

} // namespace
