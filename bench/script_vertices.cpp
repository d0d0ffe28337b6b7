// A fixture's outline replaced through the fixture handle's setVertices,
// against the same edit made by calling the document from C++ in the same
// run. The fixture starts as a square loop; the new outline is a circle of n
// points, made by the script in a vec2 array or by the C++ in a vector. Each
// edit is one undo step (with recording on; the C++ edit inside a macro as a
// script run makes one), then undone; undo replays the step's text through
// the script host either way. The fixture is rebuilt after the edit and
// after the undo, outside the times. At 2,500 and 10,000 points.
// Goals at 10,000 points: the script at most 2 times the C++, its undo within
// 10 times its edit, and its time growing from 2,500 within 10% of the C++
// path's growth.

#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "scripting/script_general.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const char* const s_square = R"({"type":"dynamic","fixture":[{"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                             R"("shapes":[{"type":"loop"}]}]})";

struct Times
{
    double edit = 1e300;
    double undo = 1e300;
};

b2Vec2 circlePoint(int i, int n)
{
    const float a = 6.2831853f * float(i) / float(n);
    return b2Vec2(5 * std::cos(a), 5 * std::sin(a));
}

// The best of a few runs, each on a new document.
Times measure(int n, bool script, int runs)
{
    Times best;
    for (int r = 0; r < runs; r++) {
        EditorDocument doc;
        MetaFixture* fixture;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            MetaBody* body = doc.addBody(0, QLatin1String(s_square));
            fixture = doc.getMetaFixtureNForBody(body, 0);
            g_enableCommandRecording = recording;
        }
        doc.reconstructB2Fixtures();
        Times t;
        t.edit = msOf([&] {
            if (script) {
                const QString text = QStringLiteral("int n = %1;\n"
                                                    "vec2[] points(n);\n"
                                                    "for (int i = 0; i < n; i++) {\n"
                                                    "    float a = 6.2831853f * float(i) / float(n);\n"
                                                    "    points[i].set(5 * cos(a), 5 * sin(a));\n"
                                                    "}\n"
                                                    "getFixture(1).setVertices(points);")
                                         .arg(n);
                if (!EditorDocument::runScript_oneOffContext(&doc, text, QString(), QStringLiteral("Running...")))
                    std::fprintf(stderr, "the script failed\n");
            } else {
                NestedMacro macro(doc.getUndoStack(), QStringLiteral("script execution"));
                std::vector<b2Vec2> points(static_cast<size_t>(n));
                for (int i = 0; i < n; i++)
                    points[size_t(i)] = circlePoint(i, n);
                doc.fixture_setVertices(fixture, points);
            }
        });
        doc.reconstructB2Fixtures();
        if (fixture->getNumVertices() != n)
            std::fprintf(stderr, "%d vertices instead of %d\n", fixture->getNumVertices(), n);
        t.undo = msOf([&] { doc.undo(); });
        doc.reconstructB2Fixtures();
        if (fixture->getNumVertices() != 4)
            std::fprintf(stderr, "undo left %d vertices\n", fixture->getNumVertices());
        best.edit = std::min(best.edit, t.edit);
        best.undo = std::min(best.undo, t.undo);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_ERROR).scripts().backups());
    g_enableCommandRecording = true;
    g_doFixtureReconstructionInMainThread = true;

    measure(500, true, 1); // warm up
    const int counts[2] = {2500, 10000};
    Times times[2][2]; // [count][C++, script]
    std::printf("a square loop's outline set to a circle of n points, then undone (ms, best of 5)\n");
    std::printf("  %6s  %-7s %9s %9s   %s\n", "points", "path", "edit", "undo", "undo/edit");
    for (int k = 0; k < 2; k++) {
        times[k][0] = measure(counts[k], false, 5);
        times[k][1] = measure(counts[k], true, 5);
        for (int path = 0; path < 2; path++) {
            const Times& t = times[k][path];
            std::printf("  %6d  %-7s %9.1f %9.1f   x%.2f\n", counts[k], path ? "script" : "C++", t.edit, t.undo,
                        t.undo / t.edit);
        }
        std::printf("  %6d  script / C++ for the edit: x%.2f\n", counts[k], times[k][1].edit / times[k][0].edit);
    }
    const double scale = double(counts[1]) / counts[0];
    std::printf("growth of the time per point from 2,500 to 10,000 (1 is linear)\n");
    for (int path = 0; path < 2; path++) {
        const Times& a = times[0][path];
        const Times& b = times[1][path];
        std::printf("  %-7s edit x%.2f  undo x%.2f\n", path ? "script" : "C++", b.edit / a.edit / scale,
                    b.undo / a.undo / scale);
    }
    const Times& script = times[1][1];
    reportGoal({"setVertices of a 10,000-point outline from a script", "the same edit from C++", 2},
               script.edit / times[1][0].edit);
    reportGoal({"undo of the script's edit, 10,000 points", "the edit", 10}, script.undo / script.edit);
    reportGoal({"script edit, growth 2,500 -> 10,000 points", "the C++ edit's growth", 1.1},
               (script.edit / times[0][1].edit) / (times[1][0].edit / times[0][0].edit));
    return 0;
}
