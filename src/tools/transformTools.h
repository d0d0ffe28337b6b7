#ifndef TRANSFORMTOOLS_H
#define TRANSFORMTOOLS_H

#include <box2d/box2d.h>

// Snapping of the editor view's tools.

// value rounded half away from zero to a multiple of step: n = trunc((value
// ± step / 2) / step), the sum rounded to a float before the division. A
// step that is not above 0 leaves the value as it is.
float snapHalfAwayFromZero(float value, float step);
b2Vec2 snapHalfAwayFromZero(b2Vec2 value, float step);
// value truncated toward zero to a multiple of step, the quotient taken in
// single precision so that exact multiples (1 with no movement) keep their
// value. A step that is not above 0 leaves the value as it is.
float snapTowardZero(float value, float step);

// Where a placed point (cursor, inserted vertex) lands: from the reference
// point by the movement snapped in steps (mode 0), or on the grid (mode 1);
// any other mode does not snap.
b2Vec2 snappedPlacement(b2Vec2 reference, b2Vec2 point, int snapMode);

#endif
