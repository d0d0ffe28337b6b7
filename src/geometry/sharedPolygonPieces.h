#ifndef SHAREDPOLYGONPIECES_H
#define SHAREDPOLYGONPIECES_H

// While worlds are gathered, every object instance of a sub-scene reads the
// scene again and builds its fixtures twice (as read, then transformed), so
// the instances of one sub-scene at one scale and flip decompose the same
// outlines over and over. While sharing is on, the convex pieces of each
// outline are made once and handed out again.
//
// The key is the outline itself, bit for bit, with the method: a sub-scene
// file at one accumulated scale and flip gives its instances equal outlines,
// while another scale or mirror moves the vertices and so gets pieces of its
// own (which pieces are too small to keep depends on the scale).

#include <box2d/box2d.h>

#include <QString>

#include <vector>

// polygonPiecesOfOutline, through the shared pieces while sharing is on: an
// outline decomposed before gives its pieces and result again, without
// logging its warnings again. Safe on any thread (fixtures are built on
// worker threads).
bool sharedPolygonPiecesOfOutline(const std::vector<b2Vec2>& outline, int method, const QString& fixtureName,
                                  std::vector<std::vector<b2Vec2>>& pieces);

// Turns sharing on for its lifetime; holders nest, and the pieces are dropped
// when the last one ends.
class PolygonPieceSharing
{
public:
    PolygonPieceSharing();
    ~PolygonPieceSharing();
    PolygonPieceSharing(const PolygonPieceSharing&) = delete;
    PolygonPieceSharing& operator=(const PolygonPieceSharing&) = delete;

    // The outlines whose pieces are held now.
    static int sharedOutlineCount();
};

#endif
