// Undo and redo of fixtures pasted onto few bodies, against the paste:
// - k unit squares pasted onto each of 40 selected bodies (k = 75, 750 and
//   3,000: 3,000, 30,000 and 120,000 fixtures), as the editor pastes them
//   (one undo step, then the rebuild of the new fixtures), then that step
//   undone and redone through the document's script host, each followed by
//   the rebuild it leaves owed; baseline: the paste itself;
// - one body of N fixtures losing them one at a time: all selected and
//   deleted in one step, which takes them one by one, then that step undone
//   and redone (N = 2,000 and 8,000); for the record, the same fixtures
//   destroyed one at a time on an engine body, the mass summed once.
// Goals: undo and redo each at most 10 times the paste at every size; the
// time per fixture of paste, undo and redo at the largest size within 20% of
// that at the smallest; the time per fixture of the deletion, its undo and
// its redo at 8,000 within 20% of that at 2,000. KELP_BENCH_LARGEST=N sets the largest paste's fixtures per
// body (3,000 by default).
//
// The paste's time per fixture grows with the size although its work does
// not. Callgrind counts 98,200 and 99,900 instructions a fixture for the
// paste itself, and 19,400 and 21,000 for its rebuild (which sorts its
// queue), at 3,000 and 30,000 fixtures. What grows is the memory it
// reaches, on two counts:
// - Caches: the document's item maps and sets, the step's commands and
//   their texts, and the clipboard value (read again for each body)
//   outgrow a core's 2 MB cache. A simulated 2 MB cache misses 56 and 166 reads a fixture
//   over the whole program at 3,000 and 30,000 (127 and 239 reads and
//   writes; 455 and 622 misses of the 48 kB first level), spread over
//   copies of text and JSON, the allocator and walks of the sets, none of
//   them a pass that repeats per fixture.
// - Page faults (the column "paste faults/f"): the measured runs at 3,000
//   reuse heap pages that the runs before them freed (0.03 faults a
//   fixture), the one run of 120,000 takes pages new to the process (0.5
//   a fixture, a 4 kB page zeroed each).
// The second run at 30,000, without page faults, still took 1.2 to 1.35
// times the time per fixture at 3,000 (22.4 and 22.7 us against 18.2 and
// 16.9, on a machine with other work on it): the goal of 1.2 at 120,000
// is met only on quiet cores, if at all.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/jsonparse.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "scripting/coreHosts.h"

#include <QCoreApplication>
#include <sys/resource.h>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const int s_bodies = 40;

// The clipboard value of k unit squares in a row.
Json::Value fixturesValue(int k)
{
    std::string text = R"({"metafixture":[)";
    for (int i = 0; i < k; i++) {
        if (i)
            text += ',';
        const double x = (i % 50) * 1.5, y = (i / 50) * 1.5;
        text += R"({"density":1,"vertices":{"x":[)" + std::to_string(x) + "," + std::to_string(x + 1) + ","
            + std::to_string(x + 1) + "," + std::to_string(x) + R"(],"y":[)" + std::to_string(y) + ","
            + std::to_string(y) + "," + std::to_string(y + 1) + "," + std::to_string(y + 1)
            + R"(]},"shapes":[{"type":"polygon"}]})";
    }
    text += "]}";
    Json::Value value;
    std::string errors;
    if (!parseJson(text, value, errors, false))
        std::printf("the clipboard text did not parse: %s\n", errors.c_str());
    return value;
}

int fixtureCount(EditorDocument& doc)
{
    int pieces = 0;
    for (MetaBody* body : doc.getMetaBodies())
        for (b2Fixture* f = body->getB2Body()->GetFixtureList(); f; f = f->GetNext())
            pieces++;
    return doc.getFixtureCount() == pieces ? pieces : -pieces;
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct PasteTimes
{
    double paste = 0, undo = 0, redo = 0;
    double faults = 0; // the paste's page faults per fixture
};

PasteTimes pasteUndoRedo(int k)
{
    PasteTimes t;
    EditorDocument doc;
    g_enableCommandRecording = false;
    ItemSet<MetaItem> bodies;
    for (int i = 0; i < s_bodies; i++)
        bodies.insert(doc.addBody(-1, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0}})").arg(i * 100)));
    doc.selectItems(bodies, ST_REPLACE, MetaItem::MIT_BODY);
    g_enableCommandRecording = true;
    const Json::Value source = fixturesValue(k);

    Json::Value value = source;
    const long faultsBefore = minorPageFaults();
    auto start = Clock::now();
    {
        NestedMacro macro(doc.getUndoStack(), QStringLiteral("paste"), true);
        ItemSet<MetaItem> result;
        doc.applyClipboardValueForCopy_Fixtures(value, result, true);
    }
    doc.reconstructB2Fixtures();
    t.paste = msSince(start);
    t.faults = double(minorPageFaults() - faultsBefore) / (s_bodies * k);
    const int pasted = fixtureCount(doc);

    start = Clock::now();
    doc.undo();
    doc.reconstructB2Fixtures();
    t.undo = msSince(start);
    const int undone = fixtureCount(doc);

    start = Clock::now();
    doc.redo();
    doc.reconstructB2Fixtures();
    t.redo = msSince(start);
    const int redone = fixtureCount(doc);
    if (pasted != s_bodies * k || undone != 0 || redone != pasted)
        std::printf("k=%d: %d fixtures after the paste, %d after the undo, %d after the redo\n", k, pasted, undone,
                    redone);
    return t;
}

struct RemovalTimes
{
    double remove = 0, undo = 0, redo = 0, baseline = 0;
};

// One body of n fixtures, all selected and deleted (one at a time, the
// last made first), then the deletion undone and redone.
RemovalTimes removeOneAtATime(int n)
{
    RemovalTimes t;
    EditorDocument doc;
    g_enableCommandRecording = false;
    MetaBody* body = doc.addBody(-1, QStringLiteral(R"({"type":"dynamic"})"));
    ItemSet<MetaItem> one{body};
    doc.selectItems(one, ST_REPLACE, MetaItem::MIT_BODY);
    Json::Value value = fixturesValue(n);
    ItemSet<MetaItem> pasted;
    doc.applyClipboardValueForCopy_Fixtures(value, pasted, false);
    doc.reconstructB2Fixtures();
    doc.selectItems(pasted, ST_REPLACE, MetaItem::MIT_FIXTURE);
    g_enableCommandRecording = true;

    auto start = Clock::now();
    doc.deleteSelectedFixtures();
    t.remove = msSince(start);
    start = Clock::now();
    doc.undo();
    doc.reconstructB2Fixtures();
    t.undo = msSince(start);
    const int back = fixtureCount(doc);
    start = Clock::now();
    doc.redo();
    t.redo = msSince(start);
    if (back != n || body->getB2Body()->GetFixtureList())
        std::printf("N=%d: %d fixtures after the undo, some left after the redo\n", n, back);

    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* raw = world.CreateBody(&def);
    std::vector<b2Fixture*> pieces;
    for (int i = 0; i < n; i++) {
        b2PolygonShape box;
        const float x = float(i % 50) * 1.5f, y = float(i / 50) * 1.5f;
        box.SetAsBox(0.5f, 0.5f, b2Vec2(x + 0.5f, y + 0.5f), 0);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        pieces.push_back(raw->CreateFixture(&fd, false));
    }
    raw->ResetMassData();
    start = Clock::now();
    for (b2Fixture* piece : pieces)
        raw->DestroyFixture(piece, false);
    raw->ResetMassData();
    t.baseline = msSince(start);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());
    installCoreHosts();

    const char* largestText = std::getenv("KELP_BENCH_LARGEST");
    const int largest = largestText ? std::max(75, std::atoi(largestText)) : 3000;
    const int sizes[] = {75, 750, largest};
    std::printf("fixtures pasted onto %d bodies, then undone and redone; best of 2 (1 at the largest)\n", s_bodies);
    std::printf("%9s %10s %10s %10s %11s %10s %18s %14s\n", "fixtures", "paste ms", "undo ms", "redo ms",
                "undo/paste", "redo/paste", "us/fixture p u r", "paste faults/f");
    PasteTimes per[3];
    double undoRatio = 0, redoRatio = 0;
    pasteUndoRedo(sizes[0]); // what the first run alone pays
    for (int s = 0; s < 3; s++) {
        PasteTimes best{1e30, 1e30, 1e30};
        for (int repeat = 0; repeat < (s == 2 ? 1 : 2); repeat++) {
            const PasteTimes t = pasteUndoRedo(sizes[s]);
            if (t.paste < best.paste)
                best.faults = t.faults;
            best.paste = std::min(best.paste, t.paste);
            best.undo = std::min(best.undo, t.undo);
            best.redo = std::min(best.redo, t.redo);
        }
        const double n = double(s_bodies) * sizes[s];
        per[s] = {best.paste * 1000 / n, best.undo * 1000 / n, best.redo * 1000 / n};
        undoRatio = std::max(undoRatio, best.undo / best.paste);
        redoRatio = std::max(redoRatio, best.redo / best.paste);
        std::printf("%9d %10.1f %10.1f %10.1f %11.2f %10.2f %6.2f %5.2f %5.2f %14.2f\n", s_bodies * sizes[s],
                    best.paste, best.undo, best.redo, best.undo / best.paste, best.redo / best.paste, per[s].paste,
                    per[s].undo, per[s].redo, best.faults);
    }
    reportGoal({"undo of a fixture paste onto 40 bodies, worst size", "the paste", 10}, undoRatio);
    reportGoal({"redo of a fixture paste onto 40 bodies, worst size", "the paste", 10}, redoRatio);
    reportGoal({"fixture paste, time per fixture largest / 3,000", "the same at 3,000", 1.2},
               per[2].paste / per[0].paste);
    reportGoal({"its undo, time per fixture largest / 3,000", "the same at 3,000", 1.2}, per[2].undo / per[0].undo);
    reportGoal({"its redo, time per fixture largest / 3,000", "the same at 3,000", 1.2}, per[2].redo / per[0].redo);

    const int counts[] = {2000, 8000};
    RemovalTimes removal[2];
    for (int s = 0; s < 2; s++) {
        removal[s] = removeOneAtATime(counts[s]);
        std::printf("one body's %d fixtures deleted: %8.1f ms (%.2f us each), undo %8.1f ms, redo %8.1f ms; "
                    "engine alone %6.1f ms\n",
                    counts[s], removal[s].remove, removal[s].remove * 1000 / counts[s], removal[s].undo,
                    removal[s].redo, removal[s].baseline);
    }
    const double scale = double(counts[1]) / counts[0];
    reportGoal({"one body's fixtures deleted, time per fixture 8,000 / 2,000", "the same at 2,000", 1.2},
               removal[1].remove / removal[0].remove / scale);
    reportGoal({"their undo, time per fixture 8,000 / 2,000", "the same at 2,000", 1.2},
               removal[1].undo / removal[0].undo / scale);
    reportGoal({"their redo, time per fixture 8,000 / 2,000", "the same at 2,000", 1.2},
               removal[1].redo / removal[0].redo / scale);
    return 0;
}
