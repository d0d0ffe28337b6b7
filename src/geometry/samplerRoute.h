#ifndef SAMPLERROUTE_H
#define SAMPLERROUTE_H

#include "geometry/samplerMap.h"

#include <box2d/box2d.h>

#include <vector>

// The traced points between two control points (unit frame): the cheapest
// route over the map from the point nearest `start` to the point nearest
// `end`, without the first and with the last, then smoothed and stripped of
// straight stretches. Empty when the map is empty, both ends snap to the
// same point or the end cannot be reached. `weighted` (colour edges) keys
// the search by cost² / strength sum, else by distance.
std::vector<b2Vec2> findPathBetweenPoints_map(const SamplerMap& map, b2Vec2 start, b2Vec2 end, bool weighted);

// Every inner point moves halfway towards the middle of its neighbours
// (computed from the values before the pass); the ends stay.
void smoothPoints(std::vector<b2Vec2>& points);
// Repeatedly removes the first inner point where the path bends by less than
// about 11.5 degrees.
void removeStraightLinePoints(std::vector<b2Vec2>& points);

#endif
