#include "exportedScene.h"

#include "items/MetaBody.h"
#include "items/MetaWorld.h"
#include "items/MetaObject.h"
#include "serialization/SceneCodec.h"
#include "items/ObjectManager.h"
#include "serialization/exportRawInfo.h"
#include "serialization/exportSourceCode.h"
#include "serialization/gatherWorlds.h"
#include "serialization/jsonWriter.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The root places object A (at (5,0), scale 2, flipped) of mid.kelp, which
// places object B (at (10,0)) of leaf.kelp; every scene holds one body at (1,1),
// the root's at (0,0).
struct NestedScenes
{
    NestedScenes()
    {
        folder.write("leaf.kelp", scene(R"("metabody":[)" + body(1, "leafBody", 1, 1) + "]"));
        folder.write("mid.kelp", scene(R"("metabody":[)" + body(1, "midBody", 1, 1) + R"(],)"
                                       R"("metaobject":[{"id":1,"name":"B","file":"leaf.kelp",)"
                                       R"("position":{"x":10,"y":0},"angle":0,"scale":1}])"));
        folder.write("root.kelp", scene(R"("metabody":[)" + body(1, "rootBody", 0, 0) + R"(],)"
                                        R"("metaobject":[{"id":1,"name":"A","file":"mid.kelp",)"
                                        R"("position":{"x":5,"y":0},"angle":0,"scale":2,"flip":true}])"));
    }
    SceneFolder folder;
};

TEST(ExportGather, NestedObjectsGiveTransformedWorldsInOrder)
{
    NestedScenes scenes;
    auto root = openWithObjects(scenes.folder, "root.kelp");
    ASSERT_TRUE(root->isValid());
    ASSERT_EQ(1, root->getObjectCount());
    int count = 0;
    countWorlds(root->getObjectN(0), count);
    EXPECT_EQ(2, count);

    ReadBack back(rawInfoText(root.get(), scenes.folder.path("out.json")));
    ASSERT_EQ(3u, back.bodies.size());
    const struct {
        const char* name;
        const char* path;
        b2Vec2 position;
    } expected[] = {
        {"rootBody", "", {0, 0}},
        // (1,1) mirrored, doubled and moved by (5,0).
        {"midBody", "A", {3, 2}},
        // (1,1) moved by B to (11,1), then by A: (-22,2) + (5,0).
        {"leafBody", "A/B", {-17, 2}},
    };
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(expected[i].name);
        b2Body* b = back.bodies[i];
        EXPECT_EQ(expected[i].name, back.codec.getBodyName(b));
        // The reader leaves paths alone: they are checked in the text.
        EXPECT_EQ(expected[i].path, back.json["body"][int(i)].get("path", "").asString());
        EXPECT_NEAR(expected[i].position.x, b->GetPosition().x, 1e-4f);
        EXPECT_NEAR(expected[i].position.y, b->GetPosition().y, 1e-4f);
        EXPECT_EQ(1, b->GetFixtureList() != nullptr);
    }

    // Object records: A in the top scene, B inside A, at its place in mid.kelp.
    std::vector<SceneCodecObject*> objects;
    ASSERT_EQ(2, back.codec.getAllObjects(objects));
    std::map<std::string, SceneCodecObject*> byName;
    for (SceneCodecObject* o : objects)
        byName[o->name] = o;
    ASSERT_TRUE(byName.count("A") && byName.count("B"));
    EXPECT_EQ("", byName["A"]->path);
    EXPECT_EQ("A", byName["B"]->path);

    // The shared sub-scene is untouched by the export copies.
    EXPECT_EQ(b2Vec2(1, 1), root->getObjectN(0)->getObjectDocument()->getBodyByID(1)->getB2Body()->GetPosition());
}

TEST(ExportGather, ASceneThatPlacesItselfIsGatheredOnce)
{
    SceneFolder folder;
    folder.write("self.kelp", scene(R"("metabody":[)" + body(1, "b", 1, 1) + R"(],)"
                                    R"("metaobject":[{"id":1,"name":"me","file":"self.kelp","scale":1}])"));
    folder.write("root.kelp", scene(R"("metaobject":[{"id":1,"name":"S","file":"self.kelp","scale":1},)"
                                    R"({"id":2,"name":"gone","file":"missing.kelp","scale":1}])"));
    auto root = openWithObjects(folder, "root.kelp");
    ASSERT_TRUE(root->isValid());
    LogCapture log;
    SceneCodec codec;
    {
        GatheredWorlds gathered(root.get(), folder.path("out.json"), codec);
        // The root's world and the one copy of self.kelp; the missing file gives none.
        EXPECT_EQ(2u, gathered.worlds().size());
    }
    EXPECT_TRUE(log.text().contains("Detected loop in object instances, ignoring object file:")) << log.text().toStdString();
}

// The circles, with their radii, and the polygons of the world's bodies
// other than the first (the root's own world has none here).
struct InstanceShapes {
    std::vector<float> circles;
    int polygons = 0;
};

InstanceShapes shapesOf(const ReadBack& back)
{
    InstanceShapes shapes;
    for (b2Body* body : back.bodies)
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetShape()->GetType() == b2Shape::e_circle)
                shapes.circles.push_back(f->GetShape()->m_radius);
            else if (f->GetShape()->GetType() == b2Shape::e_polygon)
                shapes.polygons++;
        }
    return shapes;
}

// An instance's circles take its scale, the scales of the objects above it
// multiplied; one too small to build there is left out of the raw export,
// the source export and the gathered instances alike (never kept at the
// file's radius), its fixture with it when it had no other shape, and the
// warning says so. A fixture's polygon stays when its circles go.
TEST(ExportGather, ShapesTooSmallAtTheInstancesScaleAreLeftOut)
{
    SceneFolder folder;
    // A circle of radius 0.5 on a dynamic body; a 10 x 10 square with
    // circles of radius 0.5 on its corners.
    folder.write("ball.kelp", scene(R"("metabody":[{"id":1,"type":"dynamic","fixture":[{"id":1,"density":1,)"
                                    R"("shapes":[{"type":"circle","radius":0.5}],"vertices":{"x":[0],"y":[0]}}]}])"));
    folder.write("square.kelp",
                 scene(R"("metabody":[{"id":1,"type":"dynamic","fixture":[{"id":1,"density":1,"shapes":[)"
                       R"({"type":"polygon"},{"type":"circle","radius":0.5}],)"
                       R"("vertices":{"x":[-5,5,5,-5],"y":[-5,-5,5,5]}}]}])"));
    folder.write("tiny.kelp", scene(R"("metaobject":[{"id":1,"file":"ball.kelp","scale":0.001}])"));
    const struct {
        const char* what;
        const char* file;
        const char* scale; // the member, or none
        std::vector<float> circles;
        int polygons;
    } cases[] = {
        {"scale 0.001", "ball.kelp", R"("scale":0.001)", {}, 0},
        {"scale 0.02, still large enough", "ball.kelp", R"("scale":0.02)", {0.01f}, 0},
        {"mirrored and doubled", "ball.kelp", R"("scale":-2)", {1}, 0},
        {"0.001 inside an object at 1000", "tiny.kelp", R"("scale":1000)", {0.5f}, 0},
        {"the square's circles too small", "square.kelp", R"("scale":0.008)", {}, 1},
        {"the square at 0.1", "square.kelp", R"("scale":0.1)", {0.05f, 0.05f, 0.05f, 0.05f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray scale = *c.scale ? "," + QByteArray(c.scale) : QByteArray();
        folder.write("level.kelp", scene(R"("metaobject":[{"id":1,"file":")" + QByteArray(c.file) + '"' + scale + "}]"));
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        LogCapture log;
        ReadBack back(rawInfoText(level.get(), folder.path("out.json")));
        const InstanceShapes shapes = shapesOf(back);
        ASSERT_EQ(c.circles.size(), shapes.circles.size());
        for (size_t i = 0; i < c.circles.size(); i++)
            EXPECT_NEAR(c.circles[i], shapes.circles[i], 1e-6f);
        EXPECT_EQ(c.polygons, shapes.polygons);
        const bool leftOut = c.circles.empty();
        EXPECT_EQ(leftOut, log.text().contains("Some shapes generated by object instances were ignored during export "
                                               "because they became too small."))
            << log.text().toStdString();

        const std::string source = sourceCodeText(level.get(), folder.path("out.cpp"));
        size_t circles = 0;
        for (size_t at = source.find("b2CircleShape shape;"); at != std::string::npos;
             at = source.find("b2CircleShape shape;", at + 1))
            circles++;
        EXPECT_EQ(c.circles.size(), circles);
        if (c.circles != std::vector<float>{0.5f})
            EXPECT_EQ(std::string::npos, source.find("shape.m_radius = 0.5f;")) << "never at the file's radius";

        // The ball's fixture goes with its circle; the square's keeps its polygon.
        EXPECT_EQ(leftOut && c.polygons == 0 ? 0u : 1u, gatheredFixtureCount(level.get()));
    }
}

// Gathering counts on the files as they are when it starts, not on what the
// opened scene holds: a sub-scene grown past the limit since stops every
// export before any instance is made, and nothing is written.
TEST(ExportGather, ScenesGrownPastTheInstanceLimitStopGathering)
{
    SceneFolder folder;
    auto placing = [](const char* file, int count) {
        QByteArray text = R"("metaobject":[)";
        for (int i = 1; i <= count; i++)
            text += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"scale":1,"file":")"
                    + file + R"("})";
        return scene(text + "]");
    };
    folder.write("leaf.kelp", scene(R"("metabody":[)" + body(1, "leafBody", 1, 1) + "]"));
    folder.write("mid.kelp", placing("leaf.kelp", 2));
    folder.write("root.kelp", placing("mid.kelp", 3));
    auto root = openWithObjects(folder, "root.kelp");
    ASSERT_TRUE(root->isValid());
    {
        SceneCodec codec;
        GatheredWorlds gathered(root.get(), folder.path("out.json"), codec);
        EXPECT_TRUE(gathered.complete());
        EXPECT_EQ(1u + 3 + 6, gathered.worlds().size());
    }

    // 3 + 3 * 200 + 3 * 200 * 20 instances now.
    folder.write("mid.kelp", placing("leaf.kelp", 200));
    folder.write("leaf.kelp", placing("tip.kelp", 20));
    folder.write("tip.kelp", scene(R"("metabody":[)" + body(1, "tipBody", 1, 1) + "]"));
    // Mids and leaves of 1 and tips of 3, every one counted.
    const QString error = QStringLiteral("Could not gather the worlds of '%1': its objects make 36603 units of "
                                         "object work, past the limit of 30000; most of it is 12000 instances of "
                                         "'tip.kelp' at 3 each.")
                              .arg(folder.path("root.kelp"));
    {
        LogCapture log;
        SceneCodec codec;
        GatheredWorlds gathered(root.get(), folder.path("out.json"), codec);
        EXPECT_FALSE(gathered.complete());
        EXPECT_EQ(1u, gathered.worlds().size()) << "the root's own world only";
        EXPECT_TRUE(log.text().contains(error)) << log.text().toStdString();
    }
    EXPECT_EQ("", rawInfoText(root.get(), folder.path("out.json")));
    EXPECT_EQ("", sourceCodeText(root.get(), folder.path("out.cpp")));
    EXPECT_FALSE(exportRawInfo(root.get(), folder.path("out.json")));
    EXPECT_FALSE(exportSourceCode(root.get(), folder.path("out.cpp")));
    EXPECT_FALSE(QFile::exists(folder.path("out.json")));
    EXPECT_FALSE(QFile::exists(folder.path("out.cpp")));
    // The opened scene keeps what it opened.
    EXPECT_TRUE(root->getObjectN(0)->getObjectDocument());
}

TEST(ExportRawInfo, WritesAWorldThatReadsBackTheSame)
{
    SceneFolder folder;
    folder.write("scene.kelp", scene(R"("metabody":[)" + body(1, "a", 1.5f, -2) + "," + body(2, "b", 4, 0.1f) + "]"));
    auto doc = folder.open("scene.kelp");
    ASSERT_TRUE(doc->isValid());
    doc->getBodyByID(2)->setReallyActive(false);
    doc->getBodyByID(1)->setCustomProperty_int("hp", 7);
    doc->getWorldForScript()->setCustomProperty_string("level", "cave");

    const QString out = folder.path("out.json");
    ASSERT_TRUE(exportRawInfo(doc.get(), out));
    const QByteArray text = folder.read("out.json");
    ReadBack back(text.toStdString());
    ASSERT_EQ(2u, back.bodies.size());
    EXPECT_EQ("cave", back.codec.getCustomString(back.world.get(), "level", ""));
    std::map<std::string, b2Body*> byName;
    for (b2Body* b : back.bodies)
        byName[back.codec.getBodyName(b)] = b;
    for (MetaBody* item : doc->getMetaBodies()) {
        const std::string name = doc->getNameOfBody(item).toStdString();
        SCOPED_TRACE(name);
        ASSERT_TRUE(byName.count(name));
        b2Body* read = byName[name];
        b2Body* live = item->getB2Body();
        EXPECT_EQ(live->GetPosition(), read->GetPosition());
        EXPECT_EQ(live->GetType(), read->GetType());
        EXPECT_EQ(item->isReallyActive(), read->IsEnabled());
        ASSERT_TRUE(read->GetFixtureList());
        EXPECT_EQ(live->GetFixtureList()->GetShape()->GetType(), read->GetFixtureList()->GetShape()->GetType());
        EXPECT_FLOAT_EQ(live->GetMass(), read->GetMass());
        EXPECT_EQ(name, back.codec.getFixtureName(read->GetFixtureList())) << "fixtures carry their item's name";
        EXPECT_EQ(item->getCustomProperty_int("hp", -1), back.codec.getCustomInt(read, "hp", -1));
        // The editing world keeps every body enabled after the export.
        EXPECT_TRUE(live->IsEnabled());
    }
}

TEST(ExportRawInfo, CompactFloatsOptionHoldsWhileTheTextIsWritten)
{
    SceneFolder folder;
    folder.write("scene.kelp", scene(R"("metabody":[)" + body(1, "a", 0.1f, 0) + "]"));
    const struct {
        bool compact;
        const char* present;
        const char* absent;
    } cases[] = {
        {true, "0.1,", "0.1000000014901161"},
        {false, "0.1000000014901161", "0.1,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compact);
        auto doc = folder.open("scene.kelp");
        doc->setUseHumanReadableFloats(true);
        doc->setUsePrettyPrint(false);
        doc->setCompactCommonFloats(c.compact);
        const bool before = g_compactCommonFloats_rightNow;
        g_compactCommonFloats_rightNow = !c.compact;
        ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("out.json")));
        EXPECT_EQ(!c.compact, g_compactCommonFloats_rightNow) << "the switch is put back";
        g_compactCommonFloats_rightNow = before;
        const QByteArray text = folder.read("out.json");
        EXPECT_TRUE(text.contains(c.present)) << text.toStdString();
        EXPECT_FALSE(text.contains(c.absent)) << text.toStdString();
    }
}

TEST(ExportRawInfo, AFileThatCannotBeWrittenFailsWithAnError)
{
    SceneFolder folder;
    folder.write("scene.kelp", scene(R"("metabody":[)" + body(1, "a", 0, 0) + "]"));
    auto doc = folder.open("scene.kelp");
    LogCapture log;
    EXPECT_FALSE(exportRawInfo(doc.get(), folder.path("no/such/folder/out.json")));
    EXPECT_TRUE(log.text().contains("ERROR")) << log.text().toStdString();
}

TEST(ExportGather, ImageFilesAreMadeRelativeAsTheOptionsSay)
{
    SceneFolder folder;
    folder.write("scene.kelp", scene(R"("metaimage":[{"id":1,"name":"pic","file":"/data/pics/a.png","scale":1,)"
                                     R"("opacity":1}])"));
    const struct {
        bool keep;
        bool full;
        bool relativeToScene;
        const char* extra;
        const char* expected;
    } cases[] = {
        {true, false, false, "", "/data/pics/a.png"},
        {false, true, false, "", "/data/pics/a.png"},
        {false, false, false, "", "../pics/a.png"},
        {false, false, true, "", "a.png"},
        {false, false, false, "assets", "../../pics/a.png"},
        {false, false, false, "/data", "pics/a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto doc = folder.open("scene.kelp");
        ASSERT_EQ(1, doc->getImageCount());
        doc->setFilename("/data/pics/scene.kelp");
        doc->setSaveFullPathForImages(c.full);
        doc->setSaveImagePathsRelativeToKELPFile(c.relativeToScene);
        doc->setOptionText("extraImagePathRelative", c.extra);
        SceneCodec codec;
        setItemsInJson(doc.get(), doc.get(), "/data/out/level.json", codec, QString(), c.keep);
        std::vector<SceneCodecImage*> images;
        ASSERT_EQ(1, codec.getAllImages(images));
        EXPECT_EQ(c.expected, images[0]->file);
        EXPECT_EQ("pic", images[0]->name);
        // An unreadable image is 1 x 1: its quad is scale high and wide.
        EXPECT_NEAR(1, images[0]->corners[2].x - images[0]->corners[0].x, 1e-5f);
    }
}

} // namespace
