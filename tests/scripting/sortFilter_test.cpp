// sortBodies, filterBodies and their siblings: orders and choices written in
// the script, comparators that are inconsistent or throw, fresh handles,
// and callbacks under the job's Cancel.

#include "handleScene.h"

#include "items/MetaBody.h"
#include "scripting/waiting.h"
#include "support/LogCapture.h"

#include <thread>

namespace {

// Bodies 1 to 6 at x = 7 - id, so that position and ID orders differ; a
// fixture (ID 1) on body 1 with four vertices.
struct SortScene : ::testing::Test, HandleHost
{
    SortScene()
    {
        // Body 1 stands at x = 6 and body 6 at x = 1, so sorting by x gives exactly the reverse of
        // sorting by ID.
        for (int id = 1; id <= 6; id++)
            body(id, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0}})").arg(7 - id).toUtf8().constData());
        fixture(doc.getBodyByID(1), 1, outlineJson("square", {0, 0, 1, 0, 1, 1, 0, 1}));
    }
};

// The IDs of the result, as the script reports them through note().
const char* const s_idsOf = R"(
    string idsOf(const body[] &in b)
    {
        string s;
        for (uint i = 0; i < b.length(); i++)
            s += (i > 0 ? ',' : '') + b[i].id;
        return s;
    }
    // The IDs as a sorted list, to compare two arrays as multisets.
    string sortedIds(const body[] &in b)
    {
        int[] ids;
        for (uint i = 0; i < b.length(); i++)
            ids.insertLast(b[i].id);
        ids.sortAsc();
        string s;
        for (uint i = 0; i < ids.length(); i++)
            s += ',' + ids[i];
        return s;
    }
)";

TEST_F(SortScene, SortsByTheScriptsOrder)
{
    // The helper functions are put in front, so this text is a whole script with its own main().
    // Body 4 occurs twice in the input and must occur twice in each sorted result.
    ASSERT_TRUE(run(QLatin1String(s_idsOf) + R"(
        bool byId(body a, body b) { return a.id < b.id; }
        bool byX(body a, body b) { return a.pos.x < b.pos.x; }
        void main()
        {
            body[] input = {getBody(3), getBody(6), getBody(1), getBody(4), getBody(2), getBody(5), getBody(4)};
            body[] sorted = sortBodies(input, byId);
            note(idsOf(sorted));
            note(idsOf(input));
            note(idsOf(sortBodies(input, byX)));
            note(idsOf(sortBodies(input, null)) + '|' + idsOf(filterBodies(input, null)));
        }
    )"));
    // The second entry is the input after sorting, still in its old order, because sortBodies()
    // returns a new array. A null callback gives an empty array from both functions, which leaves
    // only the "|" of the last note.
    EXPECT_EQ(QStringList({"1,2,3,4,4,5,6", "3,6,1,4,2,5,4", "6,5,4,4,3,2,1", "|"}), scripthost::notes());
}

// Inconsistent and failing comparators still give a permutation of the
// input (the test build checks every access).
TEST_F(SortScene, InconsistentAndFailingComparators)
{
    // Comparators like these break the strict ordering that std::sort requires, where the
    // behaviour would be undefined. The input holds 40 handles to six bodies, IDs 1 to 4 seven
    // times and 5 and 6 six times, so a lost or doubled element changes the sorted list of IDs. An
    // exception in a comparator neither ends the sort nor the calling script, and a single element
    // is never compared.
    ASSERT_TRUE(run(QLatin1String(s_idsOf) + R"(
        bool always(body a, body b) { return true; }
        bool never(body a, body b) { return false; }
        bool randomly(body a, body b) { return rnd() < 0.5; }
        int calls = 0;
        bool throwing(body a, body b) { calls++; fail('no order'); return false; }
        bool throwingAtTimes(body a, body b) { if (rnd() < 0.3) fail('sometimes'); return a.id > b.id; }
        void main()
        {
            body[] input;
            for (int round = 0; round < 40; round++)
                input.insertLast(getBody(1 + round % 6));
            string expected = sortedIds(input);
            expect(sortedIds(sortBodies(input, always)) == expected, 'always');
            expect(sortedIds(sortBodies(input, never)) == expected, 'never');
            for (int i = 0; i < 20; i++)
                expect(sortedIds(sortBodies(input, randomly)) == expected, 'randomly');
            expect(sortedIds(sortBodies(input, throwing)) == expected, 'throwing');
            expect(calls > 40, 'every comparison ran: ' + calls);
            expect(sortedIds(sortBodies(input, throwingAtTimes)) == expected, 'throwing at times');
            body[] one = {getBody(2)};
            calls = 0;
            expect(idsOf(sortBodies(one, throwing)) == '2' && calls == 0, 'no comparison for one element');
            note('went on');
        }
    )"));
    expectNoFailures();
    // The note is the last statement of main(), so it proves that no exception from a callback
    // reached the script.
    EXPECT_EQ(QStringList({"went on"}), scripthost::notes());
}

TEST_F(SortScene, FiltersInOrder)
{
    LogCapture log;
    // The handle to body 6 is put into the array before the body is deleted. The filter still
    // passes it on, but as an invalid handle with ID 0, which even() accepts as an even number; a
    // callback has to test valid to drop it. A callback that throws counts as a yes, so both
    // fixtures stay.
    ASSERT_TRUE(run(QLatin1String(s_idsOf) + R"(
        bool even(body b) { note('saw ' + b.id); return b.id % 2 == 0; }
        bool isValid(body b) { return b.valid; }
        bool never(body b) { return false; }
        bool throwing(fixture f) { fail('no answer'); return false; }
        void main()
        {
            body gone = getBody(6);
            body[] input = {getBody(4), getBody(1), gone, getBody(2), getBody(4)};
            gone.delete();
            note(idsOf(filterBodies(input, even)));
            body[] live = filterBodies(input, isValid);
            expect(live.length() == 4 && idsOf(live) == '4,1,2,4', 'the deleted body is dropped: ' + idsOf(live));
            expect(filterBodies(input, never).length() == 0, 'never');
            fixture[] fixtures = {getFixture(1), getFixture(1)};
            expect(filterFixtures(fixtures, throwing).length() == 2, 'a throwing filter keeps everything');
        }
    )"));
    expectNoFailures();
    // The callback runs once for each element in input order, duplicates included, and the result
    // keeps that order.
    EXPECT_EQ(QStringList({"saw 4", "saw 1", "saw 0", "saw 2", "saw 4", "4,0,2,4"}), scripthost::notes());
    // An exception inside a filter callback leaves no trace of its message in the log.
    EXPECT_FALSE(log.has("no answer")) << log.text().toStdString();
}

// Callbacks and results see handles built from the items as they are then.
TEST_F(SortScene, FreshHandles)
{
    // Body 2 starts at x = 7 - 2 = 5 and is moved to 10 after stale was taken. The filter's result
    // shows 10, while the handle in the script keeps 5. Of the vertices 0 to 3 the callback keeps
    // 0 and 2. Deleting body 3 from inside a comparator does not shorten the result: its element
    // stays, as an invalid handle with ID 0.
    ASSERT_TRUE(run(QLatin1String(s_idsOf) + R"(
        bool checkVertex(vertex v)
        {
            vertex now = getVertex(1, v.index);
            expect(v.valid && v.pos.x == now.pos.x && v.wpos.x == now.wpos.x && v.wpos.y == now.wpos.y,
                   'vertex ' + v.index);
            return v.index % 2 == 0;
        }
        bool byWorldX(vertex a, vertex b) { return a.wx < b.wx; }
        bool deleteThree(body a, body b) { getBody(3).delete(); return a.id < b.id; }
        bool keepAll(body b) { return true; }
        void main()
        {
            body stale = getBody(2);
            getBody(2).setPosition(10, 10);
            body[] input = {stale};
            body[] kept = filterBodies(input, keepAll);
            expect(kept[0].pos.x == 10 && stale.pos.x == 5, 'the result is fresh, the input unchanged');
            getBody(1).setPosition(-3, 2);
            vertex[] vertices = getFixture(1).getVertices();
            expect(filterVertices(vertices, checkVertex).length() == 2, 'filtered vertices');
            vertex[] sortedVertices = sortVertices(vertices, byWorldX);
            expect(sortedVertices.length() == 4 && sortedVertices[0].wx <= sortedVertices[3].wx, 'sorted vertices');
            body[] bodies = {getBody(3), getBody(1)};
            body[] sorted = sortBodies(bodies, deleteThree);
            expect(sorted.length() == 2 && sorted[0].id == 1 && !sorted[1].valid && sorted[1].id == 0,
                   'deleted in a callback: invalid afterwards');
        }
    )"));
    expectNoFailures();
}

// Each kind has its own pair.
TEST_F(SortScene, EveryKind)
{
    {
        // The block ends the guard's life before the script runs, so the switch covers only the
        // setup.
        Recording off(false);
        doc.addJoint(1, R"({"type":"weld","bodyA":1,"bodyB":2})");
        doc.addJoint(2, R"({"type":"weld","bodyA":2,"bodyB":3})");
        // Item 1 lies at x = 1 and item 2 at x = 0, so ordering by x puts ID 2 first.
        doc.addImage(1, R"({"center":{"x":1,"y":0}})");
        doc.addImage(2, R"({"center":{"x":0,"y":0}})");
        doc.addSampler(1, R"({"center":{"x":1,"y":0}})");
        doc.addSampler(2, R"({"center":{"x":0,"y":0}})");
        doc.addObject(1, R"({"position":{"x":1,"y":0}})");
        doc.addObject(2, R"({"position":{"x":0,"y":0}})");
        fixture(doc.getBodyByID(2), 2, outlineJson("second", {0, 0, 1, 0, 1, 1}));
    }
    // Each array starts with ID 1 and each order puts ID 2 in front, so a sort that returned its
    // input unchanged would fail. Each filter then picks ID 1 alone.
    ASSERT_TRUE(run(R"(
        bool fixtureDown(fixture a, fixture b) { return a.id > b.id; }
        bool fixtureOne(fixture f) { return f.id == 1; }
        bool jointDown(joint a, joint b) { return a.id > b.id; }
        bool jointOne(joint j) { return j.id == 1; }
        bool imageByX(image a, image b) { return a.center.x < b.center.x; }
        bool imageOne(image i) { return i.id == 1; }
        bool samplerByX(sampler a, sampler b) { return a.center.x < b.center.x; }
        bool samplerOne(sampler s) { return s.id == 1; }
        bool objectDown(object a, object b) { return a.id > b.id; }
        bool objectOne(object o) { return o.id == 1; }
        void main()
        {
            fixture[] f = {getFixture(1), getFixture(2)};
            expect(sortFixtures(f, fixtureDown)[0].id == 2 && filterFixtures(f, fixtureOne).length() == 1, 'fixtures');
            joint[] j = {getJoint(1), getJoint(2)};
            expect(sortJoints(j, jointDown)[0].id == 2 && filterJoints(j, jointOne)[0].id == 1, 'joints');
            image[] i = {getImage(1), getImage(2)};
            expect(sortImages(i, imageByX)[0].id == 2 && filterImages(i, imageOne)[0].id == 1, 'images');
            sampler[] s = {getSampler(1), getSampler(2)};
            expect(sortSamplers(s, samplerByX)[0].id == 2 && filterSamplers(s, samplerOne)[0].id == 1, 'samplers');
            object[] o = {getObject(1), getObject(2)};
            expect(sortObjects(o, objectDown)[0].id == 2 && filterObjects(o, objectOne)[0].id == 1, 'objects');
        }
    )"));
    expectNoFailures();
}

// A comparator that never ends is stopped by the job's Cancel: no further
// comparison runs and the run ends as cancelled.
TEST_F(SortScene, CancelStopsACallbackAndTheRun)
{
    // The request is state shared beyond this test, so one left over from before would stop the
    // script too early.
    clearScriptCancelRequest();
    LogCapture log;
    // The cancel comes while the comparator runs.
    std::thread canceller([] {
        JobGate& gate = scripthost::gate();
        // Waits until the comparator is inside hold(). The cancel is requested before the release,
        // so it is already pending when the comparator enters its endless loop.
        gate.waitHeld();
        requestScriptCancel();
        gate.release();
    });
    const bool ran = run(R"(
        bool forever(body a, body b) { note('compared'); hold(); while (true) {} return true; }
        void main()
        {
            sortBodies(getAllBodies(), forever);
            note('went on');
        }
    )");
    // The thread is joined before any check, as destroying a std::thread that is still joinable
    // ends the program. The request is cleared only after that, when the other thread can no
    // longer set it.
    canceller.join();
    clearScriptCancelRequest();
    EXPECT_FALSE(ran);
    // Shows that the two threads really met at the gate, and that the run did not get past it by
    // waiting too long.
    EXPECT_FALSE(scripthost::gate().timedOut());
    // One note means that no second comparison started after the cancel, and that main() did not
    // go on past sortBodies().
    EXPECT_EQ(QStringList({"compared"}), scripthost::notes());
    EXPECT_TRUE(log.has("ERROR  ]: The script was cancelled.")) << log.text().toStdString();
}

} // namespace
