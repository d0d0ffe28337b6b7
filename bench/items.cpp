// Creating and deleting items through the document, at 500 and 2,000 bodies,
// to show that both grow linearly:
// - creating N bodies with 4 fixtures each from item JSON with recording on,
//   in one undo step, then rebuilding their Box2D fixtures; baseline: the same
//   bodies and polygons made directly in a b2World;
// - joining each body to the next with a joint, selecting every second body
//   and deleting the selection (N/2 bodies, their fixtures and joints) as one
//   step, then assembling that step's undo text; baseline: destroying the
//   same bodies directly in the b2World.
// Each size runs in a child process of its own, so its peak resident memory
// (getrusage) is its own; three children a size, the least of each figure.
// Goal: every time per body at 2,000 within 10% of that at 500, and the peak
// memory growing at most linearly (x4, 10% spare).

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Json::Value bodyValue(int i)
{
    Json::Value value;
    QString errors;
    QString fixtures;
    for (int f = 0; f < 4; f++) {
        if (f)
            fixtures += ',';
        fixtures += QStringLiteral(R"({"density":1,"vertices":{"x":[%1,%2,%2,%1],"y":[0,0,1,1]},)"
                                   R"("shapes":[{"type":"polygon"}]})")
                        .arg(f)
                        .arg(f + 1);
    }
    parseJsonText(QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0},"fixture":[%2]})")
                      .arg(i * 10)
                      .arg(fixtures),
                  value, errors);
    return value;
}

struct Times {
    double create, rebuild, createBaseline, remove, undoText, removeBaseline;
    int undoChars;
    long peak;
};

Times run(int n)
{
    g_enableCommandRecording = true;
    Times t{};
    EditorDocument doc;

    std::vector<Json::Value> values;
    for (int i = 0; i < n; i++)
        values.push_back(bodyValue(i));
    std::vector<MetaBody*> bodies;
    auto start = Clock::now();
    beginNestedMacro(doc.getUndoStack(), "bench create");
    for (int i = 0; i < n; i++)
        bodies.push_back(doc.addBody(-1, values[(size_t)i]));
    endNestedMacro(doc.getUndoStack());
    t.create = msSince(start);
    start = Clock::now();
    doc.reconstructB2Fixtures();
    t.rebuild = msSince(start);

    {
        g_enableCommandRecording = false;
        for (int i = 0; i + 1 < n; i++)
            doc.addJoint(-1, QStringLiteral(R"({"type":"weld","bodyA":%1,"bodyB":%2})")
                                 .arg(doc.getIDOfBody(bodies[(size_t)i]))
                                 .arg(doc.getIDOfBody(bodies[(size_t)i + 1])));
        ItemSet<MetaItem> every2nd;
        for (int i = 0; i < n; i += 2)
            every2nd.insert(bodies[(size_t)i]);
        doc.selectItems(every2nd, ST_REPLACE, MetaItem::MIT_BODY);
        g_enableCommandRecording = true;
    }
    const int steps = doc.getUndoStack()->count();
    start = Clock::now();
    doc.deleteSelectedBodies();
    t.remove = msSince(start);
    auto* step = doc.getUndoStack()->command(steps);
    auto* command = dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(step->child(0)));
    start = Clock::now();
    t.undoChars = command ? command->getUndoScript().size() : 0;
    t.undoText = msSince(start);

    // Baseline: the engine alone.
    b2World world(b2Vec2(0, -10));
    std::vector<b2Body*> raw;
    start = Clock::now();
    for (int i = 0; i < n; i++) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(float(i * 10), 0);
        b2Body* body = world.CreateBody(&def);
        for (int f = 0; f < 4; f++) {
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f, b2Vec2(float(f) + 0.5f, 0.5f), 0);
            body->CreateFixture(&box, 1);
        }
        raw.push_back(body);
    }
    t.createBaseline = msSince(start);
    start = Clock::now();
    for (int i = 0; i < n; i += 2)
        world.DestroyBody(raw[(size_t)i]);
    t.removeBaseline = msSince(start);
    t.peak = peakKb();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    const int sizes[2] = {500, 2000};
    Times times[2];
    for (int k = 0; k < 2; k++) {
        for (int attempt = 0; attempt < 3; attempt++) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0)
                return 1;
            const pid_t child = fork();
            if (child == 0) {
                BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());
                const Times t = run(sizes[k]);
                const ssize_t written = write(pipeFds[1], &t, sizeof t);
                _exit(written == sizeof t ? 0 : 1);
            }
            Times t{};
            const ssize_t got = read(pipeFds[0], &t, sizeof t);
            waitpid(child, nullptr, 0);
            close(pipeFds[0]);
            close(pipeFds[1]);
            if (got != sizeof t)
                return 1;
            Times& least = times[k];
            if (attempt == 0) {
                least = t;
                continue;
            }
            for (double Times::*field : {&Times::create, &Times::rebuild, &Times::createBaseline, &Times::remove,
                                         &Times::undoText, &Times::removeBaseline})
                least.*field = std::min(least.*field, t.*field);
            least.peak = std::min(least.peak, t.peak);
        }
        const Times& t = times[k];
        std::printf("N=%4d create: %8.2f ms + rebuild %8.2f ms  (b2World alone %6.2f ms)\n", sizes[k], t.create,
                    t.rebuild, t.createBaseline);
        std::printf("N=%4d delete %d selected bodies with joints: %8.2f ms, undo text %6.2f ms (%d chars)  "
                    "(b2World alone %6.2f ms)\n",
                    sizes[k], sizes[k] / 2, t.remove, t.undoText, t.undoChars, t.removeBaseline);
        std::printf("N=%4d peak resident memory %ld kB\n", sizes[k], t.peak);
    }
    std::printf("growth 500 -> 2,000 (linear is about 4): create x%.1f, rebuild x%.1f, delete x%.1f, undo text "
                "x%.1f, peak memory x%.1f\n",
                times[1].create / times[0].create, times[1].rebuild / times[0].rebuild,
                times[1].remove / times[0].remove, times[1].undoText / times[0].undoText,
                double(times[1].peak) / double(times[0].peak));
    const double scale = double(sizes[1]) / sizes[0];
    reportGoal({"create, time per body 2,000 / 500", "the same at 500", 1.1}, times[1].create / times[0].create / scale);
    reportGoal({"rebuild after create, time per body 2,000 / 500", "the same at 500", 1.1},
               times[1].rebuild / times[0].rebuild / scale);
    reportGoal({"delete with joints, time per body 2,000 / 500", "the same at 500", 1.1},
               times[1].remove / times[0].remove / scale);
    reportGoal({"delete's undo text, time per body 2,000 / 500", "the same at 500", 1.1},
               times[1].undoText / times[0].undoText / scale);
    reportGoal({"peak memory growth 500 -> 2,000", "the peak at 500 (linear is 4)", 4.4},
               double(times[1].peak) / double(times[0].peak));
    return 0;
}
