// Fixtures leave their body's list from any place, and the mass update can
// wait: one ResetMassData after many fixtures come and go gives the bits
// that updating at every change gives.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<b2Fixture*> listOf(b2Body* body)
{
	std::vector<b2Fixture*> list;
	for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
		list.push_back(f);
	return list;
}

b2MassData massOf(const b2Body* body)
{
	b2MassData m;
	body->GetMassData(&m);
	return m;
}

bool sameBits(const b2MassData& a, const b2MassData& b)
{
	return std::memcmp(&a.mass, &b.mass, sizeof a.mass) == 0 && std::memcmp(&a.I, &b.I, sizeof a.I) == 0
		&& std::memcmp(&a.center, &b.center, sizeof a.center) == 0;
}

// Circles of uneven sizes and densities, so that the float sums depend on their order.
b2CircleShape circleNumber(int k)
{
	b2CircleShape circle;
	circle.m_p.Set(0.37f * float(k % 7) - 1.1f, 0.53f * float(k % 5) + 0.2f);
	circle.m_radius = 0.1f + 0.013f * float(k % 11);
	return circle;
}

float densityNumber(int k)
{
	return k % 4 == 3 ? 0.0f : 0.3f + 0.17f * float(k % 9);
}

TEST(Box2dFixtureList, DestroyingFromAnyPlaceKeepsTheRestInOrder)
{
	b2World world(b2Vec2(0.0f, 0.0f));
	b2BodyDef bd;
	bd.type = b2_dynamicBody;
	b2Body* body = world.CreateBody(&bd);
	std::vector<b2Fixture*> made;
	for (int k = 0; k < 6; k++)
	{
		const b2CircleShape circle = circleNumber(k);
		made.push_back(body->CreateFixture(&circle, 1.0f));
	}
	// The head, the tail and one between.
	std::vector<b2Fixture*> expected = {made[4], made[3], made[1]};
	body->DestroyFixture(made[5]);
	body->DestroyFixture(made[0]);
	body->DestroyFixture(made[2]);
	EXPECT_EQ(expected, listOf(body));
	EXPECT_EQ(nullptr, listOf(body).back()->GetNext());
	const b2CircleShape circle = circleNumber(9);
	b2Fixture* added = body->CreateFixture(&circle, 1.0f);
	expected.insert(expected.begin(), added);
	EXPECT_EQ(expected, listOf(body));
	for (b2Fixture* f : expected)
		body->DestroyFixture(f);
	EXPECT_EQ(nullptr, body->GetFixtureList());
	EXPECT_EQ(0.0f, body->GetMass());
}

// The same fixtures made and destroyed on two bodies, one updating its mass
// at each change, the other once at the end.
TEST(Box2dFixtureList, OneLateMassUpdateGivesTheBitsOfUpdatesAtEveryChange)
{
	for (bool fixedRotation : {false, true})
	{
		SCOPED_TRACE(fixedRotation ? "fixed rotation" : "rotating");
		b2World world(b2Vec2(0.0f, 0.0f));
		b2BodyDef bd;
		bd.type = b2_dynamicBody;
		bd.position.Set(3.25f, -1.5f);
		bd.angle = 0.7f;
		bd.fixedRotation = fixedRotation;
		b2Body* each = world.CreateBody(&bd);
		b2Body* late = world.CreateBody(&bd);
		const b2MassData before = massOf(late);
		std::vector<b2Fixture*> eachMade, lateMade;
		for (int k = 0; k < 40; k++)
		{
			const b2CircleShape circle = circleNumber(k);
			b2FixtureDef def;
			def.shape = &circle;
			def.density = densityNumber(k);
			eachMade.push_back(each->CreateFixture(&def));
			lateMade.push_back(late->CreateFixture(&def, false));
			// Every third one goes again, from the middle of the list.
			if (k % 3 == 2)
			{
				const size_t gone = eachMade.size() / 2;
				each->DestroyFixture(eachMade[gone]);
				late->DestroyFixture(lateMade[gone], false);
				eachMade.erase(eachMade.begin() + std::ptrdiff_t(gone));
				lateMade.erase(lateMade.begin() + std::ptrdiff_t(gone));
			}
		}
		EXPECT_TRUE(sameBits(before, massOf(late))) << "the mass changed before its update";
		late->ResetMassData();
		EXPECT_TRUE(sameBits(massOf(each), massOf(late)));
		EXPECT_EQ(each->GetWorldCenter().x, late->GetWorldCenter().x);
		EXPECT_EQ(each->GetWorldCenter().y, late->GetWorldCenter().y);
	}
}

} // namespace
