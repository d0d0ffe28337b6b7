/*
 * Checks that moving images, samplers and joints to another body leaves items, engine joints,
 * per-body lists and undo texts in agreement. Each test builds a ReparentScene, calls either a
 * setter that takes a set of items and a body or a script form that takes an ID, and reads the
 * result back from the document. The tests that undo or redo keep a BodyReplay alive, because it
 * parses the recorded texts and sends them through the script forms. The replay runner and the
 * answers of SwitchAnswer are shared state, so those helpers reset it when built or destroyed.
 */
#include "setterScene.h"
#include "support/TestUserInterface.h"

#include "items/MetaImage.h"
#include "items/MetaSampler.h"
#include "items/jointDefs.h"

#include <gtest/gtest.h>

namespace {

// Pi/2 as a float. Box2D angles are radians and grow counterclockwise.
constexpr float s_quarterTurn = 1.5707964f;

// Places that went through a body's rotation carry float rounding, hence the slack. Where the
// numbers must not be touched at all, the tests use EXPECT_EQ instead.
void expectNear(b2Vec2 expected, b2Vec2 actual, const char* what = "")
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
}

// Replays the body setters of the undo texts through the script operations,
// as the script API's setBody, setBodyA and setBodyB do.
class BodyReplay
{
public:
    // The runner keeps a pointer to this object, so the object must outlive every undo and redo of
    // its test.
    BodyReplay()
    {
        setScriptReplayRunner([this](EditorDocument* doc, const QString& text, const QString&) {
            // The groups are item kind, item ID, setter and body ID: "getJoint(1).setBodyA(3);"
            // gives Joint, 1, setBodyA and 3. The body ID may be negative because the script form
            // records the ID as it was given, such as -1.
            static const QRegularExpression line(
                QStringLiteral("^get(\\w+)\\((\\d+)\\)\\.(setBody\\w?)\\((-?\\d+)\\);$"));
            for (const QString& statement : text.split('\n', Qt::SkipEmptyParts)) {
                const QRegularExpressionMatch m = line.match(statement.trimmed());
                // A line that does not match is collected, not reported as a failure: the runner
                // returns true either way. A test therefore has to look at unknown itself to
                // notice a text the pattern does not cover.
                if (!m.hasMatch()) {
                    unknown << statement;
                    continue;
                }
                const unsigned long id = m.captured(2).toULong();
                const int bodyId = m.captured(4).toInt();
                // Kinds other than Image and Sampler are taken as joints, and a setter other than
                // setBodyA means side 2. The last argument of joint_setBody picks the side: 1 for
                // body A, 2 for body B.
                if (m.captured(1) == "Image")
                    doc->image_setBody(doc->getImageByID(id), bodyId);
                else if (m.captured(1) == "Sampler")
                    doc->sampler_setBody(doc->getSamplerByID(id), bodyId);
                else if (m.captured(3) == "setBodyA")
                    doc->joint_setBody(doc->getJointByID(id), bodyId, 1);
                else
                    doc->joint_setBody(doc->getJointByID(id), bodyId, 2);
            }
            return true;
        });
    }
    // Puts an empty runner in place, so that a later test cannot call into an object that is gone.
    ~BodyReplay() { setScriptReplayRunner(ScriptReplayRunner()); }
    QStringList unknown;
};

// Answers the switch question and remembers what it was asked about.
struct SwitchAnswer : TestUserInterface
{
    // The answer lambda captures nothing and reads the statics, so the newest SwitchAnswer sets
    // the reply for all of them. Building one also forgets the questions asked before.
    explicit SwitchAnswer(bool yes)
    {
        s_yes = yes;
        s_asked.clear();
        answer = [](const QString& title, const QString& text) {
            EXPECT_EQ("Invalid joint setting", title);
            const QString prefix = QStringLiteral("The same body cannot be set for both bodies of a joint.\n"
                                                  "Would you like to switch bodyA and bodyB for joint '");
            EXPECT_TRUE(text.startsWith(prefix) && text.endsWith(QStringLiteral("'?"))) << text.toStdString();
            // What is left after the prefix is the joint name plus a quote and a question mark;
            // chopping two characters turns hinge'? into hinge.
            s_asked << text.mid(prefix.size()).chopped(2);
            return s_yes;
        };
    }
    static inline bool s_yes = false;
    static inline QStringList s_asked;
};

// No question box, as in the tests and the command line: the answer is no.
struct NoQuestion : TestUserInterface
{
};

// The three bodies get IDs 1, 2 and 3, the numbers seen in the expected texts. They start
// unrotated, so a place on a body is the world place minus the body's position until a test turns
// the body.
struct ReparentScene : SetterScene
{
    ReparentScene()
    {
        ground = body(1, b2Vec2(0, 0), b2_staticBody);
        wheel = body(2, b2Vec2(1, 0));
        other = body(3, b2Vec2(3, 0));
    }
    // The new image has no body, so center and angle are world values here. The ID is set because
    // the undo and redo texts find the item by it. None of this adds an undo step, which lets the
    // tests count steps from zero.
    MetaImage* image(unsigned long id, b2Vec2 center, float angle = 0)
    {
        MetaImage* item = new MetaImage(&doc, "rock.png");
        doc.addImageToScene(item);
        doc.setIDOfImage(item, id);
        item->setCenter(center);
        item->setAngle(angle);
        return item;
    }
    MetaSampler* sampler(unsigned long id, b2Vec2 center)
    {
        MetaSampler* item = new MetaSampler(&doc);
        doc.addSamplerToScene(item);
        doc.setIDOfSampler(item, id);
        item->setCenter(center);
        return item;
    }
    // A revolute joint from the ground to the wheel, anchored at the wheel.
    MetaJoint* hinge()
    {
        // Initialize works out both local anchors from the one world point: (1, 0) is (1, 0) on
        // the ground and (0, 0) on the wheel. The two differ, so a switch of the sides shows in
        // the anchors.
        b2RevoluteJointDef def;
        def.Initialize(ground->getB2Body(), wheel->getB2Body(), b2Vec2(1, 0));
        MetaJoint* item = joint(def, 1, "hinge");
        // Lists the item on both bodies by hand, so that jointsOn has an entry to lose when a side
        // moves away.
        doc.addMetaJointToBody(item, ground);
        doc.addMetaJointToBody(item, wheel);
        return item;
    }
    // Asks the document's list for the body and not the item's own getBody(), so a test can catch
    // the two disagreeing.
    ItemSet<MetaItem> imagesOn(MetaBody* body)
    {
        ItemSet<MetaItem> out;
        doc.getMetaImagesForBody(body, out);
        return out;
    }
    ItemSet<MetaItem> jointsOn(MetaBody* body)
    {
        ItemSet<MetaItem> out;
        doc.getMetaJointsForBody(body, out);
        return out;
    }

    MetaBody* ground;
    MetaBody* wheel;
    MetaBody* other;
};

// Follows one image from the world to a rotated body, back by undo, there again by redo, and off
// again by an edit of its own. The texts name only IDs, so each move has to work the coordinates
// out anew.
TEST(Reparenting, AnImageKeepsItsWorldPlaceBetweenWorldAndBodyAndUndoFreesIt)
{
    ReparentScene scene;
    BodyReplay replay;
    MetaBody* turned = scene.body(4, b2Vec2(1, 1));
    turned->getB2Body()->SetTransform(b2Vec2(1, 1), s_quarterTurn);
    MetaImage* image = scene.image(7, b2Vec2(3, 1), 0.25f);

    ItemSet<MetaItem> one{image};
    EXPECT_TRUE(scene.doc.setBodyOfImages(one, turned));
    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("set body of 1 image"), scene.stepText(0));
    EXPECT_EQ(QString("getImage(7).setBody(4);"), scene.redo(0));
    // Body ID 0 in a text stands for no body, which is where the image came from.
    EXPECT_EQ(QString("getImage(7).setBody(0);"), scene.undo(0));
    EXPECT_EQ(turned, image->getBody());
    // World (3, 1) minus the body's (1, 1) is (2, 0); turned back by a quarter turn that is (0,
    // -2). The angle loses the same quarter turn.
    expectNear(b2Vec2(0, -2), image->getCenter());
    EXPECT_NEAR(0.25f - s_quarterTurn, image->getAngle(), 1e-6f);
    EXPECT_EQ(ItemSet<MetaItem>{image}, scene.imagesOn(turned));
    // The reverse way: (0, -2) turned by the body's angle is (2, 0), and adding (1, 1) gives (3,
    // 1) again.
    expectNear(b2Vec2(3, 1), image->getCenter_bodyOffset(), "world place");

    // Undo runs image_setBody(image, 0) through the replay, so this also tests that the script
    // form restores the world place.
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(nullptr, image->getBody());
    expectNear(b2Vec2(3, 1), image->getCenter());
    EXPECT_NEAR(0.25f, image->getAngle(), 1e-6f);
    EXPECT_TRUE(scene.imagesOn(turned).empty());
    EXPECT_EQ(1, scene.steps()); // the replay recorded nothing of its own

    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ(turned, image->getBody());
    ItemSet<MetaItem> again{image};
    // A null body frees the image. The texts are the mirror of the first edit's: redo names 0 and
    // undo names 4.
    EXPECT_TRUE(scene.doc.setBodyOfImages(again, nullptr));
    expectNear(b2Vec2(3, 1), image->getCenter());
    EXPECT_NEAR(0.25f, image->getAngle(), 1e-6f);
    EXPECT_EQ(QString("getImage(7).setBody(0);"), scene.lastRedo());
    EXPECT_EQ(QString("getImage(7).setBody(4);"), scene.lastUndo());
    EXPECT_TRUE(replay.unknown.isEmpty()) << replay.unknown.join('|').toStdString();
}

// Going straight from one body to another keeps the local centre and angle, so the item shifts in
// the world. The image at world (0.5, 0) is (-0.5, 0) on the wheel at (1, 0), and the same numbers
// on the body at (3, 0) put it at world (2.5, 0).
TEST(Reparenting, FromBodyToBodyTheNumbersStayAndTheListsFollow)
{
    ReparentScene scene;
    MetaImage* image = scene.image(1, b2Vec2(0.5f, 0), 0.2f);
    MetaSampler* sampler = scene.sampler(1, b2Vec2(-1, 2));
    ItemSet<MetaItem> images{image};
    ItemSet<MetaItem> samplers{sampler};
    {
        // Keeps the first attachment out of the history, so the step counts below cover only the
        // moves between bodies. The block ends before those moves because they must be recorded.
        Recording off(false);
        scene.doc.setBodyOfImages(images, scene.wheel);
        scene.doc.setBodyOfSamplers(samplers, scene.wheel);
    }
    const b2Vec2 imageCenter = image->getCenter();
    const b2Vec2 samplerCenter = sampler->getCenter();
    EXPECT_TRUE(scene.doc.setBodyOfImages(images, scene.other));
    EXPECT_TRUE(scene.doc.setBodyOfSamplers(samplers, scene.other));
    // Exact comparison is meant: the numbers are carried over, not computed, so no rounding is
    // allowed.
    EXPECT_EQ(imageCenter, image->getCenter());
    EXPECT_EQ(0.2f, image->getAngle());
    EXPECT_EQ(samplerCenter, sampler->getCenter());
    EXPECT_EQ(scene.other, image->getBody());
    EXPECT_EQ(scene.other, sampler->getBody());
    EXPECT_TRUE(scene.imagesOn(scene.wheel).empty());
    EXPECT_EQ(ItemSet<MetaItem>{image}, scene.imagesOn(scene.other));
    ItemSet<MetaItem> onOther;
    scene.doc.getMetaSamplersForBody(scene.other, onOther);
    EXPECT_EQ(ItemSet<MetaItem>{sampler}, onOther);
    ASSERT_EQ(2, scene.steps());
    EXPECT_EQ(QString("set body of 1 sampler"), scene.stepText(1));
    EXPECT_EQ(QString("getSampler(1).setBody(3);"), scene.redo(1));
    // Undo names the wheel's ID 2 and not 0, since the sampler was on a body before.
    EXPECT_EQ(QString("getSampler(1).setBody(2);"), scene.undo(1));
}

TEST(Reparenting, ASetIsOneStepAndOtherKindsAreSkippedWithAWarning)
{
    ReparentScene scene;
    ItemSet<MetaItem> images{scene.image(1, b2Vec2(0, 0)), scene.image(2, b2Vec2(1, 0)),
                               scene.image(3, b2Vec2(2, 0))};
    // Three images make one step with a single child, whose text has one line per image.
    EXPECT_TRUE(scene.doc.setBodyOfImages(images, scene.ground));
    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("set body of 3 images"), scene.stepText(0));
    EXPECT_EQ(1, scene.childCount(0));
    EXPECT_EQ(3, scene.redo(0).split('\n').size());

    ItemSet<MetaItem> none;
    // An empty set is answered with false and adds no step.
    EXPECT_FALSE(scene.doc.setBodyOfImages(none, scene.ground));
    EXPECT_FALSE(scene.doc.setBodyOfSamplers(none, scene.ground));
    EXPECT_FALSE(scene.doc.setBodyAOfJoints(none, scene.ground));
    EXPECT_EQ(1, scene.steps());

    LogCapture log;
    ItemSet<MetaItem> mixed{scene.wheel, scene.sampler(1, b2Vec2(0, 0))};
    // The result is true although items were skipped, or even all of them, so it does not tell
    // whether anything moved. Only the log shows the skipped items.
    EXPECT_TRUE(scene.doc.setBodyOfImages(mixed, scene.ground));
    EXPECT_TRUE(scene.doc.setBodyOfSamplers(mixed, scene.ground));
    EXPECT_TRUE(scene.doc.setBodyBOfJoints(mixed, scene.ground));
    // The set holds a body and a sampler. Both are wrong for images, only the body is wrong for
    // samplers, and both are wrong for joints, which gives 2, 1 and 2.
    EXPECT_EQ(2, log.text().count("Tried to set body of non-image meta item"));
    EXPECT_EQ(1, log.text().count("Tried to set body of non-sampler meta item"));
    EXPECT_EQ(2, log.text().count("Tried to set body A of non-joint meta item"));
}

TEST(Reparenting, ScriptFormsTakeIdsAndRefuseUnknownOnes)
{
    ReparentScene scene;
    MetaImage* image = scene.image(5, b2Vec2(3, 1));
    MetaSampler* sampler = scene.sampler(6, b2Vec2(2, 2));
    LogCapture log;
    // An ID that no body has is refused before the item changes: it keeps its place and its lack
    // of a body, and no step is recorded.
    EXPECT_FALSE(scene.doc.image_setBody(image, 99));
    EXPECT_FALSE(scene.doc.sampler_setBody(sampler, 99));
    EXPECT_TRUE(log.text().contains("Could not find body of id 99 to set for image."));
    EXPECT_TRUE(log.text().contains("Could not find body of id 99 to set for sampler."));
    EXPECT_EQ(nullptr, image->getBody());
    EXPECT_EQ(b2Vec2(3, 1), image->getCenter());
    EXPECT_EQ(0, scene.steps());

    EXPECT_TRUE(scene.doc.image_setBody(image, 2));
    EXPECT_EQ(scene.wheel, image->getBody());
    // World (3, 1) minus the wheel's position (1, 0).
    expectNear(b2Vec2(2, 1), image->getCenter());
    EXPECT_EQ(QString("getImage(5).setBody(2);"), scene.lastRedo());
    EXPECT_EQ(QString("getImage(5).setBody(0);"), scene.lastUndo());

    // Any ID below 1 frees the item; the redo text replays the ID as given.
    // (Bare commands merge into the step below.)
    EXPECT_TRUE(scene.doc.image_setBody(image, -1));
    EXPECT_EQ(nullptr, image->getBody());
    expectNear(b2Vec2(3, 1), image->getCenter());
    // The merged texts can hold lines of both edits, so the test looks for one line instead of
    // comparing the whole text.
    EXPECT_TRUE(scene.lastRedo().split('\n').contains("getImage(5).setBody(-1);")) << scene.lastRedo().toStdString();
    EXPECT_TRUE(scene.lastUndo().split('\n').contains("getImage(5).setBody(2);")) << scene.lastUndo().toStdString();

    // A sampler freed by ID keeps its place in the world.
    scene.other->getB2Body()->SetTransform(b2Vec2(3, 0), s_quarterTurn);
    EXPECT_TRUE(scene.doc.sampler_setBody(sampler, 3));
    // World (2, 2) minus (3, 0) is (-1, 2), which turned back by a quarter turn is (2, 1).
    expectNear(b2Vec2(2, 1), sampler->getCenter());
    EXPECT_TRUE(scene.doc.sampler_setBody(sampler, 0));
    expectNear(b2Vec2(2, 2), sampler->getCenter());
    EXPECT_EQ(nullptr, sampler->getBody());
}

// A Box2D joint cannot change its bodies once created, so a new body means a new engine joint. The
// MetaJoint stays the same object and must keep its ID, its name and its place in the lists of its
// bodies.
TEST(Reparenting, AJointIsRemadeOnItsNewBodyAndUndoPutsItBack)
{
    ReparentScene scene;
    BodyReplay replay;
    MetaJoint* joint = scene.hinge();
    ItemSet<MetaItem> one{joint};

    EXPECT_TRUE(scene.doc.setBodyAOfJoints(one, scene.other));
    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("set body A of 1 joint"), scene.stepText(0));
    EXPECT_EQ(QString("getJoint(1).setBodyA(3);"), scene.redo(0));
    EXPECT_EQ(QString("getJoint(1).setBodyA(1);"), scene.undo(0));
    EXPECT_EQ(scene.other, joint->getBodyA());
    // The item's body and the engine joint's body are checked apart, because they are separate
    // records that could drift. Side B must come through the remake unchanged.
    EXPECT_EQ(scene.other->getB2Body(), joint->getB2Joint()->GetBodyA());
    EXPECT_EQ(scene.wheel->getB2Body(), joint->getB2Joint()->GetBodyB());
    EXPECT_TRUE(scene.jointsOn(scene.ground).empty());
    EXPECT_EQ(ItemSet<MetaItem>{joint}, scene.jointsOn(scene.other));
    EXPECT_EQ(joint, scene.doc.getJointByID(1));
    EXPECT_EQ(QString("hinge"), scene.doc.getNameOfJoint(joint));

    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(scene.ground, joint->getBodyA());
    EXPECT_EQ(scene.ground->getB2Body(), joint->getB2Joint()->GetBodyA());
    EXPECT_EQ(ItemSet<MetaItem>{joint}, scene.jointsOn(scene.ground));
    EXPECT_TRUE(scene.jointsOn(scene.other).empty());

    // The body it already has: nothing is made again, no step recorded.
    b2Joint* live = joint->getB2Joint();
    const int steps = scene.steps();
    // For a body the joint already has, the script form answers false while the set form answers
    // true. The unchanged pointer shows that no joint was remade in either case.
    EXPECT_FALSE(scene.doc.joint_setBody(joint, 1, 1));
    EXPECT_TRUE(scene.doc.setBodyAOfJoints(one, scene.ground));
    EXPECT_EQ(live, joint->getB2Joint());
    EXPECT_EQ(steps, scene.steps());
    EXPECT_TRUE(replay.unknown.isEmpty());
}

// Giving a joint the body of its other side would join a body to itself. The set form asks whether
// to switch the sides instead, and the script form switches at once.
TEST(Reparenting, GivingBothSidesOneBodySwitchesThemOnlyAfterYes)
{
    ReparentScene scene;
    BodyReplay replay;
    MetaJoint* joint = scene.hinge();
    // Read before any change: (1, 0) on the ground side and (0, 0) on the wheel side.
    const b2Vec2 anchorA = getJointLocalAnchor(joint->getB2Joint(), 1);
    const b2Vec2 anchorB = getJointLocalAnchor(joint->getB2Joint(), 2);
    ItemSet<MetaItem> one{joint};
    {
        // The block ends this log and the "no" answer before the "yes" answer and a fresh log take
        // over, so the message counts below start from zero.
        LogCapture log;
        b2Joint* live = joint->getB2Joint();
        {
            NoQuestion none;
            // Even a refused edit returns true here, so the checks rely on the log, the engine
            // joint pointer and the step count.
            EXPECT_TRUE(scene.doc.setBodyAOfJoints(one, scene.wheel));
        }
        EXPECT_TRUE(log.text().contains("Cannot set same body for both bodyA and bodyB of joint."));
        EXPECT_EQ(live, joint->getB2Joint());
        EXPECT_EQ(scene.ground, joint->getBodyA());
        SwitchAnswer no(false);
        EXPECT_TRUE(scene.doc.setBodyAOfJoints(one, scene.wheel));
        EXPECT_EQ(QStringList{"hinge"}, SwitchAnswer::s_asked);
        EXPECT_EQ(scene.ground, joint->getBodyA());
        // Declining leaves no step, so the redo history survives.
        EXPECT_EQ(0, scene.steps());
    }

    SwitchAnswer yes(true);
    LogCapture log;
    const int before = scene.steps();
    EXPECT_TRUE(scene.doc.setBodyAOfJoints(one, scene.wheel));
    EXPECT_TRUE(log.text().contains("Switched body A and B for joint hinge (id: 1)"));
    EXPECT_EQ(scene.wheel, joint->getBodyA());
    EXPECT_EQ(scene.ground, joint->getBodyB());
    EXPECT_EQ(scene.wheel->getB2Body(), joint->getB2Joint()->GetBodyA());
    EXPECT_EQ(scene.ground->getB2Body(), joint->getB2Joint()->GetBodyB());
    // Each anchor travels with its body: side A now has the wheel's (0, 0) and side B the ground's
    // (1, 0).
    EXPECT_EQ(anchorB, getJointLocalAnchor(joint->getB2Joint(), 1));
    EXPECT_EQ(anchorA, getJointLocalAnchor(joint->getB2Joint(), 2));
    EXPECT_EQ(ItemSet<MetaItem>{joint}, scene.jointsOn(scene.ground));
    EXPECT_EQ(ItemSet<MetaItem>{joint}, scene.jointsOn(scene.wheel));
    ASSERT_EQ(before + 1, scene.steps());
    EXPECT_EQ(QString("set body A of 1 joint"), scene.stepText(before));
    // Both sides changed, yet each text holds only the one setBodyA call that was asked for.
    EXPECT_EQ(QString("getJoint(1).setBodyA(2);"), scene.redo(before));
    EXPECT_EQ(QString("getJoint(1).setBodyA(1);"), scene.undo(before));

    // Undo replays setBodyA with the old ID, now body B's: a switch back.
    // The switch was said once, of the edit; neither undo nor redo says it again.
    const auto switchesSaid = [&] { return log.text().count("Switched body A and B"); };
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(scene.ground, joint->getBodyA());
    EXPECT_EQ(scene.wheel, joint->getBodyB());
    EXPECT_EQ(scene.ground->getB2Body(), joint->getB2Joint()->GetBodyA());
    EXPECT_EQ(anchorA, getJointLocalAnchor(joint->getB2Joint(), 1));
    EXPECT_EQ(1, switchesSaid());
    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ(scene.wheel, joint->getBodyA());
    EXPECT_EQ(scene.ground, joint->getBodyB());
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(scene.ground, joint->getBodyA());
    EXPECT_EQ(1, switchesSaid());

    // The script form switches without asking, and says so.
    SwitchAnswer::s_asked.clear();
    // After the undo the ground is on side A, so asking for body 1 on side 2 hits the same-body
    // case again.
    EXPECT_TRUE(scene.doc.joint_setBody(joint, 1, 2));
    EXPECT_EQ(2, switchesSaid());
    EXPECT_TRUE(SwitchAnswer::s_asked.isEmpty());
    EXPECT_EQ(scene.wheel, joint->getBodyA());
    EXPECT_EQ(scene.ground, joint->getBodyB());
    EXPECT_TRUE(scene.lastUndo().split('\n').contains("getJoint(1).setBodyB(2);")) << scene.lastUndo().toStdString();
    EXPECT_TRUE(replay.unknown.isEmpty());
}

TEST(Reparenting, AJointNeverLosesABodyOrGetsOneWithoutAnId)
{
    ReparentScene scene;
    MetaJoint* joint = scene.hinge();
    b2Joint* live = joint->getB2Joint();
    b2BodyDef def;
    // The body is in the scene but is given no ID, so no undo or redo text could name it.
    MetaBody* noId = new MetaBody(scene.doc.getWorld()->CreateBody(&def));
    scene.doc.addBodyToScene(noId);
    ItemSet<MetaItem> one{joint};
    LogCapture log;

    // Unlike an image or a sampler, a joint cannot be freed: 0 and -1 are refused just like the
    // unknown 99, since a joint needs two bodies.
    for (int id : {99, 0, -1})
        EXPECT_FALSE(scene.doc.joint_setBody(joint, id, 1)) << id;
    EXPECT_TRUE(log.text().contains("Could not find body of id 99 to set for joint."));

    EXPECT_TRUE(scene.doc.setBodyBOfJoints(one, noId));
    EXPECT_TRUE(log.text().contains("Could not find id for new body being set in joint"));
    EXPECT_TRUE(scene.doc.setBodyBOfJoints(one, nullptr));

    // The engine joint is the one it was, on the bodies the item names.
    EXPECT_EQ(live, joint->getB2Joint());
    EXPECT_EQ(scene.ground->getB2Body(), live->GetBodyA());
    EXPECT_EQ(scene.wheel->getB2Body(), live->GetBodyB());
    EXPECT_EQ(scene.ground, joint->getBodyA());
    EXPECT_EQ(scene.wheel, joint->getBodyB());
    EXPECT_TRUE(scene.jointsOn(noId).empty());
    // Refused edits may leave steps behind, but none of them may carry a command.
    for (int i = 0; i < scene.steps(); i++)
        EXPECT_EQ(nullptr, scene.command(i)) << i;
}

// A Box2D gear joint points at the two joints it couples, so it cannot outlive either. When the
// hinge is remade the gear has to be made again on the new hinge, and its item must end up with
// the new engine joint.
TEST(Reparenting, AGearOnTheJointIsMadeAgainAndItsItemFollows)
{
    ReparentScene scene;
    MetaJoint* hinge = scene.hinge();
    b2RevoluteJointDef second;
    second.Initialize(scene.ground->getB2Body(), scene.other->getB2Body(), b2Vec2(3, 0));
    MetaJoint* otherHinge = scene.joint(second, 3, "other hinge");
    b2GearJointDef gearDef;
    // The definition takes live joint pointers, so both hinges must exist before the gear is
    // created.
    gearDef.joint1 = hinge->getB2Joint();
    gearDef.joint2 = otherHinge->getB2Joint();
    gearDef.bodyA = scene.wheel->getB2Body();
    gearDef.bodyB = scene.other->getB2Body();
    gearDef.ratio = 2;
    MetaJoint* gear = scene.joint(gearDef, 2, "gear");
    // A static body, so the hinge still hangs from something fixed after the move.
    MetaBody* post = scene.body(4, b2Vec2(0, 5), b2_staticBody);

    ItemSet<MetaItem> one{hinge};
    EXPECT_TRUE(scene.doc.setBodyAOfJoints(one, post));
    EXPECT_EQ(post->getB2Body(), hinge->getB2Joint()->GetBodyA());
    ASSERT_NE(nullptr, gear->getB2Joint());
    // The cast below is valid only for a gear joint; a failed ASSERT leaves the test before
    // reaching it.
    ASSERT_EQ(e_gearJoint, gear->getB2Joint()->GetType());
    b2GearJoint* remade = static_cast<b2GearJoint*>(gear->getB2Joint());
    EXPECT_EQ(hinge->getB2Joint(), remade->GetJoint1());
    EXPECT_EQ(otherHinge->getB2Joint(), remade->GetJoint2());
    // The lookup from engine joint to item must know the new pointer too.
    EXPECT_EQ(gear, scene.doc.getJointByB2Joint(remade));
}

} // namespace
