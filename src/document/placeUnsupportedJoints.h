#ifndef PLACEUNSUPPORTEDJOINTS_H
#define PLACEUNSUPPORTEDJOINTS_H

#include <box2d/box2d.h>

class EditorDocument;

// What placeScene does to the joints the editor's setters do not edit
// (pulley, mouse and gear joints, read from raw info), once the tools have
// placed the bodies: the scene went to p -> position + scale R(angle) F(p),
// scale > 0 and F the mirror of x when flip is set. The world points they
// hold (a pulley's ground anchors, a mouse joint's target) go there as any
// world point does; their anchors on the bodies are scaled and mirrored as
// the tools scale and mirror every other anchor; pulley lengths are scaled.
// A gear's coordinates are its joints' angles and translations: a
// translation is scaled, an angle negated by the mirror, so its ratio is
// multiplied by the first joint's factor and divided by the second's (a
// revolute-prismatic ratio divided by the scale and negated by the mirror;
// two angles or two translations keep theirs). Each such joint is made
// again, gears last, so that a gear also takes its joints' places as they
// now are. A value that is not finite is refused as the setters refuse it
// (refusedSetterValues), leaving that joint as it was.
void placeUnsupportedJoints(EditorDocument* doc, b2Vec2 position, float angle, float scale, bool flip);

// The factor a gear's ratio takes under such a placement.
float placedGearRatioFactor(b2JointType joint1, b2JointType joint2, float scale, bool flip);

#endif
