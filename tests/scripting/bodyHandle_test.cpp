// The body handle: lookups, the invalid and the stale handle, the setters and
// the texts they record, lists, coordinates and arrays.

#include "scriptHostScene.h"

#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "scripting/scriptRun.h"
#include "scripting/script_body.h"
#include "support/LogCapture.h"

#include <QUndoStack>

namespace {

// Runs short scripts on a document that each test builds first, and checks the outcome from two
// sides: the scripts' own expect calls, whose failures expectNoFailures reads after the run, and
// the document, its undo stack and the captured log, read from C++. A run that records changes
// leaves one step on the undo stack, and redoText and undoText read that step back as script text.
// Scenes are therefore built before recording is turned on, or under a guard that keeps it off, so
// that step 0 is the run itself. The handle tests tell three states apart: never valid, valid, and
// stale, where the item has gone but the handle still holds its cached values.
const char* const s_invalidItem = "*** INVALID ITEM *** (did you use an uninitialized variable?)";

// The merged texts of step i: a step's commands merge into its first one,
// whose texts are joined with and without line feeds; here without.
ScriptCommand* stepCommand(EditorDocument& doc, int i)
{
    // The index must name a step on the stack: QUndoStack::command returns null outside 0 to
    // count() - 1, and the next line dereferences the result. The callers assert the step count
    // first or know that the run recorded something.
    const QUndoCommand* c = doc.getUndoStack()->command(i);
    // A step with children is a macro, and only child 0 is read because the later commands were
    // merged into it. A step without children is the command itself.
    if (c->childCount())
        c = c->child(0);
    // The stack hands out const commands while the callers use a plain pointer, hence the
    // const_cast; only the texts are read. The callers use the result unchecked, so the step must
    // be a ScriptCommand.
    return dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(c));
}

std::string redoText(EditorDocument& doc, int i)
{
    return stepCommand(doc, i)->getRedoScript().remove('\n').toStdString();
}

// The undo text lists the calls in reverse: a step that adds body 4 and then fixture 1 reads
// "getFixture(1).delete();getBody(4).delete();".
std::string undoText(EditorDocument& doc, int i)
{
    return stepCommand(doc, i)->getUndoScript().remove('\n').toStdString();
}

// The whole scene as one JSON string, so a single comparison before and after a run shows a change
// anywhere in what is written.
std::string sceneText(EditorDocument& doc)
{
    return doc.writeMetaworld(QString()).toStyledString();
}

// A square with one corner at the body's origin rather than its centre there, so that the centre
// of mass, at half the side in x and y, differs from the origin. The mass is side * side *
// density: polygon(2) gives 4.
QString polygon(float side, float density = 1)
{
    // QString::arg fills the lowest numbered marker first, wherever it stands, so the first call
    // replaces the four %1 with the side and the second replaces %2 with the density.
    return QStringLiteral(R"({"density":%2,"vertices":{"x":[0,%1,%1,0],"y":[0,0,%1,%1]},"shapes":[{"type":"polygon"}]})")
        .arg(double(side))
        .arg(double(density));
}

struct BodyScene : ScriptHostScene
{
    // The scripts' expectations all held.
    void expectNoFailures() { EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("\n").toStdString(); }
    // Doubles as the index of the next step: with 3 steps on the stack, a recorded run adds
    // command 3 and the count becomes 4.
    int steps() { return doc.getUndoStack()->count(); }
};

// Three handles that never had a body: a lookup of 0, a lookup of an ID not in use, and a variable
// merely declared. They must read as zeros, compare equal, and change nothing through their
// setters.
TEST_F(BodyScene, InvalidHandle)
{
    // The position and the angular velocity are not zero, so a read that wrongly reached body 1
    // would not pass for the zeros of an invalid handle.
    body(1, R"({"type":"dynamic","name":"one","position":{"x":3,"y":4},"angularVelocity":2})");
    {
        // Setting the property would otherwise add to the undo stack and upset the count of 0
        // steps checked at the end.
        Recording off(false);
        // A null item stands for the world here. The script's getCustomInt('n', 7) must give the
        // default 7; a 5 would mean that the invalid handle had been taken for the world.
        doc.setCustomPropertyValue_int(nullptr, "n", 5);
    }
    // Taken after the world's property is set, so that the property belongs to the state the run
    // must leave alone.
    const std::string before = sceneText(doc);
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        body b = getBody(0);
        body c = getBody(99);
        body declared;
        expect(!b.valid && b.id == 0 && b.pos.x == 0 && b.pos.y == 0 && b.angle == 0, 'zeros');
        expect(!declared.valid && declared.id == 0 && declared.pos.x == 0 && declared.angle == 0, 'declared zeros');
        expect(b.getName() == '(null)' && declared.getName() == '(null)', 'name');
        expect(b == c && b == declared, 'invalid handles are equal');
        expect(!(b == getBody(1)), 'an invalid handle is no live one');
        expect(!b.isSelected(), 'isSelected');
        expect(b.getType() == 0 && !b.isBullet() && !b.isFixedRotation() && !b.isSleepingAllowed()
               && !b.isAwake() && !b.isActive(), 'flags');
        expect(b.getLinearVelocity().x == 0 && b.getAngularVelocity() == 0 && b.getLinearDamping() == 0
               && b.getAngularDamping() == 0 && b.getGravityScale() == 0 && b.getMass() == 0
               && b.getAngle() == 0, 'values');
        expect(b.getFixtures().length() == 0 && b.getImages().length() == 0 && b.getSamplers().length() == 0
               && b.getJoints().length() == 0 && b.getJoints(getBody(1)).length() == 0, 'lists');
        vec2 v; v.set(1, 1);
        expect(b.getWorldPoint(v).x == 0 && b.getLocalPoint(v).y == 0 && b.getWorldVector(v).x == 0
               && b.getLocalVector(v).y == 0 && b.getWorldCenter().x == 0 && b.getLocalCenter().y == 0, 'coordinates');
        expect(b.getCustomInt('n', 7) == 7 && !b.hasCustomProperty('n') && b.getCustomPropertyType('n') == ''
               && b.getCustomProperties().length() == 0, 'an invalid handle never reaches the world');
        b.setType(0); b.setPosition(1, 2); b.setPos(v); b.setAngle(1); b.setGravityScale(2);
        b.setAngularVelocity(1); b.setLinearDamping(1); b.setAngularDamping(1); b.setLinearVelocity(1, 1);
        b.setLinearVelocity(v); b.setBullet(1); b.setFixedRotation(1); b.setSleepingAllowed(0); b.setAwake(1);
        b.setActive(0); b.setMass(2); b.setName('renamed'); b.select(); b.deselect(); b.delete();
        b.setCustomInt('n', 1); b.setCustomBool('m', true); b.clearCustomProperty('n');
        expect(!b.addFixture(0, '{}').valid, 'addFixture');
        expect(!b.valid && b.id == 0, 'still zeros');
    )"));
    expectNoFailures();
    EXPECT_EQ(0, steps()); // the run recorded nothing: no step
    EXPECT_EQ(before, sceneText(doc));
    // Neither setCustomInt('n', 1) nor clearCustomProperty('n') on the invalid handle got through
    // to the world: the first would leave 1 here, the second the default 0.
    EXPECT_EQ(5, doc.getCustomPropertyValue_int(nullptr, "n", 0));
    EXPECT_TRUE(log.has("WARNING]: getBody failed: 0"));
    EXPECT_TRUE(log.has("WARNING]: getBody failed: 99"));
    // The coordinate functions return zeros but also log an error under their own name; f is added
    // to the message to tell which one is missing.
    for (const char* f : {"getWorldPoint", "getLocalPoint", "getWorldVector", "getLocalVector", "getWorldCenter",
                          "getLocalCenter"})
        EXPECT_TRUE(log.has((QStringLiteral("ERROR  ]: %1 called on invalid body").arg(f)).toUtf8().constData())) << f;
}

// Deleting through a handle does not refresh it: valid and id keep their cached values, while
// calls that need the item find it gone. A stale handle's getName gives the invalid item text, not
// the '(null)' of a handle that never had a body.
TEST_F(BodyScene, StaleHandleAfterDelete)
{
    {
        Recording off(false);
        // The body needs a fixture so that the recorded texts show the fixture's deletion ahead of
        // the body's.
        ASSERT_TRUE(doc.body_addFixture(body(1), 0, polygon(1)));
    }
    Recording recording(true);
    LogCapture log;
    // The order of the calls matters: setAngle leaves the cached values as they are, but setName
    // refreshes the handle and turns it into zeros, so it has to come last.
    ASSERT_TRUE(run(QStringLiteral(R"(
        body b = getBody(1);
        b.select();
        b.delete();
        expect(b.valid && b.id == 1, 'the cache keeps reading as before');
        expect(b.getName() == '%1', 'name');
        expect(!b.isSelected(), 'isSelected');
        b.setAngle(1);
        expect(b.valid, 'a setter on a stale handle does not refresh');
        vec2 v; v.set(1, 1);
        expect(b.getWorldPoint(v).x == 0, 'getWorldPoint');
        expect(b.getFixtures().length() == 0, 'getFixtures');
        expect(getAllBodies().length() == 0, 'the body is gone');
        b.setName('ghost');
        expect(!b.valid && b.id == 0, 'setName refreshes');
    )").arg(s_invalidItem)));
    expectNoFailures();
    EXPECT_TRUE(log.has("ERROR  ]: getWorldPoint called on invalid body"));
    EXPECT_EQ(0, doc.getBodyCount());
    EXPECT_EQ(0u, doc.getBodyNameCount("ghost"));
    // Select, the fixture's and the body's deletion: nothing after them.
    EXPECT_EQ("getBody(1).select();getFixture(1).delete();getBody(1).deselect();getBody(1).delete();", redoText(doc, 0));
}

// A deleted body's handle never reaches another body, whether or not the new
// one lands at the same address.
TEST_F(BodyScene, StaleHandleAfterDeleteThenAddBody)
{
    body(1);
    Recording recording(true);
    // addBody(0, ...) takes a free ID, and the deletion has just freed 1. The old handle and the
    // new body then share the ID and perhaps the address, so neither is enough to tell them apart.
    ASSERT_TRUE(run(QStringLiteral(R"(
        body b = getBody(1);
        b.delete();
        body made = addBody(0, '{"type":"dynamic"}');
        expect(made.valid && made.id == 1, 'the new body takes the free ID');
        b.setAngle(1);
        b.setPosition(5, 5);
        b.setCustomInt('n', 3);
        expect(made.getAngle() == 0 && made.getWorldCenter().x == 0, 'the new body stays');
        expect(!made.hasCustomProperty('n'), 'no value reaches it');
        expect(!(b == made) && !(b == getBody(1)), 'the stale handle is another item');
        expect(b.getName() == '%1', 'name');
    )").arg(s_invalidItem)));
    expectNoFailures();
}

// What an address taken again looks like to a handle: the pointer names a
// live body, but not the one the handle was pointed at.
TEST_F(BodyScene, AHandleNeverReachesALaterItemAtItsAddress)
{
    // The state is put together by hand, because a test cannot count on the allocator giving out
    // the same address again.
    MetaBody* live = body(1);
    Recording recording(true);
    // The handle's methods take no document, so the scope names the one they work on when they are
    // called straight from C++ and not through run.
    ScriptDocumentScope scope(&doc);
    redezozuvi_body earlier;
    earlier.set(live);
    ASSERT_TRUE(earlier.valid);
    // Only the serial number is changed; the pointer still names a living body and valid stays
    // true. isLive must therefore compare serials and not rely on either of the others.
    earlier.serial = live->getSerial() - 1; // an item made before at this address
    EXPECT_FALSE(earlier.isLive());
    earlier.setAngle(1);
    earlier.setCustomInt("n", 1);
    EXPECT_EQ(0, live->getB2Body()->GetAngle());
    EXPECT_FALSE(doc.itemHasCustomProperty(live, "n"));
    EXPECT_EQ(s_invalidItem, earlier.getName());
    EXPECT_EQ(0, doc.getUndoStack()->count());
    // set takes over the serial of the item it is given, so pointing a new handle at the same body
    // gives one that differs from the earlier handle although the pointers match.
    redezozuvi_body fresh;
    fresh.set(live);
    EXPECT_NE(fresh.serial, earlier.serial);
}

// A handle kept by the scene script across runs does not come back to life
// when undo makes its body again with the same ID.
TEST_F(BodyScene, StaleHandleAfterDeleteThenUndo)
{
    body(1);
    Recording recording(true);
    // The globals carry state from one run to the next. On the first run runs is 0, so the script
    // stores the handle, deletes the body and returns; on the second it is 1 and the checks below
    // the branch are reached.
    doc.setScriptText(QStringLiteral(R"(
        body kept;
        int runs = 0;
        void main() {
            if (runs++ == 0) {
                kept = getBody(1);
                kept.delete();
                return;
            }
            body again = getBody(1);
            expect(again.valid, 'undo made body 1 again');
            expect(!(kept == again), 'the kept handle names the deleted item');
            kept.setAngle(2);
            expect(again.getAngle() == 0, 'the kept handle does not reach the new body');
            expect(kept.getName() == '%1', 'name');
        }
    )").arg(s_invalidItem));
    withNatives();
    // Compiled once and run twice: the second run depends on kept and runs still holding what the
    // first one left.
    ASSERT_TRUE(doc.compileScript_Impl());
    ASSERT_TRUE(doc.runScript_Impl());
    EXPECT_EQ(0, doc.getBodyCount());
    // Undo makes a new item with ID 1. The ID matches the kept handle again, but the item is
    // another one.
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(1, doc.getBodyCount());
    ASSERT_TRUE(doc.runScript_Impl());
    expectNoFailures();
    EXPECT_EQ(0, doc.getBodyByID(1)->getB2Body()->GetAngle());
}

// Each setter on a valid handle: the value it leaves, and the texts it records.
TEST_F(BodyScene, SettersAndTheirTexts)
{
    // The body starts static so that the setType row has a change to record. That row also has to
    // precede the velocity rows, since a static body ignores velocities.
    body(1, R"({"type":"static"})");
    // The rows run in order on the same body, and each undo text holds what the rows before it
    // left: setPos goes back to (1,2), set by the first row, and setAwake gives back the
    // velocities 1,0 and 3 set just above it. Moving or inserting a row can change the texts
    // expected further down.
    const struct {
        const char* call;
        // A script expression, evaluated in the same run right after the call.
        const char* check;
        // The argument is recorded as it was passed: setBullet(5) gives 5 in the text, although
        // isBullet only tells true from false.
        const char* redo;
        // Can hold more than one call where a setter has side effects to take back.
        const char* undo;
    } rows[] = {
        {"b.setPosition(1, 2);", "b.pos.x == 1 && b.pos.y == 2 && b.angle == 0",
         "getBody(1).setPosition(1,2);", "getBody(1).setPosition(0,0);"},
        {"vec2 v; v.set(-0.5, 3); b.setPos(v);", "b.pos.x == -0.5 && b.pos.y == 3",
         "getBody(1).setPosition(-0.5,3);", "getBody(1).setPosition(1,2);"},
        {"b.setAngle(0.25);", "b.angle == 0.25 && b.getAngle() == 0.25", "getBody(1).setAngle(0.25);",
         "getBody(1).setAngle(0);"},
        {"b.setType(2);", "b.getType() == 2", "getBody(1).setType(2);", "getBody(1).setType(0);"},
        {"b.setGravityScale(-1);", "b.getGravityScale() == -1", "getBody(1).setGravityScale(-1);",
         "getBody(1).setGravityScale(1);"},
        {"b.setLinearDamping(0.5);", "b.getLinearDamping() == 0.5", "getBody(1).setLinearDamping(0.5);",
         "getBody(1).setLinearDamping(0);"},
        {"b.setAngularDamping(2);", "b.getAngularDamping() == 2", "getBody(1).setAngularDamping(2);",
         "getBody(1).setAngularDamping(0);"},
        {"b.setLinearVelocity(1, 0);", "b.getLinearVelocity().x == 1", "getBody(1).setLinearVelocity(1,0);",
         "getBody(1).setLinearVelocity(0,0);"},
        {"b.setAngularVelocity(3);", "b.getAngularVelocity() == 3 && b.isAwake()",
         "getBody(1).setAngularVelocity(3);", "getBody(1).setAngularVelocity(0);"},
        // The undo gives back the velocities that putting to sleep zeroed.
        {"b.setAwake(0);", "!b.isAwake() && b.getLinearVelocity().x == 0 && b.getAngularVelocity() == 0",
         "getBody(1).setAwake(0);",
         "getBody(1).setAwake(1);getBody(1).setLinearVelocity(1,0);getBody(1).setAngularVelocity(3);"},
        {"b.setBullet(5);", "b.isBullet()", "getBody(1).setBullet(5);", "getBody(1).setBullet(0);"},
        {"b.setFixedRotation(1);", "b.isFixedRotation()", "getBody(1).setFixedRotation(1);",
         "getBody(1).setFixedRotation(0);"},
        // Asleep since setAwake(0): taking the permission away woke it, and the undo puts it back to sleep.
        {"b.setSleepingAllowed(0);", "!b.isSleepingAllowed() && b.isAwake()", "getBody(1).setSleepingAllowed(0);",
         "getBody(1).setSleepingAllowed(1);getBody(1).setAwake(0);"},
        {"b.setActive(0);", "!b.isActive()", "getBody(1).setActive(0);", "getBody(1).setActive(1);"},
        {"b.setName('hull');", "b.getName() == 'hull'", "getBody(1).setName('hull');",
         "getBody(1).setName('body0');"},
        {"b.select();", "b.isSelected()", "getBody(1).select();", "getBody(1).deselect();"},
        {"b.deselect();", "!b.isSelected()", "getBody(1).deselect();", "getBody(1).select();"},
    };
    Recording recording(true);
    for (const auto& row : rows) {
        // The rows share the same check lines, so the trace is what names the failing call.
        SCOPED_TRACE(row.call);
        const int before = steps();
        ASSERT_TRUE(run(QStringLiteral("body b = getBody(1); %1 expect(%2, 'check');").arg(row.call, row.check)));
        expectNoFailures();
        // An assertion that stops the test, because without the new step the reads below would go
        // past the end of the stack.
        ASSERT_EQ(before + 1, steps());
        EXPECT_EQ(row.redo, redoText(doc, before));
        EXPECT_EQ(row.undo, undoText(doc, before));
    }
}

// Velocities of a static body stay zero, and the step is recorded all the same.
TEST_F(BodyScene, AStaticBodyIgnoresVelocitiesButRecordsThem)
{
    body(1, R"({"type":"static"})");
    Recording recording(true);
    ASSERT_TRUE(run("body b = getBody(1); b.setLinearVelocity(1, 0); expect(b.getLinearVelocity().x == 0, 'zero');"));
    expectNoFailures();
    // The text holds the call as made, not its effect: 1,0 is recorded although the velocity
    // stayed 0.
    EXPECT_EQ("getBody(1).setLinearVelocity(1,0);", redoText(doc, 0));
}

// The recorded text names the ID that was given out, not the one asked for: addFixture(0, ...)
// made fixture 1, and the text says addFixture(1, ...), which matches the getFixture(1) of the
// undo text.
TEST_F(BodyScene, CreationTexts)
{
    Recording recording(true);
    ASSERT_TRUE(run(QStringLiteral(R"(
        body b = addBody(4, '{"type":"dynamic"}');
        expect(b.valid && b.id == 4, 'addBody');
        fixture f = b.addFixture(0, '%1');
        expect(f.valid && f.id == 1, 'a fresh fixture ID');
    )").arg(polygon(1))));
    expectNoFailures();
    const std::string redo = redoText(doc, 0);
    const std::string added = "addBody(4, '{\"type\":\"dynamic\"}');getBody(4).addFixture(1, '{";
    // Only the start is compared; the fixture's JSON that follows may be written differently from
    // the text passed in.
    EXPECT_EQ(added, redo.substr(0, added.size()));
    EXPECT_EQ("getFixture(1).delete();getBody(4).delete();", undoText(doc, 0));

    // Starts after the first run, so the warnings found below come from the two failing calls.
    LogCapture log;
    // Two kinds of bad input: text that is no JSON, and '[1]', which is JSON but not an object.
    // Both give an invalid handle and a warning while the script runs on.
    ASSERT_TRUE(run("expect(!addBody(0, 'not json').valid, 'addBody'); expect(!getBody(4).addFixture(0, '[1]').valid, 'addFixture');"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: addBody failed"));
    EXPECT_TRUE(log.has("WARNING]: addFixture failed for body body0"));
}

TEST_F(BodyScene, FirstSelectedBodyComesFirst)
{
    MetaBody* bodies[] = {body(1), body(2), body(3)};
    ASSERT_TRUE(run("expect(getSelectedBodies().length() == 0 && sb().length() == 0, 'nothing selected');"));
    // Each body takes its turn as the first one selected. A list in a fixed order, by ID for
    // instance, could pass one of the three rounds at most.
    for (MetaBody* first : bodies) {
        ItemSet<MetaItem> one{first};
        // Replacing drops what the round before left selected, so this body is alone when the
        // others are added.
        ASSERT_TRUE(doc.selectItems(one, ST_REPLACE, MetaItem::MIT_BODY));
        ItemSet<MetaItem> all(std::begin(bodies), std::end(bodies));
        // The set also holds the body that is already selected; adding it again must neither list
        // it twice nor move it from the front.
        ASSERT_TRUE(doc.selectItems(all, ST_ADD, MetaItem::MIT_BODY));
        const unsigned long id = doc.getIDOfBody(first);
        ASSERT_TRUE(run(QStringLiteral("body[] s = getSelectedBodies(); expect(s.length() == 3 && s[0].id == %1 "
                                       "&& sb()[0].id == %1, 'first');")
                            .arg(id)));
        SCOPED_TRACE(id);
        expectNoFailures();
    }
}

TEST_F(BodyScene, NamePatternsMatchWholeNames)
{
    // Three names match 'wheel.*' but only one is 'wheel' in full, and 'heel' occurs only inside
    // names, so a search for parts of names would show.
    const char* names[] = {"wheel2", "axle", "wheel", "wheel10", "hub"};
    for (int i = 0; i < 5; i++)
        body(i + 1, QStringLiteral(R"({"name":"%1"})").arg(names[i]).toUtf8().constData());
    // The first match in list order (the document's body order).
    QString first;
    // The expected name is found by walking the document's own order, which need not be the order
    // in which the bodies were made.
    for (MetaBody* b : doc.getMetaBodies()) {
        if (doc.getNameOfBody(b).startsWith("wheel")) {
            first = doc.getNameOfBody(b);
            break;
        }
    }
    LogCapture log;
    ASSERT_TRUE(run(QStringLiteral(R"(
        expect(getBody('wheel.*').getName() == '%1', 'first match in list order');
        expect(getBodies('wheel.*').length() == 3, 'all matches');
        expect(getBody('wheel').getName() == 'wheel' && getBodies('wheel').length() == 1, 'whole names');
        expect(!getBody('heel').valid && getBodies('hee').length() == 0, 'no partial match');
        expect(!getBody('a(').valid && getBodies('a(').length() == 0, 'an unbalanced pattern matches nothing');
        expect(getAllBodies().length() == 5 && ab().length() == 5, 'all');
    )").arg(first)));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: getBody failed: heel"));
    // An empty list is a normal answer for getBodies and is not logged, whereas getBody warns when
    // it finds nothing. A malformed pattern is reported by both, and getBody adds its usual
    // failure line.
    EXPECT_FALSE(log.has("getBodies failed"));
    EXPECT_TRUE(log.has("WARNING]: getBody: invalid name pattern 'a('"));
    EXPECT_TRUE(log.has("WARNING]: getBodies: invalid name pattern 'a('"));
    EXPECT_TRUE(log.has("WARNING]: getBody failed: a("));
}

// Joints between two bodies; the other body is taken by its item, never by
// the id the script can write.
TEST_F(BodyScene, JointsOfABody)
{
    body(1);
    body(2);
    body(3);
    Recording off(false);
    ASSERT_TRUE(doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":2})"));
    // Body 1 is bodyB here and bodyA in joint 1, so finding both joints means that both ends are
    // searched.
    ASSERT_TRUE(doc.addJoint(2, R"({"type":"weld","bodyA":3,"bodyB":1})"));
    // Writing other.id changes only the script's variable. The handle still refers to body 2, so
    // joint 1 is found; going by the written 3 would find joint 2. An invalid argument lifts the
    // filter, unlike an invalid handle on the left, which gives an empty list.
    ASSERT_TRUE(run(R"(
        body one = getBody(1);
        expect(one.getJoints().length() == 2, 'all joints');
        joint[] toTwo = one.getJoints(getBody(2));
        expect(toTwo.length() == 1 && toTwo[0].id == 1, 'joints to body 2');
        expect(one.getJoints(one).length() == 0, 'no joint to itself');
        expect(getBody(2).getJoints(getBody(3)).length() == 0, 'none between 2 and 3');
        body other = getBody(2);
        other.id = 3;
        expect(one.getJoints(other)[0].id == 1, 'the other body by its item');
        body none = getBody(7);
        expect(one.getJoints(none).length() == 2, 'an invalid other body means all');
    )"));
    expectNoFailures();
}

TEST_F(BodyScene, Coordinates)
{
    // The angle is a quarter turn, so the results can be worked out by hand. The local point (1,0)
    // turns to (0,1) and, moved by (1,2), lands at (1,3). The square's centre (1,1) turns to
    // (-1,1) and lands at (0,3).
    body(1, R"({"type":"dynamic","position":{"x":1,"y":2},"angle":1.5707964})");
    ASSERT_TRUE(doc.body_addFixture(doc.getBodyByID(1), 0, polygon(2)));
    // Mass and centre come from the built Box2D fixtures, so these have to exist before the script
    // asks for them.
    doc.reconstructB2Fixtures();
    ASSERT_TRUE(run(R"(
        body b = getBody(1);
        vec2 v; v.set(1, 0);
        vec2 w = b.getWorldPoint(v);
        expect(abs(w.x - 1) < 1e-6 && abs(w.y - 3) < 1e-6, 'world point');
        vec2 l = b.getLocalPoint(w);
        expect(abs(l.x - 1) < 1e-6 && abs(l.y) < 1e-6, 'local point');
        vec2 d = b.getWorldVector(v);
        expect(abs(d.x) < 1e-6 && abs(d.y - 1) < 1e-6, 'world vector');
        vec2 back = b.getLocalVector(d);
        expect(abs(back.x - 1) < 1e-6 && abs(back.y) < 1e-6, 'local vector');
        vec2 c = b.getLocalCenter();
        expect(abs(c.x - 1) < 1e-5 && abs(c.y - 1) < 1e-5, 'local centre');
        vec2 wc = b.getWorldCenter();
        expect(abs(wc.x - 0) < 1e-5 && abs(wc.y - 3) < 1e-5, 'world centre');
        expect(abs(b.getMass() - 4) < 1e-5, 'mass');
    )"));
    expectNoFailures();
}

// setMass scales the solid fixtures' densities; fixtures of density 0 stay.
TEST_F(BodyScene, SetMass)
{
    // The solid unit square alone weighs 1, so asking for 2 doubles its density from 1 to 2, while
    // the hollow one stays at 0 under any factor. Body 2 has no fixture to scale and gets the
    // warning instead.
    MetaBody* b = body(1);
    MetaFixture* solid = doc.body_addFixture(b, 0, polygon(1, 1));
    MetaFixture* hollow = doc.body_addFixture(b, 0, polygon(1, 0));
    body(2);
    doc.reconstructB2Fixtures();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run("getBody(1).setMass(2); getBody(2).setMass(2);"));
    EXPECT_EQ(2.0f, solid->getDensity());
    EXPECT_EQ(0.0f, hollow->getDensity());
    // Default names count from 0, so the body with ID 2 is called body1.
    EXPECT_TRUE(log.has("body::setMass cannot adjust mass of bodies with no solid fixtures (body1)"));
}

// Array functions act on each element in turn: a body twice is selected once
// and deleted once.
TEST_F(BodyScene, Arrays)
{
    body(1);
    body(2);
    Recording recording(true);
    // By its second turn the body is already selected, deselected or deleted. The repeated call
    // must then do nothing and record nothing, and for delete it acts on a handle gone stale a
    // moment before.
    ASSERT_TRUE(run(R"(
        body[] twice = {getBody(1), getBody(1)};
        select(twice);
        expect(getSelectedBodies().length() == 1, 'selected once');
        deselect(twice);
        expect(getSelectedBodies().length() == 0, 'deselected');
        delete(twice);
        expect(getAllBodies().length() == 1, 'deleted once');
    )"));
    expectNoFailures();
    // No deselect stands directly before the deletion as part of it, because the body was no
    // longer selected; deleting a selected body records one, as in StaleHandleAfterDelete.
    EXPECT_EQ("getBody(1).select();getBody(1).deselect();getBody(1).delete();", redoText(doc, 0));
}

} // namespace
