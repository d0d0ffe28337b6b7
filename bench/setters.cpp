// Setting the position of N selected bodies as one undo step, at 1,000 and
// 10,000 bodies, to show that the setter and the merging of its texts grow
// linearly: the time of setPositionOfBodies (apply, push, action log), the
// time of assembling the step's redo and undo texts as the first undo does,
// and the text sizes. Baseline: the same N SetTransform calls on the engine
// bodies and the same N texts joined in a plain list. Each size runs several
// times; the medians are reported, with the recorded edit's time as a
// multiple of its baseline (the ratio taken within each run).
// Then the step is undone and redone (each replays its text through the
// script host, which runs a text of plain setter calls call by call) against
// the edit's own time; building the undo text alone in a module of the
// document's engine shows what compiling it whole would cost, and the undo
// with recording off what recording costs. Goals at 10,000 bodies: the
// recorded edit at most 3 times its baseline, undo and redo each at most 10
// times the edit.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/scriptnumber.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "scripting/scriptRun.h"

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Times {
    double set, assemble, baseline;
    double undo, redo, compile, undoUnrecorded;
    int steps, redoChars, undoChars;
};

Times run(int n)
{
    EditorDocument doc;
    ItemSet<MetaItem> items;
    for (int i = 0; i < n; i++) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set((float)i, 0);
        MetaBody* body = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(body);
        doc.setIDOfBody(body, (unsigned long)i + 1);
        items.insert(body);
    }
    g_enableCommandRecording = true;
    Times t{};
    auto start = Clock::now();
    doc.setPositionOfBodies(items, b2Vec2(1.25f, -3.5f));
    t.set = msSince(start);
    t.steps = doc.getUndoStack()->count();

    const QUndoCommand* step = doc.getUndoStack()->command(0);
    auto* command = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(step->child(0)));
    start = Clock::now();
    t.redoChars = command->getRedoScript().size();
    t.undoChars = command->getUndoScript().size();
    t.assemble = msSince(start);

    // The undo text compiled alone, in a module of the same engine.
    {
        using namespace AngelScript;
        const QByteArray text = (QStringLiteral("void undo_only(){\n") + command->getUndoScript()
                                 + QStringLiteral("\n}")).toUtf8();
        start = Clock::now();
        CScriptBuilder builder;
        ScriptDocumentScope scope(&doc);
        if (startScriptModule(builder, doc.getScriptEngine(), "undo_only") < 0
            || builder.AddSectionFromMemory("undo", text.constData(), 0, 0) < 0 || builder.BuildModule() < 0)
            std::printf("the undo text did not compile alone\n");
        t.compile = msSince(start);
        doc.getScriptEngine()->DiscardModule("undo_only");
    }
    start = Clock::now();
    doc.getUndoStack()->undo();
    t.undo = msSince(start);
    start = Clock::now();
    doc.getUndoStack()->redo();
    t.redo = msSince(start);
    {
        g_enableCommandRecording = false;
        start = Clock::now();
        doc.getUndoStack()->undo();
        t.undoUnrecorded = msSince(start);
        g_enableCommandRecording = true;
    }
    if (static_cast<MetaBody*>(*items.begin())->getB2Body()->GetPosition().x == 1.25f)
        std::printf("the undo left the bodies where the edit put them\n");

    start = Clock::now();
    QStringList texts;
    for (MetaItem* item : items) {
        b2Body* body = static_cast<MetaBody*>(item)->getB2Body();
        body->SetTransform(b2Vec2(2, 2), body->GetAngle());
        texts.append(QStringLiteral("getBody(%1).setPosition(%2,%3);")
                         .arg(doc.getIDOfBody(static_cast<MetaBody*>(item)))
                         .arg(floatToScriptString(2), floatToScriptString(2)));
    }
    const int joined = texts.join(QStringLiteral("\n")).size();
    t.baseline = msSince(start);
    (void)joined;
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());

    const int sizes[2] = {1000, 10000};
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Times t[2];
    double ratio[2], undoRatio[2], redoRatio[2];
    for (int k = 0; k < 2; k++) {
        std::vector<double> set, assemble, baseline, ratios, undo, redo, compile, unrecorded, undoRatios, redoRatios;
        for (int r = 0; r < runs; r++) {
            t[k] = run(sizes[k]);
            set.push_back(t[k].set);
            assemble.push_back(t[k].assemble);
            baseline.push_back(t[k].baseline);
            ratios.push_back(t[k].set / t[k].baseline);
            undo.push_back(t[k].undo);
            redo.push_back(t[k].redo);
            compile.push_back(t[k].compile);
            unrecorded.push_back(t[k].undoUnrecorded);
            undoRatios.push_back(t[k].undo / t[k].set);
            redoRatios.push_back(t[k].redo / t[k].set);
        }
        undoRatio[k] = median(undoRatios);
        redoRatio[k] = median(redoRatios);
        std::printf("N=%5d  undo %8.2f ms (x%.1f the edit), redo %8.2f ms (x%.1f); the undo text compiled alone "
                    "%8.2f ms, the undo with recording off %8.2f ms\n",
                    sizes[k], median(undo), undoRatio[k], median(redo), redoRatio[k], median(compile),
                    median(unrecorded));
        t[k].set = median(set);
        t[k].assemble = median(assemble);
        t[k].baseline = median(baseline);
        ratio[k] = median(ratios);
        std::printf("N=%5d  setPositionOfBodies %8.2f ms (%d undo step), texts %6.2f ms (redo %d chars, undo %d "
                    "chars), baseline %6.2f ms\n",
                    sizes[k], t[k].set, t[k].steps, t[k].assemble, t[k].redoChars, t[k].undoChars, t[k].baseline);
    }
    std::printf("growth 1,000 -> 10,000 (linear is about 10): set x%.1f, texts x%.1f, undo size x%.1f\n",
                t[1].set / t[0].set, t[1].assemble / t[0].assemble, (double)t[1].undoChars / t[0].undoChars);
    std::printf("recorded edit / baseline (medians of %d runs): N=1,000 %.1fx, N=10,000 %.1fx\n", runs, ratio[0],
                ratio[1]);
    reportGoal({"recorded position edit, 10,000 bodies", "SetTransform + the same undo texts", 3}, ratio[1]);
    reportGoal({"undo of a 10,000-body position edit", "the edit", 10}, undoRatio[1]);
    reportGoal({"redo of a 10,000-body position edit", "the edit", 10}, redoRatio[1]);
    return 0;
}
