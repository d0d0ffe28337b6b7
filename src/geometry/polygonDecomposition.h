#ifndef POLYGONDECOMPOSITION_H
#define POLYGONDECOMPOSITION_H

#include <box2d/box2d.h>

#include <QString>

#include <vector>

// The decomposition cuts at each reflex vertex after a search of the whole
// outline, so its work grows with the square of the vertices: a star of
// 100,000 took half a minute. Longer outlines are refused.
constexpr int g_maxDecomposedOutlineVertices = 10000;

// The convex pieces of a polygon fixture's outline (body-local vertices,
// already past the coincident-vertex and self-intersection refusals), in the
// order their fixtures are to be created. Every piece has 3 to 8 points and
// passes isAcceptablePolygonPiece, so b2PolygonShape::Set takes it as it is.
//
// Unless method (g_polygonDecompositionMethod) is 1, the Bayazit
// decomposition is tried first (pieces above 8 points split by makeNibbles);
// when it fails, or any piece is unfit, the fallback warnings naming
// fixtureName are logged and nothing of that attempt is kept. Then the
// outline is triangulated, an unfit triangle being left out with an ERROR
// (an outline enclosing no triangle, such as one on a line, with one ERROR
// for its first three points).
//
// Returns false when the triangulation refused the outline (its text logged
// as a WARNING), or the outline has more than g_maxDecomposedOutlineVertices
// (an ERROR naming the fixture): pieces is then empty and no rounded outline
// is to be built.
bool polygonPiecesOfOutline(const std::vector<b2Vec2>& outline, int method,
                            const QString& fixtureName,
                            std::vector<std::vector<b2Vec2>>& pieces);

// Whether polygonPiecesOfOutline would give the outline itself as its one
// piece, with nothing logged.
bool outlineIsItsOwnPiece(const std::vector<b2Vec2>& outline, int method);

#endif
