// What object instances cost: the scenes they place are counted by what they
// build (bodies, fixtures, vertices, pieces, overlapping pairs), not by how
// many fixtures they hold, and instances of one sub-scene share its pieces.
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "geometry/sharedOutlineAnswers.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"
#include "items/FixtureOutline.h"
#include "items/ObjectManager.h"
#include "serialization/gatherWorlds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

struct Point {
    double x, y;
};

// Scene files in a folder of their own, backups there too.
struct Scenes {
    Scenes() : oldBackups(g_backupFolderLocation) { g_backupFolderLocation = dir.path(); }
    ~Scenes() { g_backupFolderLocation = oldBackups; }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    void write(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // One static body with one fixture of the shape.
    void writeOutline(const QString& name, const char* shape, const std::vector<Point>& points, float angle = 0) const
    {
        QByteArray xs, ys;
        for (const Point& p : points) {
            xs += (xs.isEmpty() ? "" : ",") + QByteArray::number(p.x, 'g', 9);
            ys += (ys.isEmpty() ? "" : ",") + QByteArray::number(p.y, 'g', 9);
        }
        write(name, R"({"metaworld":{"metabody":[{"id":1,"type":"static","angle":)" + QByteArray::number(angle)
                        + R"(,"fixture":[{"id":1,"shapes":[{"type":")" + shape + R"("}],"vertices":{"x":[)" + xs
                        + "],\"y\":[" + ys + "]}}]}]}}");
    }

    // count objects placing file, side by side, each turned by angle.
    void writePlacing(const QString& name, const QString& file, int count, float scale = 1, bool flip = false,
                      float angle = 0) const
    {
        QByteArray objects;
        for (int i = 0; i < count; i++) {
            objects += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1) + R"(,"file":")"
                       + file.toUtf8() + R"(","position":{"x":)" + QByteArray::number((i % 10) * 40)
                       + R"(,"y":)" + QByteArray::number((i / 10) * 40) + R"(},"angle":)" + QByteArray::number(angle)
                       + R"(,"scale":)" + QByteArray::number(scale) + R"(,"flip":)" + (flip ? "true" : "false")
                       + "}";
        }
        write(name, R"({"metaworld":{"metaobject":[)" + objects + "]}}");
    }

    std::unique_ptr<EditorDocument> open(const QString& name) const
    {
        return std::unique_ptr<EditorDocument>(new EditorDocument(path(name), nullptr));
    }

    QTemporaryDir dir;
    QString oldBackups;
};

// A line back and forth across 10 units, rising a tenth in all: every edge's
// box overlaps every other's.
std::vector<Point> zigzag(int vertices)
{
    std::vector<Point> points;
    for (int i = 0; i < vertices; i++)
        points.push_back({(i % 2) * 10.0, i * 0.1 / vertices});
    return points;
}

std::vector<Point> circle(int vertices)
{
    std::vector<Point> points;
    for (int i = 0; i < vertices; i++)
        points.push_back({10 * std::cos(2 * M_PI * i / vertices), 10 * std::sin(2 * M_PI * i / vertices)});
    return points;
}

// A strip with a saw-toothed bottom edge: a polygon of many convex pieces,
// each overlapping only its neighbours.
std::vector<Point> comb(int vertices)
{
    std::vector<Point> points;
    const int half = vertices / 2;
    for (int i = 0; i < half; i++)
        points.push_back({i * 0.1, i % 2 ? -0.5 : 0.0});
    for (int i = half - 1; i >= 0; i--)
        points.push_back({i * 0.1, 1.0});
    return points;
}

// Long level edges 0.3 apart joined at alternate ends: their boxes do not
// overlap, until the scene is turned.
std::vector<Point> serpentine(int rows)
{
    std::vector<Point> points;
    for (int i = 0; i < rows; i++) {
        const bool right = i % 2;
        points.push_back({right ? 30.0 : 0.0, i * 0.3});
        points.push_back({right ? 0.0 : 30.0, i * 0.3});
    }
    return points;
}

bool loadObjects(EditorDocument* root, QString& log)
{
    LogCapture capture;
    const bool loaded = MetaObject::loadObjects(root);
    log = capture.text();
    return loaded;
}

// The scenes the limit was made for: a long zigzag line or a long loop placed
// many times is refused when the scene opens, before any instance is made,
// with the error naming the file and the limit; a long polygon placed eighty
// times is within it. A scene of one box counts as before.
TEST(ObjectWork, LongOutlinesCountByWhatTheyBuild)
{
    Scenes scenes;
    scenes.writeOutline("zigzag.kelp", "line", zigzag(2000));
    scenes.writeOutline("loop.kelp", "loop", circle(2000));
    scenes.writeOutline("comb.kelp", "polygon", comb(9000));
    scenes.writeOutline("box.kelp", "polygon", {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    const struct {
        const char* file;
        int copies;
        bool within;
    } cases[] = {
        {"zigzag.kelp", 100, false},
        {"zigzag.kelp", 6, true},
        {"loop.kelp", 3000, false},
        {"loop.kelp", 300, true},
        {"comb.kelp", 80, true},
        {"box.kelp", 10000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.copies).arg(c.file).toStdString());
        scenes.writePlacing("root.kelp", c.file, c.copies);
        auto root = scenes.open("root.kelp");
        QString log;
        EXPECT_EQ(c.within, loadObjects(root.get(), log));
        // Every instance is counted, the file read and measured once.
        auto scene = scenes.open(c.file);
        const int each = objectInstanceWork(scene.get());
        const QString made = QStringLiteral("%1 units of object work, past the limit of 30000; most of it is %2 "
                                            "instances of '%3' at %4 each.")
                                 .arg(c.copies * each)
                                 .arg(c.copies)
                                 .arg(c.file)
                                 .arg(each);
        EXPECT_EQ(!c.within, log.contains(QStringLiteral("Could not load the objects of '%1': they make %2")
                                              .arg(scenes.path("root.kelp"), made)))
            << log.toStdString();
        EXPECT_EQ(c.within, root->getObjectN(0)->getObjectDocument() != nullptr);
        if (c.within)
            continue;
        // Gathering for an export stops the same way, having made nothing.
        std::vector<GatheredInstance> instances;
        LogCapture gatherLog;
        EXPECT_FALSE(gatherInstances(root.get(), instances));
        EXPECT_TRUE(instances.empty());
        EXPECT_TRUE(gatherLog.text().contains(
            QStringLiteral("Could not gather the worlds of '%1': its objects make %2").arg(scenes.path("root.kelp"), made)))
            << gatherLog.text().toStdString();
    }

    // Per instance: one, with the body and the fixture, and then the outline.
    auto box = scenes.open("box.kelp");
    EXPECT_EQ(3, objectInstanceWork(box.get()));
    EXPECT_EQ(1, objectInstanceWork(nullptr));
    // 2000 vertices and 2000 edges, whose boxes each overlap a few neighbours.
    auto loop = scenes.open("loop.kelp");
    EXPECT_GE(objectInstanceWork(loop.get()), 3 + 4000 / g_objectWorkVerticesPerUnit);
    EXPECT_LE(objectInstanceWork(loop.get()), 3 + 4000 / g_objectWorkVerticesPerUnit + 20);
    // Every pair of its 1999 edges overlaps.
    auto line = scenes.open("zigzag.kelp");
    EXPECT_GE(objectInstanceWork(line.get()),
              3 + 3999 / g_objectWorkVerticesPerUnit + 1999 * 1998 / 2 / g_objectWorkPairsPerUnit);
}

// The refusal says what was counted (more than that when counting stopped
// with objects left, when an instance was counted no further than past the
// limit, or past the most a count holds) and which file's instances made
// the most of it, named from the scene's folder; of files making as much,
// the first by name.
TEST(ObjectWork, TheRefusalSaysWhatMadeTheMost)
{
    struct Instances {
        const char* file;
        int64_t count;
        int work;
    };
    const struct {
        const char* what;
        std::vector<Instances> added;
        bool stopped;
        const char* text;
    } cases[] = {
        {"a 40-body piece placed 290 times", {{"/s/piece.kelp", 289, 104}}, true,
         "more than 30056 units of object work, past the limit of 30000; most of it is 289 instances of "
         "'piece.kelp' at 104 each"},
        {"counted to the end", {{"/s/one.kelp", 10001, 3}}, false,
         "30003 units of object work, past the limit of 30000; most of it is 10001 instances of 'one.kelp' at 3 each"},
        {"fewer instances making more",
         {{"/s/small.kelp", 900, 3}, {"/s/parts/big.kelp", 20, 1500}, {"/s/small.kelp", 100, 3}}, false,
         "33000 units of object work, past the limit of 30000; most of it is 20 instances of 'parts/big.kelp' at "
         "1500 each"},
        {"instances measured apart", {{"/s/turned.kelp", 300, 60}, {"/s/turned.kelp", 200, 90}}, true,
         "more than 36000 units of object work, past the limit of 30000; most of it is 500 instances of "
         "'turned.kelp' at 60 to 90 each"},
        {"one instance counted no further", {{"/other/huge.kelp", 1, 30001}}, false,
         "more than 30000 units of object work, past the limit of 30000; most of it is one instance of "
         "'../other/huge.kelp' at more than 30000"},
        {"as much from two files", {{"/s/b.kelp", 5001, 3}, {"/s/a.kelp", 5001, 3}}, false,
         "30006 units of object work, past the limit of 30000; most of it is 5001 instances of 'a.kelp' at 3 each"},
        {"more than a count holds", {{"/s/deep.kelp", ObjectWorkCount::s_mostCounted / 2, 3}}, false,
         "more than 1000000000000000000 units of object work, past the limit of 30000; most of it is "
         "500000000000000000 instances of 'deep.kelp' at 3 each"},
        {"more instances than a count holds", {{"/s/deep.kelp", ObjectWorkCount::s_mostCounted, 1},
                                               {"/s/deep.kelp", 5, 1}}, false,
         "more than 1000000000000000000 units of object work, past the limit of 30000; most of it is more than "
         "1000000000000000000 instances of 'deep.kelp' at 1 each"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectWorkCount count;
        for (const Instances& added : c.added) {
            // Many at once as counting adds them, a few one by one as gathering does.
            if (added.count > 300)
                count.add(added.file, added.work, added.count);
            else
                for (int i = 0; i < added.count; i++)
                    count.add(added.file, added.work);
        }
        if (c.stopped)
            count.stop();
        EXPECT_TRUE(count.past());
        EXPECT_EQ(QString(c.text), count.pastLimitText("/s/level.kelp"));
    }
}

// The refusal names the file whose placements make the most of the whole
// level, with all its placements, whatever the order of the objects: one
// box placed 9,000 times (27,000) and a piece of 40 bodies placed 1,000
// times (84,000) name the piece either way, though the boxes alone would
// pass the limit first. Opening and gathering say the same.
TEST(ObjectWork, TheRefusalNamesWhatMakesTheMostOfTheWholeLevel)
{
    Scenes scenes;
    scenes.writeOutline("small.kelp", "polygon", {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    QByteArray bodies;
    for (int i = 0; i < 40; i++)
        bodies += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1)
                  + R"(,"type":"dynamic","position":{"x":)" + QByteArray::number(i * 3)
                  + R"(,"y":0},"fixture":[{"id":)" + QByteArray::number(i + 1)
                  + R"(,"density":1,"shapes":[{"type":"polygon"}],)"
                    R"("vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]}}]})";
    scenes.write("piece40.kelp", R"({"metaworld":{"metabody":[)" + bodies + "]}}");
    auto small = scenes.open("small.kelp");
    auto piece = scenes.open("piece40.kelp");
    const int box = objectInstanceWork(small.get());
    const int each = objectInstanceWork(piece.get());
    ASSERT_EQ(3, box);
    ASSERT_EQ(84, each) << "one, 40 bodies, 40 fixtures, 160 vertices and 40 pieces";

    auto level = [](const std::vector<std::pair<const char*, int>>& groups) {
        QByteArray objects;
        int id = 0;
        for (const auto& group : groups)
            for (int i = 0; i < group.second; i++, id++)
                objects += (id ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(id + 1) + R"(,"file":")"
                           + group.first + R"(","position":{"x":)" + QByteArray::number(id % 100 * 200)
                           + R"(,"y":)" + QByteArray::number(id / 100 * 10) + R"(},"scale":1})";
        return R"({"metaworld":{"metaobject":[)" + objects + "]}}";
    };
    const QString most = QStringLiteral("most of it is 1000 instances of 'piece40.kelp' at 84 each.");
    const struct {
        const char* what;
        QByteArray scene;
        QString made;
    } cases[] = {
        {"the boxes first", level({{"small.kelp", 9000}, {"piece40.kelp", 1000}}),
         QStringLiteral("111000 units of object work, past the limit of 30000; ") + most},
        {"the pieces first", level({{"piece40.kelp", 1000}, {"small.kelp", 9000}}),
         QStringLiteral("111000 units of object work, past the limit of 30000; ") + most},
        {"400 pieces", level({{"piece40.kelp", 400}}),
         QStringLiteral("33600 units of object work, past the limit of 30000; most of it is 400 instances of "
                        "'piece40.kelp' at 84 each.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scenes.write("level.kelp", c.scene);
        auto root = scenes.open("level.kelp");
        QString log;
        EXPECT_FALSE(loadObjects(root.get(), log));
        EXPECT_TRUE(log.contains(
            QStringLiteral("Could not load the objects of '%1': they make %2").arg(scenes.path("level.kelp"), c.made)))
            << log.toStdString();
        std::vector<GatheredInstance> instances;
        LogCapture gatherLog;
        EXPECT_FALSE(gatherInstances(root.get(), instances));
        EXPECT_TRUE(instances.empty());
        EXPECT_TRUE(gatherLog.text().contains(QStringLiteral("Could not gather the worlds of '%1': its objects make %2")
                                                  .arg(scenes.path("level.kelp"), c.made)))
            << gatherLog.text().toStdString();
    }
}

// An instance is measured as it is built: turned, the long edges of a
// serpentine line overlap each other where the file's did not.
TEST(ObjectWork, ATurnedInstanceCountsItsOwnOverlaps)
{
    Scenes scenes;
    scenes.writeOutline("level.kelp", "line", serpentine(300));
    scenes.writeOutline("turned.kelp", "line", serpentine(300), float(M_PI / 4));
    auto level = scenes.open("level.kelp");
    auto turned = scenes.open("turned.kelp");
    const int geometry = 3 + (600 + 599) / g_objectWorkVerticesPerUnit;
    EXPECT_LE(objectInstanceWork(level.get()), geometry + 1);
    // Each pair counted once: more than half of the long edges' pairs overlap.
    EXPECT_GE(objectInstanceWork(turned.get()), geometry + 300 * 299 / 4 / g_objectWorkPairsPerUnit);
}

// Instances of one sub-scene at one scale and flip divide its polygon once,
// whatever their position and turn; another scale or a mirror is another
// outline, divided once for all its instances.
TEST(ObjectWork, InstancesAtOneScaleAndFlipShareTheirPieces)
{
    Scenes scenes;
    scenes.writeOutline("comb.kelp", "polygon", comb(400));
    scenes.writePlacing("plain.kelp", "comb.kelp", 12, 1, false, 0.7f);
    scenes.writePlacing("mirrored.kelp", "comb.kelp", 12, 2, true, 0.3f);
    scenes.write("root.kelp", R"({"metaworld":{"metaobject":[{"id":1,"file":"plain.kelp","scale":1},)"
                              R"({"id":2,"file":"mirrored.kelp","scale":1}]}})");
    auto root = scenes.open("root.kelp");
    QString log;
    ASSERT_TRUE(loadObjects(root.get(), log)) << log.toStdString();
    auto alone = scenes.open("comb.kelp");
    std::vector<b2Fixture*> pieces;
    (*alone->getMetaFixtures().begin())->getB2Fixtures(pieces);
    ASSERT_GE(pieces.size(), 50u);

    OutlineAnswerSharing sharing;
    std::vector<GatheredInstance> instances;
    ASSERT_TRUE(gatherInstances(root.get(), instances));
    EXPECT_EQ(2u + 24, instances.size());
    // The comb's pieces and crossings as its file gives it, at scale 1, and
    // mirrored at scale 2.
    EXPECT_EQ(2 * 2, OutlineAnswerSharing::sharedAnswerCount());
    for (const GatheredInstance& instance : instances) {
        for (MetaFixture* fixture : instance.document->getMetaFixtures()) {
            std::vector<b2Fixture*> built;
            fixture->getB2Fixtures(built);
            EXPECT_NEAR(double(pieces.size()), double(built.size()), 0.1 * double(pieces.size()));
        }
        delete instance.document;
    }
}

// A star whose one outer point is pulled across the middle: a polygon
// crossing itself.
std::vector<Point> pulledStar(int vertices)
{
    std::vector<Point> points;
    for (int i = 0; i < vertices; i++) {
        const double r = i == vertices / 8 ? -12.0 : (i % 2 ? 4.0 : 10.0);
        points.push_back({r * std::cos(2 * M_PI * i / vertices), r * std::sin(2 * M_PI * i / vertices)});
    }
    return points;
}

// The warnings and errors of what was logged, in order.
QStringList warningsIn(const LogCapture& log)
{
    return log.lines().filter(QRegularExpression("^\\[[ *]*(WARNING|ERROR)"));
}

// Instances share the search for crossing segments as they share pieces: each
// instance of a crossing polygon, plain or mirrored and scaled, is marked with
// the crossings a search of its own outline finds, and logs what an instance
// made without sharing logs (the aborted division, as for the scene alone).
TEST(ObjectWork, InstancesShareTheCrossingSearch)
{
    Scenes scenes;
    scenes.writeOutline("crossing.kelp", "polygon", pulledStar(400));
    QByteArray objects;
    for (int i = 0; i < 8; i++)
        objects += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1)
                   + R"(,"file":"crossing.kelp","position":{"x":)" + QByteArray::number(i * 40) + R"(,"y":0},"angle":)"
                   + QByteArray::number(0.3 * i) + R"(,"scale":)" + (i < 4 ? "1" : "2")
                   + R"(,"flip":)" + (i < 4 ? "false" : "true") + "}";
    scenes.write("root.kelp", R"({"metaworld":{"metaobject":[)" + objects + "]}}");
    auto root = scenes.open("root.kelp");
    QString log;
    ASSERT_TRUE(loadObjects(root.get(), log)) << log.toStdString();

    // Without sharing: the scene read once (as gathering counts it), then
    // each instance made on its own.
    QStringList unshared;
    {
        LogCapture capture;
        scenes.open("crossing.kelp");
        for (MetaObject* object : root->getMetaObjects()) {
            std::vector<objectTransformInfo> stack;
            delete object->getTransformedObjectDocumentInstance(stack);
        }
        unshared = warningsIn(capture);
    }
    ASSERT_TRUE(unshared.filter("Aborting polygon decomposition for self-intersecting fixture").size() >= 8)
        << unshared.join('\n').toStdString();

    std::vector<GatheredInstance> instances;
    LogCapture capture;
    ASSERT_TRUE(gatherInstances(root.get(), instances));
    QStringList shared = warningsIn(capture);
    shared.sort();
    unshared.sort();
    EXPECT_EQ(unshared, shared);
    ASSERT_EQ(8u, instances.size());
    std::set<std::set<int>> answers;
    for (const GatheredInstance& instance : instances) {
        for (MetaFixture* fixture : instance.document->getMetaFixtures()) {
            const std::set<int> crossing = findSelfIntersectingSegments(fixture->getVertices(),
                                                                        fixture->getOutlineTestFlags());
            EXPECT_FALSE(crossing.empty());
            EXPECT_EQ(crossing, fixture->getSelfIntersectingSegments());
            answers.insert(crossing);
            std::vector<b2Fixture*> pieces;
            fixture->getB2Fixtures(pieces);
            EXPECT_TRUE(pieces.empty());
        }
        delete instance.document;
    }
    EXPECT_EQ(2u, answers.size()) << "the mirror crosses at other segments";
}

} // namespace
