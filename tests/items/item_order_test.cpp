// The containers of items: sets of items and of vertices list them in the
// order the items were made, whatever their addresses, and a set that may
// hold a gone item is searched without reading it.

#include "items/AddressSet.h"
#include "items/ItemOrder.h"
#include "items/MetaFixture.h"
#include "items/MetaVertex.h"
#include "items/VertexOrder.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <set>
#include <vector>

namespace {

// Fixtures made each at a lower address than the one before, so that the
// addresses run against the order they were made in.
struct AgainstAddresses : ::testing::Test
{
    struct alignas(MetaFixture) Slot
    {
        unsigned char bytes[sizeof(MetaFixture)];
    };
    static constexpr int s_count = 16;

    AgainstAddresses() : storage(new Slot[s_count])
    {
        for (int i = s_count - 1; i >= 0; i--)
            made.push_back(new (&storage[i]) MetaFixture(nullptr));
    }
    ~AgainstAddresses() override
    {
        for (MetaFixture* f : made)
            f->~MetaFixture();
    }

    std::unique_ptr<Slot[]> storage;
    std::vector<MetaFixture*> made; // in the order made
};

TEST_F(AgainstAddresses, ItemSetsListTheItemsInTheOrderMade)
{
    ItemSet<MetaItem> items;
    for (size_t i : {3, 0, 15, 7, 1, 12, 2, 4, 5, 6, 8, 9, 10, 11, 13, 14})
        items.insert(made[i]);
    const std::vector<MetaItem*> listed(items.begin(), items.end());
    EXPECT_EQ(std::vector<MetaItem*>(made.begin(), made.end()), listed);
    std::vector<MetaFixture*> list(made.rbegin(), made.rend());
    sortInItemOrder(list);
    EXPECT_EQ(made, list);
}

TEST_F(AgainstAddresses, VertexSetsListFixturesInTheOrderMadeEachByIndex)
{
    std::set<MetaVertex> vertices;
    std::vector<MetaVertex> expected;
    for (MetaFixture* f : made) {
        for (int index : {0, 1, 2})
            expected.emplace_back(f, index);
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
