// Scripts that edit many bodies through the body handle, against the same
// edits made by calling the document from C++ in the same run. A script
// creates n bodies with addBody and sets the position, the angle and a custom
// int of each, as one undo step; the baseline makes the same calls on the
// document with recording on, inside one macro. Then each step is undone and
// redone (both replay through the script host). At 2,500 and 10,000 bodies.
// Goals at 10,000: the script at most 1.25 times the C++, its undo and redo
// each within 10 times its edit; the script's time growing from 2,500 within
// 10% of the C++ path's growth (linear, as far as the memory of a larger
// scene lets the C++ path be).

#include "benchGoal.h"
#include "benchSetup.h"
#include "msOf.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "scripting/script_general.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const char* const s_bodyJson = "{\"type\":\"dynamic\"}";

struct Times
{
    double edit = 1e300;
    double undo = 1e300;
    double redo = 1e300;
};

// The best of a few runs, each on a new document.
Times measure(int n, bool script, int runs)
{
    Times best;
    for (int r = 0; r < runs; r++) {
        EditorDocument doc;
        Times t;
        t.edit = msOf([&] {
            if (script) {
                const QString text = QStringLiteral("for (int i = 0; i < %1; i++) {\n"
                                                    "    body b = addBody(0, '%2');\n"
                                                    "    b.setPosition(i * 0.5f, 1);\n"
                                                    "    b.setAngle(0.25f);\n"
                                                    "    b.setCustomInt('n', i);\n"
                                                    "}")
                                         .arg(n)
                                         .arg(QLatin1String(s_bodyJson));
                if (!EditorDocument::runScript_oneOffContext(&doc, text, QString(), QStringLiteral("Running...")))
                    std::fprintf(stderr, "the script failed\n");
                return;
            }
            NestedMacro macro(doc.getUndoStack(), QStringLiteral("script execution"));
            const QString json = QLatin1String(s_bodyJson);
            for (int i = 0; i < n; i++) {
                MetaBody* body = doc.addBody(0, json);
                doc.body_setPosition(body, b2Vec2(i * 0.5f, 1));
                doc.body_setAngle(body, 0.25f);
                doc.setCustomPropertyValue_int(body, QStringLiteral("n"), i);
            }
        });
        if (doc.getBodyCount() != n)
            std::fprintf(stderr, "%d bodies instead of %d\n", doc.getBodyCount(), n);
        t.undo = msOf([&] { doc.undo(); });
        if (doc.getBodyCount() != 0)
            std::fprintf(stderr, "undo left %d bodies\n", doc.getBodyCount());
        t.redo = msOf([&] { doc.redo(); });
        if (doc.getBodyCount() != n)
            std::fprintf(stderr, "redo made %d bodies instead of %d\n", doc.getBodyCount(), n);
        best.edit = std::min(best.edit, t.edit);
        best.undo = std::min(best.undo, t.undo);
        best.redo = std::min(best.redo, t.redo);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine().logLevel(LL_ERROR).scripts().backups());
    g_enableCommandRecording = true;

    measure(500, true, 1); // warm up
    const int counts[2] = {2500, 10000};
    Times times[2][2]; // [count][C++, script]
    std::printf("bodies made, moved, turned and given a custom int, then undone and redone (ms, best of 3)\n");
    std::printf("  %6s  %-7s %9s %9s %9s   %s\n", "bodies", "path", "edit", "undo", "redo", "undo/edit redo/edit");
    for (int k = 0; k < 2; k++) {
        times[k][0] = measure(counts[k], false, 3);
        times[k][1] = measure(counts[k], true, 3);
        for (int path = 0; path < 2; path++) {
            const Times& t = times[k][path];
            std::printf("  %6d  %-7s %9.1f %9.1f %9.1f   x%.2f     x%.2f\n", counts[k], path ? "script" : "C++",
                        t.edit, t.undo, t.redo, t.undo / t.edit, t.redo / t.edit);
        }
        std::printf("  %6d  script / C++ for the edit: x%.2f\n", counts[k], times[k][1].edit / times[k][0].edit);
    }
    const double scale = double(counts[1]) / counts[0];
    std::printf("growth of the time per body from 2,500 to 10,000 (1 is linear)\n");
    for (int path = 0; path < 2; path++) {
        const Times& a = times[0][path];
        const Times& b = times[1][path];
        std::printf("  %-7s edit x%.2f  undo x%.2f  redo x%.2f\n", path ? "script" : "C++", b.edit / a.edit / scale,
                    b.undo / a.undo / scale, b.redo / a.redo / scale);
    }
    const Times& script = times[1][1];
    reportGoal({"script edit of 10,000 bodies", "the same calls from C++", 1.25}, script.edit / times[1][0].edit);
    reportGoal({"undo of the script's 10,000-body edit", "the edit", 10}, script.undo / script.edit);
    reportGoal({"redo of the script's 10,000-body edit", "the edit", 10}, script.redo / script.edit);
    reportGoal({"script edit, growth 2,500 -> 10,000 bodies", "the C++ edit's growth", 1.1},
               (script.edit / times[0][1].edit) / (times[1][0].edit / times[0][0].edit));
    return 0;
}
