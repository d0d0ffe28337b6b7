// Setting the position of N selected bodies as one undo step, at 1,000 and
// 10,000 bodies, to show that the setter and the merging of its texts grow
// linearly: the time of setPositionOfBodies (apply, push, action log), the
// time of assembling the step's redo and undo texts as the first undo does,
// and the text sizes. Baseline: the same N SetTransform calls on the engine
// bodies and the same N texts joined in a plain list. Each size runs several
// times; the medians are reported, with the recorded edit's time as a
// multiple of its baseline (the ratio taken within each run).

#include "app/Log.h"
#include "app/Settings.h"
#include "app/scriptnumber.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"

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
    int steps, redoChars, undoChars;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Times run(int n)
{
    EditorDocument doc;
    std::set<MetaItem*> items;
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
    QCoreApplication app(argc, argv);
    QTemporaryDir backups;
    g_backupFolderLocation = backups.path();
    g_log.m_minLevel = LL_ERROR;

    const int sizes[2] = {1000, 10000};
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Times t[2];
    double ratio[2];
    for (int k = 0; k < 2; k++) {
        std::vector<double> set, assemble, baseline, ratios;
        for (int r = 0; r < runs; r++) {
            t[k] = run(sizes[k]);
            set.push_back(t[k].set);
            assemble.push_back(t[k].assemble);
            baseline.push_back(t[k].baseline);
            ratios.push_back(t[k].set / t[k].baseline);
        }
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
    return 0;
}
