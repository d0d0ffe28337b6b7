/*
 * Rounds values and points to multiples of a step, and places a point by stepping from a reference
 * or onto the grid, with step sizes from the settings.
 */
#include "tools/transformTools.h"

#include "app/Settings.h"

#include <cmath>

float snapHalfAwayFromZero(float value, float step)
{
    if (!(step > 0))
        return value;
    const float half = value > 0 ? 0.5f * step : -0.5f * step;
    // With step 0.5, 1.3 becomes 1.55 / 0.5 = 3.1, then 3, giving 1.5; -1.3 gives -1.5.
    const float sum = value + half;
    return std::trunc(sum / step) * step;
}

b2Vec2 snapHalfAwayFromZero(b2Vec2 value, float step)
{
    return b2Vec2(snapHalfAwayFromZero(value.x, step), snapHalfAwayFromZero(value.y, step));
}

float snapTowardZero(float value, float step)
{
    if (!(step > 0))
        return value;
    const float quotient = value / step;
    return step * std::trunc(quotient);
}

b2Vec2 snappedPlacement(b2Vec2 reference, b2Vec2 point, int snapMode)
{
    if (snapMode == 0)
        return reference + snapHalfAwayFromZero(point - reference, g_translateStepSize);
    if (snapMode == 1)
        return snapHalfAwayFromZero(point, g_snapGridCellSize);
    return point;
}
