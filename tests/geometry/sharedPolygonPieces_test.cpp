/*
 * Compares sharedPolygonPiecesOfOutline with polygonPiecesOfOutline, whose direct result is the
 * expected one. shared() and direct() wrap the two with the same arguments, and expectSame()
 * compares their outcomes coordinate by coordinate. The tests ask for outlines in different
 * orders, for one outline twice while the log is watched, and for one outline from several
 * threads. Each keeps an OutlineAnswerSharing alive while it asks, since that object is what makes
 * answers shared.
 */
#include "geometry/sharedPolygonPieces.h"

#include "geometry/polygonDecomposition.h"
#include "geometry/sharedOutlineAnswers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Pieces = std::vector<std::vector<b2Vec2>>;

// Two lobes joined at a waist 0.1 wide: two convex pieces at full size; at
// 1/100 the waist's points weld, so the outline is triangulated and the two
// triangles across the waist are left out.
std::vector<b2Vec2> hourglass(float scale, bool mirrored)
{
    // The points run counter-clockwise. Those at index 2 and 7, (2, 1.45) and (2, 1.55), form the
    // waist: 0.1 apart at scale 1, but 0.001 apart at scale 0.01.
    const float xs[] = {0, 1.5f, 2, 2.5f, 4, 4, 2.5f, 2, 1.5f, 0};
    const float ys[] = {0, 0, 1.45f, 0, 0, 3, 3, 1.55f, 3, 3};
    std::vector<b2Vec2> outline;
    for (int i = 0; i < 10; i++)
        outline.push_back(scale * b2Vec2(mirrored ? -xs[i] : xs[i], ys[i]));
    if (mirrored)
        outline.assign(outline.rbegin(), outline.rend());
    return outline;
}

struct Decomposition {
    bool result;
    Pieces pieces;
};

Decomposition shared(const std::vector<b2Vec2>& outline)
{
    Decomposition d;
    d.result = sharedPolygonPiecesOfOutline(outline, 0, "waist", d.pieces);
    return d;
}

Decomposition direct(const std::vector<b2Vec2>& outline)
{
    Decomposition d;
    d.result = polygonPiecesOfOutline(outline, 0, "waist", d.pieces);
    return d;
}

// A failed ASSERT leaves only this function, not the calling test. The size checks have to come
// before the loops, which index both lists by the expected sizes.
void expectSame(const Decomposition& expected, const Decomposition& actual)
{
    EXPECT_EQ(expected.result, actual.result);
    ASSERT_EQ(expected.pieces.size(), actual.pieces.size());
    for (size_t i = 0; i < expected.pieces.size(); i++) {
        ASSERT_EQ(expected.pieces[i].size(), actual.pieces[i].size()) << "piece " << i;
        for (size_t j = 0; j < expected.pieces[i].size(); j++) {
            EXPECT_EQ(expected.pieces[i][j].x, actual.pieces[i][j].x);
            EXPECT_EQ(expected.pieces[i][j].y, actual.pieces[i][j].y);
        }
    }
}

// Each scale and mirror is an outline of its own, with its own pieces: the
// small one's dropped triangles are kept at full size, whichever came first.
TEST(SharedPolygonPieces, EachScaleAndMirrorKeepsItsOwnPieces)
{
    const std::vector<std::vector<b2Vec2>> outlines = {hourglass(1, false), hourglass(0.01f, false),
                                                       hourglass(1, true), hourglass(0.01f, true)};
    std::vector<Decomposition> expected;
    for (const std::vector<b2Vec2>& outline : outlines)
        expected.push_back(direct(outline));
    ASSERT_EQ(2u, expected[0].pieces.size());
    // Ten points triangulate to 8 triangles, and 6 remain without the two across the waist. As 2
    // and 6 differ, pieces handed to the wrong scale cannot go unnoticed.
    ASSERT_EQ(6u, expected[1].pieces.size());

    for (bool smallFirst : {false, true}) {
        SCOPED_TRACE(smallFirst ? "small first" : "full size first");
        // A holder for each pass empties the store in between, so the second order does not profit
        // from the first.
        OutlineAnswerSharing sharing;
        const int order[] = {smallFirst ? 1 : 0, smallFirst ? 0 : 1, 2, 3};
        // The second round asks for the same four outlines, which must add nothing to the store:
        // the count stays at 4.
        for (int round = 0; round < 2; round++)
            for (int i : order)
                expectSame(expected[size_t(i)], shared(outlines[size_t(i)]));
        EXPECT_EQ(4, OutlineAnswerSharing::sharedAnswerCount());
    }
}

TEST(SharedPolygonPieces, AnOutlineMetAgainIsNotReportedAgain)
{
    const std::vector<b2Vec2> small = hourglass(0.01f, false);
    OutlineAnswerSharing sharing;
    {
        // This capture ends with its block, before the next one starts, so the second log holds
        // only what the repeated question writes.
        LogCapture log;
        shared(small);
        EXPECT_TRUE(log.has("Bayazit decomposition attempt failed, falling back to poly2tri for fixture: waist"));
        EXPECT_TRUE(log.has("Triangle was not created because the area is too small"));
    }
    LogCapture log;
    const Decomposition again = shared(small);
    EXPECT_EQ(6u, again.pieces.size());
    EXPECT_EQ(QString(), log.text());
}

// Fixtures are built on worker threads; several at once take the same pieces.
TEST(SharedPolygonPieces, ThreadsShareOneStore)
{
    const std::vector<b2Vec2> outline = hourglass(0.5f, true);
    const Decomposition expected = direct(outline);
    OutlineAnswerSharing sharing;
    // Sized before the threads start, so that the references they hold stay valid; each thread
    // writes to its own element only.
    std::vector<Decomposition> results(4);
    std::vector<std::thread> threads;
    for (Decomposition& result : results)
        threads.emplace_back([&outline, &result] {
            for (int i = 0; i < 50; i++)
                result = shared(outline);
        });
    // The results may be read only after every thread has been joined.
    for (std::thread& t : threads)
        t.join();
    for (const Decomposition& result : results)
        expectSame(expected, result);
    EXPECT_EQ(1, OutlineAnswerSharing::sharedAnswerCount());
}

} // namespace
