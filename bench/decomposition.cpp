// Times turning polygon outlines into engine polygons: the Bayazit
// decomposition against the constrained Delaunay triangulation, and, as the
// baseline, b2PolygonShape::Set on the pieces each of them produced.
#include "geometry/bayazit.h"
#include "geometry/polygonPieces.h"
#include "geometry/triangulation.h"

#include <box2d/box2d.h>

#include <QString>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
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
    return 0;
}
