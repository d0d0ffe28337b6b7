// Fixture construction against its floor: 1,000 concave 20-vertex outlines and
// one 1,000-vertex outline built into engine fixtures by the shape's
// construction (checks, decomposition, piece checks, CreateFixture), and by
// the document's queued rebuild (adds the self-intersection test and the
// piece-to-item map). The baseline creates the very same final engine
// fixtures from ready point lists (b2PolygonShape::Set and CreateFixture with
// the same definition), destroying the previous ones first as construction does.

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <box2d/box2d.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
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
        // Apart, so that flushing the broad-phase finds no contacts.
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

// The editing world never steps, so every new piece stays in the engine's
// broad-phase move buffer and each destroyed one is searched for there: a
// cost that grows with all pieces created since the last step. Each round
// starts from a flushed buffer (a zero-length step, untimed), so the rounds
// and the variants start equal.
void flush(b2World* world)
{
    world->Step(0, 0, 0);
}

// Best of several rounds, in microseconds per round.
double bestOf(int rounds, b2World* world, const std::function<void()>& run)
{
    double best = 1e300;
    for (int r = 0; r < rounds; r++) {
        flush(world);
        const Clock::time_point start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return best;
}

void report(const char* name, int fixtures, size_t pieces, double construct, double rebuild, double baseline)
{
    std::printf("%-22s %8d %8zu | %12.2f %12.2f %12.2f | %8.1fx %8.1fx\n", name, fixtures, pieces,
                construct / fixtures, rebuild / fixtures, baseline / fixtures, construct / baseline,
                rebuild / baseline);
}

void measure(const char* name, const std::vector<Outline>& outlines, int rounds)
{
    Scene scene;
    for (const Outline& o : outlines)
        scene.add(o);

    const double construct = bestOf(rounds, scene.doc.getWorld(), [&] {
        for (MetaFixture* f : scene.fixtures)
            f->constructB2Fixtures(&scene.doc);
    });
    const double rebuild = bestOf(rounds, scene.doc.getWorld(), [&] {
        for (MetaFixture* f : scene.fixtures)
            scene.doc.queueFixtureForReconstruction(f);
        scene.doc.reconstructB2Fixtures();
    });

    // The final pieces, taken from the construction, then rebuilt by hand.
    std::vector<Pieces> ready;
    size_t pieceCount = 0;
    for (MetaFixture* f : scene.fixtures) {
        ready.push_back(piecesOf(f->getShape(0)));
        pieceCount += ready.back().size();
    }
    for (MetaFixture* f : scene.fixtures)
        f->getShape(0)->clearFixtures();
    const b2FixtureDef def = scene.fixtures[0]->getFixtureDef();
    std::vector<std::vector<b2Fixture*>> made(ready.size());
    const double baseline = bestOf(rounds, scene.doc.getWorld(), [&] {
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
        }
    });
    for (size_t i = 0; i < made.size(); i++)
        for (b2Fixture* f : made[i])
            scene.bodies[i]->DestroyFixture(f);
    report(name, int(outlines.size()), pieceCount, construct, rebuild, baseline);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<Outline> small;
    for (int i = 0; i < 1000; i++)
        small.push_back(star(20, i));
    const std::vector<Outline> large = {star(1000, 0)};

    std::printf("per fixture, microseconds (best of the rounds); ratio = time / baseline\n");
    std::printf("construct: the shape's construction; rebuild: the document's queued rebuild;\n");
    std::printf("baseline: the same final engine fixtures from ready point lists\n");
    std::printf("one body per fixture; broad-phase flushed before each round\n\n");
    std::printf("%-22s %8s %8s | %12s %12s %12s | %9s %9s\n", "outlines", "fixtures", "pieces", "construct",
                "rebuild", "baseline", "construct", "rebuild");
    for (int method : {0, 1}) {
        g_polygonDecompositionMethod = method;
        std::printf("%s\n", method == 0 ? "decomposition first (default)" : "triangulation only");
        measure("1000 x 20-vertex", small, 7);
        measure("1 x 1000-vertex", large, 7);
    }
    return 0;
}
