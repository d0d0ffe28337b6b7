// The object handle: names, placement rules and texts, files, lookups,
// creation and deletion.

#include "recordedSteps.h"

#include "items/MetaObject.h"
#include "support/LogCapture.h"

#include <QDir>

namespace {

// Runs scripts against a document holding one object and checks them from both sides: expect()
// inside the script for what the handle returns, then document getters, step counts and recorded
// texts for what was really changed. Setup is done with recording off, so step 0 is the first one
// a test makes. A test that counts steps or reads their texts turns recording on before its
// script. The constant is the name a handle gives once its object has been deleted, which differs
// from the '(null)' of a handle that never had one.
const char* const s_invalidItem = "*** INVALID ITEM *** (did you use an uninitialized variable?)";

// Object 1 at (3, 3), its scene file missing.
struct ObjectScene : RecordedStepsScene
{
    ObjectScene()
    {
        // Without this guard adding the object could become a step of its own, and the tests that
        // expect 0 steps or read the text of step 0 would be off by one.
        Recording off(false);
        doc.addObject(QStringLiteral("/scenes/missing.kelp"), b2Vec2(3, 3));
    }
    // Looks the object up by ID on each call instead of keeping a pointer, so it also finds the
    // object that an undo puts back after a deletion.
    MetaObject* object() { return doc.getObjectByID(1); }
};

// A failed lookup and a handle that was only declared must be equal and behave alike: reads give
// zeros, false or '(null)', and edits are dropped without stopping the script.
TEST_F(ObjectScene, InvalidHandle)
{
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    ASSERT_TRUE(run(R"(
        object o = getObject(0);
        object declared;
        expect(!o.valid && o.id == 0 && o.pos.x == 0 && o.pos.y == 0 && o.angle == 0, 'zeros');
        expect(o == declared && !(o == getObject(1)), 'identity');
        expect(o.getName() == '(null)' && o.getFile() == '(null)' && !o.isSelected(), 'name, file, selection');
        expect(o.getAngle() == 0 && o.getScale() == 0 && !o.getFlip(), 'getters');
        o.setPosition(1, 1); o.setPos(1, 1); o.setAngle(1); o.setScale(2); o.setFlip(1); o.setFlip(true);
        o.setFile('x.kelp'); o.setName('x'); o.select(); o.delete(); o.setCustomInt('n', 1);
    )"));
    expectNoFailures();
    EXPECT_EQ(0, steps()); // the run recorded nothing: no step
    EXPECT_EQ(before, sceneText());
    // The warning comes from the lookup of ID 0. The script runs on after it, so a missing object
    // is no script error.
    EXPECT_TRUE(log.has("WARNING]: getObject failed: 0"));
}

// An object's name reaches scripts as every other kind's does; renaming is
// one recorded step that undo takes back.
TEST_F(ObjectScene, Names)
{
    const QString generated = doc.getNameOfObject(object());
    // The scene gave the object no name, so one is generated. Were it empty, the comparisons below
    // could pass without showing anything.
    ASSERT_FALSE(generated.isEmpty());
    EXPECT_EQ(generated, doc.getNameOfItem(object()));
    Recording recording(true);
    ASSERT_TRUE(run(QStringLiteral(R"(
        object o = getObject(1);
        expect(o.getName() == '%1', 'the name');
        o.setName('crate');
        expect(o.getName() == 'crate' && getObject('crate') == o, 'renamed');
    )").arg(generated)));
    expectNoFailures();
    EXPECT_EQ("getObject(1).setName('crate');", redoText(0));
    EXPECT_EQ(QStringLiteral("getObject(1).setName('%1');").arg(generated).toStdString(), undoText(0));
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(generated, doc.getNameOfObject(object()));
    // Undo has to take the new name out of the document's count of names too, not just put the old
    // one back on the object.
    EXPECT_EQ(0u, doc.getObjectNameCount("crate"));
}

// The rows share one object and run in order, so each starts from what the rows before it left.
// The undo text shows this: setPos(3, 4) is undone to (1,2), the position set two rows earlier.
// Moving, adding or dropping a row changes the texts expected after it.
TEST_F(ObjectScene, PlacementAndTheirTexts)
{
    // A repeated position is still recorded, with equal redo and undo texts, while a repeated
    // angle, scale or flip is not. A scale of 0 is refused and leaves 2. setFlip(3) is recorded
    // with its 3, yet undoing the later setFlip(false) gives 1, since the flip is kept as on or
    // off.
    const struct {
        const char* call;
        const char* check;
        const char* redo; // empty: nothing recorded
        const char* undo;
    } rows[] = {
        {"o.setPosition(1, 2);", "o.pos.x == 1 && o.pos.y == 2", "getObject(1).setPosition(1,2);",
         "getObject(1).setPosition(3,3);"},
        {"o.setPosition(1, 2);", "o.pos.x == 1", "getObject(1).setPosition(1,2);", "getObject(1).setPosition(1,2);"},
        {"o.setPos(3, 4);", "o.pos.y == 4", "getObject(1).setPosition(3,4);", "getObject(1).setPosition(1,2);"},
        {"vec2 v; v.set(-1, 0.5); o.setPos(v);", "o.pos.x == -1", "getObject(1).setPosition(-1,0.5);",
         "getObject(1).setPosition(3,4);"},
        {"o.setAngle(0.5);", "o.angle == 0.5 && o.getAngle() == 0.5", "getObject(1).setAngle(0.5);",
         "getObject(1).setAngle(0);"},
        {"o.setAngle(0.5);", "o.getAngle() == 0.5", "", ""},
        {"o.setScale(2);", "o.getScale() == 2", "getObject(1).setScale(2);", "getObject(1).setScale(1);"},
        {"o.setScale(2);", "o.getScale() == 2", "", ""},
        {"o.setScale(0);", "o.getScale() == 2", "", ""},
        {"o.setFlip(3);", "o.getFlip()", "getObject(1).setFlip(3);", "getObject(1).setFlip(0);"},
        {"o.setFlip(true);", "o.getFlip()", "", ""},
        {"o.setFlip(false);", "!o.getFlip()", "getObject(1).setFlip(0);", "getObject(1).setFlip(1);"},
        {"o.select();", "o.isSelected() && so()[0] == o", "getObject(1).select();", "getObject(1).deselect();"},
        {"o.setCustomInt('n', 2);", "o.getCustomInt('n') == 2", "getObject(1).setCustomInt('n',2);",
         "getObject(1).clearCustomProperty('n');"},
    };
    Recording recording(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        // The count before the run is also the index of the step the run may add, which is why the
        // texts below are read at this index.
        const int before = steps();
        ASSERT_TRUE(run(QStringLiteral("object o = getObject(1); %1 expect(%2, 'check');").arg(row.call, row.check)));
        expectNoFailures();
        // A call that changes nothing records no step.
        ASSERT_EQ(before + (*row.redo == 0 ? 0 : 1), steps());
        if (*row.redo == 0)
            continue;
        EXPECT_EQ(row.redo, redoText(before));
        EXPECT_EQ(row.undo, undoText(before));
    }
}

TEST_F(ObjectScene, FileNamesLookupsAndCreation)
{
    QTemporaryDir folder;
    // Relative file names are resolved against the folder of the scene's file, so the document
    // needs its file name before the script adds 'parts/wheel.kelp'.
    doc.setFilename(folder.filePath("scene.kelp"));
    Recording recording(true);
    LogCapture log;
    // Object 1 exists already, so the first new one gets ID 2. The empty name and the JSON that is
    // not an object create nothing and use up no ID, so the request for the taken ID 1 ends up
    // with 3.
    ASSERT_TRUE(run(R"(
        vec2 at; at.set(1, -1);
        object made = addObject('parts/wheel.kelp', at);
        expect(made.valid && made.id == 2 && made.pos.x == 1 && made.pos.y == -1 && made.angle == 0, 'made');
        expect(made.getScale() == 1 && !made.getFlip(), 'defaults');
        expect(!addObject('', at).valid, 'an empty name makes nothing');
        getObject(1).setFile('other.kelp');
        expect(ao().length() == 2 && getAllObjects().length() == 2, 'all');
        expect(!addObject(1, '[1]').valid, 'not an object');
        object again = addObject(1, '{"file":"/x.kelp","position":{"x":0,"y":0},"name":"again"}');
        expect(again.valid && again.id == 3 && getObjects('again').length() == 1, 'a taken ID');
    )"));
    expectNoFailures();
    EXPECT_EQ(folder.filePath("parts/wheel.kelp"), doc.getObjectByID(2)->getFile());
    EXPECT_EQ(folder.filePath("other.kelp"), object()->getFile());
    EXPECT_TRUE(log.has("WARNING]: Ignoring addObject (empty file name given)"));
    EXPECT_TRUE(log.has("WARNING]: addObject failed"));
    EXPECT_TRUE(log.has("WARNING]: Object id 1 is already in use, using id 3"));
}

// A handle's fields are a cache filled earlier, while its getters ask the document. After the
// deletion the copy therefore still shows valid, id 1 and angle 0.25, but getAngle() gives 0 and
// setAngle() has no effect.
TEST_F(ObjectScene, StaleHandleAfterDeleteAndUndo)
{
    Recording recording(true);
    ASSERT_TRUE(run(QStringLiteral(R"(
        object o = getObject(1);
        o.setAngle(0.25);
        o.select();
        object copy = o;
        o.delete();
        expect(copy.valid && copy.id == 1 && copy.angle == 0.25, 'the cache keeps reading as before');
        expect(copy.getAngle() == 0 && copy.getFile() == '(null)' && copy.getName() == '%1', 'defaults');
        copy.setAngle(1);
        expect(getAllObjects().length() == 0 && getSelectedObjects().length() == 0, 'gone');
    )").arg(s_invalidItem)));
    expectNoFailures();
    EXPECT_EQ(0, (int)doc.getMetaObjects().size());
    // The whole script is one step, so a single undo brings the object back as it was before the
    // script: angle 0 rather than the 0.25 it had when deleted, and not selected.
    ASSERT_TRUE(doc.undo());
    ASSERT_NE(nullptr, object());
    EXPECT_EQ(0, object()->getAngle());
    EXPECT_EQ(b2Vec2(3, 3), object()->getPosition());
    EXPECT_EQ(0, doc.getSelectedObjectCount());
}

} // namespace
