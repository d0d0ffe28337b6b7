#include "items/FixtureOutline.h"

#include "app/kelpmath.h"

#include <CGAL/box_intersection_d.h>

#include <algorithm>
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

using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 2, int>;

// Hands every pair of the given segments whose boxes overlap (touching
// counts) to test, once, through a uniform grid of cells about one segment
// long: an outline's segments are short beside its extent, so each meets
// only its neighbours and the work is linear. A pair is handed over in the
// one cell that holds the lower-left corner of the boxes' common part. False,
// having stopped early, when segments are too long or too crowded for cells
// to help; the caller then takes a method without such a case.
template <typename Test>
bool gridSegments(const std::vector<OutlineSegment>& segments, const std::vector<int>& indices, const Test& test)
{
    const size_t m = indices.size();
    if (m < 2)
        return true;
    double minX = segments[size_t(indices[0])].box.lowerBound.x, minY = segments[size_t(indices[0])].box.lowerBound.y;
    double maxX = minX, maxY = minY, extents = 0;
    for (int k : indices) {
        const b2AABB& b = segments[size_t(k)].box;
        minX = std::min(minX, double(b.lowerBound.x));
        minY = std::min(minY, double(b.lowerBound.y));
        maxX = std::max(maxX, double(b.upperBound.x));
        maxY = std::max(maxY, double(b.upperBound.y));
        extents += std::max(double(b.upperBound.x) - b.lowerBound.x, double(b.upperBound.y) - b.lowerBound.y);
    }
    const double width = maxX - minX, height = maxY - minY;
    // About one segment per cell, and no more cells than four per segment.
    double cell = std::max(extents / double(m), 1e-300);
    const double maxCells = 4.0 * double(m);
    if ((width / cell + 1) * (height / cell + 1) > maxCells)
        cell = std::max(cell, std::sqrt(width * height / maxCells) + std::max(width, height) / maxCells);
    if (!std::isfinite(cell) || cell <= 0)
        return false;
    const long long nx = (long long)(width / cell) + 1, ny = (long long)(height / cell) + 1;
    if (double(nx) * double(ny) > 2 * maxCells + 16)
        return false;
    auto cellX = [&](double x) { return std::min(nx - 1, std::max(0LL, (long long)((x - minX) / cell))); };
    auto cellY = [&](double y) { return std::min(ny - 1, std::max(0LL, (long long)((y - minY) / cell))); };

    // Counting sort of the segments into the cells their boxes cover.
    const size_t budget = 16 * m + 1024;
    std::vector<size_t> start(size_t(nx * ny) + 1, 0);
    size_t memberships = 0;
    for (int k : indices) {
        const b2AABB& b = segments[size_t(k)].box;
        const long long x0 = cellX(b.lowerBound.x), x1 = cellX(b.upperBound.x);
        const long long y0 = cellY(b.lowerBound.y), y1 = cellY(b.upperBound.y);
        memberships += size_t((x1 - x0 + 1) * (y1 - y0 + 1));
        if (memberships > budget)
            return false;
        for (long long y = y0; y <= y1; y++)
            for (long long x = x0; x <= x1; x++)
                start[size_t(y * nx + x) + 1]++;
    }
    for (size_t c = 1; c < start.size(); c++)
        start[c] += start[c - 1];
    std::vector<int> members(memberships);
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (int k : indices) {
        const b2AABB& b = segments[size_t(k)].box;
        for (long long y = cellY(b.lowerBound.y); y <= cellY(b.upperBound.y); y++)
            for (long long x = cellX(b.lowerBound.x); x <= cellX(b.upperBound.x); x++)
                members[fill[size_t(y * nx + x)]++] = k;
    }

    size_t pairs = 0;
    for (long long c = 0; c < nx * ny; c++) {
        for (size_t i = start[size_t(c)]; i < start[size_t(c) + 1]; i++) {
            const b2AABB& a = segments[size_t(members[i])].box;
            for (size_t j = i + 1; j < start[size_t(c) + 1]; j++) {
                if (++pairs > budget * 4)
                    return false;
                const b2AABB& b = segments[size_t(members[j])].box;
                if (!segmentBoxesOverlap(a, b))
                    continue;
                const double cornerX = std::max(a.lowerBound.x, b.lowerBound.x);
                const double cornerY = std::max(a.lowerBound.y, b.lowerBound.y);
                if (cellY(cornerY) * nx + cellX(cornerX) == c)
                    test(members[i], members[j]);
            }
        }
    }
    return true;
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

    std::vector<int> boxed;
    std::vector<int> unboxed;
    for (int k = 0; k < n; k++) {
        if (k == closing && !withClosing)
            continue;
        (isFiniteBox(segments[size_t(k)].box) ? boxed : unboxed).push_back(k);
    }
    std::vector<Box> boxes;
    if (!gridSegments(segments, boxed, testPair)) {
        // Long or crowded segments: CGAL's segment tree keeps the work near
        // n log n for any outline. Its coordinates
        // must be finite, which the boxed segments' are. Below its cutoff it
        // sweeps too: 30 times the library's default, twice as fast on long
        // outlines (bench/outline_crossings).
        for (int k : boxed) {
            const b2AABB& b = segments[size_t(k)].box;
            double lo[2] = {b.lowerBound.x, b.lowerBound.y};
            double hi[2] = {b.upperBound.x, b.upperBound.y};
            boxes.emplace_back(lo, hi, k);
        }
        const std::ptrdiff_t cutoff = 300;
        CGAL::box_self_intersection_d(boxes.begin(), boxes.end(),
                                      [&](const Box& a, const Box& b) { testPair(a.info(), b.info()); }, cutoff);
    }
    for (size_t u = 0; u < unboxed.size(); u++) {
        for (size_t v = u + 1; v < unboxed.size(); v++)
            testPair(unboxed[u], unboxed[v]);
        for (int k : boxed)
            testPair(unboxed[u], k);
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
