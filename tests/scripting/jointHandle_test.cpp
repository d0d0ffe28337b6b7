// The joint handle's members for every joint type: the invalid and the stale
// handle, lookups, bodies, anchors, collision, creation, deletion and arrays.

#include "handleScene.h"

#include "items/MetaJoint.h"
#include "support/LogCapture.h"

namespace {

// Bodies 1 "hull" at the origin, 2 "ground" at (2, 0) and 3 "mast" at (0, 3);
// joint 1 "pin", revolute, and joint 2 "drive", a motor joint, both from
// body 1 to body 2.
struct JointScene : HandleScene
{
    // The bodies come first because both joints name bodies 1 and 2 by ID. None of the bodies sets
    // awake, and the undo texts expected below count on them being asleep until a joint change
    // wakes them.
    JointScene()
    {
        body(1, R"({"type":"dynamic","name":"hull"})");
        body(2, R"({"type":"dynamic","name":"ground","position":{"x":2,"y":0}})");
        // The quarter turn makes a local anchor and its world point differ in direction, which the
        // check on world anchor B in AnchorsAndCollision needs.
        body(3, R"({"type":"dynamic","name":"mast","position":{"x":0,"y":3},"angle":1.5707964})");
        Recording off(false);
        // The two anchors differ in sign, so a switch of the bodies shows in them: A reads -0.5
        // and B 0.5 afterwards. In the world they start at x = 0.5 and x = 2 - 0.5 = 1.5.
        pin = doc.addJoint(1, R"({"type":"revolute","name":"pin","bodyA":1,"bodyB":2,)"
                              R"("anchorA":{"x":0.5,"y":0},"anchorB":{"x":-0.5,"y":0}})");
        // One anchor lies on x and the other on y, so a test can tell that a motor joint's anchors
        // stayed in place while its bodies switched.
        drive = doc.addJoint(2, R"({"type":"motor","name":"drive","bodyA":1,"bodyB":2,)"
                                R"("anchorA":{"x":0.25,"y":0},"anchorB":{"x":0,"y":0.25}})");
    }
    // Bodies reads this pointer again after setBodyA has made the joint anew, so the item must
    // outlive that change.
    MetaJoint* pin;
    MetaJoint* drive;
};

TEST_F(JointScene, InvalidHandle)
{
    // Taken before the run, so that the comparison at the end catches a setter that reached some
    // joint or body.
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    // Getters on a handle without a joint give neutral values: type -1, zero anchors, invalid
    // bodies. The script then writes valid = true itself and calls the setters with body 3, which
    // exists, so only the handle can be what stops them. setName at the end puts valid back to
    // false.
    ASSERT_TRUE(run(R"(
        joint j = getJoint(0);
        joint declared;
        expect(!j.valid && j.id == 0 && j == declared && !(j == getJoint(1)), 'the invalid handle');
        expect(j.getType() == -1 && declared.getType() == -1 && !j.getCollideConnected(), 'type and collision');
        expect(j.getLocalAnchorA().x == 0 && j.getLocalAnchorB().y == 0 && j.getWorldAnchorA().x == 0
               && j.getWorldAnchorB().y == 0, 'anchors');
        expect(!j.getBodyA().valid && !j.getBodyB().valid, 'bodies');
        expect(j.getName() == '(null)' && !j.isSelected(), 'name and selection');
        j.valid = true;
        j.setBodyA(3); j.setBodyB(getBody(3)); j.setLocalAnchorA(1, 1); vec2 v; j.setLocalAnchorB(v);
        j.setCollideConnected(1); j.select(); j.deselect(); j.delete(); j.setCustomInt('n', 1);
        j.setName('x');
        expect(!j.valid && j.id == 0, 'setName refreshes');
    )"));
    expectNoFailures();
    EXPECT_EQ(0, doc.getUndoStack()->count()); // the run recorded nothing: no step
    EXPECT_EQ(before, sceneText());
    EXPECT_TRUE(log.has("WARNING]: getJoint failed: 0"));
}

TEST_F(JointScene, Lookups)
{
    {
        // Added outside the recording, and in a block of its own so that the switch ends with it.
        // "pin2" shares its start with "pin", which separates a pattern match from a match of the
        // whole name.
        Recording off(false);
        doc.addJoint(3, R"({"type":"weld","name":"pin2","bodyA":1,"bodyB":3})");
    }
    // Which of "pin" and "pin2" comes first depends on the document's list, so the expected name
    // is read from there and put into the script as %1.
    QString first;
    for (MetaJoint* j : doc.getMetaJoints()) {
        if (doc.getNameOfJoint(j).startsWith("pin")) {
            first = doc.getNameOfJoint(j);
            break;
        }
    }
    LogCapture log;
    // QString::arg replaces only a per cent sign followed by a place number, so the one in '50%
    // off' reaches the script unchanged.
    ASSERT_TRUE(run(QStringLiteral(R"(
        expect(getJoint('pin.*').getName() == '%1', 'first match in list order');
        expect(getJoints('pin.*').length() == 2 && getJoints('pin').length() == 1, 'whole names');
        expect(getJoint('pin').id == 1 && !getJoint('pi').valid, 'no partial match');
        expect(getJoints('nothing').length() == 0, 'no match');
        expect(!getJoint('50% off').valid, 'a per cent sign');
        expect(getAllJoints().length() == 3 && aj().length() == 3, 'all');
        expect(getJoint(2).getType() == 11 && getJoint(3).getType() == 8, 'types');
    )").arg(first)));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: getJoint failed: pi"));
    EXPECT_TRUE(log.has("WARNING]: getJoint failed: 50% off"));
    // Unlike getJoint, a getJoints without a match gives an empty array and logs no warning.
    EXPECT_FALSE(log.has("getJoints"));
}

// The bodies are read from the live joint and set by the live body, never by
// the ids a script may write.
TEST_F(JointScene, Bodies)
{
    Recording recording(true);
    LogCapture log;
    // Both IDs written by the script are ignored: j still acts on joint 1, and ground, with its id
    // set to 3, still passes body 2. As body 2 is already body B, setting it as A switches the
    // two.
    ASSERT_TRUE(run(R"(
        joint j = getJoint(1);
        j.id = 99;
        expect(j.getBodyA().id == 1 && j.getBodyB().id == 2 && j.getBodyB().pos.x == 2, 'bodies of the item');
        j.setBodyA(1);
        body ground = getBody(2);
        ground.id = 3;
        j.setBodyA(ground);
        expect(j.getBodyA().id == 2 && j.getBodyB().id == 1 && j.id == 1, 'switched, refreshed');
        expect(j.getLocalAnchorA().x == -0.5 && j.getLocalAnchorB().x == 0.5, 'the anchors went with them');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: Switched body A and B for joint pin (id: 1)"));
    // setBodyA(1) named the body already in place and left no call here. The undo also works by a
    // switch, since body 1 is body B by then.
    EXPECT_EQ("getJoint(1).setBodyA(2);", redoText(0));
    // Making the joint again woke both sleeping bodies; the undo puts them back to sleep.
    EXPECT_EQ("getJoint(1).setBodyA(1);getBody(1).setAwake(0);getBody(2).setAwake(0);", undoText(0));
    EXPECT_EQ(doc.getBodyByID(2), pin->getBodyA());

    // Joint 2 goes from bodies 1 and 2 to 2 and 1, then to 2 and 3. Body 1 is left with joint 1
    // alone and body 3 gains joint 2, hence one joint each.
    ASSERT_TRUE(run(R"(
        joint drive = getJoint(2);
        drive.setBodyB(getBody(1));
        expect(drive.getBodyA().id == 2 && drive.getBodyB().id == 1, 'switched');
        expect(drive.getLocalAnchorA().x == 0.25 && drive.getLocalAnchorB().y == 0.25, 'a motor joint keeps its anchors');
        drive.setBodyB(getBody(3));
        expect(drive.getBodyB().id == 3 && drive.getLocalAnchorB().y == 0.25, 'another body, the same local anchor');
        expect(getBody(3).getJoints().length() == 1 && getBody(1).getJoints().length() == 1, 'the bodies know');
        body none = getBody(77);
        drive.setBodyA(none);
        drive.setBodyA(99);
        expect(drive.getBodyA().id == 2, 'unchanged');
    )"));
    expectNoFailures();
    // The two refused bodies, the invalid handle and ID 99, add no call to the step.
    EXPECT_EQ("getJoint(2).setBodyB(1);getJoint(2).setBodyB(3);", redoText(1));
    // Bodies 1 and 2 were awake by then; body 3 was not, and the undo on it wakes it.
    EXPECT_EQ("getJoint(2).setBodyB(1);getBody(3).setAwake(0);getJoint(2).setBodyB(2);", undoText(1));
    EXPECT_TRUE(log.has("WARNING]: Invalid body passed to setBodyA (joint id 2)"));
    EXPECT_TRUE(log.has("WARNING]: Could not find body of id 99 to set for joint."));
}

TEST_F(JointScene, AnchorsAndCollision)
{
    Recording recording(true);
    // Body 3 stands at (0, 3) turned by a quarter, so local (-0.5, 0) becomes (0, -0.5) and lands
    // at (0, 2.5). The tolerance is there because the angle is a rounded float.
    ASSERT_TRUE(run(R"(
        joint j = getJoint(1);
        expect(j.getLocalAnchorA().x == 0.5 && j.getWorldAnchorA().x == 0.5, 'anchor A');
        expect(j.getLocalAnchorB().x == -0.5 && j.getWorldAnchorB().x == 1.5, 'anchor B in the world');
        j.setBodyB(getBody(3));
        expect(abs(j.getWorldAnchorB().x) < 1e-6 && abs(j.getWorldAnchorB().y - 2.5) < 1e-6, 'turned with body 3');
    )"));
    expectNoFailures();
    // The rows share one scene and run in order: deselect needs the select before it, and each
    // undo text names the value left by earlier rows or the fixture.
    const struct {
        const char* call;
        const char* check;
        const char* redo;
        const char* undo;
    } rows[] = {
        // Body 3, asleep, is woken by the first change only.
        {"j.setLocalAnchorA(0.25, 0.75);", "j.getLocalAnchorA().x == 0.25 && j.getLocalAnchorA().y == 0.75",
         "getJoint(1).setLocalAnchorA(0.25,0.75);", "getJoint(1).setLocalAnchorA(0.5,0);getBody(3).setAwake(0);"},
        {"vec2 v; v.set(-1, 2); j.setLocalAnchorB(v);", "j.getLocalAnchorB().x == -1 && j.getLocalAnchorB().y == 2",
         "getJoint(1).setLocalAnchorB(-1,2);", "getJoint(1).setLocalAnchorB(-0.5,0);"},
        {"j.setCollideConnected(3);", "j.getCollideConnected()", "getJoint(1).setCollideConnected(3);",
         "getJoint(1).setCollideConnected(0);"},
        {"j.setName('axle');", "j.getName() == 'axle'", "getJoint(1).setName('axle');", "getJoint(1).setName('pin');"},
        {"j.select();", "j.isSelected() && sj().length() == 1", "getJoint(1).select();", "getJoint(1).deselect();"},
        {"j.deselect();", "!j.isSelected() && getSelectedJoints().length() == 0", "getJoint(1).deselect();",
         "getJoint(1).select();"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        // The count before the run is also the index of the step the run adds, so the texts are
        // read only once that step is known to exist.
        const int before = steps();
        ASSERT_TRUE(run(QStringLiteral("joint j = getJoint(1); %1 expect(%2 && j.valid && j.id == 1, 'check');")
                            .arg(row.call, row.check)));
        expectNoFailures();
        ASSERT_EQ(before + 1, steps());
        EXPECT_EQ(row.redo, redoText(before));
        EXPECT_EQ(row.undo, undoText(before));
    }
}

// After delete the cache reads as before, the handle is stale, and it never
// reaches the joint made next, whatever its address.
TEST_F(JointScene, DeleteAndAdd)
{
    Recording recording(true);
    LogCapture log;
    // The handle keeps its cached valid and id after the delete, while getType looks for the live
    // joint and gives -1. ID 0 asks for a free one, and 1 has just become free, so the old handle
    // and the new joint share an ID without being equal.
    ASSERT_TRUE(run(R"(
        joint j = getJoint(1);
        j.delete();
        expect(j.valid && j.id == 1 && j.getType() == -1, 'stale');
        j.delete();
        joint made = addJoint(0, '{"type":"revolute","bodyA":1,"bodyB":3}');
        expect(made.valid && made.id == 1 && made.getType() == 1, 'the free ID');
        j.setCollideConnected(1);
        j.setBodyB(2);
        expect(!(j == made) && !made.getCollideConnected() && made.getBodyB().id == 3, 'the new joint stays');
        joint taken = addJoint(2, '{"type":"weld","bodyA":1,"bodyB":2}');
        expect(taken.valid && taken.id == 3, 'a taken ID is replaced');
        expect(!addJoint(0, 'not json').valid, 'not json');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: addJoint failed"));
    EXPECT_TRUE(log.has("Joint id 2 is already in use, using id 3"));
    // The whole run is one step. Only the start is compared, up to the opening of the joint's
    // JSON, and the recorded call carries the ID given, 1, not the 0 asked for.
    const std::string redo = redoText(0);
    EXPECT_EQ("getJoint(1).delete();addJoint(1, '{", redo.substr(0, 35)) << redo;
    // Two additions succeeded; the one with unreadable text is not recorded.
    EXPECT_EQ(2, QString::fromStdString(redo).count("addJoint(")) << redo;
    // The new joints 3 and 1 must go before the first joint can come back, because it needs ID 1
    // again.
    EXPECT_EQ("getJoint(3).delete();getJoint(1).delete();addJoint(1, '{", undoText(0).substr(0, 56)) << undoText(0);
}

// The array functions act element by element.
TEST_F(JointScene, Arrays)
{
    Recording recording(true);
    // Joint 2 is in the array twice. Its second select and deselect find nothing to change, and
    // its second delete meets a handle already stale.
    ASSERT_TRUE(run(R"(
        joint[] twice = {getJoint(2), getJoint(2), getJoint(1)};
        select(twice);
        expect(sj().length() == 2, 'selected once each');
        deselect(twice);
        expect(sj().length() == 0, 'deselected');
        delete(twice);
        expect(aj().length() == 0, 'deleted once each');
    )"));
    expectNoFailures();
    // The calls follow the array's order, 2 before 1, and the repeated element leaves no call of
    // its own.
    EXPECT_EQ("getJoint(2).select();getJoint(1).select();getJoint(2).deselect();getJoint(1).deselect();"
              "getJoint(2).delete();getJoint(1).delete();",
              redoText(0));
}

} // namespace
