#include "items/FixtureOutline.h"

#include "app/kelpmath.h"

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
    for (int c = 0; c < n; c++) {
        if (c == closing && !withClosing)
            continue;
        const OutlineSegment sc = tentativeSegment(vertices, c, g_identityMat, none);
        for (int j = 0; j < n; j++) {
            if (j == c || j == previousSegment(c, n) || j == nextSegment(c, n))
                continue;
            if (j == closing && !withClosing)
                continue;
            const OutlineSegment sj = tentativeSegment(vertices, j, g_identityMat, none);
            if (segmentBoxesOverlap(sc.box, sj.box) && segmentsCross(sc, sj)) {
                result.insert(c);
                result.insert(j);
            }
        }
    }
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
