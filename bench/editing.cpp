// Editing operations on scenes of growing size, each against a baseline in
// the same run:
// - copy and paste of N bodies (one square fixture each) with a joint
//   between neighbours, N = 500 and 2,000: the copy (clipboard value and its
//   compact text, as the view's copy makes it), the paste (text parsed,
//   applied in one undo macro, selecting the new bodies) and the paste step's
//   undo text; baseline: the same bodies, fixtures and joints made directly
//   in a b2World;
// - a rebuild (reconstructB2Fixtures) of N concave twenty-vertex fixtures,
//   N = 250 and 1,000; baseline: creating the polygons the rebuild produced
//   directly in a fresh b2World; then 250 fixtures rebuilt 40 more times,
//   the last passes against the first ones (a long session must not slow
//   down);
// - getFixturesInAABB over 500, 2,000 and 10,000 fixtures, with 1,000 small
//   boxes and 10 boxes over the whole scene; baseline: b2World::QueryAABB on
//   the same world and boxes, collecting the b2Fixtures into a set.
// Each figure is the least of three runs. Goals: every time per item at the
// larger size within 10% of that at the smaller, and the last rebuild
// passes within 10% of the first ones. The queries grow with the scene's
// memory as QueryAABB does, and more for the lookup of each found piece's
// item: their growth at most twice QueryAABB's, where a query walking every
// fixture would grow twenty times as much.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const int s_columns = 100;

b2Vec2 gridPosition(int i)
{
    return b2Vec2(float(i % s_columns) * 2, float(i / s_columns) * 2);
}

// A body at grid place i with one unit square fixture.
QString squareBodyJson(int i)
{
    const b2Vec2 p = gridPosition(i);
    return QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2},"fixture":[{"density":1,)"
                          R"("vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]}]})")
        .arg(double(p.x))
        .arg(double(p.y));
}

// A body at grid place i with a ten-pointed star: twenty vertices, concave.
QString starBodyJson(int i)
{
    QStringList xs, ys;
    for (int k = 0; k < 20; k++) {
        const double angle = k * M_PI / 10;
        const double radius = k % 2 ? 0.35 : 0.8;
        xs << QString::number(radius * std::cos(angle), 'f', 4);
        ys << QString::number(radius * std::sin(angle), 'f', 4);
    }
    const b2Vec2 p = gridPosition(i);
    return QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2},"fixture":[{"density":1,)"
                          R"("vertices":{"x":[%3],"y":[%4]},"shapes":[{"type":"polygon"}]}]})")
        .arg(double(p.x))
        .arg(double(p.y))
        .arg(xs.join(','), ys.join(','));
}

// N square bodies, each joined to the next; built with recording off.
std::vector<MetaBody*> buildChain(EditorDocument& doc, int n)
{
    g_enableCommandRecording = false;
    std::vector<MetaBody*> bodies;
    for (int i = 0; i < n; i++)
        bodies.push_back(doc.addBody(-1, squareBodyJson(i)));
    for (int i = 0; i + 1 < n; i++)
        doc.addJoint(-1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                             .arg(doc.getIDOfBody(bodies[(size_t)i]))
                             .arg(doc.getIDOfBody(bodies[(size_t)i + 1])));
    doc.reconstructB2Fixtures();
    g_enableCommandRecording = true;
    return bodies;
}

struct PasteTimes {
    double build, copy, paste, undoText, baseline;
    int chars, pasted, joints;
};

PasteTimes pasteRun(int n)
{
    EditorDocument doc;
    PasteTimes t{};
    auto start = Clock::now();
    std::vector<MetaBody*> bodies = buildChain(doc, n);
    t.build = msSince(start);

    start = Clock::now();
    Json::Value copied;
    doc.createClipboardValueForCopy_Bodies(ItemSet<MetaItem>(bodies.begin(), bodies.end()), copied);
    const QString text = compactJsonText(copied);
    t.copy = msSince(start);
    t.chars = text.size();

    const int steps = doc.getUndoStack()->count();
    start = Clock::now();
    Json::Value value;
    QString errors;
    parseJsonText(text, value, errors);
    ItemSet<MetaItem> result;
    beginNestedMacro(doc.getUndoStack(), "paste");
    doc.applyClipboardValueForCopy_Bodies(value, result, true);
    endNestedMacro(doc.getUndoStack());
    t.paste = msSince(start);
    t.pasted = (int)result.size();
    t.joints = doc.getJointCount();

    const QUndoCommand* step = doc.getUndoStack()->command(steps);
    auto* command = step ? dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(step->child(0))) : nullptr;
    start = Clock::now();
    if (command)
        command->getUndoScript();
    t.undoText = msSince(start);

    b2World world(b2Vec2(0, -10));
    start = Clock::now();
    std::vector<b2Body*> raw;
    for (int i = 0; i < n; i++) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = gridPosition(i);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f, b2Vec2(0.5f, 0.5f), 0);
        body->CreateFixture(&box, 1);
        raw.push_back(body);
    }
    for (int i = 0; i + 1 < n; i++) {
        b2RevoluteJointDef def;
        def.Initialize(raw[(size_t)i], raw[(size_t)i + 1], raw[(size_t)i]->GetPosition());
        world.CreateJoint(&def);
    }
    t.baseline = msSince(start);
    return t;
}

struct RebuildTimes {
    double rebuild, baseline;
    int polygons;
};

RebuildTimes rebuildRun(int n)
{
    EditorDocument doc;
    g_enableCommandRecording = false;
    for (int i = 0; i < n; i++)
        doc.addBody(-1, starBodyJson(i));
    RebuildTimes t{};
    auto start = Clock::now();
    doc.reconstructB2Fixtures();
    t.rebuild = msSince(start);

    // The pieces the rebuild made, recreated on bare bodies.
    std::vector<std::pair<b2Vec2, std::vector<b2PolygonShape>>> pieces;
    for (MetaBody* body : doc.getMetaBodies()) {
        pieces.push_back({body->getB2Body()->GetPosition(), {}});
        for (b2Fixture* f = body->getB2Body()->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() == b2Shape::e_polygon)
                pieces.back().second.push_back(*static_cast<b2PolygonShape*>(f->GetShape()));
        }
        t.polygons += (int)pieces.back().second.size();
    }
    b2World world(b2Vec2(0, -10));
    start = Clock::now();
    for (const auto& piece : pieces) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = piece.first;
        b2Body* body = world.CreateBody(&def);
        for (const b2PolygonShape& shape : piece.second)
            body->CreateFixture(&shape, 1);
    }
    t.baseline = msSince(start);
    g_enableCommandRecording = true;
    return t;
}

// The same fixtures rebuilt pass after pass, as a long editing session does:
// the last pass should cost what the second did.
std::pair<double, double> repeatedRebuildRun(int n, int passes)
{
    EditorDocument doc;
    g_enableCommandRecording = false;
    for (int i = 0; i < n; i++)
        doc.addBody(-1, starBodyJson(i));
    doc.reconstructB2Fixtures();
    // The least of the first three passes after the first rebuild, and of the last three.
    double second = 1e300, last = 1e300;
    for (int pass = 0; pass < passes; pass++) {
        for (MetaFixture* fixture : doc.getMetaFixtures())
            doc.queueFixtureForReconstruction(fixture);
        const auto start = Clock::now();
        doc.reconstructB2Fixtures();
        const double ms = msSince(start);
        if (pass < 3)
            second = std::min(second, ms);
        else if (pass >= passes - 3)
            last = std::min(last, ms);
    }
    g_enableCommandRecording = true;
    std::printf("N=%5d rebuilt %d more times: passes 2-4 %8.2f ms, passes %d-%d %8.2f ms (x%.2f)\n", n, passes,
                second, passes - 1, passes + 1, last, last / second);
    return {second, last};
}

// The least of three runs, field by field.
template <typename Times, typename Run>
Times leastOfThree(Run run, std::initializer_list<double Times::*> fields)
{
    Times least = run();
    for (int r = 1; r < 3; r++) {
        const Times again = run();
        for (double Times::*field : fields)
            least.*field = std::min(least.*field, again.*field);
    }
    return least;
}

class CollectFixtures : public b2QueryCallback
{
public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        found.insert(fixture);
        return true;
    }
    std::set<b2Fixture*> found;
};

struct QueryTimes {
    double small, smallBaseline, whole, wholeBaseline;
    long found, foundBaseline;
};

QueryTimes queryRun(int n)
{
    EditorDocument doc;
    g_enableCommandRecording = false;
    for (int i = 0; i < n; i++)
        doc.addBody(-1, squareBodyJson(i));
    doc.reconstructB2Fixtures();
    g_enableCommandRecording = true;

    // Boxes of 5 x 5 spread over the occupied rows; each holds about nine fixtures.
    const int rows = (n + s_columns - 1) / s_columns;
    std::vector<b2AABB> small;
    for (int k = 0; k < 1000; k++) {
        b2AABB box;
        box.lowerBound.Set(float((k * 37) % (s_columns * 2 - 5)), float((k * 11) % std::max(1, rows * 2 - 5)));
        box.upperBound = box.lowerBound + b2Vec2(5, 5);
        small.push_back(box);
    }
    b2AABB whole;
    whole.lowerBound.Set(-10, -10);
    whole.upperBound.Set(s_columns * 2 + 10, rows * 2 + 10);

    QueryTimes t{};
    auto start = Clock::now();
    for (const b2AABB& box : small) {
        ItemSet<MetaItem> out;
        t.found += doc.getFixturesInAABB(box, out);
    }
    t.small = msSince(start);
    start = Clock::now();
    for (const b2AABB& box : small) {
        CollectFixtures callback;
        doc.getWorld()->QueryAABB(&callback, box);
        t.foundBaseline += (long)callback.found.size();
    }
    t.smallBaseline = msSince(start);

    start = Clock::now();
    for (int k = 0; k < 10; k++) {
        ItemSet<MetaItem> out;
        doc.getFixturesInAABB(whole, out);
    }
    t.whole = msSince(start);
    start = Clock::now();
    for (int k = 0; k < 10; k++) {
        CollectFixtures callback;
        doc.getWorld()->QueryAABB(&callback, whole);
    }
    t.wholeBaseline = msSince(start);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().logLevel(LL_ERROR).backups());

    const int pasteSizes[2] = {500, 2000};
    PasteTimes p[2];
    for (int k = 0; k < 2; k++) {
        p[k] = leastOfThree<PasteTimes>([&] { return pasteRun(pasteSizes[k]); },
                                        {&PasteTimes::build, &PasteTimes::copy, &PasteTimes::paste,
                                         &PasteTimes::undoText, &PasteTimes::baseline});
        std::printf("N=%5d copy+paste: copy %8.2f ms (%d chars), paste %8.2f ms (%d bodies, %d joints in scene), "
                    "undo text %6.2f ms; scene built through the document %8.2f ms; b2World alone %6.2f ms\n",
                    pasteSizes[k], p[k].copy, p[k].chars, p[k].paste, p[k].pasted, p[k].joints, p[k].undoText,
                    p[k].build, p[k].baseline);
    }
    std::printf("growth 500 -> 2,000 (linear is about 4): copy x%.1f, paste x%.1f, undo text x%.1f, "
                "b2World alone x%.1f\n",
                p[1].copy / p[0].copy, p[1].paste / p[0].paste, p[1].undoText / p[0].undoText,
                p[1].baseline / p[0].baseline);

    const int rebuildSizes[2] = {250, 1000};
    RebuildTimes r[2];
    for (int k = 0; k < 2; k++) {
        r[k] = leastOfThree<RebuildTimes>([&] { return rebuildRun(rebuildSizes[k]); },
                                          {&RebuildTimes::rebuild, &RebuildTimes::baseline});
        std::printf("N=%5d rebuild of concave 20-vertex fixtures: %8.2f ms (%d polygons); b2World alone %6.2f ms\n",
                    rebuildSizes[k], r[k].rebuild, r[k].polygons, r[k].baseline);
    }
    std::printf("growth 250 -> 1,000 (linear is about 4): rebuild x%.1f, b2World alone x%.1f\n",
                r[1].rebuild / r[0].rebuild, r[1].baseline / r[0].baseline);
    double second = 1e300, last = 1e300;
    for (int run = 0; run < 3; run++) {
        const std::pair<double, double> passes = repeatedRebuildRun(250, 40);
        second = std::min(second, passes.first);
        last = std::min(last, passes.second);
    }

    const int querySizes[3] = {500, 2000, 10000};
    QueryTimes q[3];
    for (int k = 0; k < 3; k++) {
        q[k] = leastOfThree<QueryTimes>([&] { return queryRun(querySizes[k]); },
                                        {&QueryTimes::small, &QueryTimes::smallBaseline, &QueryTimes::whole,
                                         &QueryTimes::wholeBaseline});
        std::printf("N=%5d getFixturesInAABB: 1,000 small boxes %7.2f ms (%ld found), QueryAABB %7.2f ms (%ld); "
                    "10 whole-scene boxes %7.2f ms, QueryAABB %7.2f ms\n",
                    querySizes[k], q[k].small, q[k].found, q[k].smallBaseline, q[k].foundBaseline, q[k].whole,
                    q[k].wholeBaseline);
    }
    std::printf("growth 500 -> 2,000 -> 10,000 (small boxes stay about flat; whole scene linear is 4 then 5):\n"
                "  small boxes x%.1f then x%.1f (QueryAABB x%.1f then x%.1f); whole scene x%.1f then x%.1f "
                "(QueryAABB x%.1f then x%.1f)\n",
                q[1].small / q[0].small, q[2].small / q[1].small, q[1].smallBaseline / q[0].smallBaseline,
                q[2].smallBaseline / q[1].smallBaseline, q[1].whole / q[0].whole, q[2].whole / q[1].whole,
                q[1].wholeBaseline / q[0].wholeBaseline, q[2].wholeBaseline / q[1].wholeBaseline);

    const double pasteScale = double(pasteSizes[1]) / pasteSizes[0];
    reportGoal({"copy, time per body 2,000 / 500", "the same at 500", 1.1}, p[1].copy / p[0].copy / pasteScale);
    reportGoal({"paste, time per body 2,000 / 500", "the same at 500", 1.1}, p[1].paste / p[0].paste / pasteScale);
    reportGoal({"paste's undo text, time per body 2,000 / 500", "the same at 500", 1.1},
               p[1].undoText / p[0].undoText / pasteScale);
    reportGoal({"rebuild, time per fixture 1,000 / 250", "the same at 250", 1.1},
               r[1].rebuild / r[0].rebuild / (double(rebuildSizes[1]) / rebuildSizes[0]));
    reportGoal({"rebuild of 250 fixtures, passes 39-41", "passes 2-4", 1.1}, last / second);
    reportGoal({"getFixturesInAABB, 1,000 small boxes, growth 500 -> 10,000", "QueryAABB's growth", 2},
               (q[2].small / q[0].small) / (q[2].smallBaseline / q[0].smallBaseline));
    reportGoal({"getFixturesInAABB, whole scene, growth 500 -> 10,000", "QueryAABB's growth", 2},
               (q[2].whole / q[0].whole) / (q[2].wholeBaseline / q[0].wholeBaseline));
    return 0;
}
