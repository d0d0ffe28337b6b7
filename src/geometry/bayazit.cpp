#include "geometry/bayazit.h"

#include "geometry/common.h"

#include <cassert>
#include <cstddef>
#include <limits>

int wrap(int i, int n)
{
    // Folding twice also maps -n, -2n, ... to 0 rather than to n.
    return ((i % n) + n) % n;
}

const Point& at(const bzPolygon& poly, int i)
{
    assert(!poly.empty());
    return poly[wrap(i, int(poly.size()))];
}

bool isReflex(const bzPolygon& poly, int i)
{
    return right(at(poly, i - 1), at(poly, i), at(poly, i + 1));
}

Point intersection(const Point& p1, const Point& p2, const Point& q1, const Point& q2)
{
    const double a1 = p2.y - p1.y;
    const double b1 = p1.x - p2.x;
    const double c1 = a1 * p1.x + b1 * p1.y;
    const double a2 = q2.y - q1.y;
    const double b2 = q1.x - q2.x;
    const double c2 = a2 * q1.x + b2 * q1.y;
    const double det = a1 * b2 - a2 * b1;
    if (eq(det, 0))
        return Point();
    return Point((b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det);
}

namespace {

// Appends poly[from..to], both inclusive, to half.
void appendRange(bzPolygon& half, const bzPolygon& poly, int from, int to)
{
    half.insert(half.end(), poly.begin() + from, poly.begin() + to + 1);
}

enum class Cut { None, Made, Failed };

// Cuts poly at its first reflex vertex into lower and upper halves.
Cut cutAtFirstReflexVertex(const bzPolygon& poly, bzPolygon& lower, bzPolygon& upper)
{
    const int n = int(poly.size());
    int i = 0;
    while (i < n && !isReflex(poly, i))
        i++;
    if (i == n)
        return Cut::None;

    const double farthest = std::numeric_limits<double>::max();
    double lowerDist = farthest, upperDist = farthest;
    int lowerIndex = -1, upperIndex = -1;
    Point lowerInt, upperInt;
    const Point& before = at(poly, i - 1);
    const Point& reflex = at(poly, i);
    const Point& after = at(poly, i + 1);
    for (int j = 0; j < n; j++) {
        // Edge j-1 -> j crosses the extension of edge i-1 -> i beyond i.
        if (left(before, reflex, at(poly, j)) && rightOn(before, reflex, at(poly, j - 1))) {
            const Point p = intersection(before, reflex, at(poly, j), at(poly, j - 1));
            if (right(after, reflex, p)) {
                const double d = sqdist(poly[i], p);
                if (d < lowerDist) {
                    lowerDist = d;
                    lowerInt = p;
                    lowerIndex = j;
                }
            }
        }
        // Edge j -> j+1 crosses the extension of edge i+1 -> i beyond i.
        if (left(after, reflex, at(poly, j + 1)) && rightOn(after, reflex, at(poly, j))) {
            const Point p = intersection(after, reflex, at(poly, j), at(poly, j + 1));
            if (left(before, reflex, p)) {
                const double d = sqdist(poly[i], p);
                if (d < upperDist) {
                    upperDist = d;
                    upperInt = p;
                    upperIndex = j;
                }
            }
        }
    }
    if (lowerIndex == -1 || upperIndex == -1)
        return Cut::Failed;

    if ((upperIndex + 1) % n == lowerIndex) {
        // No vertex between the two intersections: cut at a new point.
        const Point p((lowerInt.x + upperInt.x) / 2, (lowerInt.y + upperInt.y) / 2);
        if (i < upperIndex) {
            appendRange(lower, poly, i, upperIndex);
            lower.push_back(p);
            upper.push_back(p);
            if (lowerIndex != 0)
                appendRange(upper, poly, lowerIndex, n - 1);
            appendRange(upper, poly, 0, i);
        } else {
            if (i != 0)
                appendRange(lower, poly, i, n - 1);
            appendRange(lower, poly, 0, upperIndex);
            lower.push_back(p);
            upper.push_back(p);
            appendRange(upper, poly, lowerIndex, i);
        }
    } else {
        // Cut at the nearest vertex that both extended edges can see.
        if (upperIndex < lowerIndex)
            upperIndex += n;
        int closestIndex = 0;
        double closestDist = farthest;
        for (int j = lowerIndex; j <= upperIndex; j++) {
            if (leftOn(before, reflex, at(poly, j)) && rightOn(after, reflex, at(poly, j))) {
                const double d = sqdist(reflex, at(poly, j));
                if (d < closestDist) {
                    closestDist = d;
                    closestIndex = j % n;
                }
            }
        }
        if (i < closestIndex) {
            appendRange(lower, poly, i, closestIndex);
            if (closestIndex != 0)
                appendRange(upper, poly, closestIndex, n - 1);
            appendRange(upper, poly, 0, i);
        } else {
            if (i != 0)
                appendRange(lower, poly, i, n - 1);
            appendRange(lower, poly, 0, closestIndex);
            appendRange(upper, poly, closestIndex, i);
        }
    }

    // A degenerate outline (collinear runs, a cut onto the reflex vertex or
    // its neighbour) can give a half that is no smaller than the polygon, or
    // one that has lost its area; decomposing on would never end or drop area.
    const auto shrinks = [n](const bzPolygon& half) {
        return half.size() >= 3 && int(half.size()) < n;
    };
    if (!shrinks(lower) || !shrinks(upper))
        return Cut::Failed;
    return Cut::Made;
}

} // namespace

bool decomposePoly(bzPolygon poly, std::vector<bzPolygon>& out)
{
    // An explicit stack in place of recursion: a comb-like outline of many
    // thousand vertices would otherwise nest as deep as it has teeth.
    // Popping the smaller half first keeps the recursive order of pieces.
    bool ok = true;
    std::vector<bzPolygon> pending;
    pending.push_back(std::move(poly));
    while (!pending.empty()) {
        bzPolygon current = std::move(pending.back());
        pending.pop_back();
        bzPolygon lower, upper;
        switch (cutAtFirstReflexVertex(current, lower, upper)) {
        case Cut::None:
            out.push_back(std::move(current));
            break;
        case Cut::Failed:
            ok = false;
            break;
        case Cut::Made:
            if (lower.size() < upper.size()) {
                pending.push_back(std::move(upper));
                pending.push_back(std::move(lower));
            } else {
                pending.push_back(std::move(lower));
                pending.push_back(std::move(upper));
            }
            break;
        }
    }
    return ok;
}

void makeNibbles(bzPolygon poly, std::vector<bzPolygon>& out)
{
    assert(poly.size() > 8);
    const size_t h = poly.size() / 2;
    // Both parts are convex: the cut is a chord from vertex 0.
    bzPolygon first(poly.begin(), poly.begin() + h + 1);
    bzPolygon second(poly.begin() + h, poly.end());
    second.push_back(poly[0]);
    for (bzPolygon* part : {&first, &second}) {
        if (part->size() < 9)
            out.push_back(std::move(*part));
        else
            makeNibbles(std::move(*part), out);
    }
}
