// A whole frame of the editor view (clear, grid, origin axes, fixtures, body
// nubs, joint markers, cursor, in the BODY method with nothing selected) of
// the scene of the drawing benchmark (scene_drawing.cpp: fixtures on half as
// many bodies, a joint of every kind per ten fixtures), built as a document.
// Baseline, in the same canvas and view: the drawing benchmark's drawing of
// the document's world as far as the frame draws it (every fixture, a plain
// nub per body; the BODY method draws no joint markers) after the same
// clear and grid. Both timed to glFinish on an 800 x 600
// canvas fitted to the scene. Goal: the frame at most 1.2 times the baseline.
// Needs an X display (xvfb-run); --save FILE writes the first scene's frame.
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "tools/previews.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const s_fixtures[3] = {
    R"({"density":1,"vertices":{"x":[0.2],"y":[0]},"shapes":[{"type":"circle","radius":0.4}]})",
    // The drawing benchmark's box of 0.4 by 0.3 half-sizes at (-0.2, 0.1), turned by 0.3.
    R"({"density":1,"vertices":{"x":[0.257,0.081,-0.657,-0.481],"y":[-0.305,0.269,0.031,-0.469]},)"
    R"("shapes":[{"type":"polygon"}]})",
    R"({"density":0,"vertices":{"x":[-0.6,-0.2,0.2,0.5,0.7],"y":[-0.5,-0.7,-0.5,-0.7,-0.4]},)"
    R"("shapes":[{"type":"line"}]})",
};

const char* const s_bodyTypes[3] = {"static", "kinematic", "dynamic"};

QString jointJson(int kind, int a, int b, b2Vec2 pa, b2Vec2 pb)
{
    const b2Vec2 half = 0.5f * (pb - pa);
    const QString bodies = QStringLiteral(R"("bodyA":%1,"bodyB":%2)").arg(a).arg(b);
    const auto vec = [](b2Vec2 v) { return QStringLiteral(R"({"x":%1,"y":%2})").arg(double(v.x)).arg(double(v.y)); };
    switch (kind) {
    case 0:
        return QStringLiteral(R"({"type":"revolute",%1,"anchorA":%2,"anchorB":%3,"enableLimit":true,)"
                              R"("lowerLimit":-0.5,"upperLimit":1})")
            .arg(bodies, vec(half), vec(-half));
    case 1:
        return QStringLiteral(R"({"type":"prismatic",%1,"anchorA":0,"anchorB":%2,"localAxisA":{"x":1,"y":0},)"
                              R"("enableLimit":true,"lowerLimit":-1,"upperLimit":3})")
            .arg(bodies, vec(pa - pb));
    case 2: return QStringLiteral(R"({"type":"distance",%1,"length":%2})").arg(bodies).arg(double((pb - pa).Length()));
    case 3: return QStringLiteral(R"({"type":"wheel",%1,"localAxisA":{"x":0,"y":1}})").arg(bodies);
    case 4: return QStringLiteral(R"({"type":"weld",%1,"anchorA":%2,"anchorB":%3})").arg(bodies, vec(half), vec(-half));
    case 5: return QStringLiteral(R"({"type":"rope",%1,"maxLength":2.5})").arg(bodies);
    case 6: return QStringLiteral(R"({"type":"motor",%1,"anchorA":%2})").arg(bodies, vec(pb - pa));
    default: return QStringLiteral(R"({"type":"friction",%1,"anchorA":%2,"anchorB":%3})").arg(bodies, vec(half), vec(-half));
    }
}

struct Scene
{
    explicit Scene(int fixtureCount)
    {
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        const int bodyCount = fixtureCount / 2;
        const int side = int(std::ceil(std::sqrt(double(bodyCount))));
        std::vector<b2Vec2> positions;
        for (int i = 0; i < bodyCount; ++i) {
            const b2Vec2 p(2.0f * float(i % side), 2.0f * float(i / side));
            const int type = i % 7 == 0 ? 0 : (i % 7 == 1 ? 1 : 2);
            const QString json = QStringLiteral(R"({"type":"%1","position":{"x":%2,"y":%3},"angle":%4,)"
                                                R"("awake":%5,"fixture":[%6,%7]})")
                                     .arg(QLatin1String(s_bodyTypes[type]))
                                     .arg(double(p.x))
                                     .arg(double(p.y))
                                     .arg(0.1 * (i % 13))
                                     .arg(QLatin1String(i % 5 != 0 ? "true" : "false"))
                                     .arg(QLatin1String(s_fixtures[i % 3]), QLatin1String(s_fixtures[(i + 1) % 3]));
            doc.addBody(i + 1, json);
            positions.push_back(p);
        }
        for (int j = 0; j < fixtureCount / 10; ++j) {
            const int index = (j * 5) % (bodyCount - 1);
            doc.addJoint(-1, jointJson(j % 8, index + 1, index + 2, positions[size_t(index)],
                                       positions[size_t(index) + 1]));
        }
        doc.reconstructB2Fixtures();
        g_enableCommandRecording = recording;
    }
    EditorDocument doc;
};

// What the BODY method's frame draws of a world: every fixture and a plain
// nub per body, of the size the view's markers have; no joint markers and
// no axes, which that method does not draw.
void drawWorld(b2World* world, float ppu)
{
    const float nubSize = previewMarkerSize(ppu);
    drawWorldDebugData(world, ppu);
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        drawBodyNub_maybeOnlyB2Body(nullptr, nullptr, body, g_identityMat, 0, g_bodyNubColor, false, false, false,
                                    nubSize, ppu, true, false);
}

double timed(DocumentCanvas* canvas, const std::function<void()>& draw)
{
    canvas->makeCurrent();
    glFinish();
    const auto start = Clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());
    const char* savePath = nullptr;
    int frames = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc)
            savePath = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
    }

    std::printf("editor frame against the drawing benchmark's drawing plus the grid, 800 x 600, median of %d "
                "frames, timed to glFinish\n",
                frames);
    std::printf("%9s %7s %6s %12s %14s %7s\n", "fixtures", "bodies", "joints", "frame ms", "baseline ms", "ratio");
    bool first = true;
    std::vector<double> ratios;
    for (int count : {10000, 40000}) {
        Scene scene(count);
        EditorView view;
        view.setDocument(&scene.doc);
        DocumentCanvas* canvas = view.getCanvas();
        canvas->setFixedSize(800, 600);
        view.show();
        const auto shown = Clock::now();
        while (Clock::now() - shown < std::chrono::milliseconds(300))
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        canvas->makeCurrent();
        canvas->swapBuffers();
        view.doHome();
        const float ppu = canvas->worldToPixel_dimension(1);

        std::vector<double> frame, baseline;
        for (int i = 0; i < frames + 2; ++i) {
            const double f = timed(canvas, [&] { view.render(); });
            const double b = timed(canvas, [&] {
                canvas->prepareScene();
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                canvas->drawReferenceGrid();
                drawWorld(scene.doc.getWorld(), ppu);
            });
            if (i >= 2) {
                frame.push_back(f);
                baseline.push_back(b);
            }
        }
        if (first && savePath) {
            view.render();
            canvas->grabFrameBuffer().save(QString::fromLocal8Bit(savePath));
        }
        first = false;
        const double f = median(frame), b = median(baseline);
        std::printf("%9d %7d %6d %12.2f %14.2f %7.3f\n", count, count / 2, count / 10, f, b, f / b);
        ratios.push_back(f / b);
        view.setDocument(nullptr);
    }
    std::printf("goal: the frame at most 1.2 x the baseline\n");
    reportGoal({"editor frame, 10,000 fixtures", "fixtures, nubs and grid drawn directly", 1.2}, ratios[0]);
    reportGoal({"editor frame, 40,000 fixtures", "fixtures, nubs and grid drawn directly", 1.2}, ratios[1]);
    return 0;
}
