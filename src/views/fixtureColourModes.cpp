/*
 * Computes the collision test, fading and density alpha behind fixture colouring.
 */
#include "views/fixtureColourModes.h"

bool filtersMayCollide(const b2Filter& r, const b2Filter& f, bool bodiesMayCollide)
{
    if (!bodiesMayCollide)
        return false;
    if (r.groupIndex != 0 && r.groupIndex == f.groupIndex)
        return r.groupIndex > 0;
    return (r.categoryBits & f.maskBits) != 0 && (r.maskBits & f.categoryBits) != 0;
}

QColor fadedColour(QColor colour)
{
    colour.setAlpha(int(colour.alpha() * 0.15));
    return colour;
}

int densityAlpha(float density, float maxDensity)
{
    // Negated comparisons also catch NaN, which fails every ordering test.
    if (!(density > 0) || !(maxDensity > 0))
        return -1;
    // Density 1 of 2 gives 127.
    return int(density * 255 / maxDensity);
}
