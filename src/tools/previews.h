#ifndef PREVIEWS_H
#define PREVIEWS_H

#include "items/MetaVertex.h"

#include <box2d/box2d.h>

#include <QColor>

#include <set>

class EditorDocument;
class MetaItem;

// The selection as a running tool would leave it, drawn in world
// coordinates: move is the tool's transform in world space (a translation, a
// turn or a scaling about a centre), applied after each item's own place.

// Bodies with their fixtures and nubs; angleOffset is the turn the tool adds.
void drawBodiesMoved(EditorDocument* doc, const std::set<MetaItem*>& bodies, const b2Mat33& move, float angleOffset,
                     QColor colour, float nubSize, float pixelsPerUnit);
void drawFixturesMoved(const std::set<MetaItem*>& fixtures, const b2Mat33& move, float angleOffset, QColor colour,
                       float pixelsPerUnit);
void drawVerticesMoved(const std::set<MetaVertex>& vertices, const b2Mat33& move, QColor colour, float pointSize);
// movedEnds: bit 1 anchor A, bit 2 anchor B.
void drawJointsMoved(EditorDocument* doc, const std::set<MetaItem*>& joints, int movedEnds, const b2Mat33& move,
                     QColor colour, float pixelsPerUnit);

#endif
