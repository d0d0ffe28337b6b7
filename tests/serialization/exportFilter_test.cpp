/*
 * Checks how a list of switched-off identifiers shapes exported world JSON. The tests write a
 * small scene to a temporary folder, open it, change statuses with setExportedPropertyStatus, then
 * parse the written text and look for what is gone and what stayed. Two globals, the exported
 * document and a switch, decide whether the list applies: an export has them set while it writes
 * and cleared afterwards, and ExportedGlobals sets them by hand for one scope. Further tests cover
 * the order of written images and the trip of the list through a saved scene file.
 */
#include "editorFormatScene.h"

#include "items/MetaWorld.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"
#include "serialization/exportRawInfo.h"
#include "serialization/gatherWorlds.h"
#include "serialization/jsonWriter.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

// What the exclusion list of the exported document keeps out of world JSON,
// and when it applies.

namespace {

// Two bodies (a polygon ground and a circle ball) and a joint between them; a
// custom value "gravity" on the world and on the ball.
const QByteArray s_scene =
    R"({"gravity":{"x":0,"y":-10},"customProperties":[{"name":"gravity","int":3},{"name":"level","int":1}],)"
    R"("body":[)"
    R"({"name":"ground","type":0,"fixture":[{"name":"floor","density":1,)"
    R"("polygon":{"vertices":{"x":[-5,5,5,-5],"y":[-1,-1,0,0]}}}]},)"
    R"({"name":"ball","type":2,"position":{"x":0,"y":4},"customProperties":[{"name":"gravity","float":2.5}],)"
    R"("fixture":[{"name":"round","density":1,"circle":{"center":0,"radius":0.5}}]}],)"
    R"("joint":[{"type":"revolute","name":"pin","bodyA":0,"bodyB":1,"anchorA":{"x":0,"y":4},"anchorB":0}]})";

// Bad JSON records a failure with the parser's message but doesn't stop the test, so the caller's
// own checks still run on whatever value came out.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors;
    return value;
}

// Returns a pointer into root, so root must outlive it and stay unchanged meanwhile. The first
// match wins; null means no body has that name, including when root has no "body" member, because
// a const lookup yields a null value with nothing to iterate.
const Json::Value* bodyNamed(const Json::Value& root, const std::string& name)
{
    for (const Json::Value& body : root["body"])
        if (body["name"].asString() == name)
            return &body;
    return nullptr;
}

bool hasCustom(const Json::Value& holder, const std::string& name)
{
    // The lookup is on a const value, so a missing "customProperties" reads as null and the loop
    // ends at once, without adding the member to the holder.
    for (const Json::Value& value : holder["customProperties"])
        if (value["name"].asString() == name)
            return true;
    return false;
}

// Everything of the scene is there.
void expectWhole(const Json::Value& root)
{
    EXPECT_TRUE(root.isMember("gravity"));
    // "gravity" exists twice on the world, as the setting checked above and as this custom value;
    // each can be excluded without the other.
    EXPECT_TRUE(hasCustom(root, "gravity"));
    EXPECT_EQ(2u, root["body"].size());
    EXPECT_EQ(1u, root["joint"].size());
    const Json::Value* ball = bodyNamed(root, "ball");
    // Guards the dereferences below. A failed ASSERT leaves this function only; the calling test
    // carries on.
    ASSERT_TRUE(ball);
    EXPECT_TRUE(hasCustom(*ball, "gravity"));
    EXPECT_TRUE((*ball)["fixture"][0].isMember("circle"));
}

// The world JSON as the player view builds it: no export globals.
Json::Value writtenWithoutExport(EditorDocument* doc, const QString& outputPath)
{
    SceneCodec codec(true, false);
    // Custom values go into the codec before writing, since writeToValue takes just the worlds and
    // reads the rest from the codec.
    setCustomPropertiesInJson(doc->getWorldForScript(), codec, nullptr);
    GatheredWorlds gathered(doc, outputPath, codec);
    return codec.writeToValue(gathered.worlds());
}

// Holds both export globals for one scope, and resets them even when an ASSERT leaves the test
// early. The destructor sets null and false, not the earlier values, so a nested instance would
// switch off the outer one. The document must outlive it.
struct ExportedGlobals
{
    ExportedGlobals(EditorDocument* doc, bool exclude)
    {
        g_documentForExportedJson = doc;
        g_shouldExcludeSpecifiedProperties = exclude;
    }
    ~ExportedGlobals()
    {
        g_documentForExportedJson = nullptr;
        g_shouldExcludeSpecifiedProperties = false;
    }
};

TEST(ExportFilter, TheListAppliesOnlyToAnExportWithTheSwitchOn)
{
    SceneFolder folder;
    folder.write("scene.json", s_scene);
    auto doc = folder.open("scene.json");
    ASSERT_TRUE(doc->isValid());
    // These statuses stay on the document through the three blocks below, so any difference in
    // output comes from the globals alone.
    for (const char* identifier : {"/world/body", "/world/joint", "gravity", "/world/gravity"})
        doc->setExportedPropertyStatus(identifier, false);

    {
        SCOPED_TRACE("no document set");
        expectWhole(writtenWithoutExport(doc.get(), folder.path("out.json")));
    }
    {
        SCOPED_TRACE("document set, switch off");
        ExportedGlobals globals(doc.get(), false);
        expectWhole(writtenWithoutExport(doc.get(), folder.path("out.json")));
    }
    {
        SCOPED_TRACE("export");
        // No ExportedGlobals here: the earlier one has already gone out of scope, so rawInfoText
        // must set the globals itself for the list to take effect.
        const Json::Value root = parse(rawInfoText(doc.get(), folder.path("out.json")));
        EXPECT_FALSE(root.isMember("gravity"));
        EXPECT_FALSE(root.isMember("body"));
        EXPECT_FALSE(root.isMember("joint"));
        EXPECT_TRUE(hasCustom(root, "level"));
    }
    EXPECT_EQ(nullptr, g_documentForExportedJson);
    EXPECT_FALSE(g_shouldExcludeSpecifiedProperties);
}

TEST(ExportFilter, ExcludedIdentifiers)
{
    // Each row gives a label for the trace, the statuses to set in order, and a check run on the
    // parsed export.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, bool>> statuses;
        std::function<void(const Json::Value&)> check;
    } cases[] = {
        {"nothing excluded", {}, expectWhole},
        {"bodies, and so every joint naming one",
         {{"/world/body", false}},
         [](const Json::Value& root) {
             EXPECT_FALSE(root.isMember("body"));
             // Joints name their bodies by index, here 0 and 1. With no bodies written those
             // indexes would point at nothing, so the joint must go although "/world/joint" isn't
             // listed.
             EXPECT_FALSE(root.isMember("joint"));
             EXPECT_TRUE(root.isMember("gravity"));
         }},
        {"circle blocks only",
         {{"/world/body/fixture/circle", false}},
         [](const Json::Value& root) {
             const Json::Value& round = (*bodyNamed(root, "ball"))["fixture"][0];
             EXPECT_FALSE(round.isMember("circle"));
             EXPECT_EQ("round", round["name"].asString());
             EXPECT_TRUE(round.isMember("density"));
             EXPECT_TRUE((*bodyNamed(root, "ground"))["fixture"][0].isMember("polygon"));
         }},
        {"body names only",
         {{"/world/body/name", false}},
         [](const Json::Value& root) {
             ASSERT_EQ(2u, root["body"].size());
             for (const Json::Value& body : root["body"]) {
                 EXPECT_FALSE(body.isMember("name"));
                 EXPECT_TRUE(body.isMember("position"));
                 // A fixture's name has its own path, "/world/body/fixture/name", so excluding
                 // "/world/body/name" must not reach it.
                 EXPECT_TRUE(body["fixture"][0].isMember("name"));
             }
             EXPECT_EQ("pin", root["joint"][0]["name"].asString());
         }},
        {"custom values by short name, not the world setting",
         {{"gravity", false}},
         [](const Json::Value& root) {
             EXPECT_TRUE(root.isMember("gravity"));
             EXPECT_FALSE(hasCustom(root, "gravity"));
             EXPECT_TRUE(hasCustom(root, "level"));
             // "gravity" was the ball's one custom value, so the member itself is dropped instead
             // of being left as an empty array.
             EXPECT_FALSE((*bodyNamed(root, "ball")).isMember("customProperties"));
         }},
        {"the world setting, not the custom values",
         {{"/world/gravity", false}},
         [](const Json::Value& root) {
             EXPECT_FALSE(root.isMember("gravity"));
             EXPECT_TRUE(hasCustom(root, "gravity"));
             EXPECT_TRUE(hasCustom(*bodyNamed(root, "ball"), "gravity"));
         }},
        {"an excluded parent beats an included child",
         {{"/world/body/fixture", false}, {"/world/body/fixture/name", true}},
         [](const Json::Value& root) {
             // The explicit true on the fixture's name can't bring it back, because there is no
             // fixture left to hold it.
             for (const Json::Value& body : root["body"])
                 EXPECT_FALSE(body.isMember("fixture"));
         }},
        {"the whole world",
         {{"/world", false}},
         [](const Json::Value& root) { EXPECT_EQ(Json::Value(Json::objectValue), root); }},
    };

    SceneFolder folder;
    folder.write("scene.json", s_scene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened afresh for each row, so that statuses set for one case can't leak into the next.
        auto doc = folder.open("scene.json");
        ASSERT_TRUE(doc->isValid());
        for (const auto& status : c.statuses)
            doc->setExportedPropertyStatus(status.first, status.second);
        const std::string text = rawInfoText(doc.get(), folder.path("out.json"));
        c.check(parse(text));
        // What is written still reads back, with no dangling joint (a fixture
        // without its shape block is refused, as the user asked for).
        SceneCodec codec;
        std::string error;
        std::unique_ptr<b2World> world(codec.readFromString(text, error));
        // Holds for the "/world" row too, whose text is just an empty object: that must still read
        // as a world.
        EXPECT_TRUE(world) << error;
        for (const std::string& problem : codec.getReadProblems())
            EXPECT_EQ(std::string::npos, problem.find("joint")) << problem;
    }
}

TEST(ExportFilter, TheGlobalsAreClearedAfterEveryExport)
{
    SceneFolder folder;
    folder.write("scene.json", s_scene);
    auto doc = folder.open("scene.json");
    doc->setExportedPropertyStatus("/world/body", false);
    auto cleared = []() { return g_documentForExportedJson == nullptr && !g_shouldExcludeSpecifiedProperties; };

    ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("out.json")));
    EXPECT_TRUE(cleared());
    // Shows that the list was in force during the write; the cleared globals alone would also pass
    // if they had never been set.
    EXPECT_FALSE(parse(folder.read("out.json").toStdString()).isMember("body"));

    LogCapture log;
    // The folder doesn't exist, so the write fails; the globals must be cleared on this path as
    // well, and for the null document below.
    EXPECT_FALSE(exportRawInfo(doc.get(), folder.path("no/such/folder/out.json")));
    EXPECT_TRUE(cleared());
    EXPECT_FALSE(exportRawInfo(nullptr, folder.path("out.json")));
    EXPECT_TRUE(cleared());
}

TEST(ExportFilter, ImagesAreWrittenInAscendingRenderOrder)
{
    b2World world(b2Vec2(0, 0));
    SceneCodec codec;
    // Added as 2, -1, 2.5 and expected as -1, 2, 2.5, so keeping the order of insertion would
    // fail.
    for (const auto& image : {std::make_pair("two", 2.0f), std::make_pair("minusOne", -1.0f),
                              std::make_pair("twoAndAHalf", 2.5f)}) {
        SceneCodecImage* record = new SceneCodecImage;
        record->name = image.first;
        record->renderOrder = image.second;
        codec.addImage(record, true);
    }
    // Copies the array out of a temporary; binding a reference here would leave it dangling after
    // this statement.
    const Json::Value images = codec.writeToValue({&world})["image"];
    ASSERT_EQ(3u, images.size());
    EXPECT_EQ("minusOne", images[0]["name"].asString());
    EXPECT_EQ("two", images[1]["name"].asString());
    EXPECT_EQ("twoAndAHalf", images[2]["name"].asString());

    SceneCodecImage a, b;
    a.renderOrder = b.renderOrder = 1;
    // Equal orders must compare false, as a standard sort requires of its comparator.
    EXPECT_FALSE(compareSceneCodecImagesByRenderOrder_ascending(&a, &b));
    // 1 and 1.5 would tie if the orders were cut to whole numbers, so this pair shows that
    // fractions count.
    b.renderOrder = 1.5f;
    EXPECT_TRUE(compareSceneCodecImagesByRenderOrder_ascending(&a, &b));
    EXPECT_FALSE(compareSceneCodecImagesByRenderOrder_ascending(&b, &a));
}

// The scene file lists the switched-off identifiers; one switched back on drops out.
TEST(ExportFilter, StatusesGoThroughSaveAndOpen)
{
    SceneFolder folder;
    folder.write("in.kelp", R"({"metaworld":{"gravity":{"x":0,"y":-10}},)"
                            R"("excludedJsonExportProperties":["/world/body/name","/world/joint",7,"gravity"]})");
    auto doc = folder.open("in.kelp");
    ASSERT_TRUE(doc->isValid());
    EXPECT_FALSE(doc->getExportedPropertyStatus("/world/body/name", false));
    // "/world/joint/type" isn't listed itself; it is off through its parent "/world/joint".
    EXPECT_FALSE(doc->getExportedPropertyStatus("/world/joint/type", true));
    EXPECT_FALSE(doc->getExportedPropertyStatus("gravity", true));
    EXPECT_EQ(3u, doc->getExportedPropertyStatuses().size()); // the number is no identifier

    // One identifier drops out and another comes in, so the count stays at 3 - 1 + 1 = 3.
    doc->setExportedPropertyStatus("/world/joint", true);
    doc->setExportedPropertyStatus("/world/gravity", false);
    ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("out.kelp")));
    const Json::Value saved = parse(folder.read("out.kelp").toStdString());
    // Array comparison depends on order. The saved list is sorted, not in order of change:
    // "/world/gravity", set last, comes second, and "/" sorts before "g".
    Json::Value expected(Json::arrayValue);
    for (const char* identifier : {"/world/body/name", "/world/gravity", "gravity"})
        expected.append(identifier);
    EXPECT_EQ(expected, saved["excludedJsonExportProperties"]);

    auto again = folder.open("out.kelp");
    ASSERT_TRUE(again->isValid());
    EXPECT_FALSE(again->getExportedPropertyStatus("/world/gravity", true));
    EXPECT_TRUE(again->getExportedPropertyStatus("/world/joint/type", true));
    EXPECT_EQ(3u, again->getExportedPropertyStatuses().size());
    // The reopened list must also work in an export, not just be reported by the getters.
    EXPECT_FALSE(parse(rawInfoText(again.get(), folder.path("out.json"))).isMember("gravity"));

    // A list of another JSON type is ignored with a warning.
    folder.write("odd.kelp", R"({"metaworld":{},"excludedJsonExportProperties":"/world/body"})");
    LogCapture log;
    auto odd = folder.open("odd.kelp");
    ASSERT_TRUE(odd->isValid());
    EXPECT_TRUE(odd->getExportedPropertyStatuses().empty());
    EXPECT_TRUE(log.has("excludedJsonExportProperties"));
}

} // namespace
