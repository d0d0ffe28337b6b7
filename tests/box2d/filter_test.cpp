// Collision filters carry 32 category/mask bits and a 32-bit group.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Checks that collision filters keep and use all 32 bits of category, mask and group, at three
// levels. A parameterised table stores pairs of filters on fixtures and asks the default contact
// filter directly, a fixture with two overlapping boxes steps a world and looks at its contacts,
// and a dump test reads the written text back. MakeFilter builds the filters for all of these,
// while a default b2Filter stands for a body that was given none.
b2Filter MakeFilter(uint32 category, uint32 mask, int32 group)
{
	b2Filter f;
	f.categoryBits = category;
	f.maskBits = mask;
	f.groupIndex = group;
	return f;
}

TEST(Box2dFilter, DefaultsKeepSixteenBitMask)
{
	// The default mask covers bits 0 to 15 only, so a category from bit 16 up is refused by a
	// fixture left at its defaults. Two later tests rely on this.
	b2FixtureDef def;
	EXPECT_EQ(def.filter.categoryBits, 0x0001u);
	EXPECT_EQ(def.filter.maskBits, 0x0000FFFFu);
	EXPECT_EQ(def.filter.groupIndex, 0);
}

struct FilterCase
{
	const char* name;
	b2Filter a;
	b2Filter b;
	// Expected answer for both argument orders, since the test asks (a, b) and (b, a).
	bool collide;
};

class Box2dFilterTable : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(Box2dFilterTable, DefaultContactFilterUsesAll32Bits)
{
	const FilterCase& c = GetParam();

	b2World world(b2Vec2(0.0f, 0.0f));
	b2BodyDef bd;
	b2Body* body = world.CreateBody(&bd);
	b2CircleShape circle;
	circle.m_radius = 0.5f;
	b2Fixture* fa = body->CreateFixture(&circle, 1.0f);
	b2Fixture* fb = body->CreateFixture(&circle, 1.0f);
	// No step is run: both fixtures sit on one body merely to hold the filters, and ShouldCollide
	// is asked directly.
	fa->SetFilterData(c.a);
	fb->SetFilterData(c.b);

	// The fixture must keep every bit it was given.
	EXPECT_EQ(fa->GetFilterData().categoryBits, c.a.categoryBits);
	EXPECT_EQ(fa->GetFilterData().maskBits, c.a.maskBits);
	EXPECT_EQ(fa->GetFilterData().groupIndex, c.a.groupIndex);

	b2ContactFilter filter;
	EXPECT_EQ(filter.ShouldCollide(fa, fb), c.collide);
	EXPECT_EQ(filter.ShouldCollide(fb, fa), c.collide);
}

// Equal non-zero groups decide alone, by sign; otherwise each category must be in the other's
// mask. For HighCategoryVsDefault, 0x00010000 & 0x0000FFFF is 0, so the answer is no. In the last
// case 65537 is 0x10001, whose low sixteen bits are 1: cut to 16 bits the groups would match and
// collide, but as they differ the bits decide, and 0x2 & 0x1 is 0.
INSTANTIATE_TEST_SUITE_P(Cases, Box2dFilterTable, ::testing::Values(
	FilterCase{"HighCategoryVsDefault", MakeFilter(0x00010000u, 0xFFFFFFFFu, 0), b2Filter(), false},
	FilterCase{"TopBitBothFullMask", MakeFilter(0x80000000u, 0xFFFFFFFFu, 0), MakeFilter(0x80000000u, 0xFFFFFFFFu, 0), true},
	FilterCase{"TopBitMaskMissesOnA", MakeFilter(0x80000000u, 0x7FFFFFFFu, 0), MakeFilter(0x80000000u, 0xFFFFFFFFu, 0), false},
	FilterCase{"TopBitMaskMissesOnB", MakeFilter(0x80000000u, 0xFFFFFFFFu, 0), MakeFilter(0x80000000u, 0x7FFFFFFFu, 0), false},
	FilterCase{"NegativeGroupNeverCollides", MakeFilter(0x1u, 0xFFFFFFFFu, -1), MakeFilter(0x1u, 0xFFFFFFFFu, -1), false},
	FilterCase{"PositiveGroupAlwaysCollides", MakeFilter(0x1u, 0x0u, 5), MakeFilter(0x2u, 0x0u, 5), true},
	FilterCase{"ZeroGroupBitsSayYes", MakeFilter(0x00020000u, 0x00040000u, 0), MakeFilter(0x00040000u, 0x00020000u, 0), true},
	FilterCase{"ZeroGroupBitsSayNo", MakeFilter(0x00020000u, 0x00020000u, 0), MakeFilter(0x00040000u, 0x00040000u, 0), false},
	FilterCase{"DifferentGroupsFallBackToBits", MakeFilter(0x1u, 0xFFFFFFFFu, -1), MakeFilter(0x1u, 0xFFFFFFFFu, -2), true},
	// Groups that agree only in their low sixteen bits are different groups.
	FilterCase{"GroupsDifferAbove16Bits", MakeFilter(0x1u, 0x2u, 65537), MakeFilter(0x1u, 0x2u, 1), false}),
	[](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Two overlapping boxes; only the filters decide whether they touch.
class Box2dFilterWorld : public ::testing::Test
{
protected:
	// The boxes are 2 wide with centres 0.5 apart, so they overlap by 1.5. Nothing is stepped
	// here, which lets each test set its filters before the first step looks for contacts.
	void SetUp() override
	{
		b2BodyDef bd;
		bd.type = b2_dynamicBody;
		b2PolygonShape box;
		box.SetAsBox(1.0f, 1.0f);
		bd.position.Set(0.0f, 0.0f);
		a = world.CreateBody(&bd)->CreateFixture(&box, 1.0f);
		bd.position.Set(0.5f, 0.0f);
		b = world.CreateBody(&bd)->CreateFixture(&box, 1.0f);
	}

	// A contact can exist while only the bounding boxes overlap, so being listed is not enough;
	// IsTouching must hold too.
	bool Touching()
	{
		for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
		{
			if (c->IsTouching())
			{
				return true;
			}
		}
		return false;
	}

	b2World world{b2Vec2(0.0f, 0.0f)};
	b2Fixture* a = nullptr;
	b2Fixture* b = nullptr;
};

TEST_F(Box2dFilterWorld, HighBitsDecideWhetherBodiesTouch)
{
	// Each category is in the other's mask, yet the low sixteen bits are all zero, so a filter cut
	// to 16 bits would refuse the pair.
	a->SetFilterData(MakeFilter(0x00010000u, 0x00020000u, 0));
	b->SetFilterData(MakeFilter(0x00020000u, 0x00010000u, 0));
	world.Step(1.0f / 60.0f, 8, 3);
	EXPECT_TRUE(Touching());

	// Refiltering drops the existing contact.
	b->SetFilterData(MakeFilter(0x00020000u, 0x00040000u, 0));
	// SetFilterData only marks the contact for filtering; this step removes it. One refusal is
	// enough: A's mask still accepts B, but B's 0x00040000 lacks A's 0x00010000.
	world.Step(1.0f / 60.0f, 8, 3);
	EXPECT_EQ(world.GetContactCount(), 0);
	EXPECT_FALSE(Touching());
}

TEST_F(Box2dFilterWorld, HighCategoryIgnoredByDefaultMask)
{
	a->SetFilterData(MakeFilter(0x00010000u, 0xFFFFFFFFu, 0));
	world.Step(1.0f / 60.0f, 8, 3);
	EXPECT_EQ(world.GetContactCount(), 0);
	// Touching dynamic boxes this deep in each other would be pushed apart, so staying put without
	// gravity shows there was no response.
	EXPECT_LT(b2Distance(a->GetBody()->GetPosition(), b2Vec2(0.0f, 0.0f)), 1e-6f);
}

TEST(Box2dFilter, DumpPrintsFull32BitValuesInEngineWords)
{
	b2World world(b2Vec2(0.0f, 0.0f));
	b2BodyDef bd;
	b2Body* body = world.CreateBody(&bd);
	b2CircleShape circle;
	circle.m_radius = 0.5f;
	b2FixtureDef fd;
	fd.shape = &circle;
	// Each value needs more than 16 bits: 0x00010000 is 65536, and -70000 lies below the int16
	// minimum of -32768.
	fd.filter = MakeFilter(0x00010000u, 0x7FFFFFFFu, -70000);
	b2Fixture* fixture = body->CreateFixture(&fd);

	const std::string path = ::testing::TempDir() + "kelp_filter_dump.txt";
	b2OpenDump(path.c_str());
	fixture->Dump(0);
	// Closing the dump flushes it, so this must come before the file is read.
	b2CloseDump();

	std::ifstream in(path);
	std::stringstream ss;
	ss << in.rdbuf();
	std::remove(path.c_str());
	const std::string text = ss.str();
	// The cast words are plain text in the dump; the closing bracket and newline make the whole
	// number match.
	EXPECT_NE(text.find("    fd.filter.categoryBits = uint16(65536);\n"), std::string::npos) << text;
	EXPECT_NE(text.find("    fd.filter.maskBits = uint16(2147483647);\n"), std::string::npos) << text;
	EXPECT_NE(text.find("    fd.filter.groupIndex = int16(-70000);\n"), std::string::npos) << text;
}

} // namespace
