// The scripts' item operations against the same work done from C++ in the
// same run:
// - sortBodies of 10,000 bodies with a comparison written in the script,
//   against std::sort of the same handles with that comparison in C++;
// - getBodiesByCustomInt over 25,000 and 100,000 bodies, a tenth or a
//   quarter of them matching, against the document's own query (the script
//   gets handles, each of which looks up its body's ID);
// - duplicate of 250 and 1,000 bodies in a chain of revolute joints, each
//   with a fixture, against the document's copy and apply of the same
//   bodies in one macro; then the undo of each;
// - translate of every body, and of every joint's anchors (each joint made
//   again), of a chain of 2,000 joined bodies, against the same setter calls
//   from C++ in one macro.
// Script times include building the few lines of the script.
// Goals, at the larger sizes: the query and the duplicate each at most 1.5
// times the C++, the duplicate's undo within 10 times the duplicate; the
// script times growing from the smaller size within 10% of the C++ paths'
// growth (which the memory of a larger scene keeps from being linear). The
// sort has none.

#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaJoint.h"
#include "scripting/scriptRun.h"
#include "scripting/script_body.h"
#include "scripting/script_general.h"

#include <json/json.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

double bestOf(int runs, const std::function<double()>& once)
{
    double best = 1e300;
    for (int r = 0; r < runs; r++)
        best = std::min(best, once());
    return best;
}

bool runScript(EditorDocument& doc, const QString& text)
{
    const bool ok = EditorDocument::runScript_oneOffContext(&doc, text, QString(), QStringLiteral("Running..."));
    if (!ok)
        std::fprintf(stderr, "the script failed\n");
    return ok;
}

// n dynamic bodies at shuffled x positions, each with custom ints m of
// i % 10 and n of i % 4 (a tenth hold m 3, a quarter n 3); made without
// recording.
void addBodies(EditorDocument& doc, int n)
{
    const bool recording = g_enableCommandRecording;
    g_enableCommandRecording = false;
    std::vector<int> xs(n);
    for (int i = 0; i < n; i++)
        xs[i] = i;
    std::shuffle(xs.begin(), xs.end(), std::mt19937(7));
    for (int i = 0; i < n; i++) {
        MetaBody* body = doc.addBody(0, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0}})").arg(xs[i]));
        doc.setCustomPropertyValue_int(body, QStringLiteral("m"), i % 10);
        doc.setCustomPropertyValue_int(body, QStringLiteral("n"), i % 4);
    }
    g_enableCommandRecording = recording;
}

// ---- sort

void benchSort()
{
    const int n = 10000;
    EditorDocument doc;
    addBodies(doc, n);
    double script = bestOf(3, [&] {
        return msOf([&] {
            runScript(doc, "bool byX(body a, body b) { return a.pos.x < b.pos.x; }\n"
                           "void main() { body[] sorted = sortBodies(getAllBodies(), byX); }");
        });
    });
    const double listing = bestOf(3, [&] { return msOf([&] { runScript(doc, "body[] all = getAllBodies();"); }); });
    double native = bestOf(3, [&] {
        ScriptDocumentScope scope(&doc);
        std::vector<redezozuvi_body> handles(n);
        for (int i = 0; i < n; i++)
            handles[i].set(doc.getBodyN(i));
        return msOf([&] {
            std::sort(handles.begin(), handles.end(),
                      [](const redezozuvi_body& a, const redezozuvi_body& b) { return a.pos.x < b.pos.x; });
        });
    });
    std::printf("sortBodies of %d bodies by x (ms, best of 3)\n", n);
    std::printf("  script comparator %9.1f  (of which listing the bodies and building %.1f)\n", script, listing);
    std::printf("  C++ std::sort     %9.3f\n", native);
    std::printf("  script / C++: x%.0f; per comparison of the merge sort (about n log2 n): %.2f us\n",
                (script - listing) / native, (script - listing) * 1000 / (n * std::log2(double(n))));
    reportNoGoal("sortBodies of 10,000 bodies, script comparison",
                 "each comparison is a call into the script engine where std::sort inlines it: the ratio measures "
                 "the engine's call, not our sort");
}

// ---- query

struct QueryTimes
{
    double script, native;
};

// Five calls of the query for the name's value 3, which every share-th body holds.
QueryTimes benchQuery(EditorDocument& doc, const char* name, int share)
{
    const int n = doc.getBodyCount();
    const int calls = 5;
    QueryTimes t;
    const QString query = QStringLiteral("for (int i = 0; i < %1; i++) { body[] found = getBodiesByCustomInt('%2', 3); "
                                         "if (found.length() != %3) print('wrong count'); }")
                              .arg(calls)
                              .arg(QLatin1String(name))
                              .arg(n / share);
    const QString empty = QStringLiteral("for (int i = 0; i < %1; i++) { }").arg(calls);
    // Taken in turns, so that a busy moment of the machine hits both alike.
    t.script = t.native = 1e300;
    for (int r = 0; r < 7; r++) {
        const double building = msOf([&] { runScript(doc, empty); });
        t.script = std::min(t.script, msOf([&] { runScript(doc, query); }) - building);
        t.native = std::min(t.native, msOf([&] {
            for (int i = 0; i < calls; i++) {
                ItemSet<MetaBody> found;
                if (doc.getBodiesByCustomInt(name, 3, found) != n / share)
                    std::fprintf(stderr, "wrong count\n");
            }
        }));
    }
    return t;
}

// ---- duplicate

// n bodies, each with a square fixture, joined one to the next by revolute joints.
void addChain(EditorDocument& doc, int n)
{
    const bool recording = g_enableCommandRecording;
    g_enableCommandRecording = false;
    const QString square = QStringLiteral(R"({"density":1,"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})");
    for (int i = 1; i <= n; i++) {
        MetaBody* body = doc.addBody(i, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0}})").arg(i));
        doc.body_addFixture(body, i, square);
        if (i > 1)
            doc.addJoint(i - 1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})").arg(i - 1).arg(i));
    }
    doc.reconstructB2Fixtures();
    g_enableCommandRecording = recording;
}

struct DuplicateTimes
{
    double script = 1e300, scriptUndo = 1e300, native = 1e300, nativeUndo = 1e300;
};

DuplicateTimes benchDuplicate(int n)
{
    DuplicateTimes best;
    for (int r = 0; r < 5; r++) {
        for (bool script : {false, true}) {
            EditorDocument doc;
            addChain(doc, n);
            const double building = script ? msOf([&] { runScript(doc, "body[] all;"); }) : 0;
            if (script)
                doc.undo();
            const double made = msOf([&] {
                if (script) {
                    runScript(doc, "duplicate(getAllBodies());");
                    return;
                }
                NestedMacro macro(doc.getUndoStack(), QStringLiteral("script execution"));
                ItemSet<MetaItem> all;
                for (int i = 0; i < n; i++)
                    all.insert(doc.getBodyN(i));
                Json::Value value;
                doc.createClipboardValueForCopy_Bodies(all, value);
                ItemSet<MetaItem> copies;
                doc.applyClipboardValueForCopy_Bodies(value, copies, false);
            }) - building;
            if (doc.getBodyCount() != 2 * n || doc.getJointCount() != 2 * (n - 1))
                std::fprintf(stderr, "%d bodies and %d joints after the copy\n", doc.getBodyCount(), doc.getJointCount());
            const double undone = msOf([&] { doc.undo(); });
            if (doc.getBodyCount() != n)
                std::fprintf(stderr, "%d bodies after the undo\n", doc.getBodyCount());
            (script ? best.script : best.native) = std::min(script ? best.script : best.native, made);
            (script ? best.scriptUndo : best.nativeUndo) = std::min(script ? best.scriptUndo : best.nativeUndo, undone);
        }
    }
    return best;
}

// ---- list edits

struct ListEditTimes
{
    double bodiesScript = 1e300, bodiesNative = 1e300, jointsScript = 1e300, jointsNative = 1e300;
};

ListEditTimes benchListEdits(int n)
{
    ListEditTimes best;
    for (int r = 0; r < 3; r++) {
        for (bool script : {false, true}) {
            EditorDocument doc;
            addChain(doc, n);
            const double building = script ? msOf([&] { runScript(doc, "body[] all;"); }) : 0;
            if (script)
                doc.undo();
            const double bodies = msOf([&] {
                if (script) {
                    runScript(doc, "translate(getAllBodies(), 0.5, 0.25);");
                    return;
                }
                NestedMacro macro(doc.getUndoStack(), QStringLiteral("script execution"));
                for (int i = 0; i < n; i++) {
                    MetaBody* body = doc.getBodyN(i);
                    ItemSet<MetaItem> one{body};
                    doc.setPositionOfBodies(one, body->getB2Body()->GetPosition() + b2Vec2(0.5f, 0.25f));
                }
            }) - building;
            const double joints = msOf([&] {
                if (script) {
                    runScript(doc, "translate(getAllJoints(), 3, 0.1, 0.1);");
                    return;
                }
                NestedMacro macro(doc.getUndoStack(), QStringLiteral("script execution"));
                for (int i = 0; i < doc.getJointCount(); i++) {
                    MetaJoint* joint = doc.getJointN(i);
                    for (int which = 1; which <= 2; which++) {
                        ItemSet<MetaItem> one{joint};
                        doc.setAnchorOfJoints(one, getJointLocalAnchor(joint->getB2Joint(), which) + b2Vec2(0.1f, 0.1f),
                                              which);
                    }
                }
            }) - building;
            (script ? best.bodiesScript : best.bodiesNative) = std::min(script ? best.bodiesScript : best.bodiesNative, bodies);
            (script ? best.jointsScript : best.jointsNative) = std::min(script ? best.jointsScript : best.jointsNative, joints);
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_ERROR).scripts().backups());
    g_enableCommandRecording = true;

    benchSort();

    const int queryCounts[2] = {25000, 100000};
    const struct {
        const char* name;
        int share;
        const char* words;
    } shares[2] = {{"m", 10, "a tenth"}, {"n", 4, "a quarter"}};
    QueryTimes query[2][2]; // [count][share]
    std::printf("getBodiesByCustomInt (ms for 5 calls, best of 7)\n");
    for (int k = 0; k < 2; k++) {
        EditorDocument doc;
        addBodies(doc, queryCounts[k]);
        for (int s = 0; s < 2; s++) {
            query[k][s] = benchQuery(doc, shares[s].name, shares[s].share);
            std::printf("  %6d bodies, %-9s match  script %8.1f  C++ %8.1f  script / C++ x%.2f\n", queryCounts[k],
                        shares[s].words, query[k][s].script, query[k][s].native, query[k][s].script / query[k][s].native);
        }
    }
    for (int s = 0; s < 2; s++) {
        std::printf("  growth of the time per body from 25,000 to 100,000, %s matching (1 is linear): script x%.2f  "
                    "C++ x%.2f\n",
                    shares[s].words, query[1][s].script / query[0][s].script / 4,
                    query[1][s].native / query[0][s].native / 4);
        const std::string which = std::string(", ") + shares[s].words + " matching";
        reportGoal({("getBodiesByCustomInt over 100,000 bodies" + which).c_str(), "the document's query from C++", 1.5},
                   query[1][s].script / query[1][s].native);
        reportGoal({("getBodiesByCustomInt, growth 25,000 -> 100,000" + which).c_str(), "the C++ query's growth", 1.1},
                   (query[1][s].script / query[0][s].script) / (query[1][s].native / query[0][s].native));
    }

    const int duplicateCounts[2] = {250, 1000};
    DuplicateTimes dup[2];
    std::printf("duplicate of a chain of bodies with fixtures and joints, then undo (ms, best of 5)\n");
    for (int k = 0; k < 2; k++) {
        dup[k] = benchDuplicate(duplicateCounts[k]);
        const DuplicateTimes& t = dup[k];
        std::printf("  %5d bodies  script %8.1f (undo %8.1f, x%.2f)  C++ %8.1f (undo %8.1f, x%.2f)  script / C++ x%.2f\n",
                    duplicateCounts[k], t.script, t.scriptUndo, t.scriptUndo / t.script, t.native, t.nativeUndo,
                    t.nativeUndo / t.native, t.script / t.native);
    }
    std::printf("  growth of the time per body from 250 to 1,000 (1 is linear): script x%.2f (undo x%.2f)  C++ x%.2f "
                "(undo x%.2f)\n",
                dup[1].script / dup[0].script / 4, dup[1].scriptUndo / dup[0].scriptUndo / 4,
                dup[1].native / dup[0].native / 4, dup[1].nativeUndo / dup[0].nativeUndo / 4);
    reportGoal({"duplicate of 1,000 joined bodies", "the document's copy and apply from C++", 1.5},
               dup[1].script / dup[1].native);
    reportGoal({"undo of the 1,000-body duplicate", "the duplicate", 10}, dup[1].scriptUndo / dup[1].script);
    reportGoal({"duplicate, growth 250 -> 1,000", "the C++ copy and apply's growth", 1.1},
               (dup[1].script / dup[0].script) / (dup[1].native / dup[0].native));
    reportGoal({"undo of the duplicate, growth 250 -> 1,000", "the C++ copy's undo's growth", 1.1},
               (dup[1].scriptUndo / dup[0].scriptUndo) / (dup[1].nativeUndo / dup[0].nativeUndo));

    const ListEditTimes edits = benchListEdits(2000);
    std::printf("list edits of a chain of 2,000 bodies (ms, best of 3)\n"
                "  translate of every body              script %8.1f  C++ %8.1f\n"
                "  translate of every joint's anchors   script %8.1f  C++ %8.1f\n",
                edits.bodiesScript, edits.bodiesNative, edits.jointsScript, edits.jointsNative);
    reportGoal({"translate of 2,000 bodies from a script", "the same setter calls from C++", 1.5},
               edits.bodiesScript / edits.bodiesNative);
    reportGoal({"translate of the anchors of 1,999 joints from a script", "the same setter calls from C++", 1.5},
               edits.jointsScript / edits.jointsNative);
    return 0;
}
