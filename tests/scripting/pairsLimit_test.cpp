// The limit of overlapping pieces holds for a script's edits and steps: an
// edit that takes the scene past it is refused whole, the scene and its
// history as they were; a scene past it is never stepped.

#include "handleScene.h"

#include "document/FixtureConstructionTask.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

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
// the comb's edit kept in the script's step; 4001 circles are refused as the
// script's first edit, which leaves no step. Both rebuilds stop at the limit
// with pieces unbuilt, and both refusals say so alike: a count of what was
// built by then would not tell which edit went further.
TEST_F(PairsLimitScene, AnEditPastTheLimitIsRefusedWhole)
{
    Recording recording(true);
    const std::string before = sceneText();
    {
        LogCapture log(LL_ERROR);
        EXPECT_TRUE(run(combOf(4001)));
        EXPECT_TRUE(log.text().contains(
            "The fixtures' pieces overlap in more than 8000000 pairs, the most kelp handles (counting stopped there)"))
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
        EXPECT_TRUE(log.text().contains(
            "The fixtures' pieces overlap in more than 8000000 pairs, the most kelp handles (counting stopped there)"))
            << log.text().toStdString();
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

// A scene past the limit (its rebuild stopped there, whether with its last
// piece or before its end: the comb stays unbuilt) is not stepped: the step
// says why and changes nothing.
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
        ASSERT_FALSE(doc.piecesWithinPairsLimit());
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

// A line of count vertices zigzagging over one spot: every edge overlaps
// every other, about count * count / 2 pairs.
std::vector<b2Vec2> zigzag(int count)
{
    std::vector<b2Vec2> points;
    for (int i = 0; i < count; i++)
        points.emplace_back(float(i % 2), float(i) * 2e-5f);
    return points;
}

QString numbers(const std::vector<b2Vec2>& points, float b2Vec2::*coordinate)
{
    QStringList list;
    for (const b2Vec2& p : points)
        list << QString::number(double(p.*coordinate));
    return list.join(',');
}

// A line fixture's fields, in a scene file or item JSON.
QString lineFields(const std::vector<b2Vec2>& points)
{
    return QStringLiteral(R"("name":"line","shapes":[{"type":"line"}],"vertices":{"x":[%1],"y":[%2]})")
        .arg(numbers(points, &b2Vec2::x), numbers(points, &b2Vec2::y));
}

// One line of 4500 vertices over itself (about ten million pairs) is
// refused alike by the reader, a script's addFixture and its setVertices:
// nothing of it is left built, the scene and its history (a redo step
// among it) are as they were. (Past about 23,000 vertices the pieces of a
// refused line paired again as it was put back overflowed the engine.)
TEST_F(PairsLimitScene, ASelfOverlappingLineIsRefusedAlikeOnEveryPath)
{
    const std::vector<b2Vec2> points = zigzag(4500);
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("line.kelp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"metaworld":{"metabody":[{"id":1,"type":"static","fixture":[{"id":1,%1}]}]}})")
                       .arg(lineFields(points))
                       .toUtf8());
        file.close();
        LogCapture log(LL_ERROR);
        EditorDocument read(path, nullptr);
        EXPECT_TRUE(log.text().contains("(counting stopped there): the scene is not built.")) << log.text().toStdString();
        EXPECT_EQ(0, read.getWorld()->GetProxyCount()) << "pieces of the refused line were left built";
    }

    MetaFixture* line = fixture(ground, 2, '{' + lineFields({b2Vec2(0, 0), b2Vec2(1, 0)}) + '}');
    doc.reconstructB2Fixtures();
    Recording recording(true);
    ASSERT_TRUE(run("getBody('ground').setName('renamed');"));
    ASSERT_TRUE(doc.undo());
    const std::string before = sceneText();
    const int proxies = doc.getWorld()->GetProxyCount();
    const struct {
        const char* edit;
        QString script;
    } rows[] = {
        {"addFixture",
         QStringLiteral("expect(!getBody('ground').addFixture(0, '{%1}').valid, 'refused');").arg(lineFields(points))},
        {"setVertices", QStringLiteral("vec2[] points; vec2 p;\n"
                                       "for (int i = 0; i < %1; i++) points.insertLast(p.set(i % 2, i * 2e-5));\n"
                                       "getFixture('line').setVertices(points);")
                            .arg(points.size())},
    };
    QStringList refused;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        LogCapture log(LL_ERROR);
        EXPECT_TRUE(run(row.script));
        expectNoFailures();
        EXPECT_TRUE(log.text().contains(QStringLiteral("%1 refused: the scene is as it was before it.").arg(row.edit)))
            << log.text().toStdString();
        refused << row.edit;
        EXPECT_EQ(refused, doc.editsRefusedForPairs());
        EXPECT_EQ(before, sceneText());
        EXPECT_EQ(2u, line->getVertices().size());
        EXPECT_EQ(proxies, doc.getWorld()->GetProxyCount());
        EXPECT_TRUE(doc.getFixturesToReconstruct().empty());
        EXPECT_EQ(1, steps());
        EXPECT_EQ(0, doc.getUndoStack()->index());
    }
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ("renamed", doc.getNameOfBody(ground).toStdString());
}

// Two combs of 3000 and 1000 circles, all over one another (7998000
// pairs: 2000 short of the limit), a tip off to one side, and a disc on a
// body further off.
struct CrowdedScene : HandleScene
{
    MetaBody* ground = nullptr;
    MetaBody* far = nullptr;

    void SetUp() override
    {
        ground = body(1, R"({"type":"dynamic","name":"ground"})");
        std::vector<b2Vec2> points;
        for (int i = 0; i < 4000; i++)
            points.emplace_back(float(i % 64) * 0.005f, float(i / 64) * 0.005f);
        std::vector<b2Vec2> first(points.begin(), points.begin() + 3000);
        std::vector<b2Vec2> second(points.begin() + 3000, points.end());
        Recording off(false);
        doc.fixture_setVertices(fixture(ground, 1, circlesJson("comb", 0)), first);
        doc.fixture_setVertices(fixture(ground, 2, circlesJson("comb2", 0)), second);
        fixture(ground, 3, circlesJson("tip", 100));
        far = body(2, R"({"type":"dynamic","name":"far","position":{"x":200,"y":0}})");
        fixture(far, 4, circlesJson("disc", 0));
        doc.reconstructB2Fixtures();
    }
    static QString circlesJson(const char* name, int x)
    {
        return QStringLiteral(R"({"name":"%1","density":1,"shapes":[{"type":"circle","radius":1}],)"
                              R"("vertices":{"x":[%2],"y":[0]}})")
            .arg(QLatin1String(name))
            .arg(x);
    }
    int64_t pairs() { return countBroadPhasePairs(doc.getWorld(), 2 * g_maxBroadPhasePairs); }
};

// Edits of geometry no call guards on its own (a vertex, a radius, a move of
// a body or fixture) are checked as their step ends: the step that takes the
// scene past the limit is refused whole, the edits before them in it too.
TEST_F(CrowdedScene, AStepPastTheLimitIsRefusedWhole)
{
    const std::string before = sceneText();
    struct Row
    {
        const char* edit;
        const char* step;
    };
    const Row rows[] = {
        {"getFixture('tip').setVertex(0, 0, 0);", "script execution"},
        {"getFixture('disc').getShape(0).setRadius(250);", "script execution"},
        {"getBody('far').setPosition(0, 0);", "script execution"},
        {"translate(getFixture('disc'), -200, 0);", "script execution"},
        {"", "translate bodies"},
    };
    Recording recording(true);
    QStringList refused;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        LogCapture log(LL_ERROR);
        if (*row.edit) {
            EXPECT_TRUE(run(QStringLiteral("getBody('ground').setName('renamed');\n") + row.edit));
            expectNoFailures();
        } else {
            // The window's move of the selected body onto the combs.
            {
                Recording off(false);
                ItemSet<MetaItem> selected{far};
                doc.selectItems(selected, ST_REPLACE, MetaItem::MIT_BODY);
            }
            doc.translateSelection(EM_BODY, b2Vec2(-200, 0));
        }
        EXPECT_TRUE(log.text().contains("8000000 kelp handles: the scene is not built.")) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(QStringLiteral("%1 refused: the scene is as it was before it.").arg(row.step)))
            << log.text().toStdString();
        refused << row.step;
        EXPECT_EQ(before, sceneText());
        EXPECT_EQ(0, steps());
        EXPECT_EQ(refused.join('|').toStdString(), doc.editsRefusedForPairs().join('|').toStdString());
    }
    EXPECT_EQ(7998000, pairs());
}

// The check at a step's end counts only what the step's rebuild took away
// and added: a comb rebuilt twice stays within the limit (its old pairs
// gone), the tip moved onto the combs is refused (its new ones counted), and
// a step that adds pairs within the limit is kept.
TEST_F(CrowdedScene, KeptStepsKeepTheCountOfPairs)
{
    Recording recording(true);
    LogCapture log(LL_ERROR);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(run(QStringLiteral("getFixture('comb2').setVertex(0, 0.1, %1);").arg(0.1 * (i + 1))));
        EXPECT_EQ(i + 1, steps());
    }
    EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
    EXPECT_TRUE(run("getFixture('tip').setVertex(0, 0, 0);"));
    EXPECT_TRUE(log.text().contains("script execution refused: the scene is as it was before it."))
        << log.text().toStdString();
    EXPECT_EQ(2, steps());
    EXPECT_TRUE(run("getBody('far').setPosition(100, 0);"));
    EXPECT_EQ(3, steps());
    EXPECT_EQ(7998001, pairs());
}

// A step refused as it ends leaves the history as it was: the redo steps it
// would have dropped, the saved state among them, and the unsaved mark. The
// disc is moved twice, the scene saved, both moves undone; then moving it
// onto the combs is refused, and both moves redo to the saved scene.
TEST_F(CrowdedScene, ARefusedStepKeepsTheRedoStepsAndTheSavedState)
{
    Recording recording(true);
    const std::string before = sceneText();
    for (int x : {150, 100})
        EXPECT_TRUE(run(QStringLiteral("getBody('far').setPosition(%1, 0);").arg(x)));
    doc.setClean();
    const std::string saved = sceneText();
    ASSERT_TRUE(doc.setUndoIndex(0));
    ASSERT_TRUE(doc.hasUnsavedChanges());
    {
        LogCapture log(LL_ERROR);
        EXPECT_TRUE(run("getBody('far').setPosition(0, 0);"));
        EXPECT_TRUE(log.text().contains("script execution refused: the scene is as it was before it."))
            << log.text().toStdString();
    }
    EXPECT_EQ(before, sceneText());
    QUndoStack* history = doc.getUndoStack();
    EXPECT_EQ(0, history->index());
    EXPECT_EQ(2, history->count());
    EXPECT_EQ(2, history->cleanIndex());
    EXPECT_TRUE(doc.hasUnsavedChanges());
    EXPECT_FALSE(doc.isClean());
    ASSERT_TRUE(doc.redo());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(saved, sceneText());
    EXPECT_TRUE(doc.isClean());
    EXPECT_FALSE(doc.hasUnsavedChanges());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(b2Vec2(150, 0), far->getB2Body()->GetPosition());

    // A step kept drops them, as any new step does.
    EXPECT_TRUE(run("getBody('far').setPosition(50, 0);"));
    EXPECT_EQ(2, history->count());
    EXPECT_EQ(-1, history->cleanIndex());
    EXPECT_TRUE(doc.hasUnsavedChanges());
}

// An edit is refused for the pairs it adds, not for a scene another edit of
// its step took past the limit: with the disc moved onto the combs, a dot
// added far off them is kept, one added on them refused and named; the disc
// moved back, the step ends within the limit and is kept.
TEST_F(CrowdedScene, AnEditIsRefusedOnlyForThePairsItAdds)
{
    const struct {
        const char* where;
        bool kept;
    } rows[] = {{"50", true}, {"0", false}};
    Recording recording(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        const int stepsBefore = steps();
        LogCapture log(LL_ERROR);
        EXPECT_TRUE(run(QStringLiteral("getBody('far').setPosition(0, 0);\n"
                                       "bool made = getBody('far').addFixture(0, '{\"shapes\":[{\"type\":\"circle\","
                                       "\"radius\":0.1}],\"vertices\":{\"x\":[%1],\"y\":[0]}}').valid;\n"
                                       "expect(made == %2, 'made');\n"
                                       "getBody('far').setPosition(200, 0);\n")
                            .arg(QLatin1String(row.where), row.kept ? "true" : "false")));
        expectNoFailures();
        EXPECT_EQ(row.kept, log.text().isEmpty()) << log.text().toStdString();
        EXPECT_EQ(!row.kept, log.text().contains("addFixture refused: the scene is as it was before it."))
            << log.text().toStdString();
        EXPECT_EQ(stepsBefore + 1, steps());
        EXPECT_EQ(b2Vec2(200, 0), far->getB2Body()->GetPosition());
        EXPECT_EQ(7998000, pairs());
    }
    EXPECT_EQ(QStringList{"addFixture"}, doc.editsRefusedForPairs());
    ItemSet<MetaFixture> onFar;
    doc.getMetaFixturesForBody(far, onFar);
    EXPECT_EQ(2u, onFar.size());
}

// Only what is refused is an error: a script whose tip, moved onto the
// combs, stops a rebuild at the limit (its mass asked for) and is moved
// back, ends within it and keeps every edit, without a word.
TEST_F(CrowdedScene, AScriptThatEndsWithinTheLimitLogsNoError)
{
    ASSERT_TRUE(doc.piecesWithinPairsLimit());
    Recording recording(true);
    LogCapture log(LL_ERROR);
    EXPECT_TRUE(run("getFixture('tip').setVertex(0, 0, 0);\n"
                    "expect(getFixture('tip').getMass() == 0, 'no piece built past the limit');\n"
                    "getFixture('tip').setVertex(0, 100, 0);\n"
                    "getBody('ground').setName('renamed');\n"));
    expectNoFailures();
    EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
    EXPECT_EQ(1, steps());
    EXPECT_TRUE(doc.editsRefusedForPairs().isEmpty());
    EXPECT_EQ(7998000, pairs());
}

// A scene past the limit by another edit of the step keeps what it knows
// of its pairs only while it stays past: the far disc moved onto the combs,
// a dot added far off is kept; the second comb then cut to 500 circles
// takes the scene back within, and the step is kept.
TEST_F(CrowdedScene, AStepBackWithinTheLimitIsKept)
{
    ASSERT_TRUE(doc.piecesWithinPairsLimit());
    Recording recording(true);
    LogCapture log(LL_ERROR);
    EXPECT_TRUE(run("getBody('far').setPosition(0, 0);\n"
                    "expect(getBody('far').addFixture(0, '{\"shapes\":[{\"type\":\"circle\",\"radius\":0.1}],"
                    "\"vertices\":{\"x\":[50],\"y\":[0]}}').valid, 'far dot');\n"
                    "vec2[] points; vec2 p;\n"
                    "for (int i = 0; i < 500; i++) points.insertLast(p.set((i % 64) * 0.005, (i / 64) * 0.005));\n"
                    "getFixture('comb2').setVertices(points);\n"));
    expectNoFailures();
    EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
    EXPECT_EQ(1, steps());
    // 3500 circles and the disc over one another.
    EXPECT_EQ(3501 * 3500 / 2, pairs());
}

} // namespace
