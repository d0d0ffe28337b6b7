// The fixture handle: the invalid and the stale handle, the setters and the
// texts they record, mass, the vertex list's lifecycle, shapes, lookups and
// arrays.

#include "handleScene.h"

#include "geometry/Shape.h"
#include "scripting/scriptRun.h"
#include "scripting/script_fixture.h"
#include "scripting/script_shape.h"
#include "scripting/script_vertex.h"
#include "support/LogCapture.h"

namespace {

// Body 1 at the origin with fixture 1 "deck", the unit square (friction 0.25).
struct DeckHost : HandleHost
{
    // Builds the scene without opening a Recording, and it leaves nothing on the undo stack: the
    // tests that record afterwards find their first script's step at index 0.
    DeckHost()
    {
        deckBody = body(1);
        deck = fixture(deckBody, 1,
                       QStringLiteral(R"({"name":"deck","density":1,"friction":0.25,)"
                                      R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})"));
        // Runs once the item exists and before a test reads the mass: the unit square has area 1,
        // so density 1 gives the mass of 1 that the mass checks start from.
        doc.reconstructB2Fixtures();
    }
    // Runs text with "fixture f = getFixture(1);" before it.
    bool runOnDeck(const char* text) { return run(QStringLiteral("fixture f = getFixture(1);\n") + text); }
    // Asks the document by ID and not through the deck pointer, which must not be followed once
    // the fixture is deleted. A new fixture that took ID 1 would count as live too.
    bool deckLive() { return doc.getFixtureByID(1) != nullptr; }

    MetaBody* deckBody;
    // Points at the item the document holds, so it may be followed just as long as fixture 1 has
    // not been deleted; a test whose script may delete it checks deckLive() first.
    MetaFixture* deck;
};

// GoogleTest constructs this anew for each TEST_F, so edits, selections and undo steps made in one
// test never show in another.
struct FixtureScene : ::testing::Test, DeckHost
{
};

TEST_F(FixtureScene, InvalidHandle)
{
    // The zero step count at the end would miss a change that was made but not recorded; comparing
    // the whole scene's text before and after catches that as well.
    const std::string before = sceneText();
    Recording recording(true);
    LogCapture log;
    // The failed forms differ: getVertex gives index 4294967295, which is -1 as an unsigned 32-bit
    // number, while addVertex gives back the index it was passed, here 0. The script then sets
    // f.valid to true by hand before calling the setters, so they have to find the handle invalid
    // from something other than that flag. The last expect shows that setName wrote the cached
    // flag back to false.
    ASSERT_TRUE(run(R"(
        fixture f = getFixture(99);
        fixture declared;
        expect(!f.valid && f.id == 0, 'zeros');
        expect(f == declared && !(f == getFixture(1)), 'identity');
        expect(f.getName() == '(null)' && !f.isSelected(), 'name and selection');
        expect(f.getFriction() == 0 && f.getRestitution() == 0 && f.getDensity() == 0 && !f.isSensor()
               && f.getFilterCategoryBits() == 0 && f.getFilterMaskBits() == 0 && f.getFilterGroupIndex() == 0
               && f.getMass() == 0 && f.getNumVertices() == 0, 'getters');
        expect(f.getVertices().length() == 0 && f.getShapes().length() == 0, 'lists');
        vertex v = f.getVertex(0);
        expect(!v.valid && v.index == 4294967295, 'the failed lookup form of vertex');
        vertex added = f.addVertex(0, 1, 1);
        expect(!added.valid && added.index == 0, 'the failed addVertex form');
        shape s = f.getShape(0);
        expect(!s.valid && s.type == -1, 'the invalid shape');
        expect(!f.getBody().valid, 'body');
        vec2 p; vec2[] points = {p.set(0, 0), p.set(1, 0), p.set(0, 1)};
        f.valid = true;
        f.setFriction(1); f.setRestitution(1); f.setDensity(2); f.setSensor(1); f.setFilterCategoryBits(2);
        f.setFilterMaskBits(3); f.setFilterGroupIndex(4); f.setMass(3); f.setVertex(0, 5, 5); f.setVertex(0, p);
        f.addVertex(0, p); f.deleteVertex(0); f.setVertices(points); f.setVertices(getFixture(1).getVertices());
        f.reverseWinding(); f.setName('x'); f.select(); f.deselect(); f.setCustomInt('n', 1); f.delete();
        expect(!f.valid && f.id == 0, 'setName refreshed');
    )"));
    expectNoFailures();
    EXPECT_EQ(0, steps()); // the run recorded nothing: no step
    EXPECT_EQ(before, sceneText());
    // The warning for a failed lookup ends with the ID that was asked for; the two below name the
    // method that was called on the invalid handle.
    EXPECT_TRUE(log.has("WARNING]: getFixture failed: 99"));
    EXPECT_TRUE(log.has("WARNING]: getVertex called on invalid fixture"));
    EXPECT_TRUE(log.has("WARNING]: getBody called on invalid fixture"));
}

// After delete the handle's cache reads as before, every method finds it
// stale, and neither it nor its vertices and shapes reach the fixture that
// takes the ID (and maybe the address) afterwards.
TEST_F(FixtureScene, StaleHandleAfterDelete)
{
    Recording recording(true);
    // The valid and id members are a cache, so after the delete they still read true and 1, and it
    // is the methods that notice the fixture is gone. Passing 0 to addFixture asks for a free ID,
    // and 1 has just become free. The values written through the old handles (0.75, 5, 0.5 and
    // type 2) all differ from what the new fixture holds, so a write that reached it would show.
    ASSERT_TRUE(runOnDeck(R"(
        vertex v = f.getVertex(0);
        shape s = f.getShape(0);
        f.delete();
        expect(f.valid && f.id == 1, 'the cache is kept');
        expect(!v.isSelected() && v.getFixture().id == 0, 'the vertex is stale');
        f.delete();
        fixture made = getBody(1).addFixture(0, '{"vertices":{"x":[0,2,2],"y":[0,0,2]},"shapes":[{"type":"polygon"}]}');
        expect(made.valid && made.id == 1, 'the new fixture takes the free ID');
        f.setFriction(0.75);
        f.setVertex(0, 5, 5);
        v.setPos(5, 5);
        v.select();
        s.setRadius(0.5);
        s.setType(2);
        expect(!(f == made) && !(v == made.getVertex(0)) && !(s == made.getShape(0)), 'other items');
        expect(made.getFriction() != 0.75 && made.getVertex(0).x == 0 && !made.getVertex(0).isSelected(),
               'the new fixture stays');
        expect(made.getShape(0).getRadius() == 0 && made.getShape(0).type == 1, 'its shape stays');
        expect(!v.next().valid && v.next().index == 4294967295, 'next of a stale vertex');
    )"));
    expectNoFailures();
    // The first 48 characters are these two calls without the JSON that follows. One delete
    // directly before addFixture shows that the second f.delete() recorded nothing, and the
    // recorded ID is the 1 that was given out, not the 0 that was passed, so a redo makes the
    // fixture under the same ID.
    EXPECT_EQ("getFixture(1).delete();getBody(1).addFixture(1, ", redoText(0).substr(0, 48));
}

// A fixture made at the address of a deleted one: the pointer names a live
// fixture, but not the one the handles were pointed at.
TEST_F(FixtureScene, HandlesNeverReachALaterFixtureAtTheirAddress)
{
    // With recording on, an edit that slipped through a stale handle would leave a step, which the
    // undo stack's count at the end would reveal.
    Recording recording(true);
    // The handle methods are called straight from C++ here and not through run(), so the scope
    // names the document they work on.
    ScriptDocumentScope scope(&doc);
    // The real reuse of an address cannot be forced in a test, so it is imitated: the pointer
    // stays that of the deck while the serial is one that the deck does not have.
    const quint32 earlier = deck->getSerial() - 1; // a fixture made before at this address
    redezozuvi_fixture fixtureHandle;
    fixtureHandle.set(deck);
    // Overwritten after set(), so that the handle holds the deck's own pointer and differs from a
    // live one in the serial alone.
    fixtureHandle.serial = earlier;
    redezozuvi_vertex vertexHandle;
    vertexHandle.set(deck, 1);
    vertexHandle.serial = earlier;
    redezozuvi_shape shapeHandle;
    shapeHandle.set(deck, 0);
    shapeHandle.serial = earlier;
    // Each of the three handles holds a pointer to a fixture that exists, so a check of the
    // pointer by itself would call them live; the serial has to be compared as well.
    EXPECT_FALSE(fixtureHandle.isLive());
    EXPECT_FALSE(vertexHandle.isLive());
    EXPECT_FALSE(shapeHandle.isLive());
    fixtureHandle.setFriction(0.75f);
    fixtureHandle.deleteVertex(0);
    vertexHandle.setPos_floatfloat(5, 5);
    // The trailing underscore is there because delete is a C++ keyword; the script side calls the
    // method delete.
    vertexHandle.delete_();
    shapeHandle.setRadius(0.5f);
    EXPECT_EQ(0.25f, deck->getFriction());
    EXPECT_EQ("0,0 1,0 1,1 0,1", outlineText(deck));
    EXPECT_EQ(0.0f, deck->getShapeRadius(0));
    // A stale shape answers -1, whereas the deck's polygon has radius 0, so the two results cannot
    // be confused.
    EXPECT_EQ(-1.0f, shapeHandle.getRadius());
    EXPECT_EQ(0, doc.getUndoStack()->count());
}

// Each setter on a valid handle: the value it leaves, and the texts it records.
TEST_F(FixtureScene, SettersAndTheirTexts)
{
    // The rows share one scene and run in order, so a row may build on the one before: deselect
    // needs the selection that select made, and the second setVertex undoes to (2, 0.5), where the
    // first one left the vertex. The recorded text need not repeat the call: setVertex is recorded
    // as setPos on the vertex, and a mask of -1 as 4294967295. reverseWinding is its own inverse,
    // so its two texts are equal. Insert a new row with care for the state it leaves behind.
    const struct {
        const char* call;
        const char* check;
        const char* redo;
        const char* undo;
    } rows[] = {
        {"f.setFriction(0.75);", "f.getFriction() == 0.75", "getFixture(1).setFriction(0.75);",
         "getFixture(1).setFriction(0.25);"},
        {"f.setRestitution(0.5);", "f.getRestitution() == 0.5", "getFixture(1).setRestitution(0.5);",
         "getFixture(1).setRestitution(0);"},
        {"f.setDensity(2.5);", "f.getDensity() == 2.5 && abs(f.getMass() - 2.5) < 1e-6",
         "getFixture(1).setDensity(2.5);", "getFixture(1).setDensity(1);"},
        // The engine wakes the body of a fixture that becomes a sensor; the deck's body slept.
        {"f.setSensor(5);", "f.isSensor() && getBody(1).isAwake()", "getFixture(1).setSensor(5);",
         "getFixture(1).setSensor(0);getBody(1).setAwake(0);"},
        {"f.setFilterCategoryBits(6);", "f.getFilterCategoryBits() == 6", "getFixture(1).setFilterCategoryBits(6);",
         "getFixture(1).setFilterCategoryBits(1);"},
        {"f.setFilterMaskBits(-1);", "f.getFilterMaskBits() == -1", "getFixture(1).setFilterMaskBits(4294967295);",
         "getFixture(1).setFilterMaskBits(65535);"},
        {"f.setFilterGroupIndex(-3);", "f.getFilterGroupIndex() == -3", "getFixture(1).setFilterGroupIndex(-3);",
         "getFixture(1).setFilterGroupIndex(0);"},
        {"f.setName('keel');", "f.getName() == 'keel' && f.valid", "getFixture(1).setName('keel');",
         "getFixture(1).setName('deck');"},
        {"f.select();", "f.isSelected() && sf().length() == 1", "getFixture(1).select();",
         "getFixture(1).deselect();"},
        {"f.deselect();", "!f.isSelected() && sf().length() == 0", "getFixture(1).deselect();",
         "getFixture(1).select();"},
        {"f.setVertex(1, 2, 0.5);", "f.getVertex(1).x == 2 && f.getVertex(1).y == 0.5",
         "getVertex(1,1).setPos(2, 0.5);", "getVertex(1,1).setPos(1, 0);"},
        {"vec2 p; p.set(-1, 3); f.setVertex(1, p);", "f.getVertex(1).x == -1",
         "getVertex(1,1).setPos(-1, 3);", "getVertex(1,1).setPos(2, 0.5);"},
        {"f.reverseWinding();", "f.getVertex(0).x == 0 && f.getVertex(0).y == 1",
         "getFixture(1).reverseWinding();", "getFixture(1).reverseWinding();"},
    };
    Recording recording(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        // The number of steps so far is also the index of the step this row is about to add, which
        // is how redoText and undoText find it below.
        const int before = steps();
        // The two-argument form of arg fills %1 and %2 in one pass, so text put in for the call is
        // not searched again for place markers.
        ASSERT_TRUE(runOnDeck(QStringLiteral("%1 expect(%2, 'check');").arg(row.call, row.check).toUtf8().constData()));
        expectNoFailures();
        // An assertion and not an expectation, since the two texts can be read only if the step
        // exists. It also holds each setter to exactly one step, even setSensor, whose undo has
        // two calls.
        ASSERT_EQ(before + 1, steps());
        EXPECT_EQ(row.redo, redoText(before));
        EXPECT_EQ(row.undo, undoText(before));
    }
}

// setMass scales the density by the wanted mass over the current one.
TEST_F(FixtureScene, SetMass)
{
    // A triangle that is given density 0 below. Its mass is then 0, so there is no current mass to
    // divide the wanted one by, and setMass has to refuse it.
    MetaFixture* hollow = fixture(deckBody, 2, outlineJson("hollow", {0, 0, 1, 0, 0, 1}));
    {
        // Kept out of the undo stack so that index 0 is still the step of the first script.
        Recording off(false);
        doc.fixture_setDensity(hollow, 0);
    }
    doc.reconstructB2Fixtures();
    Recording recording(true);
    LogCapture log;
    // Density 1 and mass 1 with a wanted mass of 2 give 1 * 2 / 1 = 2. The body weighs 2 as well,
    // because the hollow triangle adds nothing.
    ASSERT_TRUE(run("fixture f = getFixture(1); expect(abs(f.getMass() - 1) < 1e-6, 'mass 1'); f.setMass(2);"
                    "expect(f.getDensity() == 2 && abs(f.getMass() - 2) < 1e-6, 'density 2');"
                    "expect(abs(getBody(1).getMass() - 2) < 1e-6, 'the body follows');"));
    expectNoFailures();
    // What is recorded is the density that came out, not the setMass call, so undo and redo do not
    // depend on the mass at the time they run.
    EXPECT_EQ("getFixture(1).setDensity(2);", redoText(0));
    EXPECT_EQ("getFixture(1).setDensity(1);", undoText(0));
    // The deck now has density 2 and mass 2, so a wanted mass of -1 works out to 2 * -1 / 2 = -1.
    // setDensity is what turns that down, which is why the warning below names it and not setMass.
    ASSERT_TRUE(run("getFixture(2).setMass(5); getFixture(1).setMass(-1);"));
    EXPECT_EQ(0.0f, hollow->getDensity());
    EXPECT_EQ(2.0f, deck->getDensity());
    EXPECT_TRUE(log.has("WARNING]: fixture::setMass cannot adjust mass of non-solid fixture (hollow)"));
    EXPECT_TRUE(log.has("WARNING]: Ignoring negative value for fixture::setDensity: -1"));
}

// The vertex list's life through the fixture's methods: what each leaves of
// the outline (none: the fixture is gone), the handles they give, and the
// texts they record (none when nothing is recorded).
TEST(FixtureVertexList, Lifecycle)
{
    // A null outline means the fixture must be gone, while a null redo, undo or warning is simply
    // not checked; an empty redo or undo demands that nothing was recorded. Trailing fields left
    // out of a row are null. Index -1 stands for the end: addVertex(-1) appends at 4 and
    // deleteVertex(-1) removes 3, but -2 is refused. An index past the end, such as 9, also
    // appends, and the text records the real index 4. Going from four vertices to three, undo adds
    // vertex 3 back before it sets the others.
    const struct {
        const char* script;
        const char* outline;
        const char* redo;
        const char* undo;
        const char* warning;
    } rows[] = {
        {"vertex v = f.addVertex(-1, 2, 2); expect(!v.valid && v.index == 4294967295, 'the handle names index -1');",
         "0,0 1,0 1,1 0,1 2,2", "getFixture(1).addVertex(4, 2, 2);", "getVertex(1,4).delete();"},
        {"vertex v = f.addVertex(4, 2, 2); expect(v.valid && v.index == 4 && v.x == 2 && v.wy == 2, 'the new last');",
         "0,0 1,0 1,1 0,1 2,2", "getFixture(1).addVertex(4, 2, 2);", "getVertex(1,4).delete();"},
        {"vec2 p; p.set(0.5, -1); vertex v = f.addVertex(1, p); expect(v.valid && v.pos.x == 0.5, 'inserted');",
         "0,0 0.5,-1 1,0 1,1 0,1", "getFixture(1).addVertex(1, 0.5, -1);", "getVertex(1,1).delete();"},
        {"vertex v = f.addVertex(9, 2, 2); expect(!v.valid && v.index == 9, 'the index as passed');",
         "0,0 1,0 1,1 0,1 2,2", "getFixture(1).addVertex(4, 2, 2);", "getVertex(1,4).delete();"},
        {"f.deleteVertex(-1); expect(f.valid && f.getNumVertices() == 3, 'the last vertex went');", "0,0 1,0 1,1",
         "getVertex(1,3).delete();", "getFixture(1).addVertex(3, 0, 1);"},
        {"f.deleteVertex(0);", "1,0 1,1 0,1", "getVertex(1,0).delete();", "getFixture(1).addVertex(0, 0, 0);"},
        {"f.deleteVertex(4); f.deleteVertex(-2);", "0,0 1,0 1,1 0,1", "", "",
         "Ignoring attempt to delete invalid vertex index: 4"},
        {"f.setVertex(7, 1, 1);", "0,0 1,0 1,1 0,1", "", "", "ERROR  ]: Invalid vertex index: deck:7"},
        {"for (int i = 0; i < 3; i++) f.deleteVertex(0); expect(f.valid && f.getNumVertices() == 1, 'one left');"
         "f.deleteVertex(0); expect(!f.valid && f.id == 0, 'the handle is refreshed');",
         nullptr, nullptr, nullptr},
        {"vec2[] none; f.setVertices(none); expect(f.valid && f.id == 1, 'setVertices does not refresh');", nullptr,
         "getFixture(1).delete();", nullptr},
        {"vec2 p; vec2[] two = {p.set(0, 0), p.set(2, 0)}; f.setVertices(two);"
         "expect(f.getNumVertices() == 2 && f.getShape(0).type == 2, 'two vertices, a line');",
         "0,0 2,0", nullptr, nullptr},
        {"vec2 p; vec2[] three = {p.set(0, 0), p.set(3, 0), p.set(0, 3)}; f.setVertices(three);", "0,0 3,0 0,3",
         "{\tfixture _kelp_redoFixture = getFixture(1);\t_kelp_redoFixture.deleteVertex(3);"
         "\t_kelp_redoFixture.setVertex(0,0,0);\t_kelp_redoFixture.setVertex(1,3,0);"
         "\t_kelp_redoFixture.setVertex(2,0,3);}",
         "{\tfixture _kelp_undoFixture = getFixture(1);\t_kelp_undoFixture.addVertex(3,0,1);"
         "\t_kelp_undoFixture.setVertex(0,0,0);\t_kelp_undoFixture.setVertex(1,1,0);"
         "\t_kelp_undoFixture.setVertex(2,1,1);}"},
        {"vertex[] vs = f.getVertices(); vertex[] reversed = {vs[3], vs[2], vs[1], vs[0]};"
         "f.setVertices(reversed);",
         "0,1 1,1 1,0 0,0", nullptr, nullptr},
        {"vec2 p; vec2[] one = {p.set(0.5, 0.5)}; f.setVertices(one);"
         "shape s = f.getShape(0); expect(s.type == 0 && s.getRadius() == 0.5, 'a circle of radius 0.5');",
         "0.5,0.5", nullptr, nullptr, "Shape type forced to circle: deck:0"},
        {"getVertex(1, 0).select(); f.reverseWinding();"
         "expect(getVertex(1, 3).isSelected() && sv().length() == 1, 'the selection follows');",
         "0,1 1,1 1,0 0,0", nullptr, nullptr},
        {"vertex[] vs = f.getVertices(); vs[1].index = 4; f.setVertices(vs);", "0,0 1,0 1,1 0,1", "", "",
         "fixture::setVertices: element 1 names no vertex; nothing changed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        // Each row needs the untouched square and an empty undo stack, so each gets its own host.
        // That is why this is a plain TEST and not one on FixtureScene.
        DeckHost host;
        Recording recording(true);
        LogCapture log;
        ASSERT_TRUE(host.runOnDeck(row.script));
        host.expectNoFailures();
        // The deck pointer is followed only after deckLive() has been asserted, since some rows
        // delete the fixture.
        if (row.outline) {
            ASSERT_TRUE(host.deckLive());
            EXPECT_EQ(row.outline, outlineText(host.deck));
        } else {
            EXPECT_FALSE(host.deckLive());
        }
        if (row.redo)
            EXPECT_EQ(row.redo, host.lastRedo());
        if (row.undo)
            EXPECT_EQ(row.undo, host.lastUndo());
        if (row.warning)
            EXPECT_TRUE(log.has(row.warning)) << log.text().toStdString();
    }
}

TEST_F(FixtureScene, GetVertexAndGetVertices)
{
    {
        // Moving the body makes local and world coordinates differ: vertex 3 at x 0 has wx 10 + 0
        // = 10, and vertex 2 at x 1 has wpos.x 10 + 1 = 11. At the origin a mix-up of the two
        // would go unseen.
        Recording off(false);
        doc.body_setPosition(deckBody, b2Vec2(10, 0));
    }
    LogCapture log;
    // Indexes 4 and -1 both give an invalid vertex with index 4294967295, yet the handles are
    // unequal, because the one from -1 still refers to the fixture and the one past the end does
    // not.
    ASSERT_TRUE(runOnDeck(R"(
        vertex last = f.getVertex(3);
        expect(last.valid && last.index == 3 && last.x == 0 && last.y == 1 && last.wx == 10 && last.wy == 1, 'vertex 3');
        vertex past = f.getVertex(4);
        expect(!past.valid && past.index == 4294967295, 'past the end');
        vertex negative = f.getVertex(-1);
        expect(!negative.valid && negative.index == 4294967295 && negative.x == 0, 'a negative index');
        expect(!(negative == past), 'the negative index still names the fixture');
        vertex[] all = f.getVertices();
        expect(all.length() == 4 && all[2].index == 2 && all[2].pos.x == 1 && all[2].wpos.x == 11, 'all');
        expect(f.getBody().valid && f.getBody().id == 1 && f.getBody().pos.x == 10, 'the body');
        shape[] shapes = f.getShapes();
        expect(shapes.length() == 1 && shapes[0].valid && shapes[0].type == 1, 'the shape');
        expect(!f.getShape(5).valid && f.getShape(5).type == -1, 'no shape 5');
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: fixture::getVertex failed: no index 4"));
    // Just the index past the end is warned about; -1 passes silently, and so does the missing
    // shape 5 checked next.
    EXPECT_FALSE(log.has("no index -1"));
    EXPECT_FALSE(log.has("getShape failed"));
}

// setVertices of another fixture's vertices takes their positions in that
// fixture's frame, as they are when the call runs.
TEST_F(FixtureScene, SetVerticesFromAnotherFixture)
{
    // Placed at (5, 5) and turned by 1 radian, so that positions converted through the world would
    // come out visibly different from the local ones.
    MetaBody* other = body(2, R"({"type":"dynamic","position":{"x":5,"y":5},"angle":1})");
    fixture(other, 2, outlineJson("other", {0, 0, 2, 0, 2, 2}));
    Recording recording(true);
    // The handles are collected before vertex 0 moves from (0, 0) to (-1, -1). The deck ends up
    // with (-1, -1), so setVertices reads the positions through the handles when it runs and not
    // from what they cached.
    ASSERT_TRUE(run(R"(
        vertex[] vs = getFixture(2).getVertices();
        getFixture(2).setVertex(0, -1, -1);
        getFixture(1).setVertices(vs);
    )"));
    EXPECT_EQ("-1,-1 2,0 2,2", outlineText(deck));
}

TEST_F(FixtureScene, LookupsListsAndArrays)
{
    // Chosen to tell whole-name matching from partial: the pattern wheel must match one fixture
    // and not wheel2 or wheel10, and heel must match none. They get IDs 2 to 5 in this order, so
    // ID 3 is axle.
    const char* names[] = {"wheel2", "axle", "wheel", "wheel10"};
    for (int i = 0; i < 4; i++)
        fixture(deckBody, i + 2, outlineJson(names[i], {0, 0, 1, 0, 0, 1}));
    QString first;
    // Finds the expected answer by walking the same list, so the test does not assume where in it
    // the document puts new fixtures.
    for (MetaFixture* f : doc.getMetaFixtures()) {
        if (doc.getNameOfFixture(f).startsWith("wheel")) {
            first = doc.getNameOfFixture(f);
            break;
        }
    }
    Recording recording(true);
    LogCapture log;
    // Fixture 3 is in the array twice on purpose: it must be selected and deleted once, which
    // leaves 5 - 2 = 3 fixtures. The %1 is filled in by arg at the end; the per cent sign in 100%
    // has no digit after it, so arg leaves it alone.
    ASSERT_TRUE(run(QStringLiteral(R"(
        expect(getFixture('wheel.*').getName() == '%1', 'first match in list order');
        expect(getFixtures('wheel.*').length() == 3 && getFixtures('wheel').length() == 1, 'whole names');
        expect(!getFixture('heel').valid && getFixtures('hee').length() == 0, 'no partial match');
        expect(!getFixture('100%').valid, 'a per cent sign');
        expect(getAllFixtures().length() == 5 && af().length() == 5, 'all');
        fixture[] twice = {getFixture(3), getFixture(3), getFixture(1)};
        select(twice);
        expect(getSelectedFixtures().length() == 2 && sf().length() == 2, 'selected once each');
        deselect(twice);
        expect(sf().length() == 0, 'deselected');
        delete(twice);
        expect(af().length() == 3 && !getFixture(3).valid, 'deleted once');
    )").arg(first)));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: getFixture failed: heel"));
    EXPECT_TRUE(log.has("WARNING]: getFixture failed: 100%"));
    // The array functions act element by element, each deletion its own.
    const std::string redo = redoText(0);
    // The second mention of fixture 3 leaves no text, and the calls keep the array's order, 3
    // before 1, not the order of the IDs. Searching for the run of calls, instead of comparing the
    // whole text, lets other text stand around it.
    EXPECT_NE(std::string::npos, redo.find("getFixture(3).select();getFixture(1).select();"
                                           "getFixture(3).deselect();getFixture(1).deselect();"
                                           "getFixture(3).delete();getFixture(1).delete();"))
        << redo;
}

} // namespace
