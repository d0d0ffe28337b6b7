// What the editor view does on every mouse move: finding the items under the
// mouse (its hover candidates), on a 480 x 360 canvas showing 10 units
// centred on the mouse, over scenes of 10,000 and 40,000 fixtures (half as
// many bodies, a box and a circle each, 2 units apart). Each against a
// baseline in the same run:
// - the FIXTURE method against the engine's b2World::QueryAABB on the same
//   mouse box, with the same distance test (MetaFixture::isMouseOver) for
//   each fixture it reports (its item taken from a table made beforehand);
// - the BODY method against a plain loop over the same bodies' positions as
//   the engine holds them (its body list), with the same nearest-within-32-
//   pixels rule.
// Goals: the fixture method at most 2 times its baseline, the body method at
// most 1.5 times, at both sizes. Needs an X display (xvfb-run).
#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString bodyJson(b2Vec2 p)
{
    return QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2},"fixture":[)"
                          R"({"density":1,"vertices":{"x":[-0.5,0.3,0.3,-0.5],"y":[-0.5,-0.5,0.3,0.3]},"shapes":[{"type":"polygon"}]},)"
                          R"({"density":1,"vertices":{"x":[0.5],"y":[0.5]},"shapes":[{"type":"circle","radius":0.35}]}]})")
        .arg(double(p.x))
        .arg(double(p.y));
}

struct Scene
{
    explicit Scene(int fixtureCount)
    {
        // Keeps the caller's flag, so that the bodies are added with recording off and the setting
        // is put back afterwards.
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        const int bodies = fixtureCount / 2;
        // The smallest square grid that holds all bodies: 10,000 fixtures make 5,000 bodies, whose
        // root of 70.7 rounds up to a side of 71. Body 71 then starts the second row at 0, 2, and
        // the last row is only partly filled.
        side = int(std::ceil(std::sqrt(double(bodies))));
        for (int i = 0; i < bodies; ++i)
            doc.addBody(-1, bodyJson(b2Vec2(2.0f * float(i % side), 2.0f * float(i / side))));
        doc.reconstructB2Fixtures();
        g_enableCommandRecording = recording;
    }
    EditorDocument doc;
    int side = 0;
};

class FixtureCollector : public b2QueryCallback
{
public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        // Only stores the pointer, leaving the distance test to the caller. Returning true keeps
        // the query going; false would end it at the first fixture.
        hits.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> hits;
};

struct Sizes
{
    // Times are microseconds per move, medians over the rounds. The found figures are totals over
    // all points of the last round, printed side by side so that a difference in the work of the
    // two sides shows.
    double fixtureMethod, fixtureBaseline, bodyMethod, bodyBaseline;
    long fixtureFound, fixtureBaselineFound, bodyFound, bodyBaselineFound;
};

// Reads the clock only twice for the whole pass, so its cost is spread over all points. The list
// must not be empty, as the total is divided by its size.
template <typename F>
double microsecondsPerMove(const std::vector<b2Vec2>& points, F&& move)
{
    const auto start = Clock::now();
    for (const b2Vec2& p : points)
        move(p);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(points.size());
}

Sizes measure(int fixtureCount, int rounds)
{
    Scene scene(fixtureCount);
    EditorDocument& doc = scene.doc;
    EditorView view;
    view.setDocument(&doc);
    DocumentCanvas* canvas = view.getCanvas();
    canvas->setFixedSize(480, 360);
    view.show();
    const auto shown = Clock::now();
    // Handles events for 200 ms, so that showing the window is not left to fall into the first
    // timed pass.
    while (Clock::now() - shown < std::chrono::milliseconds(200))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Set before the pixel radii are converted below: with 10 units over 360 pixels, 16 pixels
    // come to about 0.44 units and 32 to about 0.89.
    canvas->m_viewVerticalSpan = 10;

    // The same items the document finds, for the baseline's distance test.
    std::unordered_map<b2Fixture*, MetaFixture*> owners;
    for (MetaFixture* fixture : doc.getMetaFixtures()) {
        std::vector<b2Fixture*> pieces;
        fixture->getB2Fixtures(pieces);
        // One item can own several engine fixtures, each mapped to the same item. The keys are
        // pointers, so the fixtures must not be rebuilt while the map is in use.
        for (b2Fixture* f : pieces)
            owners[f] = fixture;
    }

    // The fixed seed gives both sizes and repeated runs the same random sequence, and both sides
    // of a round get the same points.
    std::mt19937 random(7);
    // For a side of 71 the positions run from 0 to 140 and the mouse from -1 to 142, so some moves
    // fall just outside the grid.
    std::uniform_real_distribution<float> along(-1, 2.0f * float(scene.side));
    std::vector<b2Vec2> points(20000);
    for (b2Vec2& p : points)
        p.Set(along(random), along(random));

    const auto placeMouse = [&](b2Vec2 p) {
        canvas->m_viewCenter = p;
        canvas->m_mouseWorldPos = p;
    };
    const float fixtureRadius = canvas->pixelToWorld_dimension(16);
    const float bodyRadius = canvas->pixelToWorld_dimension(32);

    Sizes s{};
    std::vector<double> fm, fb, bm, bb;
    // Each round times all four passes in turn, so a slow spell of the machine tends to fall on
    // both sides of a comparison. The edit method is switched outside the timed passes.
    for (int round = 0; round < rounds; ++round) {
        long found = 0;
        view.setEditMethod(EM_FIXTURE);
        fm.push_back(microsecondsPerMove(points, [&](b2Vec2 p) {
            placeMouse(p);
            view.updateSelectionCandidate();
            found += long(view.getCandidateFixtures().size());
        }));
        s.fixtureFound = found;
        found = 0;
        fb.push_back(microsecondsPerMove(points, [&](b2Vec2 p) {
            FixtureCollector collector;
            b2AABB box;
            // The square encloses the circle of the mouse radius, so its corners can bring in
            // fixtures that the distance test then rejects.
            box.lowerBound = p - b2Vec2(fixtureRadius, fixtureRadius);
            box.upperBound = p + b2Vec2(fixtureRadius, fixtureRadius);
            doc.getWorld()->QueryAABB(&collector, box);
            float best = FLT_MAX;
            std::vector<MetaFixture*> nearest;
            for (b2Fixture* f : collector.hits) {
                // Relies on the map holding every fixture of the world, since a missing key would
                // yield a null item.
                MetaFixture* item = owners[f];
                float d = FLT_MAX;
                if (!item->isMouseOver(p, fixtureRadius, d))
                    continue;
                // A nearer item replaces the list and an equally near one joins it: distances 0.3,
                // 0.1, 0.1 leave the last two. The search keeps an item with several engine
                // fixtures from being listed twice.
                if (d < best) {
                    nearest.assign(1, item);
                    best = d;
                } else if (d == best && std::find(nearest.begin(), nearest.end(), item) == nearest.end()) {
                    nearest.push_back(item);
                }
            }
            found += long(nearest.size());
        }));
        s.fixtureBaselineFound = found;

        found = 0;
        view.setEditMethod(EM_BODY);
        bm.push_back(microsecondsPerMove(points, [&](b2Vec2 p) {
            placeMouse(p);
            view.updateSelectionCandidate();
            found += long(view.getCandidateBodies().size());
        }));
        s.bodyFound = found;
        found = 0;
        bb.push_back(microsecondsPerMove(points, [&](b2Vec2 p) {
            float best = FLT_MAX;
            int count = 0;
            for (b2Body* body = doc.getWorld()->GetBodyList(); body; body = body->GetNext()) {
                const float d = (body->GetPosition() - p).Length();
                // A body exactly at the radius is left out. With a radius of about 0.89 and bodies
                // 2 units apart, no point is in reach of two grid bodies, so a move normally
                // counts 0 or 1.
                if (!(bodyRadius > d))
                    continue;
                if (d < best) {
                    best = d;
                    count = 1;
                } else if (d == best) {
                    count++;
                }
            }
            found += count;
        }));
        s.bodyBaselineFound = found;
    }
    s.fixtureMethod = median(fm);
    s.fixtureBaseline = median(fb);
    s.bodyMethod = median(bm);
    s.bodyBaseline = median(bb);
    // Detaches the view while the document still exists; the view, declared after the scene, is
    // also destroyed before it.
    view.setDocument(nullptr);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before measure(), whose widgets need a running QApplication.
    BenchSetup<QApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());
    const int rounds = 5;

    std::printf("hover candidates per mouse move, 480 x 360 canvas showing 10 units, median of %d rounds "
                "of 20,000 moves\n",
                rounds);
    std::printf("%9s %-8s %12s %12s %7s %9s %9s\n", "fixtures", "method", "view us", "baseline us", "ratio",
                "found", "baseline");
    for (int count : {10000, 40000}) {
        const Sizes s = measure(count, rounds);
        std::printf("%9d %-8s %12.3f %12.3f %7.2f %9ld %9ld\n", count, "FIXTURE", s.fixtureMethod, s.fixtureBaseline,
                    s.fixtureMethod / s.fixtureBaseline, s.fixtureFound, s.fixtureBaselineFound);
        std::printf("%9d %-8s %12.3f %12.3f %7.2f %9ld %9ld\n", count, "BODY", s.bodyMethod, s.bodyBaseline,
                    s.bodyMethod / s.bodyBaseline, s.bodyFound, s.bodyBaselineFound);
        const std::string fixtures = std::to_string(count) + " fixtures";
        // The joined name is a temporary string, so its pointer is valid only until this call
        // ends.
        reportGoal({("hover, FIXTURE method, " + fixtures).c_str(), "b2World::QueryAABB + the same test", 2.0},
                   s.fixtureMethod / s.fixtureBaseline);
        reportGoal({("hover, BODY method, " + fixtures).c_str(), "a loop over the engine's bodies", 1.5},
                   s.bodyMethod / s.bodyBaseline);
    }
    std::printf("goals: FIXTURE at most 2 x its baseline, BODY at most 1.5 x, at both sizes\n");
    return 0;
}
