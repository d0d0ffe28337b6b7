#ifndef POLYGONPIECES_H
#define POLYGONPIECES_H

#include <box2d/box2d.h>

#include <vector>

// A convex piece or triangle needs a signed area above this (2^-22), summed
// from its first point as the engine sums it (areaOfPolygon), wherever it lies.
constexpr float s_minPolygonPieceArea = 2.384185791015625e-7f;

// Why a convex piece cannot become an engine polygon.
enum class PieceFault {
    None,
    // Too small an area, or anything the engine would weld, refuse or
    // replace by a box: a sliver, near points, fewer than 3 hull points,
    // a count outside 3..8, a coordinate that is not finite.
    Area,
    // Two vertices exactly equal.
    Coincident,
};

// Checks a piece the way b2PolygonShape::Set treats it, so that no piece
// reaches the engine's assertions (which stay live) or its silent 2x2 box.
PieceFault checkPolygonPiece(const std::vector<b2Vec2>& piece);
bool isAcceptablePolygonPiece(const std::vector<b2Vec2>& piece);

// Whether b2PolygonShape::Set makes a proper polygon of these points: it welds
// points closer than half the slop, wraps the rest and asserts when fewer than
// three remain, when an edge is degenerate or when the area vanishes. Points
// that weld are accepted here, as the engine accepts them.
bool engineKeepsPolygon(const std::vector<b2Vec2>& points);

#endif
