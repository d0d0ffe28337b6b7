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

// A body's pieces and mass data as the raw export writes them: its mass
// data, and each fixture record but its name.
Json::Value piecesAndMass(const Json::Value& body)
{
    Json::Value held(Json::objectValue);
    for (const char* key : {"massData-mass", "massData-center", "massData-I"})
        held[key] = body[key];
    held["fixture"] = Json::Value(Json::arrayValue);
    for (Json::Value fixture : body["fixture"]) {
        fixture.removeMember("name");
        held["fixture"].append(fixture);
    }
    return held;
}

// A rounded loop far from its body's origin, of a density at which the
// engine holds only some of its pieces: the export lacks the others, which
// fails the run with an error naming the fixture, as an export lacking the
// whole fixture does; and reads back with the pieces and mass data it was
// written with, and exports them again as it was.
TEST_F(CommandLine, AFarLoopHeldInPartIsNamedAndItsExportReadsBackWhole)
{
    write("f.kelp", R"({"metaworld":{"metabody":[{"id":1,"name":"b","type":"dynamic","fixture":[{"id":1,)"
                    R"("name":"loop","density":1e6,"shapes":[{"type":"loop","radius":0.1}],)"
                    R"("vertices":{"x":[100000,100001,100001,100000],"y":[0,0,2,2]}}]}]}})");
    const RunResult first = run({"-i", "f.kelp", "-e", "e.json", "-r", "f2.kelp"});
    EXPECT_EQ(1, first.exitCode);
    EXPECT_TRUE(first.err.contains(QStringLiteral(
        "* ERROR  : Left out 2 of 8 pieces of fixture 'loop' of body 'b': the engine cannot hold their mass")))
        << first.err.toStdString();
    const RunResult resaved = run({"-i", "f.kelp", "-r", "f3.kelp"});
    EXPECT_EQ(0, resaved.exitCode) << resaved.err.toStdString();

    const RunResult again = run({"-i", "e.json", "-e", "again.json"});
    EXPECT_EQ(0, again.exitCode) << again.err.toStdString();
    EXPECT_FALSE(again.err.contains(QStringLiteral("Refused"))) << again.err.toStdString();
    const Json::Value exported = readJson("e.json")["body"][0];
    ASSERT_EQ(6u, exported["fixture"].size());
    EXPECT_EQ(piecesAndMass(exported), piecesAndMass(readJson("again.json")["body"][0]));
    EXPECT_EQ(read("e.json"), read("again.json"));
}

} // namespace
