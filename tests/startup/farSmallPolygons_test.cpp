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
// written with, and exports them again as it was. The scene file's reading
// keeps the fixture whole but read in part, which fails a resave too.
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
    EXPECT_EQ(1, resaved.exitCode) << resaved.err.toStdString();
    EXPECT_TRUE(resaved.err.contains(QStringLiteral(
        "  WARNING: Kept fixture 'loop' of body 'b' without 2 of its 8 pieces: the engine cannot hold its mass")))
        << resaved.err.toStdString();
    EXPECT_EQ(readJson("f3.kelp")["metaworld"]["metabody"][0]["fixture"][0]["vertices"]["x"].size(), 4u);

    const RunResult again = run({"-i", "e.json", "-e", "again.json"});
    EXPECT_EQ(0, again.exitCode) << again.err.toStdString();
    EXPECT_FALSE(again.err.contains(QStringLiteral("Refused"))) << again.err.toStdString();
    const Json::Value exported = readJson("e.json")["body"][0];
    ASSERT_EQ(6u, exported["fixture"].size());
    EXPECT_EQ(piecesAndMass(exported), piecesAndMass(readJson("again.json")["body"][0]));
    EXPECT_EQ(read("e.json"), read("again.json"));
}

} // namespace

// A light circle far out made before a box exports with the box first, with
// no word; two light circles far out on either side have no order a loader
// can make them in one by one: both exports fail, naming the first.
TEST_F(CommandLine, ExportsOfLightCirclesFarOutBuildFixtureByFixtureOrNameTheFixture)
{
    const auto circle = [](int id, const char* name, int x) {
        return QStringLiteral(R"({"id":%1,"name":"%2","density":1,"shapes":[{"type":"circle","radius":0.1}],)"
                              R"("vertices":{"x":[%3],"y":[0]}})")
            .arg(id)
            .arg(QLatin1String(name))
            .arg(x);
    };
    const auto scene = [](const char* body, const QString& fixtures) {
        return QStringLiteral(R"({"metaworld":{"metabody":[{"id":1,"name":"%1","type":"dynamic","fixture":[%2]}]}})")
            .arg(QLatin1String(body), fixtures)
            .toUtf8();
    };
    write("cart.kelp", scene("cart", circle(1, "lamp", 1000) + R"(,{"id":2,"name":"hull","density":1,)"
                                                                R"("shapes":[{"type":"polygon"}],"vertices":)"
                                                                R"({"x":[998,1002,1002,998],"y":[-2,-2,2,2]}})"));
    const RunResult cart = run({"-i", "cart.kelp", "-c", "cart.cpp", "-e", "cart.json"});
    EXPECT_EQ(0, cart.exitCode) << cart.err.toStdString();
    EXPECT_EQ("", cart.err.toStdString());
    const Json::Value fixtures = readJson("cart.json")["body"][0]["fixture"];
    ASSERT_EQ(2u, fixtures.size());
    EXPECT_EQ("hull", fixtures[0]["name"].asString());
    EXPECT_LT(read("cart.cpp").indexOf("// hull"), read("cart.cpp").indexOf("// lamp"));

    write("pair.kelp", scene("pair", circle(1, "port", -1000) + "," + circle(2, "starboard", 1000)));
    const RunResult pair = run({"-i", "pair.kelp", "-c", "pair.cpp", "-e", "pair.json"});
    EXPECT_EQ(1, pair.exitCode);
    for (const char* file : {"pair.json", "pair.cpp"}) {
        EXPECT_TRUE(pair.err.contains(QStringLiteral("* ERROR  : Could not export '%1': a loader making the fixtures "
                                                     "of the body one by one cannot make fixture 'port' of body "
                                                     "'pair'")
                                          .arg(QLatin1String(file))))
            << pair.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QLatin1String(file))));
    }
}
