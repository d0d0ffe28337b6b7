/*
 * Divides an outline into convex pieces in two stages. The Bayazit decomposition counts only as a
 * whole: one unfit piece makes the attempt fail, and its reason is carried back for the log. The
 * triangulation that follows judges each triangle by itself and leaves out the unfit ones. Pieces
 * gather in a local list during the first stage, so a failed attempt leaves nothing behind.
 * outlineIsItsOwnPiece runs that first stage alone and logs nothing here.
 */
#include "geometry/polygonDecomposition.h"

#include "app/Log.h"
#include "geometry/bayazit.h"
#include "geometry/polygonPieces.h"
#include "geometry/triangulation.h"

#include <QObject>

#include <algorithm>

namespace {

using PointLists = std::vector<std::vector<b2Vec2>>;

// Why the Bayazit attempt failed; the last one recorded is reported.
enum class FailureReason { None, Winding, Area, Coincident };

FailureReason reasonOf(PieceFault fault)
{
    switch (fault) {
    case PieceFault::None:
        return FailureReason::None;
    case PieceFault::Coincident:
        return FailureReason::Coincident;
    // Leaves the switch for the shared return below, which also answers for any value not listed.
    case PieceFault::Area:
        break;
    }
    return FailureReason::Area;
}

// Converts a piece to single precision and keeps it when it is fit.
FailureReason acceptPiece(const bzPolygon& piece, PointLists& accepted)
{
    std::vector<b2Vec2> points;
    points.reserve(piece.size());
    for (const Point& p : piece)
        points.emplace_back(float(p.x), float(p.y));
    // Checks the rounded points, the ones that are passed on, because rounding can bring vertices
    // together or flatten a thin piece.
    const FailureReason reason = reasonOf(checkPolygonPiece(points));
    if (reason == FailureReason::None)
        accepted.push_back(std::move(points));
    return reason;
}

// accepted can already hold pieces when a reason other than None is returned, so a caller must
// then discard it.
FailureReason bayazitPieces(const std::vector<b2Vec2>& outline, PointLists& accepted)
{
    bzPolygon poly;
    poly.reserve(outline.size());
    for (const b2Vec2& v : outline)
        poly.emplace_back(v.x, v.y);
    std::vector<bzPolygon> decomposed;
    if (!decomposePoly(poly, decomposed))
        return FailureReason::Winding;

    FailureReason failure = FailureReason::None;
    for (const bzPolygon& piece : decomposed) {
        // Fewer than 3 points enclose nothing; such a piece is skipped without failing the
        // attempt.
        if (piece.size() < 3)
            continue;
        // A piece of 8 points is checked whole, one of 9 is split first. An unfit whole piece ends
        // the search at once and its reason replaces any recorded before.
        if (piece.size() <= size_t(b2_maxPolygonVertices)) {
            const FailureReason reason = acceptPiece(piece, accepted);
            if (reason != FailureReason::None)
                return reason;
            continue;
        }
        // A failing part ends this piece's parts only; later pieces are
        // still examined and may record another reason.
        std::vector<bzPolygon> parts;
        makeNibbles(piece, parts);
        for (const bzPolygon& part : parts) {
            const FailureReason reason = acceptPiece(part, accepted);
            if (reason != FailureReason::None) {
                // Later failures overwrite earlier ones: Area from one split piece and then
                // Coincident from another reports Coincident.
                failure = reason;
                break;
            }
        }
    }
    return failure;
}

void logFallback(FailureReason reason, const QString& fixtureName)
{
    g_log.log(LL_WARNING, QObject::tr("Bayazit decomposition attempt failed, falling back to poly2tri for fixture: %1").arg(fixtureName));
    switch (reason) {
    case FailureReason::Winding:
        g_log.log(LL_WARNING, QObject::tr("    This can be caused by using polygons with a non-counter-clockwise winding"));
        break;
    case FailureReason::Area:
        g_log.log(LL_WARNING, QObject::tr("    This can be caused by the decomposition calculation producing a sub-polygon with too small an area."));
        break;
    case FailureReason::Coincident:
        g_log.log(LL_WARNING, QObject::tr("    This can be caused by polygons with co-linear vertices - you could try moving some so that they are not perfectly in a line."));
        break;
    case FailureReason::None:
        break;
    }
}

// Reads three points from t, so callers must pass at least that many.
void logTriangleTooSmall(const b2Vec2* t)
{
    g_log.log(LL_ERROR, "Triangle was not created because the area is too small (body coords): (%f%f),(%f%f),(%f%f) ",
              double(t[0].x), double(t[0].y), double(t[1].x), double(t[1].y), double(t[2].x), double(t[2].y));
}

bool trianglePieces(const std::vector<b2Vec2>& outline, PointLists& pieces)
{
    PointLists triangles;
    QString error;
    // The outline was refused: the error text is logged and pieces gains nothing.
    if (!triangulateOutline(outline, triangles, error)) {
        g_log.log(LL_WARNING, error);
        return false;
    }
    // An outline that encloses nothing (its points on one line, or only
    // spikes out and back) gives no triangle: it is left out as a sliver is,
    // named by its first three points.
    if (triangles.empty() && outline.size() >= 3)
        logTriangleTooSmall(outline.data());
    // Not const, so that a fit triangle can be moved into pieces. The order of the triangulation
    // is kept.
    for (std::vector<b2Vec2>& t : triangles) {
        // Slivers the engine would refuse count as too small, too.
        if (isAcceptablePolygonPiece(t))
            pieces.push_back(std::move(t));
        else
            logTriangleTooSmall(t.data());
    }
    // True even when every triangle was left out; false is reserved for a refused outline. A
    // caller must therefore be ready for an empty list.
    return true;
}

} // namespace

bool outlineIsItsOwnPiece(const std::vector<b2Vec2>& outline, int method)
{
    // Method 1 goes straight to triangulation, so there is no Bayazit result to compare.
    if (method == 1)
        return false;
    PointLists accepted;
    if (bayazitPieces(outline, accepted) != FailureReason::None || accepted.size() != 1)
        return false;
    const std::vector<b2Vec2>& piece = accepted.front();
    // Compares lengths too, then exact coordinates in order. The starting vertex matters: a piece
    // b, c, d, a does not match an outline a, b, c, d.
    return std::equal(piece.begin(), piece.end(), outline.begin(), outline.end(),
                      [](b2Vec2 a, b2Vec2 b) { return a.x == b.x && a.y == b.y; });
}

bool polygonPiecesOfOutline(const std::vector<b2Vec2>& outline, int method,
                            const QString& fixtureName, PointLists& pieces)
{
    // Done first, so that each return of false leaves the list empty.
    pieces.clear();
    // Stands before the choice of method, so the limit holds for triangulation as well. Exactly
    // 10000 vertices are still accepted.
    if (outline.size() > size_t(g_maxDecomposedOutlineVertices)) {
        g_log.log(LL_ERROR, QObject::tr("The polygon of fixture %1 has %2 vertices, more than the %3 kelp divides into "
                                        "pieces: the fixture has no pieces.")
                                .arg(fixtureName)
                                .arg(outline.size())
                                .arg(g_maxDecomposedOutlineVertices));
        return false;
    }
    if (method != 1) {
        // A list of its own: trianglePieces appends to pieces, and parts of a failed attempt left
        // there would overlap the triangles.
        PointLists accepted;
        const FailureReason failure = bayazitPieces(outline, accepted);
        if (failure == FailureReason::None) {
            pieces = std::move(accepted);
            return true;
        }
        // Logged before the triangulation, so the warning and its likely cause precede any
        // messages about single triangles.
        logFallback(failure, fixtureName);
    }
    return trianglePieces(outline, pieces);
}
