#include "items/FixtureOutline.h"

#include "app/kelpmath.h"

#include <CGAL/box_intersection_d.h>

#include <cmath>

namespace {

int previousSegment(int k, int n) { return (k + n - 1) % n; }
int nextSegment(int k, int n) { return (k + 1) % n; }

b2Vec2 tentativePosition(const std::vector<b2Vec2>& vertices, int index, const b2Mat33& mat,
                         const std::set<int>& moving)
{
    const b2Vec2 p = vertices[size_t(index)];
    return moving.count(index) ? b2Mul(mat, p) : p;
}

bool shareEndPoint(const OutlineSegment& a, const OutlineSegment& b)
{
    return areVecsEqual(a.start, b.start) || areVecsEqual(a.start, b.end)
        || areVecsEqual(a.end, b.start) || areVecsEqual(a.end, b.end);
}

bool segmentsCross(const OutlineSegment& a, const OutlineSegment& b)
{
    b2Vec2 unused;
    return linesCross(a.start, a.end, b.start, b.end, unused);
}

bool isFiniteBox(const b2AABB& box)
{
    return std::isfinite(box.lowerBound.x) && std::isfinite(box.lowerBound.y)
        && std::isfinite(box.upperBound.x) && std::isfinite(box.upperBound.y);
}

} // namespace

OutlineSegment tentativeSegment(const std::vector<b2Vec2>& vertices, int segment,
                                const b2Mat33& mat, const std::set<int>& moving)
{
    const int n = int(vertices.size());
    OutlineSegment s;
    s.start = tentativePosition(vertices, segment, mat, moving);
    s.end = tentativePosition(vertices, nextSegment(segment, n), mat, moving);
    s.box.lowerBound = b2Min(s.start, s.end);
    s.box.upperBound = b2Max(s.start, s.end);
    return s;
}

bool segmentBoxesOverlap(const b2AABB& a, const b2AABB& b)
{
    const b2Vec2 d1 = b.lowerBound - a.upperBound;
    const b2Vec2 d2 = a.lowerBound - b.upperBound;
    return !(d1.x > 0 || d1.y > 0 || d2.x > 0 || d2.y > 0);
}

std::set<int> findSelfIntersectingSegments(const std::vector<b2Vec2>& vertices,
                                           OutlineTestFlags flags)
{
    std::set<int> result;
    const int n = int(vertices.size());
    if (!flags.any() || n == 0)
        return result;

    const int closing = n - 1;
    const bool withClosing = flags.closingSegmentTakesPart();
    const std::set<int> none;
    std::vector<OutlineSegment> segments;
    segments.reserve(size_t(n));
    for (int k = 0; k < n; k++)
        segments.push_back(tentativeSegment(vertices, k, g_identityMat, none));

    // Only pairs whose boxes overlap can cross, and CGAL's box intersection
    // finds those (closed boxes: touching ones too) without comparing every
    // pair. Its coordinates must be finite; a box with a non-finite
    // coordinate is paired with every segment instead.
    std::vector<char> crosses(size_t(n), 0);
    auto testPair = [&](int a, int b) {
        if (b == a || b == previousSegment(a, n) || b == nextSegment(a, n))
            return;
        if (crosses[size_t(a)] && crosses[size_t(b)])
            return; // nothing left to learn from this pair
        const OutlineSegment& sa = segments[size_t(a)];
        const OutlineSegment& sb = segments[size_t(b)];
        // The crossing test is not exactly symmetric in rounding: either order counts.
        if (segmentBoxesOverlap(sa.box, sb.box) && (segmentsCross(sa, sb) || segmentsCross(sb, sa)))
            crosses[size_t(a)] = crosses[size_t(b)] = 1;
    };

    using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 2, int>;
    std::vector<Box> boxes;
    std::vector<int> unboxed;
    for (int k = 0; k < n; k++) {
        if (k == closing && !withClosing)
            continue;
        const b2AABB& b = segments[size_t(k)].box;
        if (!isFiniteBox(b)) {
            unboxed.push_back(k);
            continue;
        }
        double lo[2] = {b.lowerBound.x, b.lowerBound.y};
        double hi[2] = {b.upperBound.x, b.upperBound.y};
        boxes.emplace_back(lo, hi, k);
    }
    // Below the cutoff a plain sweep along x takes over from the segment
    // tree: 30 times the library's default, twice as fast on long outlines
    // (bench/outline_crossings).
    const std::ptrdiff_t cutoff = 300;
    CGAL::box_self_intersection_d(boxes.begin(), boxes.end(),
                                  [&](const Box& a, const Box& b) { testPair(a.info(), b.info()); }, cutoff);
    for (size_t u = 0; u < unboxed.size(); u++) {
        for (size_t v = u + 1; v < unboxed.size(); v++)
            testPair(unboxed[u], unboxed[v]);
        for (const Box& b : boxes)
            testPair(unboxed[u], b.info());
    }

    for (int k = 0; k < n; k++)
        if (crosses[size_t(k)])
            result.insert(result.end(), k);
    return result;
}

int findCrossingsWithVerticesTransformed(const std::vector<b2Vec2>& vertices,
                                         OutlineTestFlags flags, const b2Mat33& mat,
                                         const std::set<int>& moving, std::set<int>& crossing)
{
    const int n = int(vertices.size());
    if (!flags.any() || n == 0)
        return int(crossing.size());

    const int closing = n - 1;
    const bool closed = flags.closingSegmentTakesPart();

    // Tests segment s against every segment but the excluded ones.
    auto testAgainstAll = [&](int s, int skipA, int skipB) {
        const OutlineSegment ss = tentativeSegment(vertices, s, mat, moving);
        for (int w = 0; w < n; w++) {
            if (w == s || w == skipA || w == skipB)
                continue;
            if (w == closing && !closed)
                continue;
            const OutlineSegment sw = tentativeSegment(vertices, w, mat, moving);
            if (!segmentBoxesOverlap(ss.box, sw.box))
                continue;
            if (shareEndPoint(ss, sw) || segmentsCross(ss, sw)) {
                crossing.insert(s);
                crossing.insert(w);
            }
        }
    };

    for (int v : moving) {
        if (v < 0 || v >= n)
            continue; // a stale selection must not index past the outline
        const int t = previousSegment(v, n);
        const int tPrev = previousSegment(t, n);
        const int u = nextSegment(v, n);
        if (closed || v != 0)
            testAgainstAll(t, tPrev, v);
        if (closed || u != 0)
            testAgainstAll(v, t, u);
    }
    return int(crossing.size());
}

b2Vec2 outlineVertexMean(const std::vector<b2Vec2>& vertices)
{
    if (vertices.empty())
        return b2Vec2(0, 0);
    double x = 0, y = 0;
    for (const b2Vec2& v : vertices) {
        x += v.x;
        y += v.y;
    }
    const double n = double(vertices.size());
    return b2Vec2(float(x / n), float(y / n));
}

b2Vec2 outlineCentroid(const std::vector<b2Vec2>& vertices)
{
    const size_t n = vertices.size();
    double area2 = 0, cx = 0, cy = 0;
    for (size_t k = 0; k < n; k++) {
        const b2Vec2 a = vertices[k];
        const b2Vec2 b = vertices[(k + 1) % n];
        const double f = double(a.x) * b.y - double(b.x) * a.y;
        area2 += f;
        cx += (double(a.x) + b.x) * f;
        cy += (double(a.y) + b.y) * f;
    }
    // 6A = 3 * (twice the area).
    const double d = 3 * area2;
    const b2Vec2 c(float(cx / d), float(cy / d));
    if (area2 == 0 || !std::isfinite(c.x) || !std::isfinite(c.y))
        return outlineVertexMean(vertices);
    return c;
}
