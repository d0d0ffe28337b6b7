#include "setterScene.h"

#include "document/colorText.h"
#include "items/MetaImage.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct PictureScene : SetterScene
{
    MetaImage* image(unsigned long id)
    {
        MetaImage* item = new MetaImage(&doc, "rock.png");
        doc.addImageToScene(item);
        doc.setIDOfImage(item, id);
        return item;
    }
    MetaSampler* sampler(unsigned long id)
    {
        MetaSampler* item = new MetaSampler(&doc);
        doc.addSamplerToScene(item);
        doc.setIDOfSampler(item, id);
        return item;
    }
};

TEST(ImageSetters, SetFormsNameTheStepAndRecordChangedImages)
{
    PictureScene scene;
    MetaImage* image = scene.image(4);
    MetaBody* body = scene.body(1);
    ItemSet<MetaItem> mixed{image, body};
    LogCapture log;
    EXPECT_TRUE(scene.doc.setAngleOfImages(mixed, 0.5f));
    EXPECT_EQ(1, log.text().count("Tried to set angle of non-image meta item"));
    EXPECT_EQ(QString("set angle of 2 images"), scene.stepText(0));
    EXPECT_EQ(QString("getImage(4).setAngle(0.5);"), scene.redo(0));
    EXPECT_EQ(0.5f, image->getAngle());

    ItemSet<MetaItem> one{image};
    struct Case
    {
        std::function<bool()> set;
        const char* step;
        const char* redo;
        const char* undo;
    };
    const Case cases[] = {
        {[&] { return scene.doc.setCenterOfImages(one, b2Vec2(1, 2.5f)); }, "set center of 1 image",
         "getImage(4).setCenter(1,2.5);", "getImage(4).setCenter(0,0);"},
        {[&] { return scene.doc.setFlipOfImages(one, 1); }, "set flip of 1 image", "getImage(4).setFlip(1);",
         "getImage(4).setFlip(0);"},
        {[&] { return scene.doc.setColorTintOfImages(one, QString("255,128,0,255")); }, "set color tint of 1 image",
         "getImage(4).setColorTint(255,128,0,255);", "getImage(4).setColorTint(255,255,255,255);"},
        // Paths are free text: escaped, so the text compiles and gives the same path back.
        {[&] { return scene.doc.setFileOfImages(one, QString("it's\\new.png")); }, "set file of 1 image",
         "getImage(4).setFile('it\\'s\\\\new.png');", "getImage(4).setFile('rock.png');"},
    };
    for (const Case& c : cases) {
        const int before = scene.steps();
        EXPECT_TRUE(c.set());
        ASSERT_EQ(before + 1, scene.steps());
        EXPECT_EQ(QString(c.step), scene.stepText(before));
        EXPECT_EQ(QString(c.redo), scene.redo(before));
        EXPECT_EQ(QString(c.undo), scene.undo(before));
    }
    EXPECT_EQ(QString("it's\\new.png"), image->getFile());
    EXPECT_EQ(QColor(255, 128, 0, 255), image->getColorTint());
}

TEST(ImageSetters, SingleFormsCompareAndFlipsCountAsSet)
{
    PictureScene scene;
    MetaImage* image = scene.image(4);
    EXPECT_FALSE(scene.doc.image_setAngle(image, 0));
    EXPECT_EQ(0, scene.steps());
    EXPECT_TRUE(scene.doc.image_setFlip(image, 1));
    EXPECT_FALSE(scene.doc.image_setFlip(image, 1));
    EXPECT_TRUE(scene.doc.image_setFlip(image, 2));
    EXPECT_TRUE(image->getFlip());
    EXPECT_TRUE(scene.lastRedo().endsWith("getImage(4).setFlip(2);"));
    EXPECT_TRUE(scene.lastUndo().startsWith("getImage(4).setFlip(1);"));
}

TEST(ImageSetters, ColourTextIsReadOrRefusedNeverBlackened)
{
    const struct
    {
        const char* text;
        QColor expected;
    } cases[] = {
        {"255,128,0,255", QColor(255, 128, 0, 255)},
        {"0.5,0.5,0.5,1", QColor(127, 127, 127, 255)},
        {"#FF8000", QColor(255, 128, 0, 255)},
        {"ff8000", QColor(255, 128, 0, 255)},
        {"red", QColor()},
        {"1,2,3", QColor()},
        {"1,2,,3", QColor()},
        {"", QColor()},
        {"300,0,0,255", QColor()},
        {"1.5,0,0,1", QColor()},
        {"-1,0,0,255", QColor()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, colorFromTintText(c.text)) << c.text;

    PictureScene scene;
    MetaImage* image = scene.image(1);
    MetaSampler* sampler = scene.sampler(2);
    ItemSet<MetaItem> images{image};
    ItemSet<MetaItem> samplers{sampler};
    LogCapture log;
    EXPECT_FALSE(scene.doc.setColorTintOfImages(images, QString("300,0,0,255")));
    EXPECT_TRUE(log.has("Ignoring invalid color: 300,0,0,255"));
    EXPECT_FALSE(scene.doc.setColorTintOfSamplers(samplers, QString("typo")));
    EXPECT_EQ(0, scene.steps());
    EXPECT_EQ(QColor(Qt::white), image->getColorTint());
    EXPECT_EQ(QColor(Qt::white), sampler->getColorTint());
}

TEST(SamplerSetters, TextsRefusalsAndOutputSizes)
{
    PictureScene scene;
    MetaSampler* sampler = scene.sampler(3);
    MetaImage* image = scene.image(1);
    ItemSet<MetaItem> mixed{sampler, image};
    LogCapture log;
    EXPECT_TRUE(scene.doc.setHeightOfSamplers(mixed, 2.5f));
    EXPECT_TRUE(log.has("Tried to set world height of non-sampler meta item"));
    EXPECT_EQ(QString("set world height of 2 samplers"), scene.stepText(0));
    EXPECT_EQ(QString("getSampler(3).setHeight(2.5);"), scene.redo(0));
    EXPECT_TRUE(sampler->isSkeletonDirty());

    ItemSet<MetaItem> one{sampler};
    EXPECT_TRUE(scene.doc.setOutputWidthOfSamplers(one, 128));
    EXPECT_EQ(QString("getSampler(3).setOutputWidth(128);"), scene.redo(1));
    EXPECT_EQ(128, sampler->getOutputWidth());
    const int steps = scene.steps();
    for (int size : {0, -5, MetaSampler::s_maxOutputSize + 1}) {
        EXPECT_FALSE(scene.doc.setOutputHeightOfSamplers(one, size));
        EXPECT_FALSE(scene.doc.sampler_setOutputWidth(sampler, size));
        EXPECT_TRUE(log.text().contains(QString("Ignoring invalid sampler output size: %1").arg(size)));
    }
    EXPECT_FALSE(scene.doc.sampler_setAngle(sampler, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(steps, scene.steps());
    EXPECT_EQ(128, sampler->getOutputWidth());

    EXPECT_TRUE(scene.doc.setFlipOfSamplers(one, 1));
    EXPECT_TRUE(sampler->m_flip);
    ItemSet<MetaItem> none;
    EXPECT_FALSE(scene.doc.setAngleOfSamplers(none, 1));
}

TEST(PathSetters, ChecksMessagesAndTexts)
{
    PictureScene scene;
    MetaSampler* sampler = scene.sampler(3);
    LogCapture log;
    // No path yet: the index checks refuse with the sampler's ID.
    EXPECT_FALSE(scene.doc.path_setMaxPoints(sampler, 0, 40));
    EXPECT_TRUE(log.has("Ignoring attempt to set property of invalid path: sampler 3, path index: 0"));
    EXPECT_FALSE(scene.doc.path_setMaxPoints(nullptr, 0, 40));
    EXPECT_TRUE(log.has("Ignoring attempt to set path property in invalid sampler"));

    // The control point setters create the first path when missing.
    EXPECT_TRUE(scene.doc.path_addControlPoint(sampler, 0, 10, b2Vec2(0.1f, 0.4f)));
    EXPECT_EQ(1, sampler->getNumPaths());
    EXPECT_EQ(QString("add sampler path control point"), scene.stepText(0));
    EXPECT_EQ(QString("getPath(3,0).addControlPoint(0, 0.100000001, 0.400000006);"), scene.redo(0));
    EXPECT_EQ(QString("getPath(3,0).deleteControlPoint(0);"), scene.undo(0));
    EXPECT_TRUE(scene.doc.path_setControlPoint(sampler, 0, 0, b2Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(scene.doc.path_setControlPoint(sampler, 0, 0, b2Vec2(0.5f, 0.5f)));
    EXPECT_FALSE(scene.doc.path_setControlPoint(sampler, 0, 0, b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0)));
    EXPECT_EQ(2, scene.steps());
    EXPECT_FALSE(scene.doc.path_deleteControlPoint(sampler, 0, 1));
    EXPECT_TRUE(log.has("Ignoring attempt to delete control point with invalid index (1)"));

    EXPECT_TRUE(scene.doc.path_setMaxPoints(sampler, 0, 40));
    EXPECT_EQ(QString("getPath(3,0).setMaxPoints(40);"), scene.lastRedo());
    EXPECT_FALSE(scene.doc.path_setMaxPoints(sampler, 0, 40));
    for (int type : {4, -1}) {
        EXPECT_FALSE(scene.doc.path_setType(sampler, 0, type));
        EXPECT_TRUE(log.text().contains(QString("Ignoring attempt to set invalid path type: %1").arg(type)));
    }
    EXPECT_FALSE(scene.doc.path_setRadius(sampler, 0, -1));
    EXPECT_TRUE(log.has("Ignoring attempt to set negative radius for path"));
    EXPECT_FALSE(scene.doc.path_setRadius(sampler, 0, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(log.has("Ignoring attempt to set invalid radius for path: nan"));
    EXPECT_FALSE(scene.doc.path_setRadius(sampler, 5, 1));
    EXPECT_EQ(0, g_enableCommandMacro);
}

} // namespace
