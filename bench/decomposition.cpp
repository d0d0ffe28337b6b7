// Times turning polygon outlines into engine polygons: the Bayazit
// decomposition against the constrained Delaunay triangulation, and, as the
// baseline, b2PolygonShape::Set on the pieces each of them produced.
//
// Then how each grows when an outline of the same shape gets four times the
// points, against the order of its algorithm. Bayazit's method scans the
// whole outline at every cut, and a cut may take off a single spike or
// tooth: its order is n² (x16). The triangulation's is n log n. Goal: each
// growth within 10% of its order.
#include "benchGoal.h"

#include "geometry/bayazit.h"
#include "geometry/polygonPieces.h"
#include "geometry/triangulation.h"

#include <box2d/box2d.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Outline = std::vector<b2Vec2>;
using Pieces = std::vector<std::vector<b2Vec2>>;

struct Case
{
    const char* name;
    Outline outline;
    int repeats;
};

Outline star(int points)
{
    Outline outline;
    for (int k = 0; k < points; k++) {
        const float angle = 2 * float(M_PI) * k / points;
        const float r = k % 2 ? 1.0f : 2.5f + 0.3f * float(k % 7);
        outline.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    return outline;
}

Outline comb(int teeth)
{
    Outline outline{{0, 0}, {2.0f * teeth, 0}};
    for (int t = teeth - 1; t >= 0; t--) {
        outline.emplace_back(2.0f * t + 2, 10 + 0.5f * float(t % 3));
        outline.emplace_back(2.0f * t + 1, 1 + 0.37f * float(t % 5));
    }
    return outline;
}

Pieces bayazit(const Outline& outline)
{
    bzPolygon poly;
    for (const b2Vec2& v : outline)
        poly.emplace_back(v.x, v.y);
    std::vector<bzPolygon> decomposed, parts;
    decomposePoly(poly, decomposed);
    for (bzPolygon& piece : decomposed) {
        if (piece.size() > 8)
            makeNibbles(piece, parts);
        else
            parts.push_back(piece);
    }
    Pieces pieces;
    for (const bzPolygon& part : parts) {
        std::vector<b2Vec2> points;
        for (const Point& p : part)
            points.emplace_back(float(p.x), float(p.y));
        if (isAcceptablePolygonPiece(points))
            pieces.push_back(points);
    }
    return pieces;
}

Pieces triangles(const Outline& outline)
{
    Pieces all, pieces;
    QString error;
    triangulateOutline(outline, all, error);
    for (const std::vector<b2Vec2>& t : all)
        if (isAcceptablePolygonPiece(t))
            pieces.push_back(t);
    return pieces;
}

void setAll(const Pieces& pieces)
{
    b2PolygonShape shape;
    for (const std::vector<b2Vec2>& piece : pieces)
        shape.Set(piece.data(), int(piece.size()));
}

// Microseconds per run.
double timeOf(int repeats, const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; r++)
        run();
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / repeats;
}

// The least of rounds of timeOf: on a shared machine other work only adds.
double leastOf(int rounds, int repeats, const std::function<void()>& run)
{
    double least = 1e300;
    for (int r = 0; r < rounds; r++)
        least = std::min(least, timeOf(repeats, run));
    return least;
}

struct Growth
{
    const char* name;
    Outline (*make)(int);
    int size;     // points or teeth of the smaller outline; the larger has four times as many
    int repeats;  // runs of the smaller one per round
};

// The time at the larger outline over the time at the smaller, over what the
// order allows: (m/n)² for n², m log m / n log n for n log n.
void reportGrowth(const Growth& g)
{
    const Outline small = g.make(g.size), large = g.make(4 * g.size);
    const double n = double(small.size()), m = double(large.size());
    const double order2 = (m / n) * (m / n), orderLog = m * std::log(m) / (n * std::log(n));
    Pieces pieces;
    // The two sizes take turns, so that a busy spell of the machine falls on both.
    double bayazitSmall = 1e300, bayazitLarge = 1e300, cdtSmall = 1e300, cdtLarge = 1e300;
    for (int round = 0; round < 5; round++) {
        bayazitSmall = std::min(bayazitSmall, timeOf(g.repeats, [&] { pieces = bayazit(small); }));
        bayazitLarge = std::min(bayazitLarge, timeOf(std::max(1, g.repeats / 16), [&] { pieces = bayazit(large); }));
        cdtSmall = std::min(cdtSmall, timeOf(g.repeats, [&] { pieces = triangles(small); }));
        cdtLarge = std::min(cdtLarge, timeOf(std::max(1, g.repeats / 4), [&] { pieces = triangles(large); }));
    }
    std::printf("%-10s %6zu -> %6zu | bayazit %9.1f -> %9.1f us (x%.1f, n^2 x%.1f) | cdt %9.1f -> %9.1f us "
                "(x%.1f, n log n x%.1f)\n",
                g.name, small.size(), large.size(), bayazitSmall, bayazitLarge, bayazitLarge / bayazitSmall, order2,
                cdtSmall, cdtLarge, cdtLarge / cdtSmall, orderLog);
    const std::string outline = std::string(g.name) + " " + std::to_string(small.size()) + " -> "
                                + std::to_string(large.size()) + " points";
    reportGoal({("Bayazit decomposition growth, " + outline).c_str(), "the time at the smaller over n^2", 1.1},
               bayazitLarge / bayazitSmall / order2);
    reportGoal({("triangulation growth, " + outline).c_str(), "the time at the smaller over n log n", 1.1},
               cdtLarge / cdtSmall / orderLog);
}

} // namespace

int main()
{
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 20000},
        {"L shape", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, 20000},
        {"star 40", star(40), 2000},
        {"star 200", star(200), 200},
        {"comb 500", comb(500), 5},
    };
    std::printf("%-10s %6s | %9s %7s %9s | %9s %7s %9s\n", "outline", "points",
                "bayazit", "pieces", "Set", "cdt", "pieces", "Set");
    std::printf("%-10s %6s | %9s %7s %9s | %9s %7s %9s\n", "", "", "us", "", "us", "us", "", "us");
    for (const Case& c : cases) {
        Pieces fromBayazit, fromCdt;
        const double tBayazit = timeOf(c.repeats, [&] { fromBayazit = bayazit(c.outline); });
        const double tCdt = timeOf(c.repeats, [&] { fromCdt = triangles(c.outline); });
        const double tSetBayazit = timeOf(c.repeats, [&] { setAll(fromBayazit); });
        const double tSetCdt = timeOf(c.repeats, [&] { setAll(fromCdt); });
        std::printf("%-10s %6zu | %9.1f %7zu %9.1f | %9.1f %7zu %9.1f\n", c.name, c.outline.size(),
                    tBayazit, fromBayazit.size(), tSetBayazit, tCdt, fromCdt.size(), tSetCdt);
    }
    std::printf("\ngrowth to four times the points (least of 5 rounds)\n");
    for (const Growth& g : {Growth{"star", star, 200, 200}, Growth{"comb", comb, 125, 40}})
        reportGrowth(g);
    return 0;
}
