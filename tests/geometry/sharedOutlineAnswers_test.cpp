/*
 * Checks when the answer to a question about an outline is handed out again and when it is
 * computed anew. Asker's callback returns a fresh number for each computation, so a repeated
 * number proves a shared answer and a new number proves a computation. Answers are kept only while
 * an OutlineAnswerSharing object is alive, so the scopes of these objects decide which numbers a
 * test expects.
 */
#include "geometry/sharedOutlineAnswers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

const std::vector<b2Vec2> s_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Asks question of outline, answering with the running count of computations.
struct Asker {
    int computed = 0;

    int ask(const char* question, int variant, const std::vector<b2Vec2>& outline)
    {
        return sharedOutlineAnswer<int>(question, variant, outline, [this] { return ++computed; });
    }
};

TEST(SharedOutlineAnswers, OffByDefaultAndDroppedWhenTheLastHolderEnds)
{
    Asker asker;
    EXPECT_EQ(1, asker.ask("area", 0, s_square));
    EXPECT_EQ(2, asker.ask("area", 0, s_square)) << "no sharing: every question is computed";
    EXPECT_EQ(0, OutlineAnswerSharing::sharedAnswerCount());
    {
        OutlineAnswerSharing outer;
        EXPECT_EQ(3, asker.ask("area", 0, s_square));
        {
            OutlineAnswerSharing inner;
            EXPECT_EQ(3, asker.ask("area", 0, s_square));
            // Variant 1 has not been asked before, so the count moves on to 4; the answer taken
            // under inner is still there for outer afterwards.
            EXPECT_EQ(4, asker.ask("area", 1, s_square));
        }
        EXPECT_EQ(2, OutlineAnswerSharing::sharedAnswerCount()) << "an inner holder keeps the answers";
        EXPECT_EQ(4, asker.ask("area", 1, s_square));
    }
    EXPECT_EQ(0, OutlineAnswerSharing::sharedAnswerCount());
    OutlineAnswerSharing again;
    EXPECT_EQ(5, asker.ask("area", 0, s_square)) << "answers do not outlive their sharing";
}

// An answer is handed out again only for the same question, variant and
// outline bit for bit: a vertex moved by one step of the float, or 0 turned
// to -0, is another outline.
TEST(SharedOutlineAnswers, EachQuestionVariantAndOutlineIsAnsweredApart)
{
    std::vector<b2Vec2> nudged = s_square;
    nudged[2].x = std::nextafter(1.0f, 2.0f);
    std::vector<b2Vec2> negativeZero = s_square;
    // -0.0f == 0.0f holds, so a comparison by value would take this outline for the square.
    negativeZero[0].x = -0.0f;
    std::vector<b2Vec2> longer = s_square;
    longer.push_back(b2Vec2(0, 0.5f));
    const struct {
        const char* question;
        int variant;
        // The braces of the array bind the empty outline's temporary to this reference, which
        // keeps it alive as long as the array.
        const std::vector<b2Vec2>& outline;
    } asked[] = {
        {"area", 0, s_square},  {"area", 1, s_square},     {"areas", 0, s_square},
        {"area", 0, nudged},    {"area", 0, negativeZero}, {"area", 0, longer},
        {"area", 0, {}},
    };
    OutlineAnswerSharing sharing;
    Asker asker;
    // The first round computes answers 1 to 7 in table order; the second must get the same seven
    // numbers back without a computation.
    for (int round = 0; round < 2; round++) {
        for (size_t i = 0; i < std::size(asked); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(int(i) + 1, asker.ask(asked[i].question, asked[i].variant, asked[i].outline));
        }
    }
    EXPECT_EQ(int(std::size(asked)), asker.computed);
    EXPECT_EQ(int(std::size(asked)), OutlineAnswerSharing::sharedAnswerCount());
}

} // namespace
