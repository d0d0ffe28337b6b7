// The self-intersection search pairs only segments whose boxes overlap; its
// answers must stay those of comparing every pair, kept here as the reference.

#include "app/kelpmath.h"
#include "geometry/sharedOutlineAnswers.h"
#include "items/FixtureOutline.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

std::set<int> everyPairReference(const std::vector<b2Vec2>& vertices, OutlineTestFlags flags)
{
    std::set<int> result;
    const int n = int(vertices.size());
    if (!flags.any() || n == 0)
        return result;
    const int closing = n - 1;
    const bool withClosing = flags.closingSegmentTakesPart();
    const std::set<int> none;
    std::vector<OutlineSegment> segments;
    for (int k = 0; k < n; k++)
        segments.push_back(tentativeSegment(vertices, k, g_identityMat, none));
    for (int c = 0; c < n; c++) {
        if (c == closing && !withClosing)
            continue;
        const OutlineSegment& sc = segments[size_t(c)];
        for (int j = 0; j < n; j++) {
            if (j == c || j == (c + n - 1) % n || j == (c + 1) % n)
                continue;
            if (j == closing && !withClosing)
                continue;
            const OutlineSegment& sj = segments[size_t(j)];
            b2Vec2 unused;
            if (segmentBoxesOverlap(sc.box, sj.box)
                && linesCross(sc.start, sc.end, sj.start, sj.end, unused)) {
                result.insert(c);
                result.insert(j);
            }
        }
    }
    return result;
}

// No test, an open line (no closing segment), and each way of closing it.
std::vector<OutlineTestFlags> allFlags()
{
    std::vector<OutlineTestFlags> all(4);
    all[1].openLine = true;
    all[2].polygon = true;
    all[3].closedLoop = all[3].openLine = true;
    return all;
}

void expectSameAsReference(const std::vector<b2Vec2>& vertices, const std::string& what)
{
    for (const OutlineTestFlags& flags : allFlags())
        ASSERT_EQ(everyPairReference(vertices, flags), findSelfIntersectingSegments(vertices, flags))
            << what << " polygon=" << flags.polygon << " line=" << flags.openLine
            << " loop=" << flags.closedLoop;
}

// Kinds of random outline, each rich in one sort of degenerate contact.
enum class Kind { SmallGrid, Floats, Walk, Collinear, Repeats, Tiny, NonFinite };

std::vector<b2Vec2> randomOutline(Kind kind, int n, std::mt19937& rng)
{
    std::uniform_int_distribution<int> cell(0, 4);
    std::uniform_real_distribution<float> real(-100, 100);
    std::uniform_int_distribution<int> step(-1, 1);
    std::vector<b2Vec2> v;
    b2Vec2 at(0, 0);
    for (int k = 0; k < n; k++) {
        switch (kind) {
        case Kind::SmallGrid: // touching, collinear and coincident everywhere
            v.emplace_back(float(cell(rng)), float(cell(rng)));
            break;
        case Kind::Floats:
            v.emplace_back(real(rng), real(rng));
            break;
        case Kind::Walk: // a wandering chain that revisits points
            at += b2Vec2(float(step(rng)), float(step(rng)));
            v.push_back(at);
            break;
        case Kind::Collinear: // every vertex on one slanted line
            v.emplace_back(0.1f * float(cell(rng) * 7), 0.3f * float(cell(rng) * 7));
            v.back().y = 3 * v.back().x;
            break;
        case Kind::Repeats: // runs of equal vertices (zero-length segments)
            if (k > 0 && cell(rng) < 2)
                v.push_back(v.back());
            else
                v.emplace_back(float(cell(rng)), float(cell(rng)) * 0.5f);
            break;
        case Kind::Tiny: // subnormal and signed-zero coordinates
            v.emplace_back(float(cell(rng) - 2) * 1e-40f, cell(rng) == 0 ? -0.0f : float(cell(rng)) * 1e-44f);
            break;
        case Kind::NonFinite: {
            const float odd[] = {std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), 3.4e38f, -3.4e38f};
            b2Vec2 p(float(cell(rng)), float(cell(rng)));
            if (cell(rng) == 0)
                p.x = odd[cell(rng)];
            if (cell(rng) == 0)
                p.y = odd[cell(rng)];
            v.push_back(p);
            break;
        }
        }
    }
    return v;
}

TEST(OutlineCrossings, SameAsEveryPairOnRandomOutlines)
{
    std::mt19937 rng(20240611);
    const Kind kinds[] = {Kind::SmallGrid, Kind::Floats,  Kind::Walk,     Kind::Collinear,
                          Kind::Repeats,   Kind::Tiny,    Kind::NonFinite};
    for (Kind kind : kinds) {
        for (int round = 0; round < 150; round++) {
            const int n = round % 40; // from empty to a few dozen vertices
            const std::vector<b2Vec2> v = randomOutline(kind, n, rng);
            expectSameAsReference(v, "kind " + std::to_string(int(kind)) + " round " + std::to_string(round));
        }
        // Larger ones, where the box search splits the set (above 300 boxes).
        for (int n : {200, 700})
            expectSameAsReference(randomOutline(kind, n, rng), "kind " + std::to_string(int(kind)) + " n " + std::to_string(n));
    }
}

TEST(OutlineCrossings, SameAsEveryPairOnHandMadeDegenerateOutlines)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<const char*, std::vector<b2Vec2>>> cases = {
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
        {"all vertices equal", {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"two points back and forth", {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}}},
        {"boxes touching at a corner", {{0, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 1}, {0, 3}}},
        {"vertex on a later segment", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}},
        {"collinear overlap", {{0, 0}, {4, 0}, {4, 1}, {3, 0}, {1, 0}, {1, -1}}},
        {"end to end on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}},
        {"vertical and horizontal stacks", {{0, 0}, {0, 5}, {1, 0}, {1, 5}, {0, 2}, {5, 2}, {0, 3}, {5, 3}}},
        {"infinite vertex", {{0, 0}, {inf, 0}, {1, 1}, {0, 1}, {2, -1}}},
        {"NaN vertex", {{0, 0}, {nan, 1}, {1, 1}, {0, 1}, {2, -1}}},
        {"huge coordinates", {{-3.4e38f, 0}, {3.4e38f, 0}, {0, 3.4e38f}, {0, -3.4e38f}}},
    };
    for (const auto& c : cases)
        expectSameAsReference(c.second, c.first);
}

// Long outlines of short segments, sparse in their bounding box, where only
// the covered cells are listed: a ground line stepping back now and then over
// itself, and a rough ring.
TEST(OutlineCrossings, SameAsEveryPairOnLongSparseOutlines)
{
    std::mt19937 rng(61);
    std::uniform_real_distribution<float> dy(-2, 2);
    std::uniform_int_distribution<int> back(0, 40);
    std::vector<b2Vec2> ground;
    b2Vec2 at(0, 0);
    for (int k = 0; k < 3000; k++) {
        at += b2Vec2(back(rng) == 0 ? -3.0f : 0.5f, dy(rng));
        ground.push_back(at);
    }
    expectSameAsReference(ground, "ground line");
    std::vector<b2Vec2> ring;
    for (int k = 0; k < 3000; k++) {
        const float angle = 2 * b2_pi * float(k) / 3000.0f;
        const float r = 100 + dy(rng) * 0.1f;
        ring.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    expectSameAsReference(ring, "rough ring");
}

// Long segments side by side make the cells useless: the other search takes over.
TEST(OutlineCrossings, SameAsEveryPairWhenSegmentsSpanTheOutline)
{
    std::vector<b2Vec2> zigzag;
    for (int k = 0; k < 500; k++)
        zigzag.emplace_back(k % 2 ? 1000.0f : 0.0f, float(k) * 0.01f + (k % 7 == 0 ? 0.5f : 0.0f));
    expectSameAsReference(zigzag, "zigzag across");
    std::vector<b2Vec2> crowded;
    for (int k = 0; k < 600; k++)
        crowded.emplace_back(float(k % 3) * 1e-3f, float((k * 7919) % 13) * 1e-3f);
    expectSameAsReference(crowded, "crowded in one place");
}

// A line going round the same 35 points over and over: every segment's box
// overlaps those of its copies, pairs growing with the square of the line.
// The search stops once it has looked at more pairs than it may, keeping
// the crossings found by then; with room for them all, it finds them all.
TEST(OutlineCrossings, SearchStopsOncePastItsLimitOfPairs)
{
    std::vector<b2Vec2> line;
    for (int k = 0; k < 1400; k++) {
        const float angle = 2 * b2_pi * float(k % 35) / 35;
        line.emplace_back(5 * std::cos(angle), 5 * std::sin(angle));
    }
    OutlineTestFlags flags;
    flags.openLine = true;
    const OutlineCrossings whole = searchSelfIntersectingSegments(line, flags, std::numeric_limits<int64_t>::max());
    ASSERT_FALSE(whole.stopped);
    ASSERT_GT(whole.boxPairs, 20 * int64_t(line.size()));
    EXPECT_EQ(everyPairReference(line, flags), whole.segments);
    EXPECT_EQ(whole.segments, findSelfIntersectingSegments(line, flags));

    const OutlineCrossings exact = searchSelfIntersectingSegments(line, flags, whole.boxPairs);
    EXPECT_FALSE(exact.stopped);
    EXPECT_EQ(whole.segments, exact.segments);
    for (int64_t limit : {int64_t(0), int64_t(1000), whole.boxPairs - 1}) {
        SCOPED_TRACE(limit);
        const OutlineCrossings cut = searchSelfIntersectingSegments(line, flags, limit);
        EXPECT_TRUE(cut.stopped);
        EXPECT_EQ(limit + 1, cut.boxPairs);
        EXPECT_TRUE(std::includes(whole.segments.begin(), whole.segments.end(), cut.segments.begin(),
                                  cut.segments.end()));
        EXPECT_EQ(cut.segments, searchSelfIntersectingSegments(line, flags, limit).segments) << "not the same again";
    }
}

// A star of 40 points with one outer point pulled across the middle, so that
// its two segments cross others; mirrored and scaled as an instance makes it.
std::vector<b2Vec2> pulledStar(float scale, bool mirrored)
{
    std::vector<b2Vec2> v;
    for (int k = 0; k < 80; k++) {
        const float angle = 2 * b2_pi * float(k) / 80.0f;
        const float r = k == 10 ? -12.0f : (k % 2 ? 4.0f : 10.0f);
        v.push_back(scale * b2Vec2((mirrored ? -r : r) * std::cos(angle), r * std::sin(angle)));
    }
    if (mirrored)
        std::reverse(v.begin(), v.end());
    return v;
}

// While sharing is on, every outline and test is searched once and answered
// as a fresh search would: a mirrored or scaled outline has an answer of its
// own (the mirror's crossings are other segments), whichever is asked first.
// The search logs nothing, first time or again.
TEST(OutlineCrossings, SharedAnswersAreThoseOfAFreshSearch)
{
    const std::vector<std::pair<const char*, std::vector<b2Vec2>>> outlines = {
        {"star crossing itself", pulledStar(1, false)},
        {"its mirror", pulledStar(1, true)},
        {"twice its size", pulledStar(2, false)},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
        {"vertex on a later segment", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    const std::vector<OutlineTestFlags> flags = allFlags();
    struct Asked {
        size_t outline, flags;
        std::set<int> fresh;
    };
    std::vector<Asked> asked;
    for (size_t o = 0; o < outlines.size(); o++)
        for (size_t f = 0; f < flags.size(); f++)
            asked.push_back({o, f, findSelfIntersectingSegments(outlines[o].second, flags[f])});
    const size_t polygon = 2;
    ASSERT_FALSE(asked[polygon].fresh.empty());
    ASSERT_NE(asked[polygon].fresh, asked[flags.size() + polygon].fresh) << "the mirror crosses at other segments";

    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "last first" : "first first");
        if (backwards)
            std::reverse(asked.begin(), asked.end());
        OutlineAnswerSharing sharing;
        LogCapture log;
        for (int round = 0; round < 2; round++)
            for (const Asked& a : asked)
                EXPECT_EQ(a.fresh, sharedSelfIntersectingSegments(outlines[a.outline].second, flags[a.flags]))
                    << outlines[a.outline].first << ", flags " << a.flags << ", round " << round;
        EXPECT_EQ(int(asked.size()), OutlineAnswerSharing::sharedAnswerCount());
        EXPECT_EQ(QString(), log.text());
    }
}

} // namespace
