// The contact manager keeps the key of every contact beside its contact list,
// so that a new pair finds an existing contact without walking a body's
// list. The keys must follow the list through every way contacts come and go
// (a stale key would keep a pair from ever touching again), and a world must
// step to the same bits, with the same contacts in the same order, as it did
// when the check walked the list.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Key = std::array<uintptr_t, 4>;

// Fixtures are named by the number in their user data, so keys compare
// across fixtures made again at other addresses.
std::vector<Key> contactKeys(b2World& world)
{
	std::vector<Key> keys;
	for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
	{
		Key key = {c->GetFixtureA()->GetUserData().pointer, uintptr_t(c->GetChildIndexA()),
			c->GetFixtureB()->GetUserData().pointer, uintptr_t(c->GetChildIndexB())};
		if (key[0] > key[2] || (key[0] == key[2] && key[1] > key[3]))
			key = {key[2], key[3], key[0], key[1]};
		keys.push_back(key);
	}
	std::sort(keys.begin(), keys.end());
	return keys;
}

// Every contact of the list has its key, in either order of its fixtures,
// and there is no other key.
void expectKeysFollowTheList(const b2World& world)
{
	const b2ContactManager& manager = world.GetContactManager();
	int32 listed = 0;
	for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
	{
		++listed;
		EXPECT_TRUE(manager.HasContact(c->GetFixtureA(), c->GetChildIndexA(), c->GetFixtureB(), c->GetChildIndexB()));
		EXPECT_TRUE(manager.HasContact(c->GetFixtureB(), c->GetChildIndexB(), c->GetFixtureA(), c->GetChildIndexA()));
	}
	EXPECT_EQ(listed, world.GetContactCount());
	EXPECT_EQ(size_t(listed), manager.m_contactKeys.size());
}

// A sensor: the crowd's pieces overlap without pushing one another.
b2Fixture* addCircle(b2Body* body, uintptr_t name, const b2Vec2& at)
{
	b2CircleShape circle;
	circle.m_p = at;
	circle.m_radius = 0.5f;
	b2FixtureDef def;
	def.shape = &circle;
	def.density = 1.0f;
	def.isSensor = true;
	def.userData.pointer = name;
	return body->CreateFixture(&def);
}

// Two bodies of overlapping circles, and a chain of three edges on a static
// body through them, so that child indices count. Nothing pushes or falls:
// the pairs stay as they are from step to step.
struct Crowd
{
	static const int kPieces = 5;

	Crowd() : world(b2Vec2(0.0f, 0.0f))
	{
		b2BodyDef def;
		def.type = b2_dynamicBody;
		def.allowSleep = false;
		a = world.CreateBody(&def);
		b = world.CreateBody(&def);
		for (int k = 0; k < kPieces; ++k)
		{
			piecesA.push_back(addCircle(a, 1 + uintptr_t(k), b2Vec2(0.1f * float(k), 0.0f)));
			piecesB.push_back(addCircle(b, 101 + uintptr_t(k), b2Vec2(0.0f, 0.1f * float(k))));
		}
		def.type = b2_staticBody;
		ground = world.CreateBody(&def);
		const b2Vec2 points[] = {b2Vec2(-2.0f, -0.2f), b2Vec2(-0.1f, 0.1f), b2Vec2(0.4f, 0.2f), b2Vec2(2.0f, -0.1f)};
		b2ChainShape chain;
		chain.CreateChain(points, 4);
		b2FixtureDef chainDef;
		chainDef.shape = &chain;
		chainDef.userData.pointer = 200;
		ground->CreateFixture(&chainDef);
		step();
	}

	void step() { world.Step(1.0f / 60.0f, 8, 3); }

	b2World world;
	b2Body* a;
	b2Body* b;
	b2Body* ground;
	std::vector<b2Fixture*> piecesA, piecesB;
};

TEST(Box2dContactKeys, FollowTheListThroughEveryChange)
{
	struct Change
	{
		const char* name;
		// Takes the contacts away, then brings back what it took: each side
		// is followed by a step.
		std::function<void(Crowd&)> away, back;
	};
	b2Filter apart;
	apart.groupIndex = -1;
	const std::vector<Change> changes = {
		{"a fixture destroyed, and one made in its place",
			[](Crowd& c) { c.a->DestroyFixture(c.piecesA[2]); },
			[](Crowd& c) { c.piecesA[2] = addCircle(c.a, 3, b2Vec2(0.2f, 0.0f)); }},
		{"a body destroyed, and one made in its place",
			[](Crowd& c) { c.world.DestroyBody(c.b); },
			[](Crowd& c) {
				b2BodyDef def;
				def.type = b2_dynamicBody;
				def.allowSleep = false;
				c.b = c.world.CreateBody(&def);
				for (int k = 0; k < Crowd::kPieces; ++k)
					c.piecesB[size_t(k)] = addCircle(c.b, 101 + uintptr_t(k), b2Vec2(0.0f, 0.1f * float(k)));
			}},
		{"a filter that keeps a fixture apart, then the default again",
			[&](Crowd& c) { c.piecesA[0]->SetFilterData(apart); c.piecesB[0]->SetFilterData(apart); },
			[](Crowd& c) { c.piecesA[0]->SetFilterData(b2Filter()); c.piecesB[0]->SetFilterData(b2Filter()); }},
		{"a body disabled, then enabled",
			[](Crowd& c) { c.a->SetEnabled(false); },
			[](Crowd& c) { c.a->SetEnabled(true); }},
		{"both bodies made static, then dynamic",
			[](Crowd& c) { c.a->SetType(b2_staticBody); c.b->SetType(b2_staticBody); },
			[](Crowd& c) { c.a->SetType(b2_dynamicBody); c.b->SetType(b2_dynamicBody); }},
		// The engine looks for the pairs again once a proxy is touched.
		{"a joint that keeps its bodies apart, then destroyed",
			[](Crowd& c) {
				b2WeldJointDef def;
				def.Initialize(c.a, c.b, b2Vec2(0.0f, 0.0f));
				c.world.CreateJoint(&def);
			},
			[](Crowd& c) {
				c.world.DestroyJoint(c.world.GetJointList());
				for (b2Fixture* f : c.piecesA)
					f->Refilter();
			}},
		{"a body moved off the others, then back",
			[](Crowd& c) { c.a->SetTransform(b2Vec2(50.0f, 0.0f), 0.0f); },
			[](Crowd& c) { c.a->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f); }},
	};
	for (const Change& change : changes)
	{
		SCOPED_TRACE(change.name);
		Crowd crowd;
		const std::vector<Key> before = contactKeys(crowd.world);
		// Every pair of the two bodies, and both bodies' pieces on some edges.
		ASSERT_GT(before.size(), size_t(Crowd::kPieces * Crowd::kPieces));
		expectKeysFollowTheList(crowd.world);
		change.away(crowd);
		crowd.step();
		expectKeysFollowTheList(crowd.world);
		EXPECT_LT(contactKeys(crowd.world).size(), before.size());
		change.back(crowd);
		crowd.step();
		expectKeysFollowTheList(crowd.world);
		EXPECT_EQ(before, contactKeys(crowd.world));
	}
}

// Each number of the world's state, and the order of its contact list, into
// one digest.
struct Digest
{
	void add(const void* data, size_t size)
	{
		const unsigned char* bytes = static_cast<const unsigned char*>(data);
		for (size_t i = 0; i < size; ++i)
			value = (value ^ bytes[i]) * 0x100000001b3ULL;
	}
	void add(float f) { add(&f, sizeof f); }
	void add(uintptr_t n) { add(&n, sizeof n); }

	uint64_t value = 0xcbf29ce484222325ULL;
};

void addWorld(Digest& digest, b2World& world)
{
	for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext())
	{
		digest.add(body->GetPosition().x);
		digest.add(body->GetPosition().y);
		digest.add(body->GetAngle());
		digest.add(body->GetLinearVelocity().x);
		digest.add(body->GetLinearVelocity().y);
		digest.add(body->GetAngularVelocity());
	}
	for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
	{
		digest.add(c->GetFixtureA()->GetUserData().pointer);
		digest.add(uintptr_t(c->GetChildIndexA()));
		digest.add(c->GetFixtureB()->GetUserData().pointer);
		digest.add(uintptr_t(c->GetChildIndexB()));
		digest.add(uintptr_t(c->IsTouching()));
	}
}

// Two bodies of twelve overlapping circles dropped on a ground with a few
// boxes; along the way a piece is destroyed, a filter changed, a body
// destroyed and another made, a joint made and a body disabled and enabled.
// The digest was taken from the engine that walked the contact list.
TEST(Box2dContactKeys, AWorldStepsToTheBitsOfTheListWalk)
{
	b2World world(b2Vec2(0.0f, -10.0f));
	uintptr_t names = 0;
	auto box = [&](b2Body* body, float hx, float hy, const b2Vec2& at) {
		b2PolygonShape shape;
		shape.SetAsBox(hx, hy, at, 0.3f * float(names % 3));
		b2FixtureDef def;
		def.shape = &shape;
		def.density = 1.0f;
		def.friction = 0.4f;
		def.userData.pointer = ++names;
		return body->CreateFixture(&def);
	};
	auto body = [&](b2BodyType type, const b2Vec2& at) {
		b2BodyDef def;
		def.type = type;
		def.position = at;
		return world.CreateBody(&def);
	};
	auto circles = [&](b2Body* b) {
		std::vector<b2Fixture*> made;
		for (int k = 0; k < 12; ++k)
		{
			b2CircleShape circle;
			circle.m_p.Set(0.13f * float(k % 4), 0.11f * float(k / 4));
			circle.m_radius = 0.4f + 0.01f * float(k % 5);
			b2FixtureDef def;
			def.shape = &circle;
			def.density = 1.0f + 0.1f * float(k % 3);
			def.friction = 0.3f;
			def.userData.pointer = ++names;
			made.push_back(b->CreateFixture(&def));
		}
		return made;
	};

	b2Body* ground = body(b2_staticBody, b2Vec2(0.0f, 0.0f));
	box(ground, 10.0f, 0.5f, b2Vec2(0.0f, 0.0f));
	const std::vector<b2Fixture*> piecesA = circles(body(b2_dynamicBody, b2Vec2(-0.3f, 1.5f)));
	b2Body* b = body(b2_dynamicBody, b2Vec2(0.2f, 1.8f));
	const std::vector<b2Fixture*> piecesB = circles(b);
	std::vector<b2Body*> boxes;
	for (int k = 0; k < 6; ++k)
	{
		boxes.push_back(body(b2_dynamicBody, b2Vec2(-2.5f + 1.1f * float(k), 3.0f + 0.4f * float(k % 2))));
		box(boxes.back(), 0.5f, 0.3f, b2Vec2(0.0f, 0.0f));
	}

	Digest digest;
	for (int step = 0; step < 120; ++step)
	{
		if (step == 20)
			piecesA.front()->GetBody()->DestroyFixture(piecesA[5]);
		if (step == 30)
		{
			b2Filter filter;
			filter.groupIndex = -3;
			piecesA[7]->SetFilterData(filter);
			piecesB[7]->SetFilterData(filter);
		}
		if (step == 40)
		{
			world.DestroyBody(boxes[2]);
			box(body(b2_dynamicBody, b2Vec2(0.0f, 4.0f)), 0.4f, 0.4f, b2Vec2(0.0f, 0.0f));
		}
		if (step == 50)
		{
			b2RevoluteJointDef def;
			def.Initialize(piecesA.front()->GetBody(), b, b->GetPosition());
			world.CreateJoint(&def);
		}
		if (step == 60)
			boxes[3]->SetEnabled(false);
		if (step == 70)
			boxes[3]->SetEnabled(true);
		world.Step(1.0f / 60.0f, 8, 3);
		addWorld(digest, world);
		expectKeysFollowTheList(world);
	}
	EXPECT_EQ(0xa5c11263b39c1885ULL, digest.value);
}

} // namespace
