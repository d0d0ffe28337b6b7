// Drawing a large scene with the views' drawing functions (fixtures, a nub per
// body, a marker per joint, as the player view draws its world) against a
// baseline that replays the same GL call stream, captured once by the
// recording layer, from an array. Both are timed to glFinish in the same GL
// context. Needs an X display (xvfb-run). --save FILE writes a frame of the
// first scene; --fixtures N measures a scene of N fixtures only.
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <QApplication>
#include <QGLWidget>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The window size, the viewport and the aspect ratio in fit() are all taken from these, so they
// change together.
const int s_width = 800, s_height = 600;

// A scene of fixtureCount fixtures on half as many bodies (a circle and a
// polygon, a polygon and a chain, or a chain and a circle each), with a
// joint of every kind the markers draw between neighbours, one per ten fixtures.
struct Scene
{
    // Bodies and joints follow from fixed remainders of their index, so the same count gives the
    // same scene in each run. An odd count makes one fixture fewer, since each body gets exactly
    // two.
    explicit Scene(int fixtureCount)
    {
        const int bodyCount = fixtureCount / 2;
        // The smallest square grid that holds the bodies: 10000 fixtures give 5000 bodies, the
        // root is about 70.7, so 71 columns with a spacing of 2 units.
        const int side = int(std::ceil(std::sqrt(double(bodyCount))));
        for (int i = 0; i < bodyCount; ++i) {
            b2BodyDef def;
            // In each run of seven bodies one is static, one kinematic and five dynamic. The
            // sleep, shape and angle cycles have other lengths (5, 3 and 13), so the combinations
            // keep varying across the scene.
            def.type = i % 7 == 0 ? b2_staticBody : (i % 7 == 1 ? b2_kinematicBody : b2_dynamicBody);
            def.position.Set(2.0f * float(i % side), 2.0f * float(i / side));
            def.angle = 0.1f * float(i % 13);
            def.awake = i % 5 != 0;
            b2Body* body = world.CreateBody(&def);
            addFixture(body, i % 3);
            addFixture(body, (i + 1) % 3);
            bodies.push_back(body);
        }
        const int jointCount = fixtureCount / 10;
        for (int j = 0; j < jointCount; ++j) {
            // Steps of five keep the pairs apart (0 and 1, 5 and 6, ...), so no body gets two
            // joints. The modulus keeps index + 1 inside the vector. Neighbours are by index: with
            // 71 columns, 70 and 71 are the end of one row and the start of the next.
            const int index = (j * 5) % (bodyCount - 1);
            joints.push_back(addJoint(j % 8, bodies[size_t(index)], bodies[size_t(index + 1)]));
        }
    }

    // Kinds 0 and 1 are the circle and the box, and anything else is the chain. The shapes can be
    // locals because Box2D clones a shape into its fixture.
    void addFixture(b2Body* body, int kind)
    {
        switch (kind) {
        case 0: {
            b2CircleShape circle;
            circle.m_radius = 0.4f;
            circle.m_p.Set(0.2f, 0);
            body->CreateFixture(&circle, 1);
            break;
        }
        case 1: {
            b2PolygonShape polygon;
            // SetAsBox takes half sizes, so this is a 0.8 by 0.6 box, off the body's origin and
            // turned by 0.3 radians.
            polygon.SetAsBox(0.4f, 0.3f, b2Vec2(-0.2f, 0.1f), 0.3f);
            body->CreateFixture(&polygon, 1);
            break;
        }
        default: {
            const b2Vec2 points[5] = {{-0.6f, -0.5f}, {-0.2f, -0.7f}, {0.2f, -0.5f}, {0.5f, -0.7f}, {0.7f, -0.4f}};
            b2ChainShape chain;
            chain.CreateChain(points, 5, points[0], points[4]);
            body->CreateFixture(&chain, 0);
            break;
        }
        }
    }

    // Kinds 0 to 6 have their own case and 7 falls to the friction joint. Both bodies must already
    // have their positions and angles, since the anchors are worked out from them.
    b2Joint* addJoint(int kind, b2Body* a, b2Body* b)
    {
        const b2Vec2 middle = 0.5f * (a->GetPosition() + b->GetPosition());
        switch (kind) {
        case 0: {
            b2RevoluteJointDef def;
            def.Initialize(a, b, middle);
            def.enableLimit = true;
            def.lowerAngle = -0.5f;
            def.upperAngle = 1;
            return world.CreateJoint(&def);
        }
        case 1: {
            b2PrismaticJointDef def;
            // Initialize puts both anchors on the same world point, so the translation starts at
            // 0, inside the limits of -1 and 3.
            def.Initialize(a, b, a->GetPosition(), b2Vec2(1, 0));
            def.enableLimit = true;
            def.lowerTranslation = -1;
            def.upperTranslation = 3;
            return world.CreateJoint(&def);
        }
        case 2: {
            b2DistanceJointDef def;
            def.Initialize(a, b, a->GetPosition(), b->GetPosition());
            return world.CreateJoint(&def);
        }
        case 3: {
            b2WheelJointDef def;
            def.Initialize(a, b, b->GetPosition(), b2Vec2(0, 1));
            return world.CreateJoint(&def);
        }
        case 4: {
            b2WeldJointDef def;
            def.Initialize(a, b, middle);
            return world.CreateJoint(&def);
        }
        case 5: {
            b2RopeJointDef def;
            // The rope definition has no Initialize, so bodies and anchors are set by hand. Its
            // 2.5 is a little longer than the 2 units between neighbours in a row.
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA.SetZero();
            def.localAnchorB.SetZero();
            def.maxLength = 2.5f;
            return world.CreateJoint(&def);
        }
        case 6: {
            b2MotorJointDef def;
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA = a->GetLocalPoint(b->GetPosition());
            def.angularOffset = b->GetAngle() - a->GetAngle();
            return world.CreateJoint(&def);
        }
        default: {
            b2FrictionJointDef def;
            def.Initialize(a, b, middle);
            return world.CreateJoint(&def);
        }
        }
    }

    // Covers the bodies' origins only, not their fixtures; fit() adds the room for those. Without
    // bodies the box would stay inverted.
    b2AABB bounds() const
    {
        b2AABB box;
        box.lowerBound.Set(1e30f, 1e30f);
        box.upperBound.Set(-1e30f, -1e30f);
        for (b2Body* body : bodies) {
            box.lowerBound = b2Min(box.lowerBound, body->GetPosition());
            box.upperBound = b2Max(box.upperBound, body->GetPosition());
        }
        return box;
    }

    // The world owns what the two vectors point to, so the pointers are good only as long as the
    // Scene. It is not stepped here, so gravity moves nothing and each frame draws the same state.
    b2World world{b2Vec2(0, -10)};
    std::vector<b2Body*> bodies;
    std::vector<b2Joint*> joints;
};

class Canvas : public QGLWidget
{
public:
    // Without the automatic swap, buffers are exchanged only where main asks for it.
    Canvas() { setAutoBufferSwap(false); }

    // The scene fitted with a 5 percent margin, as the views' Fit does.
    void fit(const b2AABB& box)
    {
        makeCurrent();
        const double aspect = double(s_width) / s_height;
        // The extra 2 leaves one unit on each side, enough for the fixtures, whose farthest point
        // is under 0.9 from the body's origin.
        const double dx = box.upperBound.x - box.lowerBound.x + 2, dy = box.upperBound.y - box.lowerBound.y + 2;
        // m_span is the visible height in world units. For 10000 fixtures dx and dy are both 142;
        // the aspect of 1.33 exceeds 1, so height decides and the span is 149.1.
        m_span = aspect > dx / dy ? 1.05 * dy : 1.05 * dx / aspect;
        const b2Vec2 centre = 0.5f * (box.lowerBound + box.upperBound);
        glViewport(0, 0, s_width, s_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(centre.x - m_span * aspect / 2, centre.x + m_span * aspect / 2, centre.y - m_span / 2,
                centre.y + m_span / 2, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POINT_SMOOTH);
    }
    // Needs fit() first, as it reads the span set there: 600 / 149.1 is about 4 pixels per unit.
    float pixelsPerUnit() const { return float(s_height / m_span); }

    // Milliseconds from a cleared frame to glFinish after draw.
    double time(const std::function<void()>& draw)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Waits for the clear to complete, so that its cost is not counted in the draw that
        // follows.
        glFinish();
        const auto start = Clock::now();
        draw();
        glFinish();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

private:
    double m_span = 10;
};

void drawScene(Scene& scene, float ppu)
{
    // A nub is 20 pixels wide in world units, but at most 0.75 units. At 4 pixels per unit 20
    // pixels would be 5 units, so the cap applies.
    const float nubSize = std::min(20 / ppu, 0.75f);
    drawWorldDebugData(&scene.world, ppu);
    for (b2Body* body : scene.bodies)
        drawBodyNub_maybeOnlyB2Body(nullptr, nullptr, body, g_identityMat, 0, g_bodyNubColor, false, false, true,
                                    nubSize, ppu, true, false);
    for (b2Joint* joint : scene.joints)
        drawJointNub_b2Joint(nullptr, joint, nullptr, nullptr, 0, g_identityMat, g_jointNubColor, false, true, true,
                             10 / ppu, nubSize, ppu, g_identityMat, true, true, false);
}

struct Result
{
    double drawing, replay;
    size_t calls;
};

Result measure(Canvas& canvas, int fixtureCount, int frames, const char* savePath)
{
    Scene scene(fixtureCount);
    // Must come before the capture, because the scale it sets is passed to the drawing functions
    // whose calls are recorded.
    canvas.fit(scene.bounds());
    const float ppu = canvas.pixelsPerUnit();
    std::vector<GLCall> calls;
    {
        // The block ends the recorder's life before the timed loop, while the captured calls live
        // on outside it.
        GLRecorder recorder;
        drawScene(scene, ppu);
        calls = recorder.calls();
    }
    std::vector<double> drawing, replay;
    for (int i = 0; i < frames + 2; ++i) {
        // Alternating, so that both see the same state of the machine.
        const double d = canvas.time([&] { drawScene(scene, ppu); });
        const double r = canvas.time([&] { replayGLCalls(calls); });
        // The first two rounds are warm-up and are dropped: 15 frames mean 17 rounds.
        if (i >= 2) {
            drawing.push_back(d);
            replay.push_back(r);
        }
    }
    if (savePath) {
        // The loop ended with a replay, so the scene is drawn once more for the saved image to
        // show the drawing functions' own output. The time is discarded.
        canvas.time([&] { drawScene(scene, ppu); });
        canvas.grabFrameBuffer().save(QString::fromLocal8Bit(savePath));
    }
    return {median(drawing), median(replay), calls.size()};
}

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before the canvas, since Qt allows no widget without
    // one.
    BenchSetup<QApplication> setup(argc, argv);
    const char* savePath = nullptr;
    int frames = 15;
    // Two sizes allow the growth check below; --fixtures leaves one, at least 20, and the check is
    // skipped.
    std::vector<int> counts = {10000, 40000};
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value is ignored, as are unknown arguments.
        if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc)
            savePath = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--fixtures") == 0 && i + 1 < argc)
            counts = {std::max(20, std::atoi(argv[++i]))};
    }
    Canvas canvas;
    canvas.setFixedSize(s_width, s_height);
    canvas.show();
    // Until the window system has given the window its size and shown it.
    const auto shown = Clock::now();
    // Events are pumped for the whole 300 ms rather than slept through, since showing and resizing
    // the window depend on them.
    while (Clock::now() - shown < std::chrono::milliseconds(300))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The GL driver takes the window's new size for its buffers at a swap.
    canvas.makeCurrent();
    canvas.swapBuffers();
    if (!canvas.isValid()) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }

    std::printf("scene drawing, %d x %d, median of %d frames, timed to glFinish\n", s_width, s_height, frames);
    std::printf("%9s %7s %6s %10s %14s %12s %7s\n", "fixtures", "bodies", "joints", "GL calls", "drawing ms",
                "replay ms", "ratio");
    std::vector<double> ratios;
    for (size_t k = 0; k < counts.size(); ++k) {
        const Result r = measure(canvas, counts[k], frames, k == 0 ? savePath : nullptr);
        // 1 would mean that drawing costs no more than issuing its GL calls; the excess is the
        // drawing code's own work.
        ratios.push_back(r.drawing / r.replay);
        std::printf("%9d %7d %6d %10zu %14.2f %12.2f %7.3f\n", counts[k], counts[k] / 2, counts[k] / 10, r.calls,
                    r.drawing, r.replay, ratios[k]);
    }
    if (ratios.size() == 2)
        std::printf("ratio at %d over ratio at %d: %.3f (goal: drawing at most 1.3 x the replay, "
                    "and the two ratios within 10 percent)\n",
                    counts[1], counts[0], ratios[1] / ratios[0]);
    // The temporary string behind c_str() lives until the end of the full expression, so the name
    // stays valid throughout the reportGoal call.
    for (size_t k = 0; k < counts.size(); ++k)
        reportGoal({("scene drawing, " + std::to_string(counts[k]) + " fixtures").c_str(), "replay of its GL calls",
                    1.3},
                   ratios[k]);
    // Ratios of 1.20 and 1.26 would give 1.05, within the 1.1 goal: the overhead per call hardly
    // grows with the scene.
    if (ratios.size() == 2)
        reportGoal({"scene drawing, growth of the ratio", "the ratio at the smaller scene", 1.1},
                   ratios[1] / ratios[0]);
    return 0;
}
