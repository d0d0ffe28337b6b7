#ifndef MARKERS_H
#define MARKERS_H

#include <box2d/box2d.h>

#include <QColor>

class EditorDocument;
class MetaBody;
class MetaJoint;

// The markers of bodies ("nubs") and joints in the scene views, drawn in world
// coordinates with the primitives of rendering.h.

// An editor body's marker at its own position and angle, under transform.
// The last switch draws the cross at the centre of mass with the axes.
void drawBodyNub(EditorDocument* doc, MetaBody* body, const b2Mat33& transform, float angleOffset,
                 QColor color, bool drawFixtures, bool drawConnectingLines, bool drawAxes, float size,
                 float pixelsPerUnit, bool drawCenterCross);
// The marker of an editor body, or with no MetaBody of a bare b2Body (the
// player's world): a fading disc of radius size at transform applied to the
// body's position (to the origin without useBodyTransform), optionally the
// body's fixtures and the lines to them, and with drawAxes its origin axes.
void drawBodyNub_maybeOnlyB2Body(EditorDocument* doc, MetaBody* body, b2Body* b2body,
                                 const b2Mat33& transform, float angleOffset, QColor color,
                                 bool drawFixtures, bool drawConnectingLines, bool drawAxes, float size,
                                 float pixelsPerUnit, bool useBodyTransform, bool drawCenterCross);
// The dashed line from each fixture of the body to it.
void drawConnectingLinesFromBody(EditorDocument* doc, MetaBody* body, QColor color);

// A joint's markers: its icons at both anchors, lines to its bodies, limits,
// axes and the warnings shown when it is pulled apart. movedEnds (bit 1 end
// A, bit 2 end B) names the ends a tool moves: they are shown moved by
// moveTransform in color, the others in place in the joint nub colour; with
// none moved the whole marker is in color. iconSize is 10 pixels and
// bodyNubSize 20 pixels (at most 0.75) in world units; axisTransform turns
// the axis of prismatic and wheel joints.
void drawJointNub(EditorDocument* doc, MetaJoint* joint, int movedEnds, const b2Mat33& moveTransform,
                  QColor color, bool drawAnchorLines, bool drawIcons, bool drawLimits, float iconSize,
                  float bodyNubSize, float pixelsPerUnit, b2Mat33 axisTransform, bool drawBodyNubs,
                  bool drawDisjointMarkers, bool dashed);
// The same for a bare b2Joint; the bodies' items may be null.
void drawJointNub_b2Joint(EditorDocument* doc, b2Joint* joint, MetaBody* bodyA, MetaBody* bodyB,
                          int movedEnds, const b2Mat33& moveTransform, QColor color, bool drawAnchorLines,
                          bool drawIcons, bool drawLimits, float iconSize, float bodyNubSize,
                          float pixelsPerUnit, b2Mat33 axisTransform, bool drawBodyNubs,
                          bool drawDisjointMarkers, bool dashed);
// The symbol of one joint end of the type, of size s at position; variant 1
// draws a wheel joint's wheel end.
void drawJointIcon(b2JointType type, b2Vec2 position, QColor color, float size, int variant, bool dashed);
// A short arc on the circle of radius about center, facing target, fading to
// its ends; without useColor in the limit colour, or the warning colour when
// the target lies beyond the circle.
void drawEdgeRimMarker(b2Vec2 center, b2Vec2 target, float radius, QColor color, bool useColor);

// Most strokes drawn along one rope joint: a rope far longer than the view,
// seen close up, would otherwise cost a stroke per five pixels of its length.
constexpr int s_maxRopeStrokes = 4096;

#endif
