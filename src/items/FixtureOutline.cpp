#include "items/FixtureOutline.h"

#include "app/kelpmath.h"
#include "geometry/sharedOutlineAnswers.h"

#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The arrays of one self-intersection check, kept by each thread for its next
// check: on a long outline, touching freshly allocated memory took longer than
// the check itself (bench/outline_crossings). An outline longer than
// s_keptCheckSegments gives its arrays back.
struct CheckScratch
{
    std::vector<OutlineSegment> segments;
    std::vector<char> crosses;
    std::vector<int> boxed, unboxed;
    // The grid's: a hash table from cell to the cell's number (plus one; 0 is
    // an empty slot), each number's cell, where each number's segments begin,
    // and each membership's number and segment, then the segments by cell.
    std::vector<uint32_t> slots;
    std::vector<uint64_t> cellOf;
    std::vector<uint32_t> start, fill;
    std::vector<uint32_t> numberOf;
    std::vector<int> segmentOf, members;
};
const int s_keptCheckSegments = 65536;

// Hands every pair of the given segments whose boxes overlap (touching
// counts) to test, once, through a grid of cells about one segment long: an
// outline's segments are short beside its extent, so each meets only its
// neighbours. Only the cells a segment covers are listed (a hash table numbers
// them), so the work is linear however sparse the outline is in its bounding
// box. A pair is handed over in the one cell that holds the lower-left corner
// of the boxes' common part. False, having stopped early, when segments are
// too long or too crowded for cells to help; the caller then takes a method
// without such a case.
template <typename Test>
bool gridSegments(const std::vector<OutlineSegment>& segments, const std::vector<int>& indices, CheckScratch& g,
                  const Test& test)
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
    // About one segment per cell.
    const double cell = extents / double(m);
    if (!std::isfinite(cell) || cell <= 0)
        return false;
    const double cellsX = (maxX - minX) / cell + 1, cellsY = (maxY - minY) / cell + 1;
    if (!(cellsX * cellsY < 1e18))
        return false;
    const uint64_t nx = uint64_t(cellsX), ny = uint64_t(cellsY);
    auto cellX = [&](double x) { return std::min(nx - 1, uint64_t(std::max(0.0, (x - minX) / cell))); };
    auto cellY = [&](double y) { return std::min(ny - 1, uint64_t(std::max(0.0, (y - minY) / cell))); };

    // Cells are numbered in 32 bits.
    const size_t budget = std::min<size_t>(16 * m + 1024, UINT32_MAX - 1);
    size_t memberships = 0;
    for (int k : indices) {
        const b2AABB& b = segments[size_t(k)].box;
        memberships += size_t((cellX(b.upperBound.x) - cellX(b.lowerBound.x) + 1)
                              * (cellY(b.upperBound.y) - cellY(b.lowerBound.y) + 1));
        if (memberships > budget)
            return false;
    }
    int slotBits = 4;
    while ((size_t(1) << slotBits) < memberships + memberships / 2)
        slotBits++;
    g.slots.assign(size_t(1) << slotBits, 0);
    const size_t slotMask = (size_t(1) << slotBits) - 1;
    g.cellOf.clear();
    g.start.assign(1, 0);
    g.numberOf.resize(memberships);
    g.segmentOf.resize(memberships);
    size_t e = 0;
    for (int k : indices) {
        const b2AABB& b = segments[size_t(k)].box;
        for (uint64_t y = cellY(b.lowerBound.y); y <= cellY(b.upperBound.y); y++) {
            for (uint64_t x = cellX(b.lowerBound.x); x <= cellX(b.upperBound.x); x++) {
                const uint64_t c = y * nx + x;
                size_t slot = size_t((c * 0x9E3779B97F4A7C15ull) >> (64 - slotBits));
                while (g.slots[slot] != 0 && g.cellOf[g.slots[slot] - 1] != c)
                    slot = (slot + 1) & slotMask;
                if (g.slots[slot] == 0) {
                    g.cellOf.push_back(c);
                    g.start.push_back(0);
                    g.slots[slot] = uint32_t(g.cellOf.size());
                }
                const uint32_t number = g.slots[slot] - 1;
                g.numberOf[e] = number;
                g.segmentOf[e++] = k;
                g.start[number + 1]++;
            }
        }
    }
    for (size_t c = 1; c < g.start.size(); c++)
        g.start[c] += g.start[c - 1];
    g.members.resize(memberships);
    g.fill.assign(g.start.begin(), g.start.end() - 1);
    for (size_t i = 0; i < memberships; i++)
        g.members[g.fill[g.numberOf[i]]++] = g.segmentOf[i];

    size_t pairs = 0;
    for (size_t number = 0; number < g.cellOf.size(); number++) {
        const uint64_t c = g.cellOf[number];
        for (size_t i = g.start[number]; i < g.start[number + 1]; i++) {
            const b2AABB& a = segments[size_t(g.members[i])].box;
            for (size_t j = i + 1; j < g.start[number + 1]; j++) {
                if (++pairs > budget * 4)
                    return false;
                const b2AABB& b = segments[size_t(g.members[j])].box;
                if (!segmentBoxesOverlap(a, b))
                    continue;
                const double cornerX = std::max(a.lowerBound.x, b.lowerBound.x);
                const double cornerY = std::max(a.lowerBound.y, b.lowerBound.y);
                if (cellY(cornerY) * nx + cellX(cornerX) == c)
                    test(g.members[i], g.members[j]);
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

std::set<int> findSelfIntersectingSegments(const std::vector<b2Vec2>& vertices, OutlineTestFlags flags)
{
    return searchSelfIntersectingSegments(vertices, flags, g_maxOutlineBoxPairs).segments;
}

OutlineCrossings searchSelfIntersectingSegments(const std::vector<b2Vec2>& vertices, OutlineTestFlags flags,
                                                int64_t pairLimit)
{
    OutlineCrossings search;
    std::set<int>& result = search.segments;
    const int n = int(vertices.size());
    if (!flags.any() || n == 0)
        return search;

    const int closing = n - 1;
    const bool withClosing = flags.closingSegmentTakesPart();
    const std::set<int> none;
    thread_local CheckScratch scratch;
    std::vector<OutlineSegment>& segments = scratch.segments;
    segments.clear();
    for (int k = 0; k < n; k++)
        segments.push_back(tentativeSegment(vertices, k, g_identityMat, none));

    // Only pairs whose boxes overlap can cross, and CGAL's box intersection
    // finds those (closed boxes: touching ones too) without comparing every
    // pair. Its coordinates must be finite; a box with a non-finite
    // coordinate is paired with every segment instead.
    std::vector<char>& crosses = scratch.crosses;
    crosses.assign(size_t(n), 0);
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

    std::vector<int>& boxed = scratch.boxed;
    std::vector<int>& unboxed = scratch.unboxed;
    boxed.clear();
    unboxed.clear();
    for (int k = 0; k < n; k++) {
        if (k == closing && !withClosing)
            continue;
        (isFiniteBox(segments[size_t(k)].box) ? boxed : unboxed).push_back(k);
    }
    // Thrown from the box search's report to end it.
    struct PastTheLimit
    {
    };
    auto countedPair = [&](int a, int b) {
        if (++search.boxPairs > pairLimit)
            throw PastTheLimit();
        testPair(a, b);
    };
    std::vector<Box> boxes;
    try {
        if (!gridSegments(segments, boxed, scratch, testPair)) {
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
                                          [&](const Box& a, const Box& b) { countedPair(a.info(), b.info()); }, cutoff);
        }
        for (size_t u = 0; u < unboxed.size(); u++) {
            for (size_t v = u + 1; v < unboxed.size(); v++)
                countedPair(unboxed[u], unboxed[v]);
            for (int k : boxed)
                countedPair(unboxed[u], k);
        }
    } catch (const PastTheLimit&) {
        search.stopped = true;
    }

    for (int k = 0; k < n; k++)
        if (crosses[size_t(k)])
            result.insert(result.end(), k);
    if (n > s_keptCheckSegments)
        scratch = CheckScratch();
    return search;
}

std::set<int> sharedSelfIntersectingSegments(const std::vector<b2Vec2>& vertices, OutlineTestFlags flags)
{
    const int variant = int(flags.polygon) | int(flags.openLine) << 1 | int(flags.closedLoop) << 2;
    return sharedOutlineAnswer<std::set<int>>("self-intersecting segments", variant, vertices,
                                              [&] { return findSelfIntersectingSegments(vertices, flags); });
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
