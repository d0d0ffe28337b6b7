// Fixture construction against its floor, for 1,000 and 4,000 concave
// 20-vertex outlines (one body each) and for one 1,000-vertex outline:
// - construct: the shape's construction of every outline (checks,
//   decomposition, piece checks, CreateFixture);
// - rebuild: the document's queued rebuild (adds the self-intersection test,
//   the piece-to-item map and the broad-phase steps that keep destroying cheap);
// - baseline: the very same final engine fixtures created from ready point
//   lists (b2PolygonShape::Set and CreateFixture with the same definition),
//   destroying the previous ones first as construction does.
// construct and baseline empty the broad phase's move buffer as the rebuild
// does (MoveBufferFlush), so that all three grow linearly with the outlines.
// Then opening a raw scene of 1,000 and 4,000 bodies (a box and a circle
// each) against parsing it and building its world with the codec alone.
// Each figure is the median of its rounds; growth is the time per outline at
// 4,000 over that at 1,000 (1.0 for linear growth).
// Goals, with the default decomposition: construct and rebuild of 1,000
// outlines at most 3 times the baseline, growing within 10% of linear; the
// raw scene's open at most 2 times the codec per body, growing within 10%.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/SceneCodec.h"

#include <box2d/box2d.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Outline = std::vector<b2Vec2>;
using Pieces = std::vector<std::vector<b2Vec2>>;

// A counter-clockwise star of points/2 spikes, varied by seed so that no two
// outlines are alike.
Outline star(int points, int seed)
{
    Outline outline;
    for (int k = 0; k < points; k++) {
        const float angle = 2 * b2_pi * (float(k) + 0.1f * float((seed + k) % 3)) / float(points);
        const float r = k % 2 ? 1.0f + 0.05f * float((seed * 7 + k) % 5) : 2.5f + 0.3f * float((seed + k) % 7);
        outline.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    return outline;
}

// One body per fixture, as in a scene: the engine's per-body work (mass
// update on every CreateFixture, the fixture list walk on DestroyFixture)
// stays that of a single fixture.
struct Scene
{
    MetaFixture* add(const Outline& outline)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // Apart, so that pairing the buffered proxies finds only a body's own.
        def.position.Set(10.0f * float(fixtures.size() % 100), 10.0f * float(fixtures.size() / 100));
        MetaBody* body = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(body);
        doc.setIDOfBody(body, int(fixtures.size()) + 1);
        MetaFixture* f = new MetaFixture(body);
        doc.handleNewMetafixture(body, f, nullptr);
        doc.setIDOfFixture(f, doc.generateUniqueFixtureID(true, true));
        doc.setNameOfFixture(f, doc.generateUniqueFixtureName());
        Outline v = outline;
        f->setVertices(v);
        f->addShape(MFST_POLYGON, nullptr);
        f->setDensity(1);
        f->setFriction(0.3f);
        f->updateSelfIntersectingSegments();
        fixtures.push_back(f);
        bodies.push_back(body->getB2Body());
        return f;
    }

    EditorDocument doc;
    std::vector<MetaFixture*> fixtures;
    std::vector<b2Body*> bodies;
};

Pieces piecesOf(Shape* shape)
{
    Pieces pieces;
    for (b2Fixture* f : shape->getPieces()) {
        const b2PolygonShape* p = static_cast<const b2PolygonShape*>(f->GetShape());
        pieces.emplace_back(p->m_vertices, p->m_vertices + p->m_count);
    }
    return pieces;
}

// Median of the rounds, in microseconds. Each round starts from an empty
// move buffer (untimed), so the rounds and the variants start equal.
double medianOf(int rounds, b2World* world, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        if (world)
            MoveBufferFlush(world).finish();
        const Clock::time_point start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return median(times);
}

struct Row
{
    int fixtures = 0;
    size_t pieces = 0;
    double construct = 0, rebuild = 0, baseline = 0; // per fixture
};

Row measure(const std::vector<Outline>& outlines, int rounds)
{
    Scene scene;
    for (const Outline& o : outlines)
        scene.add(o);
    b2World* world = scene.doc.getWorld();

    const double construct = medianOf(rounds, world, [&] {
        MoveBufferFlush flush(world);
        for (MetaFixture* f : scene.fixtures) {
            f->constructB2Fixtures(&scene.doc);
            std::vector<b2Fixture*> built;
            f->getB2Fixtures(built);
            flush.added(built);
        }
        flush.finish();
    });
    const double rebuild = medianOf(rounds, world, [&] {
        for (MetaFixture* f : scene.fixtures)
            scene.doc.queueFixtureForReconstruction(f);
        scene.doc.reconstructB2Fixtures();
    });

    // The final pieces, taken from the construction, then rebuilt by hand.
    std::vector<Pieces> ready;
    Row row;
    row.fixtures = int(outlines.size());
    for (MetaFixture* f : scene.fixtures) {
        ready.push_back(piecesOf(f->getShape(0)));
        row.pieces += ready.back().size();
    }
    for (MetaFixture* f : scene.fixtures)
        f->getShape(0)->clearFixtures();
    const b2FixtureDef def = scene.fixtures[0]->getFixtureDef();
    std::vector<std::vector<b2Fixture*>> made(ready.size());
    const double baseline = medianOf(rounds, world, [&] {
        MoveBufferFlush flush(world);
        for (size_t i = 0; i < ready.size(); i++) {
            b2Body* body = scene.bodies[i];
            for (b2Fixture* f : made[i])
                body->DestroyFixture(f);
            made[i].clear();
            for (const std::vector<b2Vec2>& piece : ready[i]) {
                b2PolygonShape polygon;
                polygon.Set(piece.data(), int32(piece.size()));
                b2FixtureDef d = def;
                d.shape = &polygon;
                made[i].push_back(body->CreateFixture(&d));
            }
            flush.added(made[i]);
        }
        flush.finish();
    });
    for (size_t i = 0; i < made.size(); i++)
        for (b2Fixture* f : made[i])
            scene.bodies[i]->DestroyFixture(f);
    row.construct = construct / row.fixtures;
    row.rebuild = rebuild / row.fixtures;
    row.baseline = baseline / row.fixtures;
    return row;
}

void report(const char* name, const Row& r)
{
    std::printf("%-18s %7d %7zu | %10.2f %10.2f %10.2f | %8.1fx %8.1fx\n", name, r.fixtures, r.pieces,
                r.construct, r.rebuild, r.baseline, r.construct / r.baseline, r.rebuild / r.baseline);
}

void reportGrowth(const Row& small, const Row& large)
{
    std::printf("%-18s %15s | %10.2f %10.2f %10.2f |\n", "  growth 1k->4k", "", large.construct / small.construct,
                large.rebuild / small.rebuild, large.baseline / small.baseline);
}

void outlines()
{
    std::printf("per outline, microseconds (median of the rounds); ratio = time / baseline\n");
    std::printf("%-18s %7s %7s | %10s %10s %10s | %9s %9s\n", "outlines", "fixtures", "pieces", "construct",
                "rebuild", "baseline", "construct", "rebuild");
    for (int method : {0, 1}) {
        g_polygonDecompositionMethod = method;
        std::printf("%s\n", method == 0 ? "decomposition first (default)" : "triangulation only");
        std::vector<Outline> stars;
        for (int i = 0; i < 4000; i++)
            stars.push_back(star(20, i));
        const Row small = measure(std::vector<Outline>(stars.begin(), stars.begin() + 1000), 7);
        report("1000 x 20-vertex", small);
        const Row large = measure(stars, 5);
        report("4000 x 20-vertex", large);
        reportGrowth(small, large);
        if (method == 0) {
            reportGoal({"construct 1,000 concave outlines", "the same engine fixtures from ready pieces", 3},
                       small.construct / small.baseline);
            reportGoal({"queued rebuild of 1,000 concave outlines", "the same engine fixtures from ready pieces", 3},
                       small.rebuild / small.baseline);
            reportGoal({"construct, time per outline 4,000 / 1,000", "the same at 1,000", 1.1},
                       large.construct / small.construct);
            reportGoal({"queued rebuild, time per outline 4,000 / 1,000", "the same at 1,000", 1.1},
                       large.rebuild / small.rebuild);
        }
        report("1 x 1000-vertex", measure({star(1000, 0)}, 7));
    }
}

// ---- raw scene opening

// Bodies on a grid, each with a box and a circle.
std::string rawScene(int bodies)
{
    std::string text = "{\"metaworld\":null,\"gravity\":{\"x\":0,\"y\":-10},\"body\":[";
    for (int i = 0; i < bodies; i++) {
        if (i)
            text += ',';
        text += "{\"name\":\"b" + std::to_string(i) + "\",\"type\":2,\"position\":{\"x\":"
                + std::to_string(10 * (i % 100)) + ",\"y\":" + std::to_string(10 * (i / 100))
                + "},\"fixture\":[{\"name\":\"box\",\"density\":1,\"friction\":0.3,\"polygon\":{\"vertices\":"
                  "{\"x\":[-1,1,1.5,1,-1],\"y\":[-1,-1,0,1,1]}}},"
                  "{\"name\":\"ball\",\"density\":2,\"circle\":{\"center\":{\"x\":0,\"y\":2},\"radius\":0.5}}]}";
    }
    return text + "]}";
}

struct OpenRow
{
    double open = 0, codec = 0; // per body
};

OpenRow measureOpen(const QTemporaryDir& dir, int bodies, int rounds)
{
    const QString file = dir.filePath(QStringLiteral("raw%1.json").arg(bodies));
    const std::string text = rawScene(bodies);
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()))
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    }
    OpenRow row;
    row.open = medianOf(rounds, nullptr, [&] {
        EditorDocument doc(file, nullptr);
        if (!doc.isValid())
            std::fprintf(stderr, "could not open %s\n", qPrintable(file));
    }) / bodies;
    // The codec alone: the file read and parsed, and its world built.
    row.codec = medianOf(rounds, nullptr, [&] {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = in.readAll();
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &root, &errors))
            return;
        SceneCodec codec;
        std::unique_ptr<b2World> world(codec.j2b2World(root));
    }) / bodies;
    return row;
}

void opening()
{
    QTemporaryDir dir;
    std::printf("\nopening a raw scene (a box and a circle on each body), per body, microseconds\n");
    std::printf("%-18s | %10s %10s | %9s\n", "bodies", "open", "codec", "ratio");
    const OpenRow small = measureOpen(dir, 1000, 7);
    std::printf("%-18d | %10.2f %10.2f | %8.1fx\n", 1000, small.open, small.codec, small.open / small.codec);
    const OpenRow large = measureOpen(dir, 4000, 5);
    std::printf("%-18d | %10.2f %10.2f | %8.1fx\n", 4000, large.open, large.codec, large.open / large.codec);
    std::printf("%-18s | %10.2f %10.2f |\n", "  growth 1k->4k", large.open / small.open, large.codec / small.codec);
    reportGoal({"raw scene open, 4,000 bodies, per body", "parse + codec read alone", 2}, large.open / large.codec);
    reportGoal({"raw scene open, time per body 4,000 / 1,000", "the same at 1,000", 1.1}, large.open / small.open);
}

} // namespace

int main(int argc, char** argv)
{
    // The command-line mode: no questions, no script logs, no chatter.
    BenchSetup<QCoreApplication> setup(argc, argv, BenchOptions().commandLine(true));
    outlines();
    opening();
    return 0;
}
