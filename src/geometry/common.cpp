/*
 * Orientation tests that read the sign of one cross product, plus a squared distance and a
 * tolerant comparison.
 */
#include "geometry/common.h"

#include <cmath>

double area(const Point& a, const Point& b, const Point& c)
{
    // For (0, 0), (1, 0), (0, 1) this is 1 * 1 - 0 * 0 = 1, so c lies left.
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

bool left(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) > 0;
}

bool leftOn(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) >= 0;
}

bool right(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) < 0;
}

bool rightOn(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) <= 0;
}

double sqdist(const Point& a, const Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return dx * dx + dy * dy;
}

bool eq(double a, double b)
{
    return std::fabs(a - b) <= 1e-8;
}
