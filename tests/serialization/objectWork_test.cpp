// What object instances cost: the scenes they place are counted by what they
// build (bodies, fixtures, vertices, pieces, overlapping pairs), not by how
// many fixtures they hold, and instances of one sub-scene share its pieces.
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "geometry/sharedPolygonPieces.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"
#include "items/ObjectManager.h"
#include "serialization/gatherWorlds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
        EXPECT_EQ(!c.within, log.contains(QStringLiteral("Could not load the objects of '%1': they make more than "
                                                         "30000 object instances, bodies and fixtures together")
                                              .arg(scenes.path("root.kelp"))))
            << log.toStdString();
        EXPECT_EQ(c.within, root->getObjectN(0)->getObjectDocument() != nullptr);
        if (c.within)
            continue;
        // Gathering for an export stops the same way, having made nothing.
        std::vector<GatheredInstance> instances;
        LogCapture gatherLog;
        EXPECT_FALSE(gatherInstances(root.get(), instances));
        EXPECT_TRUE(instances.empty());
        EXPECT_TRUE(gatherLog.has("its objects make more than 30000 object instances")) << gatherLog.text().toStdString();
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
    EXPECT_GE(objectInstanceWork(turned.get()), geometry + 300 * 299 / 2 / g_objectWorkPairsPerUnit);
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
    std::set<b2Fixture*> pieces;
    (*alone->getMetaFixtures().begin())->getB2Fixtures(pieces);
    ASSERT_GE(pieces.size(), 50u);

    PolygonPieceSharing sharing;
    std::vector<GatheredInstance> instances;
    ASSERT_TRUE(gatherInstances(root.get(), instances));
    EXPECT_EQ(2u + 24, instances.size());
    // The comb as its file gives it, at scale 1, and mirrored at scale 2.
    EXPECT_EQ(2, PolygonPieceSharing::sharedOutlineCount());
    for (const GatheredInstance& instance : instances) {
        for (MetaFixture* fixture : instance.document->getMetaFixtures()) {
            std::set<b2Fixture*> built;
            fixture->getB2Fixtures(built);
            EXPECT_NEAR(double(pieces.size()), double(built.size()), 0.1 * double(pieces.size()));
        }
        delete instance.document;
    }
}

} // namespace
