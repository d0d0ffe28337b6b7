/*
 * Predicts in the engine's own float arithmetic whether a set of points becomes a proper polygon,
 * so that bad input is turned away before the engine sees it. Both checks wrap the points into a
 * hull and then test that hull's size, edges and area. They differ beforehand: engineKeepsPolygon
 * drops near points as the engine would, while checkPolygonPiece refuses a piece that has them and
 * names the reason.
 */
#include "geometry/polygonPieces.h"

#include "app/kelpmath.h"

#include <cmath>

namespace {

// b2PolygonShape::Set drops a point this close (squared) to an earlier one.
constexpr float s_weldDistanceSquared = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);

bool weldsAnyPoints(const std::vector<b2Vec2>& points)
{
    for (size_t i = 0; i < points.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (b2DistanceSquared(points[i], points[j]) < s_weldDistanceSquared)
                return true;
    return false;
}

// The engine's gift wrapping, step for step, so that the float results
// match; empty where the engine would assert on the hull's size.
std::vector<b2Vec2> engineHull(const std::vector<b2Vec2>& ps)
{
    // Needs at least one point, since ps[0] is read at once; both callers ensure three. The wrap
    // starts at the rightmost point, the lowest on ties.
    const int n = int(ps.size());
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }

    std::vector<b2Vec2> hull;
    int ih = i0;
    for (;;) {
        // A ninth hull point ends the wrap, which also bounds the loop if rounding never leads
        // back to i0. The empty result then fails engineAcceptsHull's count.
        if (int(hull.size()) == b2_maxPolygonVertices)
            return {};
        hull.push_back(ps[ih]);
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            // The candidate is the current point itself and gives no direction, so the next point
            // replaces it.
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - hull.back();
            const b2Vec2 v = ps[j] - hull.back();
            const float c = b2Cross(r, v);
            // A negative cross product puts j clockwise of the candidate: from (0,0), r = (1,0)
            // and v = (0,-1) give -1, so j wins and the hull runs counter-clockwise.
            if (c < 0.0f)
                ie = j;
            // Of points in line the farthest wins, which leaves the ones between out of the hull.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ih = ie;
        if (ie == i0)
            break;
    }
    return hull;
}

bool engineAcceptsHull(const std::vector<b2Vec2>& hull)
{
    if (hull.size() < 3)
        return false;
    for (size_t i = 0; i < hull.size(); i++) {
        const b2Vec2 edge = hull[(i + 1) % hull.size()] - hull[i];
        // Written as a negated comparison so that a NaN length is refused too.
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon))
            return false;
    }
    // The engine's centroid asserts on this area, summed as areaOfPolygon sums it.
    return areaOfPolygon(hull) > b2_epsilon;
}

// The points b2PolygonShape::Set keeps: each one not welded to an earlier kept one.
std::vector<b2Vec2> engineWeldedPoints(const std::vector<b2Vec2>& points)
{
    std::vector<b2Vec2> kept;
    for (const b2Vec2& v : points) {
        bool unique = true;
        // Comparing with kept points only matters: at 0, 0.4 and 0.8 slop along a line the second
        // is dropped, and the third stays because it is 0.8 from the first.
        for (const b2Vec2& p : kept)
            if (b2DistanceSquared(v, p) < s_weldDistanceSquared)
                unique = false;
        if (unique)
            kept.push_back(v);
    }
    return kept;
}

} // namespace

bool engineKeepsPolygon(const std::vector<b2Vec2>& points)
{
    const std::vector<b2Vec2> kept = engineWeldedPoints(points);
    return kept.size() >= 3 && engineAcceptsHull(engineHull(kept));
}

PieceFault checkPolygonPiece(const std::vector<b2Vec2>& piece)
{
    if (piece.size() < 3 || piece.size() > size_t(b2_maxPolygonVertices))
        return PieceFault::Area;
    for (const b2Vec2& p : piece)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return PieceFault::Area;
    if (!(areaOfPolygon(piece) > s_minPolygonPieceArea))
        return PieceFault::Area;
    // Must come before the weld test, which equal points would also fail, giving Area instead of
    // Coincident.
    if (polygonHasCoincidentVertices(piece))
        return PieceFault::Coincident;
    if (weldsAnyPoints(piece) || !engineAcceptsHull(engineHull(piece)))
        return PieceFault::Area;
    return PieceFault::None;
}

bool isAcceptablePolygonPiece(const std::vector<b2Vec2>& piece)
{
    return checkPolygonPiece(piece) == PieceFault::None;
}
