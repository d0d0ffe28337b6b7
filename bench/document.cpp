// Undo machinery and item walks of a scene document, at 5,000 and 20,000, to
// show that both grow linearly:
// - pushing N commands into one macro (each also appends to the action log),
//   then assembling the step's undo text as the first undo does; baseline:
//   appending and joining the same N texts in a plain list;
// - a walk over N items with getItemN(0 .. N-1); baseline: iterating the
//   document's body set directly.
// Each figure is the least of its runs. Goals: the time per command at
// 20,000 within 10% of that at 5,000, for the push and the undo text; the
// walk's growth within 10% of the set iteration's, which shows what the
// memory of a larger scene costs any walk over it.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditCommands.h"
#include "document/EditorDocument.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct MacroTimes {
    double push, assemble, baseline;
    int length;
};

MacroTimes macroRun(int n)
{
    EditorDocument doc;
    g_enableCommandRecording = true;
    MacroTimes t{};
    auto start = Clock::now();
    beginNestedMacro(doc.getUndoStack(), "bench");
    for (int i = 0; i < n; i++)
        doc.pushCommand(new SetItemPropertyFloatCommand(&doc, "getBody", "setAngle", (unsigned long)i + 1, 0.5f,
                                                        (float)i));
    endNestedMacro(doc.getUndoStack());
    t.push = msSince(start);

    const QUndoCommand* step = doc.getUndoStack()->command(0);
    auto* command = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(step->child(0)));
    start = Clock::now();
    t.length = command->getUndoScript().size();
    t.assemble = msSince(start);

    start = Clock::now();
    QStringList texts;
    for (int i = 0; i < n; i++)
        texts.prepend(QStringLiteral("getBody(%1).setAngle(0.5);").arg(i + 1));
    const int joined = texts.join(QStringLiteral("\n")).size();
    t.baseline = msSince(start);
    (void)joined;
    return t;
}

struct WalkTimes {
    double walk, baseline;
};

WalkTimes walkRun(int n)
{
    EditorDocument doc;
    g_enableCommandRecording = false;
    for (int i = 0; i < n; i++)
        doc.addBody(-1, QStringLiteral("{}"));
    // The best of 21 runs of ten walks each, so a cold cache does not count
    // as growth and a walk stands clear of the clock.
    WalkTimes t{1e9, 1e9};
    size_t sum = 0;
    for (int repeat = 0; repeat < 21; repeat++) {
        auto start = Clock::now();
        for (int walk = 0; walk < 10; walk++)
            for (int i = 0; i < doc.getItemCount(); i++)
                sum += (size_t)doc.getItemN(i);
        t.walk = std::min(t.walk, msSince(start) / 10);
        start = Clock::now();
        for (int walk = 0; walk < 10; walk++)
            for (MetaBody* body : doc.getMetaBodies())
                sum -= (size_t)body;
        t.baseline = std::min(t.baseline, msSince(start) / 10);
    }
    if (sum)
        std::printf("walk mismatch\n");
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());

    MacroTimes m[2];
    WalkTimes w[2];
    const int sizes[2] = {5000, 20000};
    for (int k = 0; k < 2; k++) {
        m[k] = macroRun(sizes[k]);
        for (int run = 1; run < 3; run++) {
            const MacroTimes again = macroRun(sizes[k]);
            m[k].push = std::min(m[k].push, again.push);
            m[k].assemble = std::min(m[k].assemble, again.assemble);
            m[k].baseline = std::min(m[k].baseline, again.baseline);
        }
        w[k] = walkRun(sizes[k]);
        std::printf("N=%5d  macro: push %8.2f ms, first undo text %6.2f ms (%d chars), baseline list %6.2f ms\n",
                    sizes[k], m[k].push, m[k].assemble, m[k].length, m[k].baseline);
        std::printf("N=%5d  walk:  getItemN %6.2f ms, baseline set iteration %6.2f ms\n", sizes[k], w[k].walk,
                    w[k].baseline);
    }
    std::printf("growth 5,000 -> 20,000 (linear is about 4): push x%.1f, undo text x%.1f, walk x%.1f (set x%.1f)\n",
                m[1].push / m[0].push, m[1].assemble / m[0].assemble, w[1].walk / w[0].walk,
                w[1].baseline / w[0].baseline);
    const double scale = double(sizes[1]) / sizes[0];
    reportGoal({"macro push, time per command 20,000 / 5,000", "the same at 5,000", 1.1}, m[1].push / m[0].push / scale);
    reportGoal({"first undo text, time per command 20,000 / 5,000", "the same at 5,000", 1.1},
               m[1].assemble / m[0].assemble / scale);
    reportGoal({"getItemN walk, growth 5,000 -> 20,000", "the set iteration's growth", 1.1},
               (w[1].walk / w[0].walk) / (w[1].baseline / w[0].baseline));
    return 0;
}
