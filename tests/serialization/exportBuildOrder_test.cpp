// A game's loader makes a body's fixtures one by one in the export's order,
// and the engine sums the body's mass at each: both exports list them in an
// order it holds at every step, or fail naming the fixture where none is
// found, and the compiled C++ export builds with the mass kelp holds.

#include "compiledExport.h"
#include "editorFormatScene.h"
#include "worldDescription.h"

#include "serialization/SceneCodec.h"
#include "serialization/exportRawInfo.h"
#include "serialization/exportSourceCode.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QByteArray circle(int id, const char* name, double x, double radius, double density)
{
    return QStringLiteral(R"({"id":%1,"name":"%2","density":%3,"shapes":[{"type":"circle","radius":%4}],)"
                          R"("vertices":{"x":[%5],"y":[0]}})")
        .arg(id)
        .arg(QLatin1String(name))
        .arg(density)
        .arg(radius)
        .arg(x, 0, 'f', 1)
        .toUtf8();
}

QByteArray square(int id, const char* name, double x, double half, double density)
{
    return QStringLiteral(R"({"id":%1,"name":"%2","density":%3,"shapes":[{"type":"polygon"}],)"
                          R"("vertices":{"x":[%4,%5,%5,%4],"y":[%6,%6,%7,%7]}})")
        .arg(id)
        .arg(QLatin1String(name))
        .arg(density)
        .arg(x - half, 0, 'f', 1)
        .arg(x + half, 0, 'f', 1)
        .arg(-half, 0, 'f', 1)
        .arg(half, 0, 'f', 1)
        .toUtf8();
}

// A dynamic body at the origin with its fixtures in the order made, after
// the scene's settings (each followed by a comma) when given.
QByteArray scene(const char* body, const QList<QByteArray>& fixtures, const QByteArray& settings = QByteArray())
{
    return R"({"metaworld":{)" + settings + R"("metabody":[{"id":1,"name":")" + QByteArray(body)
           + R"(","type":"dynamic","fixture":[)" + fixtures.join(',') + "]}]}}";
}

// The fixtures' names of the raw export's first body, in its order.
std::vector<std::string> fixtureNames(const QByteArray& rawExport)
{
    Json::Value root;
    Json::Reader().parse(rawExport.toStdString(), root);
    std::vector<std::string> names;
    for (const Json::Value& fixture : root["body"][0]["fixture"])
        names.push_back(fixture["name"].asString());
    return names;
}

// The world read, made again as a game's loader makes it: each body's
// fixtures one by one in the file's order (the list read from its end),
// the engine summing the body's mass at each, then the file's mass data.
std::unique_ptr<b2World> madeOneByOne(b2World* read)
{
    auto world = std::make_unique<b2World>(read->GetGravity());
    for (b2Body* b = read->GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        b2Body* made = world->CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            fixtures.insert(fixtures.begin(), f);
        for (b2Fixture* f : fixtures) {
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.density = f->GetDensity();
            made->CreateFixture(&fixture);
        }
        b2MassData mass;
        b->GetMassData(&mass);
        made->SetMassData(&mass);
    }
    return world;
}

const char* const s_massReporter = R"(
int main()
{
    b2World* world = kelpCreateWorld();
    std::printf("%s", worlddescription::describeMassData(world).c_str());
    for (int i = 0; i < 60; i++)
        world->Step(1.0f / kelpStepsPerSecond, kelpVelocityIterations, kelpPositionIterations);
    delete world;
    return 0;
}
)";

} // namespace

TEST(ExportBuildOrder, ALoaderMakesEachBodyFixtureByFixtureInTheExportsOrderOrTheExportNamesTheFixture)
{
    const struct {
        const char* name;
        QByteArray scene;
        std::vector<std::string> order; // empty: the exports fail
        const char* failure;
    } cases[] = {
        {"a light circle far out made before a box: the box first",
         scene("cart", {circle(1, "lamp", 1000, 0.1, 1), square(2, "hull", 1000, 2, 1)}), {"hull", "lamp"}, nullptr},
        {"the same near the origin: the order made",
         scene("cart", {circle(1, "lamp", 1, 0.1, 1), square(2, "hull", 1, 2, 1)}), {"lamp", "hull"}, nullptr},
        {"a circle 1e6 out made before a heavy square: the square first",
         scene("probe", {circle(1, "ball", 1e6, 1, 1), square(2, "slab", 1e6, 2000, 10)}), {"slab", "ball"}, nullptr},
        {"two light circles far out on either side: none first",
         scene("pair", {circle(1, "port", -1000, 0.1, 1), circle(2, "starboard", 1000, 0.1, 1)}), {},
         "cannot make fixture 'port' of body 'pair'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFolder folder;
        folder.write("scene.kelp", c.scene);
        auto doc = folder.open("scene.kelp");
        ASSERT_TRUE(doc->isValid());
        LogCapture log(LL_WARNING);
        QString rawFailure;
        QString sourceFailure;
        const bool raw = exportRawInfo(doc.get(), folder.path("out.json"), nullptr, &rawFailure);
        const bool source = exportSourceCode(doc.get(), folder.path("out.cpp"), nullptr, &sourceFailure);
        if (c.order.empty()) {
            EXPECT_FALSE(raw);
            EXPECT_FALSE(source);
            EXPECT_FALSE(QFile::exists(folder.path("out.json")));
            EXPECT_FALSE(QFile::exists(folder.path("out.cpp")));
            for (const QString& failure : {rawFailure, sourceFailure}) {
                EXPECT_TRUE(failure.contains(QLatin1String(c.failure))) << failure.toStdString();
                EXPECT_TRUE(log.text().contains(failure)) << log.text().toStdString();
            }
            continue;
        }
        ASSERT_TRUE(raw) << rawFailure.toStdString();
        ASSERT_TRUE(source) << sourceFailure.toStdString();
        EXPECT_EQ("", log.text().toStdString());
        EXPECT_EQ(c.order, fixtureNames(folder.read("out.json")));

        // The raw export reads back with the mass kelp holds.
        const std::string kelpMass = worlddescription::describeMassData(doc->getWorld());
        SceneCodec codec;
        std::string error;
        std::unique_ptr<b2World> read(codec.readFromFile(folder.path("out.json").toUtf8().constData(), error));
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(kelpMass, worlddescription::describeMassData(read.get()));
        EXPECT_EQ(kelpMass, worlddescription::describeMassData(madeOneByOne(read.get()).get()));
        if (!canBuildSources())
            continue;
        const BuiltProgram built = buildAndRun(folder, "#include \"out.cpp\"\n#include \"worldDescription.h\"\n"
                                                       "#include <cstdio>\n" + QByteArray(s_massReporter));
        ASSERT_TRUE(built.error.isEmpty()) << built.error.toStdString();
        EXPECT_EQ(kelpMass, built.output.toStdString());
    }
}

// The scene's property export filter can leave fixtures, densities or whole
// bodies out of the raw export: the order and the judgement go by what the
// file gives a loader, a key left out read as the reader's default. The C++
// export is not filtered and builds the bodies whole.
TEST(ExportBuildOrder, AFilteredRawExportIsJudgedOnTheFixturesAndDensitiesItWrites)
{
    const QByteArray lamp = circle(1, "lamp", 1000, 0.1, 1);
    const QByteArray hull = square(2, "hull", 1000, 2, 1);
    const QByteArray script = R"("exportOptions":{"propertyExportFilterScriptFile":"export.ks"},)";
    const struct {
        const char* name;
        QByteArray scene;
        const char* script;
        std::vector<std::string> order;
        const char* failure; // null: the raw export is written
        bool whole = true;   // the C++ export builds the body whole
    } cases[] = {
        {"the hull the lamp follows left out: nothing holds the lamp", scene("cart", {lamp, hull}, script),
         "bool shouldExportItem(fixture f) { return f.getName() != 'hull'; }", {}, "cannot make fixture 'lamp' of body 'cart'"},
        {"the hull's density left out: the hull has no mass to hold the lamp", scene("cart", {lamp, hull}, script),
         "bool shouldExportProperty(fixture f, const string &in p) { return f.getName() != 'hull' || p != 'density'; }",
         {}, "cannot make fixture 'lamp' of body 'cart'"},
        {"a keel the lamp would follow left out: the hull first",
         scene("cart", {lamp, square(3, "keel", 1000, 2, 1), hull}, script),
         "bool shouldExportItem(fixture f) { return f.getName() != 'keel'; }", {"hull", "lamp"}, nullptr},
        {"every density excluded: no mass to sum, the order made",
         scene("cart", {lamp, hull}).chopped(1) + R"(,"excludedJsonExportProperties":["/world/body/fixture/density"]})",
         "",
         {"lamp", "hull"}, nullptr},
        {"a body no order builds, left out: written without it",
         scene("pair", {circle(1, "port", -1000, 0.1, 1), circle(2, "starboard", 1000, 0.1, 1)}, script),
         "bool shouldExportItem(body b) { return false; }", {}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFolder folder;
        folder.write("export.ks", c.script);
        folder.write("scene.kelp", c.scene);
        auto doc = folder.open("scene.kelp");
        ASSERT_TRUE(doc->isValid());
        {
            LogCapture quiet(LL_ERROR);
            EXPECT_EQ(c.whole, exportSourceCode(doc.get(), folder.path("out.cpp")));
        }
        LogCapture log(LL_WARNING);
        QString failure;
        const bool raw = exportRawInfo(doc.get(), folder.path("out.json"), nullptr, &failure);
        if (c.failure) {
            EXPECT_FALSE(raw);
            EXPECT_FALSE(QFile::exists(folder.path("out.json")));
            EXPECT_TRUE(failure.contains(QLatin1String(c.failure))) << failure.toStdString();
            continue;
        }
        ASSERT_TRUE(raw) << failure.toStdString();
        EXPECT_EQ("", log.text().toStdString());
        EXPECT_EQ(c.order, fixtureNames(folder.read("out.json")));

        // Read back whole, and a loader makes it fixture by fixture.
        SceneCodec codec;
        std::string error;
        std::unique_ptr<b2World> read(codec.readFromFile(folder.path("out.json").toUtf8().constData(), error));
        ASSERT_TRUE(read) << error;
        EXPECT_EQ("", log.text().toStdString());
        size_t fixtures = 0;
        for (b2Body* b = read->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                fixtures++;
        EXPECT_EQ(c.order.size(), fixtures);
        madeOneByOne(read.get());
    }
}
