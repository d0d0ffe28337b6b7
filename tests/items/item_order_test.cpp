// The containers of items: sets of items and of vertices list them in the
// order the items were made, whatever their addresses, and a set that may
// hold a gone item is searched without reading it.

#include "items/AddressSet.h"
#include "items/ItemOrder.h"
#include "items/MetaFixture.h"
#include "items/MetaVertex.h"
#include "items/VertexOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// Fixtures made so that some later one lies below an earlier one: the first
// half is freed and made again, and the new ones take the freed places.
struct AgainstAddresses : ::testing::Test
{
    AgainstAddresses()
    {
        std::vector<std::unique_ptr<MetaFixture>> first;
        for (int i = 0; i < 16; i++)
            first.emplace_back(new MetaFixture(nullptr));
        first.resize(8);
        for (int i = 0; i < 8; i++)
            first.emplace_back(new MetaFixture(nullptr));
        for (auto& f : first)
            made.emplace_back(f.release());
        std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a->getSerial() < b->getSerial(); });
    }

    // Whether the addresses run against the order somewhere.
    bool inverted() const
    {
        for (size_t i = 1; i < made.size(); i++) {
            if (std::less<MetaFixture*>()(made[i].get(), made[i - 1].get()))
                return true;
        }
        return false;
    }

    std::vector<std::unique_ptr<MetaFixture>> made; // in the order made
};

TEST_F(AgainstAddresses, ItemSetsListTheItemsInTheOrderMade)
{
    ASSERT_TRUE(inverted()) << "the allocator gave every fixture a higher address than the last";
    ItemSet<MetaItem> items;
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        items.insert(it->get());
    std::vector<MetaItem*> listed(items.begin(), items.end());
    ASSERT_EQ(made.size(), listed.size());
    for (size_t i = 0; i < made.size(); i++)
        EXPECT_EQ(made[i].get(), listed[i]) << i;
}

TEST_F(AgainstAddresses, VertexSetsListFixturesInTheOrderMadeEachByIndex)
{
    ASSERT_TRUE(inverted());
    std::set<MetaVertex> vertices;
    std::vector<MetaVertex> expected;
    for (auto& f : made) {
        for (int index : {0, 1, 2})
            expected.emplace_back(f.get(), index);
    }
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        vertices.insert(*it);
    EXPECT_EQ(expected, std::vector<MetaVertex>(vertices.begin(), vertices.end()));
    std::vector<MetaVertex> shuffled(expected.rbegin(), expected.rend());
    EXPECT_EQ(expected, inVertexOrder(shuffled));
}

// A vertex keeps its fixture's serial: a set holding the vertex of a fixture
// that is gone is still searched and emptied, and never reads the fixture
// (the address checker of the test build would stop it).
TEST(GoneItems, VertexSetsAndAddressSetsAreSearchedWithoutReadingThem)
{
    auto* kept = new MetaFixture(nullptr);
    auto* gone = new MetaFixture(nullptr);
    const MetaVertex goneVertex(gone, 1);
    EXPECT_EQ(gone->getSerial(), goneVertex.fixtureSerial);
    std::set<MetaVertex> vertices{MetaVertex(kept, 0), goneVertex, MetaVertex(gone, 2)};
    AddressSet<MetaItem> items;
    items.insert(kept);
    items.insert(gone);
    delete gone;

    EXPECT_EQ(1u, vertices.count(goneVertex));
    EXPECT_EQ(1u, vertices.count(MetaVertex(goneVertex.fixture, 2, goneVertex.fixtureSerial)));
    EXPECT_EQ(0u, vertices.count(MetaVertex(goneVertex.fixture, 1, goneVertex.fixtureSerial + 1)))
        << "another fixture at the same address is another fixture";
    vertices.erase(goneVertex);
    vertices.insert(MetaVertex(kept, 3));
    EXPECT_EQ(3u, vertices.size());

    EXPECT_TRUE(items.contains(goneVertex.fixture));
    EXPECT_TRUE(items.erase(goneVertex.fixture));
    EXPECT_FALSE(items.contains(goneVertex.fixture));
    EXPECT_FALSE(items.insert(kept));
    EXPECT_EQ(1u, items.size());
    delete kept;
}

} // namespace
