// The broad phase's change count moves with every change of a fat box (a
// proxy made, destroyed or moved out of its box) and with nothing else, so
// that a count of pairs made at one value holds while it stays.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct World
{
	b2World world{b2Vec2(0, -10)};
	b2Body* body = nullptr;
	b2Fixture* fixture = nullptr;

	World()
	{
		b2BodyDef def;
		def.type = b2_dynamicBody;
		body = world.CreateBody(&def);
		b2PolygonShape box;
		box.SetAsBox(1, 1);
		fixture = body->CreateFixture(&box, 1);
	}
	uint64_t changes() const { return world.GetContactManager().m_broadPhase.GetChangeCount(); }
};

TEST(Box2dChangeCount, CountsTheChangesOfFatBoxesAlone)
{
	const struct
	{
		const char* what;
		std::function<void(World&)> change;
		uint64_t counted;
	} cases[] = {
		{"a step of no time", [](World& w) { w.world.Step(0, 0, 0); }, 0},
		{"the body set where it is", [](World& w) { w.body->SetTransform(b2Vec2(0, 0), 0); }, 0},
		{"the body moved within its fat box", [](World& w) { w.body->SetTransform(b2Vec2(0.01f, 0), 0); }, 0},
		{"the body moved out of it", [](World& w) { w.body->SetTransform(b2Vec2(5, 0), 0); }, 1},
		{"its mass reset", [](World& w) { w.body->ResetMassData(); }, 0},
		{"a filter refiltered", [](World& w) { w.fixture->Refilter(); }, 0},
		{"a fixture made", [](World& w) {
			 b2CircleShape circle;
			 circle.m_radius = 1;
			 w.body->CreateFixture(&circle, 1);
		 }, 1},
		{"a chain of three edges made", [](World& w) {
			 const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}};
			 b2ChainShape chain;
			 chain.CreateChain(points, 4, points[0], points[3]);
			 w.body->CreateFixture(&chain, 0);
		 }, 3},
		{"the fixture destroyed", [](World& w) { w.body->DestroyFixture(w.fixture); }, 1},
		{"the body disabled", [](World& w) { w.body->SetEnabled(false); }, 1},
		{"the body destroyed", [](World& w) { w.world.DestroyBody(w.body); }, 1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		World w;
		w.world.Step(0, 0, 0);
		const uint64_t before = w.changes();
		EXPECT_EQ(1u, before);
		c.change(w);
		EXPECT_EQ(before + c.counted, w.changes());
	}
}

} // namespace
