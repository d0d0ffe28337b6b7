/*
 * Drives the document's object setters on a real scene and checks what they return, which undo
 * step they record and the script texts that step holds for redo and undo. Both the forms taking a
 * set of items and those taking one object are covered, including values they refuse.
 */
#include "setterScene.h"

#include "items/MetaObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ObjectScene : SetterScene
{
    MetaObject* object(unsigned long id)
    {
        MetaObject* item = new MetaObject(&doc, "part.kelp");
        doc.addObjectToScene(item);
        doc.setIDOfObject(item, id);
        return item;
    }
};

TEST(ObjectSetters, SetFormsNameTheStepAndRecordTexts)
{
    ObjectScene scene;
    MetaObject* object = scene.object(7);
    MetaBody* body = scene.body(1);
    // The body is warned about once and stays out of the redo text, while the step text counts the
    // whole set, hence 2 objects.
    ItemSet<MetaItem> mixed{object, body};
    LogCapture log;
    EXPECT_TRUE(scene.doc.setAngleOfObjects(mixed, 0.5f));
    EXPECT_EQ(1, log.text().count("Tried to set angle of non-object meta item"));
    EXPECT_EQ(QString("set angle of 2 objects"), scene.stepText(0));
    EXPECT_EQ(QString("getObject(7).setAngle(0.5);"), scene.redo(0));

    ItemSet<MetaItem> one{object};
    struct Case
    {
        std::function<bool()> set;
        const char* step;
        const char* redo;
        const char* undo;
    };
    // Each case changes a different property, so every undo text holds a starting value.
    // Unescaped, the quote in the file name would end the script string early.
    const Case cases[] = {
        {[&] { return scene.doc.setPositionOfObjects(one, b2Vec2(2, -1.5f)); }, "set center of 1 object",
         "getObject(7).setPosition(2,-1.5);", "getObject(7).setPosition(0,0);"},
        {[&] { return scene.doc.setScaleOfObjects(one, 2); }, "set scale of 1 object", "getObject(7).setScale(2);",
         "getObject(7).setScale(1);"},
        {[&] { return scene.doc.setFlipOfObjects(one, 1); }, "set flip of 1 object", "getObject(7).setFlip(1);",
         "getObject(7).setFlip(0);"},
        {[&] { return scene.doc.setFileOfObjects(one, QString("Part.kelp')")); }, "set file of 1 object",
         "getObject(7).setFile('Part.kelp\\')');", "getObject(7).setFile('part.kelp');"},
    };
    for (const Case& c : cases) {
        // Steps count from zero, so the count before the call is the index of the step it adds: 1
        // for the first case.
        const int before = scene.steps();
        EXPECT_TRUE(c.set());
        ASSERT_EQ(before + 1, scene.steps());
        EXPECT_EQ(QString(c.step), scene.stepText(before));
        EXPECT_EQ(QString(c.redo), scene.redo(before));
        EXPECT_EQ(QString(c.undo), scene.undo(before));
    }
    EXPECT_TRUE(object->needsReload());
    EXPECT_EQ(b2Vec2(2, -1.5f), object->getPosition());
}

TEST(ObjectSetters, SingleFormsCompareExceptThePosition)
{
    ObjectScene scene;
    MetaObject* object = scene.object(7);
    EXPECT_FALSE(scene.doc.object_setScale(object, 1));
    EXPECT_FALSE(scene.doc.object_setFile(object, "part.kelp"));
    EXPECT_EQ(0, scene.steps());
    // Position is not compared: (0,0) over (0,0) still records a step.
    EXPECT_TRUE(scene.doc.object_setPosition(object, b2Vec2(0, 0)));
    EXPECT_EQ(QString("getObject(7).setPosition(0,0);"), scene.redo(0));
    EXPECT_TRUE(scene.doc.object_setFlip(object, 1));
    EXPECT_FALSE(scene.doc.object_setFlip(object, 1));
    // Flip is compared by the number passed, so 2 after 1 is a change although both read as
    // flipped.
    EXPECT_TRUE(scene.doc.object_setFlip(object, 2));
    EXPECT_TRUE(object->getFlip());

    LogCapture log;
    ItemSet<MetaItem> one{object};
    EXPECT_FALSE(scene.doc.setScaleOfObjects(one, 0));
    EXPECT_FALSE(scene.doc.object_setAngle(object, std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(log.has("Ignoring invalid value for object::setScale: 0"));
    EXPECT_TRUE(log.has("Ignoring invalid value for object::setAngle: inf"));
    EXPECT_EQ(1, object->getScale());
}

} // namespace
