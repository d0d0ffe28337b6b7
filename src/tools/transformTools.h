#ifndef TRANSFORMTOOLS_H
#define TRANSFORMTOOLS_H

#include "document/editTypes.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <set>

class EditorDocument;
class MetaItem;
struct MetaVertex;

// The commits of the editor view's rotate and scale tools, each one undo
// step made of the document's recorded setters, and the scalings they use.
// word is the tool's control-state word: in the JOINT method its anchor,
// axis and limit bits choose what turns.

// Turns the edit method's selection by angle (radians) about centre; the
// WORLD method turns the gravity. True also for a zero angle.
bool acceptRotate(EditorDocument* doc, _editMethod method, uint32_t word, b2Vec2 centre, float angle);
// Scales the edit method's selection about centre by the factor per axis;
// nothing for (1, 1). The circles' radii take the factor of the axis that
// is not held at 1.
bool acceptScale(EditorDocument* doc, _editMethod method, uint32_t word, b2Vec2 centre, b2Vec2 factor);

// The scalings behind acceptScale and the script functions. single scales
// radii and the sizes that have one factor; the mirror flags with a negative
// factor on that axis reverse outlines so that they stay valid.
bool scaleBodies(EditorDocument* doc, const std::set<MetaItem*>& bodies, b2Vec2 centre, float sx, float sy,
                 float single, bool mirrorX, bool mirrorY);
bool scaleFixtures(EditorDocument* doc, const std::set<MetaItem*>& fixtures, b2Vec2 centre, float sx, float sy,
                   float single, bool mirrorX, bool mirrorY);
bool scaleVertices(EditorDocument* doc, const std::set<MetaVertex>& vertices, b2Vec2 centre, float sx, float sy,
                   float single, bool mirrorX, bool mirrorY);
bool scaleImages(EditorDocument* doc, const std::set<MetaItem*>& images, b2Vec2 centre, float sx, float sy,
                 float single, bool mirrorX, bool mirrorY);
bool scaleSamplers(EditorDocument* doc, const std::set<MetaItem*>& samplers, b2Vec2 centre, float sx, float sy,
                   float single, bool mirrorX, bool mirrorY);
bool scaleObjects(EditorDocument* doc, const std::set<MetaItem*>& objects, b2Vec2 centre, float factor);

// The 3 x 3 transforms about a centre, in world coordinates.
b2Mat33 rotationAbout(b2Vec2 centre, float angle);
b2Mat33 scalingAbout(b2Vec2 centre, float sx, float sy);

#endif
