/*
 * Checks how a selection is measured and moved for each edit method. The centre of a selection is
 * the mean of its items' points in world coordinates, cached until marked dirty. A translation is
 * given in world coordinates too, and is turned into the body's frame for what lives there:
 * vertices, joint anchors, attached images and samplers. The tests build items through MoveScene,
 * select them with recording off, translate, and then compare both the items and the undo steps
 * left behind.
 */
#include "setterScene.h"

#include "items/MetaImage.h"
#include "items/MetaSampler.h"
#include "items/jointDefs.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A body turned this far takes its own (x, y) to (-y, x) in the world, and a world move (x, y)
// becomes (y, -x) in its frame. The expected values below follow from these two.
constexpr float s_quarterTurn = 1.5707964f;

// For values that went through a turned body: the quarter turn is rounded, so its cosine is not
// quite zero and exact comparison would fail.
void expectNear(b2Vec2 expected, b2Vec2 actual, const char* what = "")
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
}

struct MoveScene : SetterScene
{
    // Turns the engine body directly, so the turn leaves no undo step for a test to count.
    MetaBody* turnedBody(unsigned long id, b2Vec2 position, float angle)
    {
        MetaBody* item = body(id, position);
        item->getB2Body()->SetTransform(position, angle);
        return item;
    }
    MetaImage* image(unsigned long id, b2Vec2 center, MetaBody* on = nullptr)
    {
        MetaImage* item = new MetaImage(&doc, "rock.png");
        doc.addImageToScene(item);
        doc.setIDOfImage(item, id);
        // Set as it is, without conversion: with a body given, the centre is a point in that
        // body's frame, otherwise one in the world.
        item->setCenter(center);
        if (on) {
            // The link has two sides, the item's body and the document's list for that body, and
            // both are set here.
            item->setBody(on);
            doc.addMetaImageToBody(item, on);
        }
        return item;
    }
    MetaSampler* sampler(unsigned long id, b2Vec2 center, MetaBody* on = nullptr)
    {
        MetaSampler* item = new MetaSampler(&doc);
        doc.addSamplerToScene(item);
        doc.setIDOfSampler(item, id);
        item->setCenter(center);
        if (on) {
            item->setBody(on);
            doc.addMetaSamplerToBody(item, on);
        }
        return item;
    }
    // Recording is off so that the selection adds no step of its own and the tests can count those
    // of the translation alone.
    void select(ItemSet<MetaItem> items, MetaItem::type type)
    {
        Recording off(false);
        doc.selectItems(items, ST_REPLACE, type);
    }
};

TEST(SelectionCenter, MeansTheReferencePointsAndStaysCachedUntilMarkedDirty)
{
    MoveScene scene;
    MetaBody* a = scene.body(1, b2Vec2(0, 0));
    MetaBody* b = scene.body(2, b2Vec2(2, 0));
    MetaBody* c = scene.body(3, b2Vec2(4, 6));
    scene.select({a, b, c}, MetaItem::MIT_BODY);
    scene.doc.setSelectionDirty(EM_BODY);
    // The mean of the three positions: x is (0 + 2 + 4) / 3 = 2 and y is (0 + 0 + 6) / 3 = 2.
    expectNear(b2Vec2(2, 2), scene.doc.getSelectionCenter(EM_BODY));
    EXPECT_FALSE(scene.doc.isSelectionCenterDirty(EM_BODY));

    // A changed selection is not seen until someone marks it dirty.
    scene.select({c}, MetaItem::MIT_BODY);
    expectNear(b2Vec2(2, 2), scene.doc.getSelectionCenter(EM_BODY));
    scene.doc.setSelectionDirty(EM_BODY);
    expectNear(b2Vec2(4, 6), scene.doc.getSelectionCenter(EM_BODY));

    // The world method has no selected items to measure, so it gives zero.
    EXPECT_EQ(b2Vec2(0, 0), scene.doc.getSelectionCenter(EM_WORLD));
}

TEST(SelectionCenter, NothingSelectedGivesZeroAndStaysDirtyForTheFirstSelection)
{
    MoveScene scene;
    MetaBody* a = scene.body(1, b2Vec2(0, 0));
    MetaBody* b = scene.body(2, b2Vec2(2, 2));
    b2DistanceJointDef def;
    def.Initialize(a->getB2Body(), b->getB2Body(), b2Vec2(0, 0), b2Vec2(2, 2));
    MetaJoint* joint = scene.joint(def, 1, "j1");

    scene.doc.setSelectionDirty(EM_JOINT);
    EXPECT_EQ(b2Vec2(0, 0), scene.doc.getSelectionCenter(EM_JOINT));
    // With nothing to measure no result is cached. The joint selected next is therefore measured
    // without another call to mark it dirty.
    EXPECT_TRUE(scene.doc.isSelectionCenterDirty(EM_JOINT));

    scene.select({joint}, MetaItem::MIT_JOINT);
    // Halfway between the joint's world anchors, (0, 0) and (2, 2).
    expectNear(b2Vec2(1, 1), scene.doc.getSelectionCenter(EM_JOINT));
}

TEST(SelectionCenter, FixturesVerticesImagesAndSamplersAreMeasuredInTheWorld)
{
    MoveScene scene;
    MetaBody* turned = scene.turnedBody(1, b2Vec2(1, 1), s_quarterTurn);
    MetaFixture* fixture = scene.fixture(turned);
    std::set<MetaVertex> vertex{MetaVertex(fixture, 1)}; // (0.5, -0.5) on the body
    {
        Recording off(false);
        scene.doc.selectVertices(vertex, ST_REPLACE);
    }
    scene.select({fixture}, MetaItem::MIT_FIXTURE);
    scene.select({scene.image(1, b2Vec2(2, 0), turned), scene.image(2, b2Vec2(5, 5))}, MetaItem::MIT_IMAGE);
    scene.select({scene.sampler(1, b2Vec2(0, 3), turned)}, MetaItem::MIT_SAMPLER);
    scene.doc.setSelectionDirty(EM_BODY);

    expectNear(b2Vec2(1, 1), scene.doc.getSelectionCenter(EM_FIXTURE), "fixture");
    // The turn takes (0.5, -0.5) to (0.5, 0.5), and the body's position adds (1, 1).
    expectNear(b2Vec2(1.5f, 1.5f), scene.doc.getSelectionCenter(EM_VERTEX), "vertex");
    // (2, 0) on the turned body is (1, 3) in the world.
    expectNear(b2Vec2(3, 4), scene.doc.getSelectionCenter(EM_IMAGE), "images");
    // The turn takes (0, 3) to (-3, 0), and the body's position adds (1, 1).
    expectNear(b2Vec2(-2, 1), scene.doc.getSelectionCenter(EM_SAMPLER), "sampler");
}

TEST(TranslateSelection, ZeroMoveAndTheWorldMethodRecordNothing)
{
    MoveScene scene;
    MetaBody* a = scene.body(1, b2Vec2(1, 1));
    scene.select({a}, MetaItem::MIT_BODY);
    scene.doc.translateSelection(EM_BODY, b2Vec2(0, 0));
    scene.doc.translateSelection(EM_WORLD, b2Vec2(1, 0));
    // Nothing selected: no empty step that would wipe the redo history.
    scene.doc.translateSelection(EM_JOINT, b2Vec2(1, 0));
    EXPECT_EQ(b2Vec2(1, 1), a->getB2Body()->GetPosition());
    EXPECT_EQ(0, scene.steps());
}

TEST(TranslateSelection, TwoBodiesMoveAsOneStepOfMergedCommands)
{
    MoveScene scene;
    MetaBody* a = scene.body(1, b2Vec2(0, 0));
    MetaBody* b = scene.body(2, b2Vec2(2, 0));
    scene.select({a, b}, MetaItem::MIT_BODY);
    scene.doc.translateSelection(EM_BODY, b2Vec2(1, 2));

    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("translate bodies"), scene.stepText(0));
    // Both bodies' commands merge into one child, whose script then has a line for each body.
    EXPECT_EQ(1, scene.childCount(0));
    QStringList redo = scene.redo(0).split('\n');
    // Sorted so that the check does not depend on the order in which the selection hands out the
    // bodies.
    redo.sort();
    EXPECT_EQ(QStringList({"getBody(1).setPosition(1,2);", "getBody(2).setPosition(3,2);"}), redo);
    QStringList undo = scene.undo(0).split('\n');
    undo.sort();
    EXPECT_EQ(QStringList({"getBody(1).setPosition(0,0);", "getBody(2).setPosition(2,0);"}), undo);
    EXPECT_EQ(b2Vec2(1, 2), a->getB2Body()->GetPosition());
    EXPECT_EQ(b2Vec2(3, 2), b->getB2Body()->GetPosition());
}

TEST(TranslateSelection, WithRecordingOffTheItemsMoveAndNothingIsRecorded)
{
    MoveScene scene;
    MetaBody* a = scene.body(1, b2Vec2(0, 0));
    scene.select({a}, MetaItem::MIT_BODY);
    Recording off(false);
    scene.doc.translateSelection(EM_BODY, b2Vec2(-1, 0));
    EXPECT_EQ(b2Vec2(-1, 0), a->getB2Body()->GetPosition());
    EXPECT_EQ(0, scene.steps());
}

TEST(TranslateSelection, FixturesAndVerticesMoveInTheirTurnedBodysFrame)
{
    MoveScene scene;
    MetaBody* turned = scene.turnedBody(1, b2Vec2(0, 0), s_quarterTurn);
    MetaFixture* fixture = scene.fixture(turned);
    const std::vector<b2Vec2> before = fixture->getVertices();

    scene.select({fixture}, MetaItem::MIT_FIXTURE);
    // In the frame of the turned body this move is (0, -1), which is what each vertex must gain.
    scene.doc.translateSelection(EM_FIXTURE, b2Vec2(1, 0));
    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("translate fixtures"), scene.stepText(0));
    ASSERT_EQ(before.size(), fixture->getVertices().size());
    for (size_t i = 0; i < before.size(); i++)
        expectNear(before[i] + b2Vec2(0, -1), fixture->getVertices()[i], "fixture vertex");
    // Nothing may stay queued: the engine's fixtures have been rebuilt by the time the translation
    // returns.
    EXPECT_TRUE(scene.doc.getFixturesToReconstruct().empty());

    std::set<MetaVertex> one{MetaVertex(fixture, 2)};
    {
        Recording off(false);
        scene.doc.selectVertices(one, ST_REPLACE);
    }
    const std::vector<b2Vec2> moved = fixture->getVertices();
    // In the body's frame this move is (2, 0).
    scene.doc.translateSelection(EM_VERTEX, b2Vec2(0, 2));
    ASSERT_EQ(2, scene.steps());
    EXPECT_EQ(QString("translate vertices"), scene.stepText(1));
    expectNear(moved[2] + b2Vec2(2, 0), fixture->getVertices()[2], "moved vertex");
    // The vertices that were not selected must stay exactly as they were, so no tolerance here.
    for (size_t i : {0, 1, 3})
        EXPECT_EQ(moved[i], fixture->getVertices()[i]);
    EXPECT_TRUE(scene.doc.getFixturesToReconstruct().empty());
}

// A vertex kept in its body's frame past the scene's coordinate limit would
// not reopen as moved: the selection moves whole or not at all.
TEST(TranslateSelection, FixturesAndVerticesPastTheCoordinateLimitMoveNone)
{
    MoveScene scene;
    MetaFixture* near = scene.fixture(scene.body(1, b2Vec2(0, 0)));
    MetaFixture* far = scene.fixture(scene.body(2, b2Vec2(0, 0)));
    {
        Recording off(false);
        // Puts one vertex close to the limit: another 2e11 takes it to 1.1e12, which is refused,
        // while 1e11 takes it to 1e12, which still passes.
        scene.doc.vertex_setPos(MetaVertex(far, 1), b2Vec2(9e11f, 0));
    }
    const std::vector<b2Vec2> nearBefore = near->getVertices(), farBefore = far->getVertices();
    scene.select({near, far}, MetaItem::MIT_FIXTURE);
    LogCapture log;
    // The near fixture alone would stay within the limit, but it must not move either.
    scene.doc.translateSelection(EM_FIXTURE, b2Vec2(2e11f, 0));
    std::set<MetaVertex> two{MetaVertex(near, 1), MetaVertex(far, 1)};
    {
        Recording off(false);
        scene.doc.selectVertices(two, ST_REPLACE);
    }
    scene.doc.translateSelection(EM_VERTEX, b2Vec2(2e11f, 0));
    EXPECT_EQ(0, scene.steps());
    EXPECT_EQ(nearBefore, near->getVertices());
    EXPECT_EQ(farBefore, far->getVertices());
    EXPECT_TRUE(log.has("WARNING]: Translation ignored because it would give values out of range"))
        << log.text().toStdString();

    // The same two vertices with a move that fits: the refusals before it leave nothing behind
    // that stops a later translation.
    scene.doc.translateSelection(EM_VERTEX, b2Vec2(1e11f, 0));
    EXPECT_EQ(1, scene.steps());
    // Added up in floats as the translation does it, so that both sides round alike.
    EXPECT_EQ(b2Vec2(9e11f + 1e11f, 0), far->getVertexLocalPosition(1));
}

TEST(TranslateSelection, AttachedImagesAndSamplersMoveInTheBodysFrameFreeOnesInTheWorld)
{
    MoveScene scene;
    MetaBody* turned = scene.turnedBody(1, b2Vec2(0, 0), s_quarterTurn);
    MetaImage* attached = scene.image(1, b2Vec2(1, 1), turned);
    MetaImage* free = scene.image(2, b2Vec2(1, 1));
    scene.select({attached, free}, MetaItem::MIT_IMAGE);
    // For the attached image this is (1, 0) in the body's frame, so (1, 1) becomes (2, 1). The
    // free one takes it unchanged and becomes (1, 2).
    scene.doc.translateSelection(EM_IMAGE, b2Vec2(0, 1));
    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("translate images"), scene.stepText(0));
    EXPECT_EQ(1, scene.childCount(0));
    expectNear(b2Vec2(2, 1), attached->getCenter(), "attached image");
    expectNear(b2Vec2(1, 2), free->getCenter(), "free image");

    MetaSampler* onBody = scene.sampler(1, b2Vec2(0, 0), turned);
    MetaSampler* loose = scene.sampler(2, b2Vec2(0, 0));
    scene.select({onBody, loose}, MetaItem::MIT_SAMPLER);
    scene.doc.translateSelection(EM_SAMPLER, b2Vec2(0, 1));
    // Step 0 is the translation of the images, so this one is step 1.
    EXPECT_EQ(QString("translate samplers"), scene.stepText(1));
    expectNear(b2Vec2(1, 0), onBody->getCenter(), "attached sampler");
    expectNear(b2Vec2(0, 1), loose->getCenter(), "free sampler");
}

TEST(TranslateSelection, JointsChangeBothLocalAnchorsAndLeaveTheirBodies)
{
    MoveScene scene;
    MetaBody* a = scene.body(1, b2Vec2(0, 0));
    MetaBody* b = scene.turnedBody(2, b2Vec2(3, 0), s_quarterTurn);
    b2DistanceJointDef def;
    // Initialize takes world points. Each anchor is at its body's position, so both local anchors
    // start at (0, 0).
    def.Initialize(a->getB2Body(), b->getB2Body(), b2Vec2(0, 0), b2Vec2(3, 0));
    MetaJoint* joint = scene.joint(def, 1, "j1");
    scene.select({joint}, MetaItem::MIT_JOINT);

    scene.doc.translateSelection(EM_JOINT, b2Vec2(1, 0));
    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("translate joints"), scene.stepText(0));
    expectNear(b2Vec2(1, 0), getJointLocalAnchor(joint->getB2Joint(), 1), "anchor A");
    // Body B is turned, so the world move (1, 0) is (0, -1) in its frame, while body A takes it as
    // it is.
    expectNear(b2Vec2(0, -1), getJointLocalAnchor(joint->getB2Joint(), 2), "anchor B");
    expectNear(b2Vec2(1, 0), joint->getB2Joint()->GetAnchorA(), "world anchor A");
    expectNear(b2Vec2(4, 0), joint->getB2Joint()->GetAnchorB(), "world anchor B");
    // Only the anchors move: the bodies keep their places and the joint still connects the same
    // two.
    EXPECT_EQ(b2Vec2(0, 0), a->getB2Body()->GetPosition());
    EXPECT_EQ(b2Vec2(3, 0), b->getB2Body()->GetPosition());
    EXPECT_EQ(a->getB2Body(), joint->getB2Joint()->GetBodyA());
    EXPECT_EQ(b->getB2Body(), joint->getB2Joint()->GetBodyB());
    const QString redo = scene.redo(0);
    // Matched only up to the bracket, as the numbers for the turned body carry rounding.
    EXPECT_TRUE(redo.contains("getJoint(1).setLocalAnchorA(")) << redo.toStdString();
    EXPECT_TRUE(redo.contains("getJoint(1).setLocalAnchorB(")) << redo.toStdString();
}

} // namespace
