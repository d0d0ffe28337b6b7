// The command line builds small squares far from their body's origin and
// exports each as the engine makes it alone: from a scene of the editor
// format, from its resave and from its own raw export.

#include "commandLineFixture.h"

#include "app/jsonnumbers.h"
#include "support/farSquares.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The polygons of the raw export's first body, each as its list of points.
std::vector<std::vector<b2Vec2>> exportedPolygons(const Json::Value& root)
{
    std::vector<std::vector<b2Vec2>> polygons;
    for (const Json::Value& fixture : root["body"][0]["fixture"]) {
        const Json::Value& polygon = fixture["polygon"];
        if (!polygon.isObject())
            continue;
        std::vector<b2Vec2> points;
        for (Json::ArrayIndex i = 0; i < polygon["vertices"]["x"].size(); i++)
            points.push_back(jsonToVec("vertices", polygon, int(i), b2Vec2(NAN, NAN)));
        polygons.push_back(points);
    }
    return polygons;
}

TEST_F(CommandLine, SmallSquaresFarFromTheirBodyAreExportedAsTheEngineMakesThem)
{
    QStringList ledges;
    for (size_t i = 0; i < s_farSquareCorners.size(); i++)
        ledges << ledgeJson(int(i) + 1, farSquare(s_farSquareCorners[i]));
    write("scene.kelp", groundSceneJson(ledges));
    const RunResult first = run({"-i", "scene.kelp", "-e", "out.json", "-r", "out.kelp"});
    EXPECT_EQ(0, first.exitCode) << first.err.toStdString();
    EXPECT_FALSE(first.err.contains(QStringLiteral("Left out"))) << first.err.toStdString();
    EXPECT_FALSE(first.err.contains(QStringLiteral("Triangle was not created"))) << first.err.toStdString();
    const RunResult raw = run({"-i", "out.json", "-e", "raw.json"});
    EXPECT_EQ(0, raw.exitCode) << raw.err.toStdString();
    const RunResult resaved = run({"-i", "out.kelp", "-e", "resaved.json"});
    EXPECT_EQ(0, resaved.exitCode) << resaved.err.toStdString();

    for (const char* name : {"out.json", "raw.json", "resaved.json"}) {
        SCOPED_TRACE(name);
        const std::vector<std::vector<b2Vec2>> polygons = exportedPolygons(readJson(QString::fromUtf8(name)));
        ASSERT_EQ(s_farSquareCorners.size(), polygons.size());
        for (b2Vec2 corner : s_farSquareCorners) {
            SCOPED_TRACE(testing::Message() << "square at (" << corner.x << ", " << corner.y << ")");
            const b2PolygonShape bare = enginePolygon(farSquare(corner));
            const std::vector<b2Vec2> expected(bare.m_vertices, bare.m_vertices + bare.m_count);
            EXPECT_EQ(1, std::count(polygons.begin(), polygons.end(), expected));
        }
    }
}

} // namespace
