/*
 * Checks the body property setters of EditorDocument from three sides: the undo step they record,
 * the redo and undo scripts in it, and the state of the body afterwards. Three tests are tables of
 * calls run in a loop, with a new SetterScene for each row so that step 0 is the row's own. The
 * setters that take a set of items skip values already in place and wrap their commands in a named
 * step, while the single-item setter records even an unchanged value. The engine wakes bodies and
 * zeroes velocities on its own, so much of the checking is about how undo scripts make up for
 * that.
 */
#include "setterScene.h"

#include "document/bodyMotionParams.h"
#include "document/bodySleepState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row per body property: the item-set call, the value's texts and what
// the engine body shows afterwards.
struct BodyCase
{
    const char* stepText;
    std::function<bool(EditorDocument&, ItemSet<MetaItem>&)> set;
    const char* redo;
    const char* undo;
    // Asks the body rather than the texts, so a value that was recorded but not applied fails the
    // row.
    std::function<bool(MetaBody*)> applied;
};

TEST(BodySetters, EachPropertyRecordsOneStepWithExactTexts)
{
    // Each row starts from body 3, dynamic, at (1,2), which is where the undo values come from.
    // Floats are written with up to nine significant digits, enough to read the same float back:
    // 1234.5678f becomes 1234.56775 and -0.1f becomes -0.100000001. Types are written as the
    // engine's numbers, 1 for kinematic and 2 for dynamic. The angle row also looks at the
    // position, because the engine sets both in one SetTransform call.
    const BodyCase cases[] = {
        {"set position of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setPositionOfBodies(s, b2Vec2(1234.5678f, -0.1f)); },
         "getBody(3).setPosition(1234.56775,-0.100000001);", "getBody(3).setPosition(1,2);",
         [](MetaBody* b) { return b->getB2Body()->GetPosition() == b2Vec2(1234.5678f, -0.1f); }},
        {"set angle of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAngleOfBodies(s, 1.5f); },
         "getBody(3).setAngle(1.5);", "getBody(3).setAngle(0);",
         [](MetaBody* b) { return b->getB2Body()->GetAngle() == 1.5f && b->getB2Body()->GetPosition() == b2Vec2(1, 2); }},
        {"set gravity scale of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setGravityScaleOfBodies(s, -2); },
         "getBody(3).setGravityScale(-2);", "getBody(3).setGravityScale(1);",
         [](MetaBody* b) { return b->getB2Body()->GetGravityScale() == -2; }},
        {"set angular velocity of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAngularVelocityOfBodies(s, 0.25f); },
         "getBody(3).setAngularVelocity(0.25);", "getBody(3).setAngularVelocity(0);",
         [](MetaBody* b) { return b->getB2Body()->GetAngularVelocity() == 0.25f; }},
        {"set linear damping of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setLinearDampingOfBodies(s, 0.5f); },
         "getBody(3).setLinearDamping(0.5);", "getBody(3).setLinearDamping(0);",
         [](MetaBody* b) { return b->getB2Body()->GetLinearDamping() == 0.5f; }},
        {"set angular damping of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAngularDampingOfBodies(s, 3); },
         "getBody(3).setAngularDamping(3);", "getBody(3).setAngularDamping(0);",
         [](MetaBody* b) { return b->getB2Body()->GetAngularDamping() == 3; }},
        {"set linear velocity of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setLinearVelocityOfBodies(s, b2Vec2(1, 0)); },
         "getBody(3).setLinearVelocity(1,0);", "getBody(3).setLinearVelocity(0,0);",
         [](MetaBody* b) { return b->getB2Body()->GetLinearVelocity() == b2Vec2(1, 0); }},
        {"set type of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setTypeOfBodies(s, b2_kinematicBody); },
         "getBody(3).setType(1);", "getBody(3).setType(2);",
         [](MetaBody* b) { return b->getB2Body()->GetType() == b2_kinematicBody; }},
        {"set bullet of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setBulletOfBodies(s, 1); },
         "getBody(3).setBullet(1);", "getBody(3).setBullet(0);",
         [](MetaBody* b) { return b->getB2Body()->IsBullet(); }},
        {"set fixed rotation of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setFixedRotationOfBodies(s, 1); },
         "getBody(3).setFixedRotation(1);", "getBody(3).setFixedRotation(0);",
         [](MetaBody* b) { return b->getB2Body()->IsFixedRotation(); }},
        {"set allow sleep of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setSleepingAllowedOfBodies(s, 0); },
         "getBody(3).setSleepingAllowed(0);", "getBody(3).setSleepingAllowed(1);",
         [](MetaBody* b) { return !b->getB2Body()->IsSleepingAllowed(); }},
        {"set awake of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAwakeOfBodies(s, 0); },
         "getBody(3).setAwake(0);", "getBody(3).setAwake(1);",
         [](MetaBody* b) { return !b->getB2Body()->IsAwake(); }},
        {"set active of 1 body", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setActiveOfBodies(s, 0); },
         "getBody(3).setActive(0);", "getBody(3).setActive(1);",
         // Only the item's flag: the editing world keeps the body enabled.
         [](MetaBody* b) { return !b->isReallyActive() && b->getB2Body()->IsEnabled(); }},
    };
    for (const BodyCase& c : cases) {
        SetterScene scene;
        MetaBody* body = scene.body(3, b2Vec2(1, 2));
        ItemSet<MetaItem> items{body};
        ASSERT_TRUE(c.set(scene.doc, items)) << c.stepText;
        ASSERT_EQ(1, scene.steps()) << c.stepText;
        EXPECT_EQ(QString(c.stepText), scene.stepText(0));
        // The step is a macro around one command, which is why its name can differ from the script
        // inside.
        EXPECT_EQ(1, scene.childCount(0)) << c.stepText;
        EXPECT_EQ(QString(c.redo), scene.redo(0));
        EXPECT_EQ(QString(c.undo), scene.undo(0));
        EXPECT_TRUE(c.applied(body)) << c.stepText;
        // A global flag, so a setter that left it off would also affect the tests that follow.
        EXPECT_TRUE(g_enableCommandExecution);
        // The same value again changes nothing: no step, the history as it was.
        ASSERT_TRUE(c.set(scene.doc, items));
        EXPECT_EQ(1, scene.steps()) << c.stepText;
    }
}

// A dynamic body as a scene file gives it: awake or asleep, with the
// velocities given. Asleep, the engine keeps them until something wakes it.
MetaBody* bodyAs(SetterScene& scene, bool awake, b2Vec2 linearVelocity, float angularVelocity)
{
    // The awake flag and the velocities go in through the definition because the engine's setters
    // cannot make this state: SetLinearVelocity wakes a sleeping body when given a nonzero value,
    // and SetAwake(false) zeroes the velocities.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.awake = awake;
    def.linearVelocity = linearVelocity;
    def.angularVelocity = angularVelocity;
    MetaBody* item = new MetaBody(scene.doc.getWorld()->CreateBody(&def));
    scene.doc.addBodyToScene(item);
    scene.doc.setIDOfBody(item, 3);
    return item;
}

// The engine wakes a body whose type, velocity or permission to sleep
// changes, and zeroes velocities when it makes a body static, fixes its
// rotation or puts it to sleep. The undo text of such an edit ends with
// what gives the body's awake flag and velocities back, and only with what
// the edit changed and its own undo does not give back.
TEST(BodySetters, UndoTextsGiveBackWhatTheEngineChangedBesides)
{
    using Set = std::function<bool(EditorDocument&, ItemSet<MetaItem>&)>;
    // Each value differs from what the body holds in the rows that use it, so each call records a
    // step; equal values would be skipped.
    const Set sleepingAllowed = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setSleepingAllowedOfBodies(s, 0); };
    const Set toStatic = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setTypeOfBodies(s, b2_staticBody); };
    const Set toKinematic = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setTypeOfBodies(s, b2_kinematicBody); };
    const Set linear = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setLinearVelocityOfBodies(s, b2Vec2(4, 0)); };
    const Set angular = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAngularVelocityOfBodies(s, -1); };
    const Set awake = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAwakeOfBodies(s, 1); };
    const Set asleep = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAwakeOfBodies(s, 0); };
    const Set fixedRotation = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setFixedRotationOfBodies(s, 1); };
    const Set bullet = [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setBulletOfBodies(s, 1); };
    const b2Vec2 still(0, 0);
    const b2Vec2 moving(1.5f, -2);
    // The rows cross the starting states with the edits. Asleep and still, setAwake(0) is enough
    // to restore the body. Asleep and moving it is not, because it would zero the velocities, so
    // sleepWithVelocities(1.5,-2,0.75) ends the text. Awake and made static, no setAwake(1) is
    // needed, since setType(2) wakes the body itself, and only the velocities are added.
    const struct
    {
        const char* name;
        bool awake;
        b2Vec2 v;
        // Fixed rotation zeroes only the angular velocity: an awake body gets
        // setAngularVelocity(0.75) back, and its linear velocity is not mentioned.
        float w;
        Set set;
        // The first line is the edit's own undo and the rest repairs what the engine did besides.
        // For the body put to sleep while moving, setAwake(1) comes first and the two velocity
        // setters then give back what falling asleep zeroed.
        const char* undo;
        // The engine's flag straight after the edit, not after an undo. Making a body static
        // leaves it asleep; bullet and fixed rotation leave the flag as it was.
        bool awakeAfter;
    } rows[] = {
        {"asleep, sleeping allowed", false, still, 0, sleepingAllowed,
         "getBody(3).setSleepingAllowed(1);\ngetBody(3).setAwake(0);", true},
        {"asleep, made static", false, still, 0, toStatic, "getBody(3).setType(2);\ngetBody(3).setAwake(0);", false},
        {"asleep, made kinematic", false, still, 0, toKinematic, "getBody(3).setType(2);\ngetBody(3).setAwake(0);", true},
        {"asleep, linear velocity", false, still, 0, linear,
         "getBody(3).setLinearVelocity(0,0);\ngetBody(3).setAwake(0);", true},
        {"asleep, angular velocity", false, still, 0, angular,
         "getBody(3).setAngularVelocity(0);\ngetBody(3).setAwake(0);", true},
        {"asleep, woken", false, still, 0, awake, "getBody(3).setAwake(0);", true},
        {"asleep, fixed rotation", false, still, 0, fixedRotation, "getBody(3).setFixedRotation(0);", false},
        {"asleep, bullet", false, still, 0, bullet, "getBody(3).setBullet(0);", false},
        // Asleep with velocities: the engine's own setters cannot put it back so.
        {"asleep moving, sleeping allowed", false, moving, 0.75f, sleepingAllowed,
         "getBody(3).setSleepingAllowed(1);\ngetBody(3).sleepWithVelocities(1.5,-2,0.75);", true},
        {"asleep moving, made static", false, moving, 0.75f, toStatic,
         "getBody(3).setType(2);\ngetBody(3).sleepWithVelocities(1.5,-2,0.75);", false},
        {"asleep moving, linear velocity", false, moving, 0.75f, linear,
         "getBody(3).setLinearVelocity(1.5,-2);\ngetBody(3).sleepWithVelocities(1.5,-2,0.75);", true},
        {"asleep moving, woken", false, moving, 0.75f, awake,
         "getBody(3).setAwake(0);\ngetBody(3).sleepWithVelocities(1.5,-2,0.75);", true},
        {"asleep moving, fixed rotation", false, moving, 0.75f, fixedRotation,
         "getBody(3).setFixedRotation(0);\ngetBody(3).sleepWithVelocities(1.5,-2,0.75);", false},
        // Awake: only the velocities the edit zeroed.
        {"awake moving, made static", true, moving, 0.75f, toStatic,
         "getBody(3).setType(2);\ngetBody(3).setLinearVelocity(1.5,-2);\ngetBody(3).setAngularVelocity(0.75);", false},
        {"awake moving, put to sleep", true, moving, 0.75f, asleep,
         "getBody(3).setAwake(1);\ngetBody(3).setLinearVelocity(1.5,-2);\ngetBody(3).setAngularVelocity(0.75);", false},
        {"awake moving, fixed rotation", true, moving, 0.75f, fixedRotation,
         "getBody(3).setFixedRotation(0);\ngetBody(3).setAngularVelocity(0.75);", true},
        {"awake moving, sleeping allowed", true, moving, 0.75f, sleepingAllowed, "getBody(3).setSleepingAllowed(1);", true},
        {"awake moving, linear velocity", true, moving, 0.75f, linear, "getBody(3).setLinearVelocity(1.5,-2);", true},
        {"awake moving, made kinematic", true, moving, 0.75f, toKinematic, "getBody(3).setType(2);", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetterScene scene;
        MetaBody* body = bodyAs(scene, row.awake, row.v, row.w);
        scene.fixture(body);
        // Wrapping the body and adding the fixture must not have woken it, or a row marked asleep
        // would test the awake case.
        ASSERT_EQ(row.awake, body->getB2Body()->IsAwake());
        ItemSet<MetaItem> items{body};
        ASSERT_TRUE(row.set(scene.doc, items));
        ASSERT_EQ(1, scene.steps());
        EXPECT_EQ(QString(row.undo), scene.undo(0));
        EXPECT_EQ(row.awakeAfter, body->getB2Body()->IsAwake());
    }
}

// Putting a body to sleep with its velocities: what the undo texts call.
TEST(BodySetters, SleepWithVelocitiesKeepsThemAndRecordsTheStateBefore)
{
    // The redo is the same call either way, but the undo differs. It first gives back the old
    // velocities, (1,0) and 0, which leaves the body asleep; for one that was awake, setAwake(1)
    // must therefore come last, and waking keeps the velocities.
    for (bool wasAwake : {false, true}) {
        SCOPED_TRACE(wasAwake);
        SetterScene scene;
        MetaBody* body = bodyAs(scene, wasAwake, b2Vec2(1, 0), 0);
        ASSERT_TRUE(scene.doc.body_sleepWithVelocities(body, b2Vec2(1.5f, -2), 0.75f));
        const b2Body* b = body->getB2Body();
        EXPECT_FALSE(b->IsAwake());
        EXPECT_EQ(b2Vec2(1.5f, -2), b->GetLinearVelocity());
        EXPECT_EQ(0.75f, b->GetAngularVelocity());
        EXPECT_EQ(QString("getBody(3).sleepWithVelocities(1.5,-2,0.75);"), scene.redo(0));
        EXPECT_EQ(QString(wasAwake ? "getBody(3).sleepWithVelocities(1,0,0);\ngetBody(3).setAwake(1);"
                                   : "getBody(3).sleepWithVelocities(1,0,0);"),
                  scene.undo(0));
    }
    SetterScene scene;
    // A static body accepts the call and returns true, but its velocities stay zero.
    MetaBody* ground = scene.body(1, b2Vec2(0, 0), b2_staticBody);
    EXPECT_TRUE(scene.doc.body_sleepWithVelocities(ground, b2Vec2(1, 0), 1));
    EXPECT_EQ(b2Vec2(0, 0), ground->getB2Body()->GetLinearVelocity());
    LogCapture log;
    MetaBody* body = bodyAs(scene, true, b2Vec2(0, 0), 0);
    EXPECT_FALSE(scene.doc.body_sleepWithVelocities(body, b2Vec2(std::numeric_limits<float>::infinity(), 0), 0));
    EXPECT_TRUE(log.has("Ignoring invalid value for body::sleepWithVelocities"));
    EXPECT_TRUE(body->getB2Body()->IsAwake());
    // The one step is from the static body; the refused call added none.
    EXPECT_EQ(1, scene.steps());
}

TEST(BodySetters, SetPatternNamesCountsSkipsAndNests)
{
    SetterScene scene;
    MetaBody* a = scene.body(1);
    MetaBody* b = scene.body(2);
    MetaBody* c = scene.body(3);
    MetaFixture* fixture = scene.fixture(a);

    ItemSet<MetaItem> none;
    // An empty set has nothing to change, so the result is false and no step appears.
    EXPECT_FALSE(scene.doc.setAngleOfBodies(none, 1));
    EXPECT_EQ(0, scene.steps());

    ItemSet<MetaItem> three{a, b, c};
    EXPECT_TRUE(scene.doc.setAngleOfBodies(three, 1));
    EXPECT_EQ(QString("set angle of 3 bodies"), scene.stepText(0));
    // In the order the bodies were made, whatever their addresses.
    EXPECT_EQ(QString("getBody(%1).setAngle(1);\ngetBody(%2).setAngle(1);\ngetBody(%3).setAngle(1);")
                  .arg(scene.doc.getIDOfBody(a))
                  .arg(scene.doc.getIDOfBody(b))
                  .arg(scene.doc.getIDOfBody(c)),
              scene.redo(0));

    LogCapture log;
    // The step's name counts the size of the set, two, although only a is a body: the fixture is
    // passed over with one log line and the call still succeeds.
    ItemSet<MetaItem> mixed{a, fixture};
    EXPECT_TRUE(scene.doc.setAngleOfBodies(mixed, 2));
    EXPECT_EQ(QString("set angle of 2 bodies"), scene.stepText(1));
    EXPECT_EQ(QString("getBody(1).setAngle(2);"), scene.redo(1));
    EXPECT_EQ(1, log.text().count("Tried to set angle of non-body meta item"));

    // Inside an outer step the setter's own name does not appear.
    beginNestedMacro(scene.stack(), "tool step");
    ItemSet<MetaItem> one{b};
    scene.doc.setAngleOfBodies(one, 5);
    scene.doc.setGravityScaleOfBodies(one, 5);
    endNestedMacro(scene.stack());
    EXPECT_EQ(QString("tool step"), scene.stepText(2));
    EXPECT_EQ(QString("getBody(2).setAngle(5);\ngetBody(2).setGravityScale(5);"), scene.redo(2));
    // The undo text runs backwards: gravity scale goes back to 1 first, then the angle. That angle
    // is 1 and not 0 because step 0 set it on all three bodies, while step 1 touched only a.
    EXPECT_EQ(QString("getBody(2).setGravityScale(1);\ngetBody(2).setAngle(1);"), scene.undo(2));

    // Recording off: applied, no step.
    {
        Recording off(false);
        EXPECT_TRUE(scene.doc.setAngleOfBodies(one, 7));
    }
    // Both must hold: the engine has the 7, while the stack still has only the three steps made
    // above.
    EXPECT_EQ(7, b->getB2Body()->GetAngle());
    EXPECT_EQ(3, scene.steps());
}

TEST(BodySetters, SingleItemSetterRecordsEvenAnUnchangedValue)
{
    SetterScene scene;
    MetaBody* body = scene.body(4);
    // The angle is already 0. Unlike setAngleOfBodies, which drops such a call, this one records
    // it, and with no macro around it the step's name is the script itself.
    EXPECT_TRUE(scene.doc.body_setAngle(body, 0));
    ASSERT_EQ(1, scene.steps());
    EXPECT_EQ(QString("getBody(4).setAngle(0);"), scene.stepText(0));
    EXPECT_EQ(QString("getBody(4).setAngle(0);"), scene.undo(0));
}

TEST(BodySetters, StaticBodyVelocityIsRecordedButNotApplied)
{
    SetterScene scene;
    MetaBody* body = scene.body(1, b2Vec2(0, 0), b2_staticBody);
    ItemSet<MetaItem> items{body};
    // The engine ignores a velocity set on a static body, so what was asked and what the body
    // holds differ: the redo text says (1,0) and the body stays at zero.
    EXPECT_TRUE(scene.doc.setLinearVelocityOfBodies(items, b2Vec2(1, 0)));
    EXPECT_EQ(b2Vec2(0, 0), body->getB2Body()->GetLinearVelocity());
    EXPECT_EQ(QString("getBody(1).setLinearVelocity(1,0);"), scene.redo(0));
}

TEST(BodySetters, RefusesValuesTheEngineOrTheUndoTextCannotTake)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // Takes both the body and a set holding it, so a row can call either the single-item
        // setter or the one for sets; both must refuse.
        std::function<bool(EditorDocument&, MetaBody*, ItemSet<MetaItem>&)> call;
        const char* message;
    };
    // The valid types are 0 to 2, so 3 and -1 lie just outside either end. The message shows the
    // refused value as it was passed, nan and inf included.
    const Case cases[] = {
        {[&](EditorDocument& d, MetaBody*, ItemSet<MetaItem>& s) { return d.setAngleOfBodies(s, nan); },
         "Ignoring invalid value for body::setAngle: nan"},
        {[&](EditorDocument& d, MetaBody*, ItemSet<MetaItem>& s) { return d.setPositionOfBodies(s, b2Vec2(inf, 0)); },
         "Ignoring invalid value for body::setPosition: inf,0"},
        {[&](EditorDocument& d, MetaBody* b, ItemSet<MetaItem>&) { return d.body_setLinearVelocity(b, b2Vec2(0, nan)); },
         "Ignoring invalid value for body::setLinearVelocity: 0,nan"},
        {[&](EditorDocument& d, MetaBody*, ItemSet<MetaItem>& s) { return d.setLinearDampingOfBodies(s, -1); },
         "Ignoring negative value for body::setLinearDamping: -1"},
        {[&](EditorDocument& d, MetaBody* b, ItemSet<MetaItem>&) { return d.body_setAngularDamping(b, -0.5f); },
         "Ignoring negative value for body::setAngularDamping: -0.5"},
        {[&](EditorDocument& d, MetaBody* b, ItemSet<MetaItem>&) { return d.body_setType(b, 3); },
         "Ignoring invalid body type: 3"},
        {[&](EditorDocument& d, MetaBody*, ItemSet<MetaItem>& s) { return d.setTypeOfBodies(s, (b2BodyType)-1); },
         "Ignoring invalid body type: -1"},
    };
    for (const Case& c : cases) {
        SetterScene scene;
        MetaBody* body = scene.body(1, b2Vec2(1, 1));
        ItemSet<MetaItem> items{body};
        // A new capture for each row, so that a message from an earlier row cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_FALSE(c.call(scene.doc, body, items)) << c.message;
        EXPECT_TRUE(log.has(c.message)) << log.text().toStdString();
        EXPECT_EQ(0, scene.steps()) << c.message;
        // Global, so a refused call that left it changed would carry over into the next row.
        EXPECT_EQ(0, g_enableCommandMacro);
        EXPECT_EQ(b2Vec2(1, 1), body->getB2Body()->GetPosition());
        EXPECT_EQ(b2_dynamicBody, body->getB2Body()->GetType());
    }
}

TEST(BodySetters, UndoAndRedoRestoreTheExactValues)
{
    SetterScene scene;
    // Must be alive before the first undo, since the document replays its texts through it.
    SetterReplay replay;
    MetaBody* body = scene.body(1, b2Vec2(1234.5678f, 0.1f));
    ItemSet<MetaItem> items{body};
    // None of the decimals used here is an exact float, so the exact comparisons below show that
    // nothing is lost on the way into the text and back. The angle is step 0 and the position step
    // 1, so undo gives back the position first.
    scene.doc.setAngleOfBodies(items, 1.23456789f);
    scene.doc.setPositionOfBodies(items, b2Vec2(-98765.4321f, 3.3333333f));
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(b2Vec2(1234.5678f, 0.1f), body->getB2Body()->GetPosition());
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(0, body->getB2Body()->GetAngle());
    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ(1.23456789f, body->getB2Body()->GetAngle());
    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ(b2Vec2(-98765.4321f, 3.3333333f), body->getB2Body()->GetPosition());
    EXPECT_TRUE(replay.unknown.isEmpty()) << replay.unknown.join(' ').toStdString();
    // Replays run with recording off: nothing new on the stack.
    EXPECT_EQ(2, scene.steps());
}

TEST(BodySetters, MotionRecordPushesFourCommandsInOrder)
{
    SetterScene scene;
    MetaBody* body = scene.body(2);
    // The fields are position, linear velocity, angle and angular velocity, as the texts below
    // show. The body is then moved straight through the engine: setMotionParamsOfBody records the
    // body's present state as the redo and the given params as the undo.
    bodyMotionParams before{b2Vec2(0, 0), b2Vec2(0, 0), 0, 0};
    body->getB2Body()->SetTransform(b2Vec2(1, 1), 0.5f);
    body->getB2Body()->SetLinearVelocity(b2Vec2(2, 0));
    {
        Recording off(false);
        EXPECT_TRUE(scene.doc.setMotionParamsOfBody(body, before));
        EXPECT_EQ(0, scene.steps());
    }
    EXPECT_FALSE(scene.doc.setMotionParamsOfBody(nullptr, before));
    // The four commands merge into the first child of this outer step, which is why redo(0) can
    // show them all.
    beginNestedMacro(scene.stack(), "step bodies");
    EXPECT_TRUE(scene.doc.setMotionParamsOfBody(body, before));
    endNestedMacro(scene.stack());
    EXPECT_EQ(QString("getBody(2).setPosition(1,1);\ngetBody(2).setLinearVelocity(2,0);\n"
                      "getBody(2).setAngle(0.5);\ngetBody(2).setAngularVelocity(0);"),
              scene.redo(0));

    // Asleep after the step, as before it, with velocities the velocity
    // setters would wake it with: one command puts it to sleep with them.
    setSleepState(body->getB2Body(), BodySleepState{false, b2Vec2(2, 0), 0});
    const bodyMotionParams sleeping{b2Vec2(0, 0), b2Vec2(1, 0), 0.25f, 0};
    beginNestedMacro(scene.stack(), "step bodies");
    EXPECT_TRUE(scene.doc.setMotionParamsOfBody(body, sleeping));
    endNestedMacro(scene.stack());
    // One sleepWithVelocities stands where the linear velocity command was and covers the angular
    // velocity too, so three statements are left. The undo text lists them in reverse with the
    // values from sleeping.
    EXPECT_EQ(QString("getBody(2).setPosition(1,1);\ngetBody(2).sleepWithVelocities(2,0,0);\ngetBody(2).setAngle(0.5);"),
              scene.redo(1));
    EXPECT_EQ(QString("getBody(2).setAngle(0.25);\ngetBody(2).sleepWithVelocities(1,0,0);\ngetBody(2).setPosition(0,0);"),
              scene.undo(1));
}

} // namespace
