#ifndef SHAREDPOLYGONPIECES_H
#define SHAREDPOLYGONPIECES_H

#include <box2d/box2d.h>

#include <QString>

#include <vector>

// polygonPiecesOfOutline, through the shared answers while
// OutlineAnswerSharing is on (geometry/sharedOutlineAnswers.h): an outline
// decomposed before gives its pieces and result again, without logging its
// warnings again. Safe on any thread (fixtures are built on worker threads).
bool sharedPolygonPiecesOfOutline(const std::vector<b2Vec2>& outline, int method, const QString& fixtureName,
                                  std::vector<std::vector<b2Vec2>>& pieces);

#endif
