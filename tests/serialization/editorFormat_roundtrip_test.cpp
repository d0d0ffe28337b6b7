#include "editorFormatScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaObject.h"
#include "document/CustomProperty.h"
#include "items/MetaWorld.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <QUndoStack>

namespace {

// Every kind of content the format holds, with IDs out of order.
QByteArray richScene()
{
    return QByteArray(R"({"metaworld":{"gravity":{"x":0,"y":-10},"allowSleep":true,"warmStarting":false,)"
                      R"("continuousPhysics":true,"subStepping":false,"autoClearForces":true,)"
                      R"("positionIterations":5,"velocityIterations":9,"stepsPerSecond":30,)"
                      R"("customProperties":[{"name":"level","int":4}],)"
                      R"("exportOptions":{"useHumanReadableFloats":true,"usePrettyPrint":true,)"
                      R"("compactCommonFloats":false,"saveFullPathForObjects":false,)"
                      R"("extraImagePathRelative":"art","propertyExportFilterScriptFile":"f.ks"},)"
                      R"("displayOptions":{"customLabelsScriptFile":"labels.ks"},)"
                      R"("metabody":[)")
           + R"({"id":10,"name":"ten","type":"dynamic","position":{"x":1.5,"y":2},)"
             R"("customProperties":[{"name":"speed","float":2.5},{"name":"tag","string":"é"}],"fixture":[)"
           + boxFixture(7, "f7") + "," + boxFixture(3, "f3") + "," + boxFixture(5, "f5")
           + R"(]},{"id":2,"name":"two","type":"static"}],)"
             R"("metaobject":[{"id":4,"name":"placed","file":"sub/other.kelp","position":{"x":5,"y":0},)"
             R"("angle":0.5,"scale":2,"flip":true}]},)"
             R"("customPropertyDefs":[{"class":"body","name":"speed","displayName":"Speed","type":"float",)"
             R"("comboboxEntries":[{"entry":"slow"},{"entry":""},{"entry":"fast"}]}],)"
             R"("collisionbitplanes":{"names":["ground","player"]},)"
             R"("systemhooks":{"afterExport":[{"command":"make","directory":"/tmp","enabled":true}]},)"
             R"("excludedJsonExportProperties":["body/angle"],)"
             R"("activeScript":"void main() { print(\"hi\"); }"})";
}

TEST(EditorFormatRoundTrip, WriteThenReadKeepsTheScene)
{
    SceneFolder folder;
    folder.write("in.kelp", richScene());
    auto first = folder.open("in.kelp");
    ASSERT_TRUE(first->isValid());
    ASSERT_TRUE(saveSceneInEditorFormat(first.get(), folder.path("out.kelp")));
    auto second = folder.open("out.kelp");
    ASSERT_TRUE(second->isValid());

    for (EditorDocument* doc : {first.get(), second.get()}) {
        SCOPED_TRACE(doc == first.get() ? "read" : "written and read again");
        ASSERT_EQ(2, doc->getBodyCount());
        MetaBody* ten = doc->getBodyByID(10);
        ASSERT_TRUE(ten);
        EXPECT_EQ("ten", doc->getNameOfBody(ten));
        EXPECT_EQ(b2Vec2(1.5f, 2), ten->getB2Body()->GetPosition());
        EXPECT_FLOAT_EQ(2.5f, ten->getCustomProperty_float("speed", 0));
        EXPECT_EQ(QString::fromUtf8("é"), ten->getCustomProperty_string("tag", QString()));
        ASSERT_TRUE(doc->getFixtureByID(3));
        EXPECT_EQ("f7", doc->getNameOfFixture(doc->getFixtureByID(7)));
        EXPECT_EQ(ten, doc->getFixtureByID(5)->getBody());
        EXPECT_EQ("two", doc->getNameOfBody(doc->getBodyByID(2)));
        EXPECT_EQ(4, doc->getMetaWorld()->getCustomProperty_int("level", 0));
        CustomProperty* speed = doc->getCustomProperty(QStringLiteral("body"), QStringLiteral("speed"));
        ASSERT_TRUE(speed);
        EXPECT_EQ("Speed", speed->getDisplayName());
        EXPECT_EQ(CPT_FLOAT, speed->m_type);
        EXPECT_EQ(QStringList({"slow", "fast"}), speed->getComboboxEntries());

        MetaObject* placed = doc->getObjectByID(4);
        ASSERT_TRUE(placed);
        EXPECT_EQ("placed", doc->getNameOfObject(placed));
        EXPECT_EQ(QDir::cleanPath(folder.path("sub/other.kelp")), placed->getFile());
        EXPECT_EQ(b2Vec2(5, 0), placed->getPosition());
        EXPECT_FLOAT_EQ(0.5f, placed->getAngle());
        EXPECT_FLOAT_EQ(2, placed->getScale());
        EXPECT_TRUE(placed->getFlip());

        EXPECT_EQ(b2Vec2(0, -10), doc->getWorld()->GetGravity());
        EXPECT_TRUE(doc->getWorld()->GetAllowSleeping());
        EXPECT_FALSE(doc->getWorld()->GetWarmStarting());
        EXPECT_EQ(5, doc->getPositionIterations());
        EXPECT_EQ(9, doc->getVelocityIterations());
        EXPECT_EQ(30, doc->getStepsPerSecond());
        EXPECT_TRUE(doc->useHumanReadableFloats());
        EXPECT_TRUE(doc->usePrettyPrint());
        EXPECT_FALSE(doc->compactCommonFloats());
        EXPECT_EQ("art", doc->getOptionText("extraImagePathRelative"));
        EXPECT_EQ("f.ks", doc->getOptionText("propertyExportFilterScriptFile"));
        EXPECT_EQ("labels.ks", doc->getOptionText("customLabelsScriptFile"));
        EXPECT_EQ("void main() { print(\"hi\"); }", doc->getScriptText());
        EXPECT_EQ("ground", doc->getCollisionBitplaneName(0));
        EXPECT_EQ("player", doc->getCollisionBitplaneName(1));
        EXPECT_EQ("make", doc->getAfterExportSystemHook(0)->command);
        EXPECT_TRUE(doc->getAfterExportSystemHook(0)->enabled);
        EXPECT_TRUE(doc->getUndoStack()->isClean());
        EXPECT_EQ(0, doc->getUndoStack()->count());
    }

    // A second save writes the same text as the first.
    ASSERT_TRUE(saveSceneInEditorFormat(second.get(), folder.path("again.kelp")));
    EXPECT_EQ(folder.read("out.kelp"), folder.read("again.kelp"));
    const QByteArray out = folder.read("out.kelp");
    EXPECT_TRUE(out.contains("\"player\""));
    EXPECT_TRUE(out.contains("\"displayName\""));
    EXPECT_TRUE(out.contains("body/angle"));
    // Items in ascending ID order; the object file relative to the scene.
    EXPECT_LT(out.indexOf("\"two\""), out.indexOf("\"ten\""));
    EXPECT_LT(out.indexOf("\"f3\""), out.indexOf("\"f5\""));
    EXPECT_LT(out.indexOf("\"f5\""), out.indexOf("\"f7\""));
    EXPECT_TRUE(out.contains("\"sub/other.kelp\""));
}

TEST(EditorFormatRoundTrip, NumberFormsFollowTheDocumentOptions)
{
    SceneFolder folder;
    folder.write("in.kelp", R"({"metaworld":{"gravity":{"x":0,"y":-10},"exportOptions":)"
                            R"({"useHumanReadableFloats":false,"compactCommonFloats":true,"usePrettyPrint":false},)"
                            R"("metabody":[{"id":1,"fixture":[{"id":1,"friction":0.3,"shapes":[{"type":"circle","radius":1}],)"
                            R"("vertices":{"x":[0],"y":[0]}}]}]}})");
    auto doc = folder.open("in.kelp");
    ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("out.kelp")));
    const QByteArray out = folder.read("out.kelp");
    EXPECT_TRUE(out.contains(R"("y":"C1200000")")) << out.constData();
    EXPECT_TRUE(out.contains(R"("stepsPerSecond":60)")) << out.constData();
    EXPECT_FALSE(out.trimmed().contains('\n')) << "compact text is one line";
}

TEST(EditorFormatRoundTrip, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    SceneFolder folder;
    folder.write("in.kelp", R"({"metaworld":{}})");
    auto doc = folder.open("in.kelp");
    LogCapture log;
    EXPECT_FALSE(saveSceneInEditorFormat(doc.get(), folder.path("missing-folder/out.kelp")));
    EXPECT_TRUE(log.has("ERROR  ]: "));
    EXPECT_EQ(QByteArray(R"({"metaworld":{}})"), folder.read("in.kelp"));
}

} // namespace
