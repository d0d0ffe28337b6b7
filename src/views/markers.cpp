/*
 * Draws the markers of bodies and joints straight into the current OpenGL context. The joint entry
 * points meet in drawJointNub_b2Joint, which first settles where each end is shown and in what
 * colour, then draws the lines and nubs of the bodies, and last the parts special to the joint's
 * type. The body entry points meet in drawBodyNub_maybeOnlyB2Body, which the joint code also uses.
 * Small helpers supply directions, ticks, arrowheads and rods. Line stipple and current colour are
 * shared OpenGL state, so code that enables the stipple disables it again, and some shapes take
 * the colour set before them.
 */
#include "views/markers.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "views/glcalls.h"
#include "views/rendering.h"

#include <cmath>
#include <set>

namespace {

// In a line stipple a set bit is drawn and a clear bit is a gap. The first two patterns are
// complements: one draws where the other leaves its gaps.
const int s_anchorLineStipple = 0xF0F0;
const int s_dashedStipple = 0x0F0F;
const int s_axisStipple = 0xFF9C;
const float s_twoPi = 6.2831855f;
const float s_degToRad = 0.017453292f;
const QColor s_red(255, 0, 0, 255);

b2Vec2 direction(float angle)
{
    return b2Vec2(std::cos(angle), std::sin(angle));
}

// The unit vector of d, or zero for a zero vector.
b2Vec2 unit(b2Vec2 d)
{
    const float length = d.Length();
    // Anchors that coincide give a zero vector, and dividing by its length would put NaN into the
    // coordinates.
    return length > 0 ? (1.0f / length) * d : b2Vec2(0, 0);
}

// The linear part of m applied to the direction d.
b2Vec2 turned(const b2Mat33& m, b2Vec2 d)
{
    // The ez column is left out, so a translation in m does not alter a direction.
    return b2Vec2(m.ex.x * d.x + m.ey.x * d.y, m.ex.y * d.x + m.ey.y * d.y);
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Sets no colour, so the point takes the current one. The size is in pixels and does not change
// with the zoom.
void dot(b2Vec2 p)
{
    gl::pointSize(5);
    gl::begin(GL_POINTS);
    gl::vertex(p);
    gl::end();
}

// A line across the axis a at p, reaching halfLength to each side.
void tick(b2Vec2 p, b2Vec2 a, float halfLength, QColor color, float width)
{
    // n is a turned by a quarter turn; with a of length 1 the whole line is twice halfLength long.
    const b2Vec2 n(-a.y, a.x);
    drawSegment(p - halfLength * n, p + halfLength * n, color, width, 0);
}

// Two nested arrowheads at k pointing along +a.
void doubleChevron(b2Vec2 k, b2Vec2 a, float scale, QColor color)
{
    // At scale 4 the strokes run 0.24 back along the axis and 0.12 to either side, and the second
    // head sits 0.06 further on.
    const b2Vec2 n(a.y, -a.x);
    for (float shift : {0.0f, 0.015f * scale}) {
        const b2Vec2 at = k + shift * a;
        drawSegment(at, at + scale * (-0.06f * a + 0.03f * n), color, 1, 0);
        drawSegment(at, at + scale * (-0.06f * a - 0.03f * n), color, 1, 0);
    }
}

// The rod between the two ends of a distance or rope joint, coloured from
// each end; p receives its four corners.
void drawRod(b2Vec2 a, b2Vec2 b, QColor colorA, QColor colorB, float r, bool dashed, b2Vec2 p[4])
{
    // The corners lie on circles of radius r about the ends, 15 degrees off the line between them,
    // which gives two parallel edges: p[0] to p[2] and p[1] to p[3]. For a = (0, 0), b = (10, 0)
    // and r = 1 the first runs from (0.966, -0.259) to (9.034, -0.259), the second mirrors it
    // above. The rope strokes rely on this order of corners.
    const b2Vec2 d = b - a;
    const float theta = std::atan2(d.y, d.x);
    p[0] = a + r * direction(theta - 15 * s_degToRad);
    p[1] = a + r * direction(theta + 15 * s_degToRad);
    p[2] = b + r * direction(theta - 165 * s_degToRad);
    p[3] = b + r * direction(theta + 165 * s_degToRad);
    gl::lineWidth(1);
    if (dashed) {
        gl::lineStipple(s_dashedStipple);
        gl::enable(GL_LINE_STIPPLE);
    }
    gl::begin(GL_LINES);
    // The colour holds for the vertices after it, so p[2] and p[3] share colorB and each edge
    // blends from A's colour to B's.
    gl::color(colorA);
    gl::vertex(p[0]);
    gl::color(colorB);
    gl::vertex(p[2]);
    gl::vertex(p[3]);
    gl::color(colorA);
    gl::vertex(p[1]);
    gl::end();
    if (dashed)
        gl::disable(GL_LINE_STIPPLE);
}

// Icons at both ends; with only end A moved, B first so the moved end is on top.
void drawBothIcons(b2JointType type, int movedEnds, b2Vec2 a, b2Vec2 b, QColor colorA, QColor colorB, float r,
                   bool dashed)
{
    // In the other cases B is drawn last, which also puts B on top when it alone is moved.
    if (movedEnds == 1) {
        drawJointIcon(type, b, colorB, r, 0, dashed);
        drawJointIcon(type, a, colorA, r, 0, dashed);
        return;
    }
    drawJointIcon(type, a, colorA, r, 0, dashed);
    drawJointIcon(type, b, colorB, r, 0, dashed);
}

// The two lines of 320 pixels along the axis from a, fading to their ends.
void fadingAxis(b2Vec2 anchor, b2Vec2 a, float pixelsPerUnit, QColor color)
{
    // Pixels become world units: at 64 pixels per unit each half is 5 units long. pixelsPerUnit
    // must not be zero.
    const float length = 320 / pixelsPerUnit;
    for (float sign : {1.0f, -1.0f})
        drawLine(anchor, anchor + sign * length * a, color, withAlpha(color, 0), false, 1, s_axisStipple);
}

// Joint types outside this list get neither lines to their bodies nor the body nubs drawn along
// with them.
bool hasAnchorLines(b2JointType type)
{
    switch (type) {
    case e_revoluteJoint:
    case e_prismaticJoint:
    case e_distanceJoint:
    case e_wheelJoint:
    case e_weldJoint:
    case e_frictionJoint:
    case e_ropeJoint:
    case e_motorJoint:
        return true;
    default:
        return false;
    }
}

} // namespace

// Passes no bare body, so a null body, or one without a b2Body, draws nothing.
void drawBodyNub(EditorDocument* doc, MetaBody* body, const b2Mat33& transform, float angleOffset, QColor color,
                 bool drawFixtures, bool drawConnectingLines, bool drawAxes, float size, float pixelsPerUnit,
                 bool drawCenterCross)
{
    drawBodyNub_maybeOnlyB2Body(doc, body, nullptr, transform, angleOffset, color, drawFixtures,
                                drawConnectingLines, drawAxes, size, pixelsPerUnit, true, drawCenterCross);
}

void drawBodyNub_maybeOnlyB2Body(EditorDocument* doc, MetaBody* body, b2Body* b2body, const b2Mat33& transform,
                                 float angleOffset, QColor color, bool drawFixtures, bool drawConnectingLines,
                                 bool drawAxes, float size, float pixelsPerUnit, bool useBodyTransform,
                                 bool drawCenterCross)
{
    // A MetaBody takes precedence: if it has no b2Body, nothing is drawn even when b2body is
    // given.
    b2Body* b = body ? body->getB2Body() : b2body;
    if (!b)
        return;
    const b2Vec2 position = b2Mul(transform, useBodyTransform ? b->GetPosition() : b2Vec2(0, 0));
    const float angle = useBodyTransform ? b->GetAngle() : 0;
    // The nub turns by the rotation in transform plus the body's own angle. angleOffset is not
    // part of it; that goes to the fixtures alone.
    const b2Transform nub(position, b2Rot(getMat33Angle(transform) + angle));

    if (drawFixtures && body) {
        // Without doc the fixtures are looked up in the body's own document, while the connecting
        // lines further down still need doc itself.
        EditorDocument* fixtureDoc = doc ? doc : body->getDocument();
        if (fixtureDoc) {
            b2Mat33 nubMatrix;
            setMat33Transform(nubMatrix, nub);
            ItemSet<MetaItem> fixtures;
            fixtureDoc->getMetaFixturesForBody(body, fixtures);
            for (MetaItem* item : fixtures)
                itemOfKind<MetaFixture>(item)->drawB2Fixtures(nubMatrix, angleOffset + b->GetAngle(),
                                                                pixelsPerUnit, color, g_polygonInternalEdgeAlpha,
                                                                true);
        }
        if (doc && drawConnectingLines)
            drawConnectingLinesFromBody(doc, body, color);
    }
    // Comes after the fixtures and lines, so the disc is painted over them, and the axes over the
    // disc.
    drawFadingCircle(position, size, color);
    if (drawAxes) {
        if (drawCenterCross)
            drawCross(b2Mul(transform, b->GetWorldCenter()), g_bodyNubCenterCrossColor, 1, size);
        drawOriginAxes(size * 0.75f, &nub, 1);
    }
}

void drawConnectingLinesFromBody(EditorDocument* doc, MetaBody* body, QColor color)
{
    if (!doc || !body)
        return;
    ItemSet<MetaItem> fixtures;
    doc->getMetaFixturesForBody(body, fixtures);
    // With the identity the lines are drawn for the body where it stands, whatever transform its
    // nub is drawn under.
    b2Transform identity = g_identityTransform;
    for (MetaItem* item : fixtures)
        itemOfKind<MetaFixture>(item)->drawConnectingLineToBody(identity, color, 1);
}

// Draws the outline for the type and then, for most types, a dot in the centre. A type without a
// case here draws nothing.
void drawJointIcon(b2JointType type, b2Vec2 p, QColor color, float s, int variant, bool dashed)
{
    if (dashed) {
        gl::lineStipple(s_dashedStipple);
        gl::enable(GL_LINE_STIPPLE);
    }
    bool centreDot = true;
    switch (type) {
    case e_revoluteJoint:
        // The arc ends its own stipple, so the hooks are solid.
        drawSemiCircle(p, s, 2.2142992f, 7.210479f, color, dashed ? s_dashedStipple : 0);
        // The hooks start where the arc ends, at (±0.6s, 0.8s): one stroke goes down to 0.2s, one
        // outward to 1.2s. The arc's angles match this: 2.2143 has cosine -0.6 and sine 0.8, and
        // 7.2105 less a full turn is 0.9273, with cosine 0.6 and sine 0.8. The arc thus runs round
        // the bottom and leaves the top open.
        gl::begin(GL_LINES);
        for (float side : {1.0f, -1.0f}) {
            gl::vertex(p.x + side * 0.6f * s, p.y + 0.8f * s);
            gl::vertex(p.x + side * 0.6f * s, p.y + 0.2f * s);
            gl::vertex(p.x + side * 0.6f * s, p.y + 0.8f * s);
            gl::vertex(p.x + side * 1.2f * s, p.y + 0.8f * s);
        }
        gl::end();
        break;
    case e_wheelJoint:
        // Variant 1 is a circle; other variants fall through to the square of the prismatic joint,
        // so the two ends of a wheel joint look different.
        if (variant == 1) {
            drawCircle(p, s, 0, color, 1, true, 18, 0, true);
            break;
        }
        [[fallthrough]];
    case e_prismaticJoint: {
        const b2Vec2 square[4] = {{p.x - s, p.y - s}, {p.x + s, p.y - s}, {p.x + s, p.y + s}, {p.x - s, p.y + s}};
        drawPolygon(square, 4, color, 1, true, 0);
        break;
    }
    case e_distanceJoint:
    case e_ropeJoint:
        drawCircle(p, s, 0, color, 1, true, 18, 0, true);
        break;
    case e_weldJoint:
        drawWavyCircle(p, s, color, 1);
        break;
    case e_frictionJoint:
        drawHatchedPatch(p, s, color, 1);
        // The hatched patch and the cross of the motor joint go without the centre dot.
        centreDot = false;
        break;
    case e_motorJoint:
        drawFourCross(p, s, color, 1);
        centreDot = false;
        break;
    default:
        centreDot = false;
        break;
    }
    if (centreDot)
        dot(p);
    if (dashed)
        gl::disable(GL_LINE_STIPPLE);
}

void drawEdgeRimMarker(b2Vec2 center, b2Vec2 target, float radius, QColor color, bool useColor)
{
    const b2Vec2 d = target - center;
    // Closer than this the target gives no usable direction for the arc to face.
    const float distance = d.Length();
    if (distance <= 0.005f)
        return;
    // The factor 1.0001 keeps rounding from raising the warning at full stretch: with a radius of
    // 2 the colour changes beyond 2.0002.
    if (!useColor)
        color = distance > radius * 1.0001f ? g_disjointMarkerColor : g_jointLimitMarkerColor;
    const float facing = std::atan2(d.y, d.x);
    // The alpha falls in a straight line from the middle to 0 at 25 degrees. The loop passes odd
    // degrees, so the strongest value is 24 * 192 / 25 = 184, at ±1.
    auto at = [&](int degrees) {
        gl::color(withAlpha(color, (25 - std::abs(degrees)) * 192 / 25));
        gl::vertex(center + radius * direction(facing + float(degrees) * s_degToRad));
    };
    gl::lineWidth(1);
    gl::begin(GL_LINES);
    // GL_LINES takes vertices in pairs, so each of the 25 pieces of 2 degrees gives both its ends;
    // the last runs from 23 to 25.
    for (int degrees = -25; degrees < 25; degrees += 2) {
        at(degrees);
        at(degrees + 2);
    }
    gl::end();
}

void drawJointNub(EditorDocument* doc, MetaJoint* joint, int movedEnds, const b2Mat33& moveTransform, QColor color,
                  bool drawAnchorLines, bool drawIcons, bool drawLimits, float iconSize, float bodyNubSize,
                  float pixelsPerUnit, b2Mat33 axisTransform, bool drawBodyNubs, bool drawDisjointMarkers,
                  bool dashed)
{
    // A joint item without a b2Joint is caught by the same test in drawJointNub_b2Joint.
    if (!joint)
        return;
    drawJointNub_b2Joint(doc, joint->getB2Joint(), joint->getBodyA(), joint->getBodyB(), movedEnds, moveTransform,
                         color, drawAnchorLines, drawIcons, drawLimits, iconSize, bodyNubSize, pixelsPerUnit,
                         axisTransform, drawBodyNubs, drawDisjointMarkers, dashed);
}

// Draws from back to front: lines to the bodies, body nubs, limits and axes, icons. The rope's
// stretch marks come after its icons.
void drawJointNub_b2Joint(EditorDocument* doc, b2Joint* joint, MetaBody* bodyA, MetaBody* bodyB, int movedEnds,
                          const b2Mat33& moveTransform, QColor color, bool drawAnchorLines, bool drawIcons,
                          bool drawLimits, float iconSize, float bodyNubSize, float pixelsPerUnit,
                          b2Mat33 axisTransform, bool drawBodyNubs, bool drawDisjointMarkers, bool dashed)
{
    if (!joint)
        return;
    const float r = iconSize;
    const b2JointType type = joint->GetType();
    const QColor axisColor = dashed ? QColor(255, 255, 255, 127) : g_jointAxisColor;
    b2Body* b2bodyA = joint->GetBodyA();
    b2Body* b2bodyB = joint->GetBodyB();

    b2Vec2 a = joint->GetAnchorA(), b = joint->GetAnchorB();
    QColor colorA = color, colorB = color;
    b2Vec2 bodyPosA = b2bodyA->GetPosition(), bodyPosB = b2bodyB->GetPosition();
    // With no end moved both keep color. Otherwise an end whose bit is clear falls back to the
    // joint nub colour: movedEnds 1 moves A and recolours B.
    if (movedEnds) {
        if (movedEnds & 1) {
            a = b2Mul(moveTransform, a);
            bodyPosA = b2Mul(moveTransform, bodyPosA);
        } else {
            colorA = g_jointNubColor;
        }
        if (movedEnds & 2) {
            b = b2Mul(moveTransform, b);
            bodyPosB = b2Mul(moveTransform, bodyPosB);
        } else {
            colorB = g_jointNubColor;
        }
    }

    if (drawAnchorLines && hasAnchorLines(type)) {
        // The nubs are drawn with the identity, at the bodies' real positions, so the lines must
        // end there too. Without nubs the lines follow the moved body positions.
        if (drawBodyNubs) {
            drawLine(a, b2bodyA->GetPosition(), g_jointAnchorAColor, g_jointAnchorAColor, true, 2,
                     s_anchorLineStipple);
            drawLine(b, b2bodyB->GetPosition(), g_jointAnchorBColor, g_jointAnchorBColor, true, 2,
                     s_anchorLineStipple);
            drawBodyNub_maybeOnlyB2Body(doc, bodyA, b2bodyA, g_identityMat, 0, g_bodyNubColor, false, false, true,
                                        bodyNubSize, pixelsPerUnit, true, true);
            drawBodyNub_maybeOnlyB2Body(doc, bodyB, b2bodyB, g_identityMat, 0, g_bodyNubColor, false, false, true,
                                        bodyNubSize, pixelsPerUnit, true, true);
        } else {
            drawLine(a, bodyPosA, g_jointAnchorAColor, g_jointAnchorAColor, true, 2, s_anchorLineStipple);
            drawLine(b, bodyPosB, g_jointAnchorBColor, g_jointAnchorBColor, true, 2, s_anchorLineStipple);
        }
    }

    switch (type) {
    case e_revoluteJoint: {
        b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>(joint);
        if (drawDisjointMarkers)
            drawLine(a, b, g_disjointMarkerColor, g_disjointMarkerColor, false, 1, s_anchorLineStipple);
        if (drawLimits && revolute->IsLimitEnabled()) {
            const b2Vec2 centre = joint->GetAnchorB();
            const float thetaA = b2bodyA->GetAngle();
            const float lower = revolute->GetLowerLimit(), upper = revolute->GetUpperLimit();
            // The limits are angles relative to body A, so A's angle is added to them, as it is to
            // the joint angle shown further down.
            const float start = thetaA + lower;
            // An arc needs an end that is not before its start, so crossed limits are wound
            // forward: with thetaA 0, lower 1 and upper -1, start is 1 and end becomes 5.283. The
            // limit lines use the angles as they were.
            float end = thetaA + upper;
            // Whole turns only while they can change the value.
            for (int turns = 0; end < start && turns < 64; ++turns)
                end += s_twoPi;
            drawSemiCircle(centre, 2.25f * r, start, end, g_jointRangeMarkerColor, dashed ? s_dashedStipple : 0);
            // A lower limit above the upper one is drawn in red and twice as wide.
            const bool crossed = upper < lower;
            const QColor limitColor = crossed ? s_red : color;
            const float width = crossed ? 2 : 1;
            // The lengths tell the lines apart: 3r for the lower limit, 4.5r for the upper and
            // 3.9r for the current angle, around an arc of radius 2.25r.
            drawLine(centre + 3 * r * direction(thetaA + lower), centre, limitColor, limitColor, true, width, 0);
            drawLine(centre + 4.5f * r * direction(thetaA + upper), centre, limitColor, limitColor, true, width, 0);
            drawSegment(centre, centre + 3.9f * r * direction(thetaA + revolute->GetJointAngle()),
                        g_jointCurrentPositionMarkerColor, 1, 0);
        }
        if (drawIcons)
            drawBothIcons(type, movedEnds, a, b, colorA, colorB, r, dashed);
        break;
    }
    case e_distanceJoint: {
        const b2DistanceJoint* distance = static_cast<b2DistanceJoint*>(joint);
        // While the anchors coincide there is no direction in which to lay out the length.
        if (drawDisjointMarkers && (b - a).Length() > 0.005f) {
            // p is where b would be at the joint's set length, so the line shows the error. With a
            // = (0, 0), b = (5, 0) and length 3, p is (3, 0) and the line is 2 long; a length of 7
            // puts p beyond b.
            const b2Vec2 p = a + distance->GetLength() * unit(b - a);
            drawLine(p, b, g_disjointMarkerColor, g_disjointMarkerColor, true, 1, s_anchorLineStipple);
        }
        if (drawIcons) {
            drawJointIcon(type, a, colorA, r, 0, dashed);
            drawJointIcon(type, b, colorB, r, 0, dashed);
            b2Vec2 rod[4];
            drawRod(a, b, colorA, colorB, r, dashed, rod);
        }
        break;
    }
    case e_prismaticJoint:
    case e_wheelJoint: {
        const bool prismatic = type == e_prismaticJoint;
        const b2Vec2 localAxis = prismatic ? static_cast<b2PrismaticJoint*>(joint)->GetLocalAxisA()
                                           : static_cast<b2WheelJoint*>(joint)->GetLocalAxisA();
        // The axis is stored in body A's frame, so it is turned by A's angle first and by
        // axisTransform after that. unit brings it back to length 1 if axisTransform scales, since
        // the projection below needs a unit axis.
        const b2Vec2 axis = unit(turned(axisTransform, b2Mul(b2Rot(b2bodyA->GetAngle()), localAxis)));
        // The point of the axis line nearest to b. With a = (0, 0), axis (1, 0) and b = (3, 2), q
        // is (3, 0), and the line from q to b shows how far b has left the axis.
        const b2Vec2 q = a + b2Dot(b - a, axis) * axis;
        if (drawDisjointMarkers)
            drawLine(q, b, g_disjointMarkerColor, g_disjointMarkerColor, true, 1, s_anchorLineStipple);
        // A wheel joint must leave the case in this block, because the code after it casts to
        // b2PrismaticJoint. Its ends get different icons, square at A and round at B.
        if (!prismatic) {
            fadingAxis(a, axis, pixelsPerUnit, axisColor);
            if (drawIcons) {
                drawJointIcon(type, a, colorA, r, 0, dashed);
                drawJointIcon(type, b, colorB, r, 1, dashed);
            }
            break;
        }
        const b2PrismaticJoint* slider = static_cast<b2PrismaticJoint*>(joint);
        // Above 100 pixels per unit the arrowheads keep their size on screen (k is 2 at 200);
        // below that k stays 4 and they shrink with the scene.
        const float k = pixelsPerUnit > 100 ? 400 / pixelsPerUnit : 4;
        if (!slider->IsLimitEnabled()) {
            fadingAxis(a, axis, pixelsPerUnit, axisColor);
            // 0.4 of 320 pixels puts the arrowheads 128 pixels from a.
            doubleChevron(a + 0.4f * (320 / pixelsPerUnit) * axis, axis, k, axisColor);
        } else if (drawLimits) {
            // The limits are distances along the axis from a, and may be negative. With lower -1
            // and upper 4 the arrowheads sit 1.6 from a, at 0.4 of the way to the upper end.
            const float lower = slider->GetLowerLimit(), upper = slider->GetUpperLimit();
            const b2Vec2 l = a + lower * axis, u = a + upper * axis;
            const bool crossed = upper < lower;
            const float width = crossed ? 3 : 1;
            drawSegment(l, u, crossed ? s_red : axisColor, width, s_axisStipple);
            doubleChevron(a + 0.4f * (u - a), axis, k, axisColor);
            // The ticks differ in length: lower 2r, upper 3r and the current position 2.5r to each
            // side. The last is drawn at q, on the axis, even when b has left it.
            tick(l, axis, 2 * r, crossed ? s_red : g_jointLimitMarkerColor, width);
            tick(u, axis, 3 * r, crossed ? s_red : g_jointLimitMarkerColor, width);
            tick(q, axis, 2.5f * r, g_jointCurrentPositionMarkerColor, 1);
        }
        if (drawIcons) {
            drawJointIcon(type, a, colorA, r, 0, dashed);
            drawJointIcon(type, b, colorB, r, 0, dashed);
        }
        break;
    }
    case e_weldJoint:
    case e_motorJoint:
    case e_frictionJoint:
        if (drawDisjointMarkers) {
            // For a friction joint the line between the anchors has the normal joint colour, not
            // the warning one.
            const QColor lineColor = type == e_frictionJoint ? g_jointNubColor : g_disjointMarkerColor;
            drawLine(a, b, lineColor, lineColor, false, 1, s_anchorLineStipple);
        }
        if (drawIcons)
            drawBothIcons(type, movedEnds, a, b, colorA, colorB, r, dashed);
        break;
    case e_ropeJoint: {
        const float maxLength = static_cast<b2RopeJoint*>(joint)->GetMaxLength();
        if (drawIcons) {
            drawJointIcon(type, a, colorA, r, 0, dashed);
            drawJointIcon(type, b, colorB, r, 0, dashed);
            b2Vec2 rod[4];
            drawRod(a, b, colorA, colorB, r, dashed, rod);
            const b2Vec2 along = rod[2] - rod[0];
            const b2Vec2 u = unit(along);
            // Strokes slant from one edge of the rod to the other, half an icon radius apart. With
            // r = 1 and anchors 10 apart an edge is 8.068 long, which gives 16 strokes. A zero
            // step gives none and avoids a division by zero.
            const float step = r / 2;
            const int count = step > 0 ? truncatedWithin(along.Length() / step, 0, s_maxRopeStrokes) : 0;
            gl::lineWidth(1);
            gl::color(movedEnds ? g_jointNubColor : colorA);
            gl::begin(GL_LINES);
            for (int i = 1; i <= count; ++i) {
                gl::vertex(rod[0] + (float(i - 1) * step) * u);
                gl::vertex(rod[1] + (float(i) * step) * u);
            }
            gl::end();
        }
        if (drawDisjointMarkers) {
            // The arc lies on the circle of the rope's greatest length about a. The empty colour
            // is not used, as the last argument lets the function choose.
            drawEdgeRimMarker(a, b, maxLength, QColor(), false);
            const float apart = (b - a).Length();
            if (apart > 0.005f) {
                // m is the point of that circle towards b. With a greatest length of 5 and anchors
                // 3 apart, the line shows the 2 units of slack in the limit colour; 6 apart, it
                // shows the 1 unit too much in the warning colour.
                const b2Vec2 m = a + maxLength * unit(b - a);
                const QColor markColor = apart > maxLength * 1.0001f ? g_disjointMarkerColor : g_jointLimitMarkerColor;
                drawLine(m, b, markColor, markColor, true, 1, s_anchorLineStipple);
            }
        }
        break;
    }
    // Other joint types get no markers here, not even icons.
    default:
        break;
    }
}
