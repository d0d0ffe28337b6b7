// The player's stepping: its timer path (onTimer, then step) driven by a
// clock of the benchmark's, one timer interval per call so that every call
// makes one step, with no paints; 600 steps of a world of 1,000 dynamic boxes
// falling onto a ground. Baseline, in the same run: plain b2World::Step, 600
// times with the same time step and iterations, on a world read from the same
// scene JSON as the player reads. Goal: at most 1.05 times the baseline.
// Needs an X display (xvfb-run): the player is a GL view.
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "serialization/SceneCodec.h"
#include "serialization/gatherWorlds.h"
#include "views/DocumentCanvas.h"
#include "views/PlayerView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int s_steps = 600;

QString boxFixture(float hx, float hy)
{
    return QStringLiteral(R"({"density":1,"friction":0.3,"vertices":{"x":[%1,%2,%2,%1],"y":[%3,%3,%4,%4]},)"
                          R"("shapes":[{"type":"polygon"}]})")
        .arg(double(-hx))
        .arg(double(hx))
        .arg(double(-hy))
        .arg(double(hy));
}

// A ground 100 wide and 1,000 boxes of 0.8 in a grid of 50 by 20 above it,
// every other row shifted so that the boxes topple as they land.
void buildScene(EditorDocument& doc)
{
    const bool recording = g_enableCommandRecording;
    g_enableCommandRecording = false;
    doc.addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":0,"y":-1},"fixture":[%1]})")
                        .arg(boxFixture(50, 1)));
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 50; ++column) {
            const float x = -49 + 2 * column + (row % 2 ? 0.3f : 0);
            const float y = 1 + 1.2f * row;
            doc.addBody(-1, QStringLiteral(R"({"type":"dynamic","awake":true,"position":{"x":%1,"y":%2},"fixture":[%3]})")
                                .arg(double(x))
                                .arg(double(y))
                                .arg(boxFixture(0.4f, 0.4f)));
        }
    doc.reconstructB2Fixtures();
    g_enableCommandRecording = recording;
}

// The world the player would read: the same writing and reading.
b2World* readWorld(EditorDocument& doc)
{
    SceneCodec writer;
    setItemsInJson(&doc, &doc, doc.getFilename(), writer, QString(), true);
    std::vector<b2World*> worlds;
    std::vector<EditorDocument*> instances;
    gatherWorlds(&doc, doc.getFilename(), worlds, instances, writer, true);
    const Json::Value json = writer.writeToValue(worlds);
    for (EditorDocument* instance : instances)
        delete instance;
    SceneCodec reader;
    return reader.readFromValue(json);
}

// Sum of the bodies' heights: the two runs must end in the same state.
double heights(b2World* world)
{
    double sum = 0;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        sum += double(body->GetPosition().y);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());
    int runs = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));

    EditorDocument doc;
    buildScene(doc);
    double now = 0;
    PlayerView view(&doc);
    view.setClock([&now] { return now; });
    view.getCanvas()->setFixedSize(320, 240);
    view.show();
    const auto shown = Clock::now();
    while (Clock::now() - shown < std::chrono::milliseconds(300))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!view.getWorld()) {
        std::fprintf(stderr, "the player has no world\n");
        return 1;
    }

    std::printf("player stepping against b2World::Step, 1,000 dynamic boxes on a ground, %d steps of 1/60 s, "
                "median of %d runs\n",
                s_steps, runs);
    std::vector<double> player, baseline;
    double playerHeights = 0, baselineHeights = 0;
    for (int run = 0; run < runs + 1; ++run) {
        // The player: a fresh world, playing, one interval of its clock per call.
        view.on_reloadButton_clicked();
        now = 0;
        view.on_playButton_clicked();
        const double interval = view.getStepIntervalMs();
        now = 0.5;
        auto start = Clock::now();
        for (int i = 0; i < s_steps; ++i) {
            now += interval;
            view.onTimer();
        }
        const double p = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        view.on_playButton_clicked();
        playerHeights = heights(view.getWorld());

        b2World* world = readWorld(doc);
        const float h = 1 / doc.getStepsPerSecond();
        start = Clock::now();
        for (int i = 0; i < s_steps; ++i)
            world->Step(h, doc.getVelocityIterations(), doc.getPositionIterations());
        const double b = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        baselineHeights = heights(world);
        delete world;
        if (run > 0) {
            player.push_back(p);
            baseline.push_back(b);
        }
    }
    if (std::abs(playerHeights - baselineHeights) > 1e-3) {
        std::fprintf(stderr, "the runs ended apart: %f against %f\n", playerHeights, baselineHeights);
        return 1;
    }
    const double p = median(player), b = median(baseline);
    std::printf("%14s %14s %7s\n", "player ms", "baseline ms", "ratio");
    std::printf("%14.1f %14.1f %7.3f\n", p, b, p / b);
    std::printf("goal: at most 1.05 x the baseline\n");
    reportGoal({"player stepping, 1,000 boxes", "b2World::Step", 1.05}, p / b);
    return 0;
}
