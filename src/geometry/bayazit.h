#ifndef BAYAZIT_H
#define BAYAZIT_H

#include "geometry/Point.h"

#include <vector>

// A closed polygon without a repeated closing vertex, counter-clockwise.
using bzPolygon = std::vector<Point>;

// i mod n, also for negative i (-1 gives n - 1).
int wrap(int i, int n);
// The vertex at wrap(i, n); the polygon must not be empty.
const Point& at(const bzPolygon& poly, int i);
// A clockwise turn at vertex i.
bool isReflex(const bzPolygon& poly, int i);
// Where the infinite lines p1-p2 and q1-q2 cross; (0, 0) when they are
// (nearly) parallel.
Point intersection(const Point& p1, const Point& p2, const Point& q1, const Point& q2);

// Appends the convex pieces of a simple counter-clockwise polygon to out,
// depth first with the smaller half of every cut first. Returns false when a
// cut found no admissible intersection or would not make both halves smaller
// (degenerate outlines); out may then hold pieces of other branches and the
// caller discards it. Convex inputs, and inputs of fewer than three points,
// come back unchanged.
bool decomposePoly(bzPolygon poly, std::vector<bzPolygon>& out);

// Splits a convex polygon of more than 8 points along chords from vertex 0
// into parts of at most 8 points, appended first half first.
void makeNibbles(bzPolygon poly, std::vector<bzPolygon>& out);

#endif
