#ifndef POINT_H
#define POINT_H

// A vertex of the convex decomposition, in double precision so that cut
// points between float vertices are not rounded on the way.
struct Point
{
    Point() : x(0), y(0) {}
    Point(double x_, double y_) : x(x_), y(y_) {}

    double x;
    double y;
};

#endif
