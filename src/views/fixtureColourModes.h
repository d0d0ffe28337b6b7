#ifndef FIXTURECOLOURMODES_H
#define FIXTURECOLOURMODES_H

#include <box2d/box2d.h>

#include <QColor>

// The two ways the FIXTURE edit method may colour fixtures instead of by
// body type: faded unless they can collide with a reference fixture, or
// white with an alpha that follows their density.

// Whether a fixture with filter f can collide with the reference fixture's
// filter r, given whether their bodies may collide at all: a shared non-zero
// group decides by its sign, otherwise each one's category must meet the
// other's mask.
bool filtersMayCollide(const b2Filter& r, const b2Filter& f, bool bodiesMayCollide);

// A colour faded to 15 percent of its alpha (truncated).
QColor fadedColour(QColor colour);

// The alpha of a fixture of the density when the densest in view has
// maxDensity: density × 255 / maxDensity, truncated; -1 for a fixture that is
// not drawn (density 0 or less).
int densityAlpha(float density, float maxDensity);

#endif
