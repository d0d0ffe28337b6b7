// The pairs of overlapping pieces are counted as the engine's broad phase
// makes them: each pair once, a piece never with itself, as the whole world
// is counted and as a rebuild counts the pieces it adds.

#include "document/FixtureConstructionTask.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Circles of radius 0.5 on one body at x (all over one another at one x).
std::vector<b2Fixture*> circles(b2World& world, int count, float x, b2BodyType type = b2_staticBody)
{
    b2BodyDef def;
    def.type = type;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = 0.5f;
    shape.m_p.Set(x, 0);
    std::vector<b2Fixture*> made;
    for (int i = 0; i < count; i++)
        made.push_back(body->CreateFixture(&shape, 1));
    return made;
}

int64_t pairsOf(int64_t n) { return n * (n - 1) / 2; }

TEST(PairCount, EachPairOnceAsTheWorldIsCounted)
{
    const struct {
        int here;
        int apart;    // on another body, far off
        int disabled; // over the first, on a disabled body
        int64_t pairs;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 0, 0, 0},
        {2, 0, 0, 1},
        {3, 5, 0, 3 + 10},
        {100, 1, 7, pairsOf(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.here);
        b2World world(b2Vec2(0, -10));
        circles(world, c.here, 0);
        circles(world, c.apart, 100);
        if (c.disabled)
            circles(world, c.disabled, 0)[0]->GetBody()->SetEnabled(false);
        EXPECT_EQ(c.pairs, countBroadPhasePairs(&world, g_maxBroadPhasePairs));
        // The count stops one past the limit it is given.
        if (c.pairs > 2)
            EXPECT_EQ(3, countBroadPhasePairs(&world, 2));
    }
}

// The pairs of some pieces (the moved ones) count each pair once, a pair
// of two of them too, and stop one past the limit given, wherever the
// pieces come in the tree; a count exactly at the limit is whole.
TEST(PairCount, ThePairsOfSomePiecesCountEachPairOnce)
{
    const struct {
        int old;   // at the spot before
        int added; // at the spot, counted for
        int64_t limit;
        int64_t counted;
    } cases[] = {
        {0, 1, 100, 0},
        {3, 2, 100, 3 * 2 + 1},
        {3, 2, 7, 7},
        {3, 2, 6, 7},
        {50, 40, g_maxBroadPhasePairs, 50 * 40 + pairsOf(40)},
        {50, 40, 1000, 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.old << " " << c.added << " " << c.limit);
        b2World world(b2Vec2(0, -10));
        circles(world, c.old, 0);
        circles(world, 5, 100);
        const std::vector<b2Fixture*> added = circles(world, c.added, 0, b2_dynamicBody);
        EXPECT_EQ(c.counted, countBroadPhasePairsOf(&world, added, c.limit));
    }
}

// The rebuild's count of the pairs it makes (those of the pieces it adds)
// meets the world's: 4000 circles at one spot (7998000 pairs) are within the
// limit, 4001 (8002000) past it. Past it, the pieces not paired yet are
// handed back to be destroyed, paired with nothing meanwhile: a step of the
// world then pairs none of them.
TEST(PairCount, ARebuildCountsThePairsItMakesAsTheWorldIs)
{
    for (int total : {4000, 4001}) {
        SCOPED_TRACE(total);
        b2World world(b2Vec2(0, -10));
        MoveBufferFlush flush(&world);
        const std::vector<b2Fixture*> made = circles(world, total, 0);
        flush.added(made);
        flush.finish();
        EXPECT_EQ(total > 4000, flush.exceeded());
        EXPECT_EQ(total > 4000 ? made : std::vector<b2Fixture*>(), flush.unpaired());
        EXPECT_EQ(total > 4000 ? 0 : 7998000, countBroadPhasePairs(&world, g_maxBroadPhasePairs));
    }
}

} // namespace
