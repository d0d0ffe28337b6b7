#ifndef FIXTUREOUTLINE_H
#define FIXTUREOUTLINE_H

#include "geometry/polygonDecomposition.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <set>
#include <vector>

// The crossing tests on a fixture's outline, in body-local coordinates.
// Segment k runs from vertex k to vertex (k + 1) mod n; segment n - 1 is the
// closing segment.

// Which segments take part, decided by the fixture's shapes.
struct OutlineTestFlags
{
    bool polygon = false;    // some shape is a polygon
    bool openLine = false;   // some line with a radius that counts as zero
    bool closedLoop = false; // some loop with a radius that counts as zero

    bool any() const { return polygon || openLine || closedLoop; }
    // An open line has no closing segment.
    bool closingSegmentTakesPart() const { return polygon || closedLoop; }
};

struct OutlineSegment
{
    b2Vec2 start;
    b2Vec2 end;
    b2AABB box;
};

// The end points of a segment as they would be if the vertices in moving
// were transformed by mat, and their box. vertices must not be empty.
OutlineSegment tentativeSegment(const std::vector<b2Vec2>& vertices, int segment,
                                const b2Mat33& mat, const std::set<int>& moving);

// Touching boxes count as overlapping.
bool segmentBoxesOverlap(const b2AABB& a, const b2AABB& b);

// The most pairs of overlapping segment boxes a crossing search looks at:
// as many as a polygon that is decomposed can have at all
// (g_maxDecomposedOutlineVertices), so only a longer line or loop is cut
// short; that many overlapping segments of a chain are that many overlapping
// pieces, more than a rebuild pairs.
constexpr int64_t g_maxOutlineBoxPairs =
    int64_t(g_maxDecomposedOutlineVertices) * (g_maxDecomposedOutlineVertices - 1) / 2;

struct OutlineCrossings
{
    std::set<int> segments; // the crossing ones found
    int64_t boxPairs = 0;   // pairs of overlapping boxes looked at, past a grid's
    bool stopped = false;   // past the limit: segments holds what was found by then
};

// Every segment that crosses a non-adjacent one. Segments that only share an
// exact end point do not cross; a vertex lying on a segment does, and so do
// collinear overlapping segments. Where a grid of cells cannot sort the
// segments apart, the search looks at pairs of overlapping boxes and stops
// once it has looked at more than pairLimit.
OutlineCrossings searchSelfIntersectingSegments(const std::vector<b2Vec2>& vertices, OutlineTestFlags flags,
                                                int64_t pairLimit);
// The crossing segments, searched within g_maxOutlineBoxPairs.
std::set<int> findSelfIntersectingSegments(const std::vector<b2Vec2>& vertices,
                                           OutlineTestFlags flags);
// findSelfIntersectingSegments, through the shared answers while
// OutlineAnswerSharing is on (geometry/sharedOutlineAnswers.h): the
// instances of one sub-scene at one scale and flip search its outline once.
std::set<int> sharedSelfIntersectingSegments(const std::vector<b2Vec2>& vertices, OutlineTestFlags flags);

// The live test while the vertices in moving are transformed by mat: adds
// the crossing segments next to moved vertices to crossing (not cleared
// first) and returns its size. Exactly coincident end points count here.
int findCrossingsWithVerticesTransformed(const std::vector<b2Vec2>& vertices,
                                         OutlineTestFlags flags, const b2Mat33& mat,
                                         const std::set<int>& moving, std::set<int>& crossing);

// Area centroid of the closed outline; the vertex mean when the area is 0
// (collinear points), so the result is always finite for finite input.
b2Vec2 outlineCentroid(const std::vector<b2Vec2>& vertices);
b2Vec2 outlineVertexMean(const std::vector<b2Vec2>& vertices);

#endif
