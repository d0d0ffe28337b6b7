// The broad phase's pair buffer: grown through many sizes, it keeps every
// pair it found, each once.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

namespace {

struct PairSet
{
	std::set<std::pair<intptr_t, intptr_t>> pairs;
	int64_t calls = 0;

	void AddPair(void* a, void* b)
	{
		calls++;
		const intptr_t x = reinterpret_cast<intptr_t>(a);
		const intptr_t y = reinterpret_cast<intptr_t>(b);
		pairs.insert(x < y ? std::make_pair(x, y) : std::make_pair(y, x));
	}
};

// Proxies over one another: n (n - 1) / 2 pairs, from a buffer of 16 grown
// by half about thirty times; proxies moved together with ones at rest.
TEST(Box2dPairBuffer, KeepsEveryPairOnceThroughItsGrowth)
{
	const struct
	{
		int moved;
		int resting;
	} cases[] = {{1, 0}, {2, 0}, {2500, 0}, {1500, 1000}, {1, 2499}};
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
		PairSet settle;
		broadPhase.UpdatePairs(&settle);
		for (int i = c.resting; i < n; i++)
			broadPhase.CreateProxy(box, reinterpret_cast<void*>(intptr_t(i + 1)));
		PairSet found;
		broadPhase.UpdatePairs(&found);
		const int64_t expected = int64_t(n) * (n - 1) / 2 - int64_t(c.resting) * (c.resting - 1) / 2;
		EXPECT_EQ(expected, found.calls);
		EXPECT_EQ(size_t(expected), found.pairs.size());
	}
}

} // namespace
