#ifndef COMMON_H
#define COMMON_H

#include "geometry/Point.h"

// Orientation predicates of the convex decomposition. They compare with zero
// exactly: the decomposition's cuts depend on these signs, not on a tolerance.

// Twice the signed area of triangle a, b, c; positive when c lies left of a->b.
double area(const Point& a, const Point& b, const Point& c);
bool left(const Point& a, const Point& b, const Point& c);
bool leftOn(const Point& a, const Point& b, const Point& c);
bool right(const Point& a, const Point& b, const Point& c);
bool rightOn(const Point& a, const Point& b, const Point& c);

double sqdist(const Point& a, const Point& b);
// Equal within 1e-8, border included.
bool eq(double a, double b);

#endif
