// The vertex handle: frames, walking the outline, the invalid forms, lookups,
// selection and deletion of arrays.

#include "handleScene.h"

#include "app/scriptnumber.h"
#include "support/LogCapture.h"

#include <cmath>

namespace {

// Body 1 at (1, 0) turned 90 degrees, fixture 1 "plate" on it with vertex 0
// at local (1, 0) and three more.
struct VertexScene : HandleScene
{
    VertexScene()
    {
        // outlineJson takes the coordinates as one flat x, y list, so the plate is a unit square
        // with corners (1, 0), (2, 0), (2, 1) and (1, 1). A quarter turn takes local (1, 0) to (0,
        // 1), and the body position then puts vertex 0 at world (1, 1).
        plateBody = body(1, R"({"type":"dynamic","position":{"x":1,"y":0},"angle":1.5707964})");
        plate = fixture(plateBody, 1, outlineJson("plate", {1, 0, 2, 0, 2, 1, 1, 1}));
    }
    MetaBody* plateBody;
    MetaFixture* plate;
};

// Moves a vertex through each frame in turn and checks that the handle's cached coordinates, the
// fixture itself and the recorded step agree.
TEST_F(VertexScene, BodyAndWorldFrames)
{
    // Recording starts after the scene is built, so step 0 is the first script's and not the
    // setup's.
    Recording recording(true);
    // World (2, 1) less the body position is (1, 1), and turning that back by 90 degrees gives
    // local (1, -1). The tolerance is needed because the angle is rounded, so its cosine is not
    // exactly zero.
    ASSERT_TRUE(run(R"(
        vertex v = getVertex(1, 0);
        expect(v.valid && v.pos.x == 1 && v.pos.y == 0 && v.x == 1 && v.y == 0, 'body-local');
        expect(abs(v.wpos.x - 1) < 1e-6 && abs(v.wpos.y - 1) < 1e-6 && v.wx == v.wpos.x && v.wy == v.wpos.y, 'world');
        v.setWorldPos(2, 1);
        expect(abs(v.x - 1) < 1e-6 && abs(v.y + 1) < 1e-6, 'refreshed to local (1, -1)');
        expect(abs(v.wx - 2) < 1e-6 && abs(v.wy - 1) < 1e-6, 'and world (2, 1)');
    )"));
    expectNoFailures();
    const b2Vec2 moved = plate->getVertexLocalPosition(0);
    EXPECT_NEAR(1, moved.x, 1e-6);
    EXPECT_NEAR(-1, moved.y, 1e-6);
    // The step holds the local position, as single precision turns it out.
    EXPECT_EQ(QStringLiteral("getVertex(1,0).setPos(%1, %2);")
                  .arg(floatToScriptString(moved.x), floatToScriptString(moved.y))
                  .toStdString(),
              redoText(0));
    // The old position came straight from the scene and not from a rotation, so the undo text has
    // plain whole numbers.
    EXPECT_EQ("getVertex(1,0).setPos(1, 0);", undoText(0));

    // These fractions are exact in binary, so the step text can be compared literally. The second
    // script makes a step of its own, at index 1.
    ASSERT_TRUE(run("vec2 p; p.set(0.5, 0.25); getVertex(1, 2).setPos(p);"));
    EXPECT_EQ("getVertex(1,2).setPos(0.5, 0.25);", redoText(1));
    EXPECT_EQ("getVertex(1,2).setPos(2, 1);", undoText(1));
}

// next and prev walk the closed outline.
TEST_F(VertexScene, NextAndPrevWrap)
{
    // With four vertices the walk wraps at both ends: prev of 0 is 3 and next of 3 is 0.
    const struct {
        int from;
        int next;
        int prev;
    } rows[] = {{0, 1, 3}, {1, 2, 0}, {3, 0, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        // Each arg call fills every occurrence of the lowest marker left, so the values must be
        // chained in the order from, next, prev.
        ASSERT_TRUE(run(QStringLiteral("vertex v = getVertex(1, %1); vertex n = v.next(); vertex p = v.prev();"
                                       "expect(n.valid && n.index == %2 && n == getVertex(1, %2), 'next');"
                                       "expect(p.valid && p.index == %3 && p == getVertex(1, %3), 'prev');"
                                       "expect(n.pos.x == getVertex(1, %2).pos.x && n.wy == getVertex(1, %2).wy, 'refreshed');")
                            .arg(row.from)
                            .arg(row.next)
                            .arg(row.prev)));
        expectNoFailures();
    }
}

TEST_F(VertexScene, OneVertexAndInvalidForms)
{
    // A single vertex is its own neighbour in both directions, which is the shortest outline the
    // walk can meet.
    fixture(plateBody, 2, R"({"name":"dot","vertices":{"x":[3],"y":[4]},"shapes":[{"type":"circle","radius":0.5}]})");
    LogCapture log;
    // An index of 4294967295 is -1 as an unsigned 32-bit value and marks a failed lookup, while a
    // merely declared handle has index 0. Assigning only.x changes the handle's cache alone, and
    // next() hands that 99 on because it returns a copy when the neighbour is the vertex itself.
    ASSERT_TRUE(run(R"(
        vertex only = getVertex(2, 0);
        only.x = 99;
        vertex n = only.next();
        expect(n.valid && n.index == 0 && n.x == 99 && n == only, 'a copy, stale cache and all');
        expect(only.prev().x == 99, 'prev too');

        vertex failed = getVertex(99, 0);
        expect(!failed.valid && failed.index == 4294967295 && failed.x == 0 && failed.wy == 0, 'no fixture');
        expect(!failed.next().valid && failed.next().index == 4294967295 && !failed.prev().valid, 'walking from nothing');
        expect(!getVertex(1, 4).valid && getVertex(1, 4).index == 4294967295, 'past the end');
        vertex negative = getVertex(1, -1);
        expect(!negative.valid && negative.index == 4294967295 && !(negative == failed), 'names the fixture');
        expect(!negative.getFixture().valid, 'but no vertex of it');
        expect(getVertex('plate', 2).valid && getVertex('plate', 2).x == 2, 'by name');
        expect(!getVertex('p%late', 0).valid, 'no such name');
        expect(!getVertex('plate', 7).valid, 'by name, past the end');

        vertex declared;
        expect(!declared.valid && declared.index == 0 && !declared.isSelected(), 'declared');
        declared.setPos(1, 1);
        declared.delete();
        declared.select();
    )"));
    expectNoFailures();
    EXPECT_TRUE(log.has("WARNING]: getVertex failed: no fixture of id 99"));
    EXPECT_TRUE(log.has("WARNING]: getVertex failed: no index 4"));
    // The name has a percent sign in it, which must come through the message unaltered.
    EXPECT_TRUE(log.has("WARNING]: getVertex failed: no fixture of name p%late"));
    EXPECT_TRUE(log.has("WARNING]: getVertex failed: no index 7"));
    // A negative index gives an invalid handle without a warning, unlike one past the end.
    EXPECT_FALSE(log.has("no index -1"));
    // Setting, deleting and selecting through the declared handle did nothing to the plate.
    EXPECT_EQ("1,0 2,0 2,1 1,1", outlineText(plate));
}

// A handle names a place in the list: the index is the script's to change,
// and after an earlier vertex goes the same handle names the next one.
TEST_F(VertexScene, AHandleNamesAPlace)
{
    Recording recording(true);
    // After the move the outline is 1,0 2,0 7,7 1,1, and deleting vertex 1 leaves 1,0 7,7 1,1.
    // Index 2 then names the old vertex 3, already at (1, 1), so third.setPos only refreshes the
    // cache. Index 3 is past the end, so last has no fixture.
    ASSERT_TRUE(run(R"(
        vertex v = getVertex(1, 0);
        v.index = 2;
        v.setPos(7, 7);
        expect(v.x == 7 && v.index == 2, 'vertex 2 moved');
        vertex third = getVertex(1, 2);
        vertex last = getVertex(1, 3);
        getFixture(1).deleteVertex(1);
        expect(third.x == 7, 'the cache is as it was');
        third.setPos(1, 1);
        expect(third.x == 1 && third.y == 1 && third.index == 2, 'refreshed');
        expect(!last.isSelected() && last.getFixture().id == 0, 'vertex 3 is gone');
    )"));
    expectNoFailures();
    EXPECT_EQ("1,0 7,7 1,1", outlineText(plate));
}

TEST_F(VertexScene, SelectionAndLists)
{
    MetaBody* other = body(2);
    fixture(other, 2, outlineJson("plank", {0, 0, 1, 0, 1, 1}));
    Recording recording(true);
    // The plate has four vertices and the plank three, hence seven in all and for the pattern that
    // matches both names.
    ASSERT_TRUE(run(R"(
        vertex v = getVertex(1, 1);
        v.select();
        v.select();
        expect(v.isSelected() && sv().length() == 1, 'selected once');
        vertex[] some = {getVertex(2, 2), getVertex(2, 0), getVertex(1, 1), getVertex(99, 0)};
        select(some);
        vertex[] selected = getSelectedVertices();
        expect(selected.length() == 3 && selected[0] == sv()[0], 'three');
        expect(getAllVertices().length() == 7 && av().length() == 7, 'all vertices');
        expect(getVertices('pla.*').length() == 7 && getVertices('plate').length() == 4, 'by name');
        expect(getVertices('nothing').length() == 0, 'no match');
        deselect(some);
        v.deselect();
        expect(sv().length() == 0, 'deselected');
    )"));
    expectNoFailures();
    // Only real changes are recorded: the repeated select, the already selected vertex in the
    // array, the invalid handle and the final deselect add nothing. The array's order is kept.
    EXPECT_EQ("getVertex(1,1).select();getVertex(2,2).select();getVertex(2,0).select();"
              "getVertex(2,2).deselect();getVertex(2,0).deselect();getVertex(1,1).deselect();",
              redoText(0));
    // Lists go by fixture, then index.
    ASSERT_TRUE(run(R"(
        vertex[] all = av();
        for (uint i = 1; i < all.length(); i++)
            expect(all[i - 1].getFixture() == all[i].getFixture() ? all[i].index == all[i - 1].index + 1
                                                                  : all[i].index == 0,
                   'grouped by fixture, by index');
    )"));
    expectNoFailures();
}

// delete(vertex[]) is one step: duplicates collapse, stale elements drop out,
// and a fixture all of whose vertices are listed goes whole.
TEST_F(VertexScene, DeleteArrays)
{
    MetaBody* other = body(2);
    fixture(other, 2, outlineJson("plank", {0, 0, 1, 0, 1, 1}));
    Recording recording(true);
    // Vertex 3 goes before vertex 1, so the first deletion does not shift the second. Removing 1
    // then moves the selected vertex from index 2 to index 1.
    ASSERT_TRUE(run(R"(
        vertex[] some = {getVertex(1, 3), getVertex(1, 1), getVertex(1, 3), getVertex(99, 0)};
        getVertex(1, 2).select();
        delete(some);
        expect(getFixture(1).getNumVertices() == 2 && getVertex(1, 1).isSelected(), 'the selection follows');
    )"));
    expectNoFailures();
    EXPECT_EQ("1,0 2,1", outlineText(plate));
    // Selecting and deleting in one script make a single step.
    ASSERT_EQ(1, steps());
    const std::string redo = redoText(0);
    EXPECT_NE(std::string::npos, redo.find("getVertex(1,3).delete();getVertex(1,1).delete();")) << redo;

    // All three plank vertices are listed, so the step deletes the fixture itself.
    ASSERT_TRUE(run("delete(getFixture(2).getVertices());"));
    EXPECT_EQ(nullptr, doc.getFixtureByID(2));
    EXPECT_NE(std::string::npos, redoText(1).find("getFixture(2).delete();")) << redoText(1);
    ASSERT_TRUE(run("vertex[] none = {getVertex(99, 0)}; delete(none);"));
    EXPECT_EQ(2, steps()); // nothing to delete: no step

    // The first turns the polygon into a circle and moves the selection; the
    // second deletes the last vertex and the fixture with it.
    ASSERT_TRUE(run("getVertex(1, 0).delete(); getVertex(1, 0).delete();"));
    EXPECT_EQ(nullptr, doc.getFixtureByID(1));
    const QString last = QString::fromStdString(redoText(2));
    // Two vertices were left, the second of them selected. The first call is recorded as a vertex
    // deletion, the second as a fixture deletion, so the vertex text appears once.
    EXPECT_EQ(1, last.count("getVertex(1,0).delete();")) << last.toStdString();
    // The selection had moved to index 0, and it is cleared before the fixture goes.
    EXPECT_TRUE(last.endsWith("getVertex(1,0).deselect();getFixture(1).delete();")) << last.toStdString();
}

} // namespace
