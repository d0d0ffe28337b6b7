// The limit of overlapping pieces holds for a script's edits and steps: an
// edit that takes the scene past it is refused whole, the scene and its
// history as they were; a scene past it is never stepped.

#include "handleScene.h"

#include "document/FixtureConstructionTask.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "support/LogCapture.h"

#include <string>

namespace {

const char* const s_comb = R"({"name":"comb","density":1,"shapes":[{"type":"circle","radius":1}],)"
                           R"("vertices":{"x":[0],"y":[0]}})";

// A script's setVertices of count points within 0.32 of the origin on the
// comb: count circles of radius 1 over one another.
QString combOf(int count)
{
    return QStringLiteral("vec2[] points; vec2 p;\n"
                          "for (int i = 0; i < %1; i++) points.insertLast(p.set((i % 64) * 0.005, (i / 64) * 0.005));\n"
                          "getFixture('comb').setVertices(points);\n")
        .arg(count);
}

struct PairsLimitScene : HandleScene
{
    MetaBody* ground = nullptr;
    MetaFixture* comb = nullptr;

    void SetUp() override
    {
        ground = body(1, R"({"type":"dynamic","name":"ground"})");
        comb = fixture(ground, 1, QString::fromUtf8(s_comb));
        doc.reconstructB2Fixtures();
    }
};

// 2900 circles (4203550 pairs) are taken; their duplicate is refused whole,
// the comb's edit kept in the script's step; 4001 circles (8002000 pairs,
// counted as the rebuild stopped) are refused as the script's first edit,
// which leaves no step.
TEST_F(PairsLimitScene, AnEditPastTheLimitIsRefusedWhole)
{
    Recording recording(true);
    const std::string before = sceneText();
    {
        LogCapture log(LL_ERROR);
        EXPECT_TRUE(run(combOf(4001)));
        EXPECT_TRUE(log.text().contains(
            "The fixtures' pieces overlap in more than 8002000 pairs, over 2000 more than the 8000000 kelp handles"))
            << log.text().toStdString();
        EXPECT_TRUE(log.text().contains("setVertices refused: the scene is as it was before it."));
    }
    EXPECT_EQ(0, steps());
    EXPECT_EQ(before, sceneText());
    EXPECT_EQ(1u, comb->getVertices().size());
    EXPECT_TRUE(broadPhasePairsWithinLimit(doc.getWorld()));

    {
        LogCapture log(LL_ERROR);
        EXPECT_TRUE(run(combOf(2900) + "expect(!duplicate(getAllBodies())[0].valid, 'no copy');"));
        expectNoFailures();
        EXPECT_TRUE(log.text().contains("duplicate refused: the scene is as it was before it."))
            << log.text().toStdString();
    }
    EXPECT_EQ(1u, doc.getMetaBodies().size());
    EXPECT_EQ(2900u, comb->getVertices().size());
    EXPECT_EQ(4203550, countBroadPhasePairs(doc.getWorld(), g_maxBroadPhasePairs));
    ASSERT_EQ(1, steps());
    EXPECT_EQ(QStringList({"setVertices", "duplicate"}), doc.editsRefusedForPairs());

    ASSERT_TRUE(doc.undo());
    doc.reconstructB2Fixtures();
    EXPECT_EQ(before, sceneText());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(2900u, comb->getVertices().size());
    EXPECT_EQ(1u, doc.getMetaBodies().size());
}

// A scene past the limit (built as a file would be, whether its rebuild
// went past with its last piece or stopped before its end) is not stepped:
// the step says why and changes nothing.
TEST_F(PairsLimitScene, AStepOfASceneOverTheLimitIsRefused)
{
    for (int circles : {4001, 6000}) {
        SCOPED_TRACE(circles);
        std::vector<b2Vec2> points;
        for (int i = 0; i < circles; i++)
            points.emplace_back(float(i % 64) * 0.005f, float(i / 64) * 0.005f);
        {
            Recording off(false);
            LogCapture quiet(LL_ERROR);
            doc.fixture_setVertices(comb, points);
            doc.reconstructB2Fixtures();
        }
        ASSERT_FALSE(broadPhasePairsWithinLimit(doc.getWorld()));
        Recording recording(true);
        const std::string before = sceneText();
        const int stepsBefore = steps();
        LogCapture log(LL_ERROR);
        EXPECT_TRUE(run("step(getAllBodies(), 1);"));
        EXPECT_TRUE(log.text().contains(tooManyBroadPhasePairsText())) << log.text().toStdString();
        EXPECT_EQ(b2Vec2(0, 0), ground->getB2Body()->GetPosition());
        EXPECT_EQ(before, sceneText());
        EXPECT_EQ(stepsBefore, steps());
    }
}

} // namespace
