#ifndef PREVIEWS_H
#define PREVIEWS_H

#include "items/MetaVertex.h"
#include "items/ItemOrder.h"

#include <box2d/box2d.h>

#include <QColor>

#include <functional>
#include <set>
#include <vector>

class EditorDocument;
class MetaBody;
class MetaFixture;
class MetaImage;
class MetaItem;
class MetaJoint;
class MetaSampler;

// Drawing shared by the previews of the translate, rotate and scale tools,
// in world coordinates: how the selection would look once the gesture is
// committed. move is the gesture's motion in world space.

// Body and fixture markers: 20 pixels in world units, at most 0.75.
float previewMarkerSize(float pixelsPerUnit);
// The white plus sign of half size 18 pixels at the selection centre.
void drawPreviewCross(b2Vec2 point, float pixelsPerUnit);
// The 2-D matrix as a GL matrix pushed on the model-view stack; pop it with gl::popMatrix.
void pushPreviewMatrix(const b2Mat33& m);

// Each selected joint with an end on a selected body, that end moved by move
// (mask 1 body A, 2 body B, 3 both); the axis turned by axisTurn when body A
// moves.
void drawJointsOfMovedBodies(EditorDocument* doc, const ItemSet<MetaItem>& bodies, const b2Mat33& move,
                             const b2Mat33& axisTurn, float pixelsPerUnit);
// Every selected joint with the ends of movedEnds moved by move, in the
// selected-joint colour.
void drawJointsMoved(EditorDocument* doc, const ItemSet<MetaItem>& joints, int movedEnds, const b2Mat33& move,
                     const b2Mat33& axisTurn, float pixelsPerUnit);

// The body an image, sampler or fixture hangs on, left in place (with its
// axes), and a dashed line between the item's point and the body.
void drawTieToBody(EditorDocument* doc, MetaBody* body, b2Vec2 itemPoint, QColor colour, float pixelsPerUnit,
                   bool withAxes);

// The vertices preview: the selected vertices' shapes, their two edges and
// points under worldMove; bodyMove gives the same motion in each fixture's
// body frame for the test of edges that would cross, which are drawn red.
void drawVerticesMoved(EditorDocument* doc, const std::set<MetaVertex>& vertices, const b2Mat33& worldMove,
                       const std::function<b2Mat33(MetaFixture*)>& bodyMove, float pixelsPerUnit);

// A selected sampler as the previews show it: its edge map faint, its first
// path with control points, its frame and its dashed outline.
void drawSamplerPreview(MetaSampler* sampler, float pixelsPerUnit, QColor outline, float outlineWidth);

#endif
