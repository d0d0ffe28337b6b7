// The broad phase's pair buffer: grown through many sizes, it keeps every
// pair it found, each once.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct PairList
{
	// Each proxy's user data is its number, not an address.
	std::vector<std::pair<int, int>> pairs;

	void AddPair(void* a, void* b)
	{
		const int x = int(reinterpret_cast<intptr_t>(a));
		const int y = int(reinterpret_cast<intptr_t>(b));
		pairs.push_back(x < y ? std::make_pair(x, y) : std::make_pair(y, x));
	}
	size_t distinct()
	{
		std::sort(pairs.begin(), pairs.end());
		return size_t(std::unique(pairs.begin(), pairs.end()) - pairs.begin());
	}
};

// Proxies over one another: n (n - 1) / 2 pairs, from a buffer of 16 grown
// by half some twenty-five times; proxies moved together with ones at rest.
TEST(Box2dPairBuffer, KeepsEveryPairOnceThroughItsGrowth)
{
	const struct
	{
		int moved;
		int resting;
	} cases[] = {{1, 0}, {2, 0}, {700, 0}, {400, 300}, {1, 699}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.moved << " moved, " << c.resting << " at rest");
		b2BroadPhase broadPhase;
		b2AABB box;
		box.lowerBound.Set(-1.0f, -1.0f);
		box.upperBound.Set(1.0f, 1.0f);
		const int n = c.moved + c.resting;
		for (int i = 0; i < c.resting; i++)
			broadPhase.CreateProxy(box, reinterpret_cast<void*>(intptr_t(i + 1)));
		PairList settle;
		broadPhase.UpdatePairs(&settle);
		for (int i = c.resting; i < n; i++)
			broadPhase.CreateProxy(box, reinterpret_cast<void*>(intptr_t(i + 1)));
		PairList found;
		broadPhase.UpdatePairs(&found);
		const size_t expected = size_t(n) * size_t(n - 1) / 2 - size_t(c.resting) * size_t(c.resting > 0 ? c.resting - 1 : 0) / 2;
		EXPECT_EQ(expected, found.pairs.size());
		EXPECT_EQ(expected, found.distinct());
	}
}

} // namespace
