/*
 * Puts the shared answers in front of the convex decomposition of an outline, with the method as
 * the variant.
 */
#include "geometry/sharedPolygonPieces.h"

#include "geometry/polygonDecomposition.h"
#include "geometry/sharedOutlineAnswers.h"

namespace {
// Result and pieces form one answer, so a false result is kept and given again too.
struct Decomposed {
    bool result;
    std::vector<std::vector<b2Vec2>> pieces;
};
} // namespace

bool sharedPolygonPiecesOfOutline(const std::vector<b2Vec2>& outline, int method, const QString& fixtureName,
                                  std::vector<std::vector<b2Vec2>>& pieces)
{
    // fixtureName is not in the key: fixtures of different names share one answer.
    Decomposed decomposed = sharedOutlineAnswer<Decomposed>("convex pieces", method, outline, [&] {
        Decomposed d;
        d.result = polygonPiecesOfOutline(outline, method, fixtureName, d.pieces);
        return d;
    });
    pieces = std::move(decomposed.pieces);
    return decomposed.result;
}
