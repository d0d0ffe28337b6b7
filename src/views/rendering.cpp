/*
 * Draws the scene views' circles, lines, polygons, icons and Box2D fixtures through the gl call
 * layer. World drawing runs from drawWorldDebugData through drawShape to the circle, segment and
 * polygon helpers, which emit the vertices. Colour and line width stay set after a call, while
 * stippling, smoothing and the matrix are put back by scope or by a matching pop. Two kinds of
 * state outlive a call: per-thread vertex buffers, whose contents last until the next use, and the
 * fill depth counter, which must restart together with a clear of the depth buffer.
 */
#include "views/rendering.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "views/glcalls.h"

#include <algorithm>
#include <array>
#include <cmath>

bool g_canvasAntialiasing = true;

namespace {

const float s_radToDeg = 57.29578f;

// glLineWidth refuses widths of 0 and below with a GL error and keeps the
// current one; skipping the call keeps the same width without the error.
void setLineWidth(float lineWidth)
{
    if (lineWidth > 0)
        gl::lineWidth(lineWidth);
}

// Line stipple for the lines drawn while it lives; off again when it ends, so
// no later drawing inherits the pattern.
class LineStipple
{
public:
    // A pattern of 0 makes no GL calls at all, here or in the destructor.
    explicit LineStipple(int pattern)
        : m_on(pattern != 0)
    {
        if (!m_on)
            return;
        gl::lineStipple(GLushort(pattern & 0xFFFF));
        gl::enable(GL_LINE_STIPPLE);
    }
    ~LineStipple()
    {
        if (m_on)
            gl::disable(GL_LINE_STIPPLE);
    }
    LineStipple(const LineStipple&) = delete;
    LineStipple& operator=(const LineStipple&) = delete;

private:
    bool m_on;
};

// Line smoothing off while it lives, and back on after (unless the canvases
// draw without smoothing).
class UnsmoothedLines
{
public:
    UnsmoothedLines() { gl::disable(GL_LINE_SMOOTH); }
    ~UnsmoothedLines()
    {
        // The flag decides, not the state found at construction, so smoothing comes on here even
        // if it was off before.
        if (g_canvasAntialiasing)
            gl::enable(GL_LINE_SMOOTH);
    }
    UnsmoothedLines(const UnsmoothedLines&) = delete;
    UnsmoothedLines& operator=(const UnsmoothedLines&) = delete;
};

b2Vec2 rimPoint(b2Vec2 center, float radius, float angle)
{
    return b2Vec2(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
}

// The rim points of drawCircle, segments + 1 of them, the angle accumulated
// in single precision. Kept in one buffer so the fan and the loop share them.
const std::vector<b2Vec2>& circleRim(b2Vec2 center, float radius, float angle, int segments)
{
    // Reused by each call on this thread, so the returned reference holds its points only until
    // the next call.
    thread_local std::vector<b2Vec2> rim;
    // The extra point lies one full turn after the first, which lets a triangle fan close.
    rim.resize(size_t(segments) + 1);
    const float step = 6.2831855f / float(segments);
    for (b2Vec2& p : rim) {
        p = rimPoint(center, radius, angle);
        angle += step;
    }
    return rim;
}

// In one buffer that lives on: a frame transforms an outline per fixture, and
// allocating each cost more than drawing it. Valid until the next call.
const std::vector<b2Vec2>& transformed(const b2Mat33& transform, const std::vector<b2Vec2>& points)
{
    thread_local std::vector<b2Vec2> result;
    result.resize(points.size());
    std::transform(points.begin(), points.end(), result.begin(), [&](b2Vec2 p) { return b2Mul(transform, p); });
    return result;
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

namespace {

// Fill depth levels, from just below the cleared depth of 1 downward.
constexpr int s_exclusiveFillLevels = 1 << 20;
// Levels used since the last restart. Restarting it without clearing the depth buffer would put
// new fills farther away than old ones, and those would hide them.
int s_nextExclusiveFillLevel = 0;

} // namespace

void beginExclusiveFill()
{
    // The highest level used is one below the total, so the depth stays above 0.
    if (s_nextExclusiveFillLevel >= s_exclusiveFillLevels - 1) {
        gl::clear(GL_DEPTH_BUFFER_BIT);
        s_nextExclusiveFillLevel = 0;
    }
    // The first shape gets 1 - 1/1048576 and each later one is nearer by the same step. Those
    // steps are exact in a float, so neighbouring levels never merge.
    const float depth = 1.0f - float(++s_nextExclusiveFillLevel) / float(s_exclusiveFillLevels);
    // With near and far equal, each fragment gets this one depth whatever its z, which is what
    // lets overlapping pieces of a shape be told from other shapes.
    gl::depthRange(depth, depth);
}

void endExclusiveFill()
{
    // Back to GL's default range, or later drawing would stay flattened onto this shape's level.
    gl::depthRange(0, 1);
}

void resetExclusiveFills()
{
    s_nextExclusiveFillLevel = 0;
}

int truncatedWithin(double raw, int low, int high)
{
    // Written as a negation so that NaN, which fails every comparison, also gives low.
    if (!(raw >= double(low)))
        return low;
    // Both limits are tested before the cast, because casting a double outside int's range is
    // undefined.
    if (raw >= double(high))
        return high;
    return int(raw);
}

int circleSegmentCount(float radius, float pixelsPerUnit)
{
    // A radius of 1 at 100 pixels per unit has a circumference of about 628 pixels, giving 31.4
    // and so 31 pieces. A radius of 0.5 gives 15.7, which is raised to 22.
    return truncatedWithin(2.0 * double(radius) * M_PI * double(pixelsPerUnit) / 20, 22, s_maxCircleSegments);
}

QColor halfColor(const QColor& color)
{
    return QColor(color.red() / 2, color.green() / 2, color.blue() / 2, color.alpha() / 2);
}

void drawCircle(b2Vec2 center, float radius, float angle, QColor color, float lineWidth,
                bool filled, int segments, int stipple, bool drawRadius)
{
    // With neither fill nor outline there is nothing to draw, so the rim is not computed.
    if (segments < 1 || (!filled && lineWidth <= 0))
        return;
    // Capped again here because a caller may pass a count that did not come from
    // circleSegmentCount.
    segments = std::min(segments, s_maxCircleSegments);
    const std::vector<b2Vec2>& rim = circleRim(center, radius, angle, segments);

    if (filled) {
        gl::color(halfColor(color));
        gl::begin(GL_TRIANGLE_FAN);
        gl::vertex(center);
        // All segments + 1 points are used; the last one meets the first and closes the disc.
        for (const b2Vec2& p : rim)
            gl::vertex(p);
        gl::end();
    }
    // Leaving here skips the radius line as well, so a filled circle without an outline shows no
    // rotation.
    if (lineWidth <= 0)
        return;
    gl::color(color);
    gl::lineWidth(lineWidth);
    {
        // The inner scope ends the stipple before the radius line, which is therefore solid even
        // on a stippled circle.
        LineStipple lineStipple(stipple);
        gl::begin(GL_LINE_LOOP);
        // The extra rim point is left out because GL_LINE_LOOP joins the last vertex to the first
        // by itself.
        for (int i = 0; i < segments; ++i)
            gl::vertex(rim[size_t(i)]);
        gl::end();
    }
    if (drawRadius) {
        gl::begin(GL_LINES);
        gl::vertex(center);
        gl::vertex(rim[0]);
        gl::end();
    }
}

void drawWavyCircle(b2Vec2 center, float radius, QColor color, float lineWidth)
{
    gl::color(color);
    setLineWidth(lineWidth);
    gl::begin(GL_LINE_LOOP);
    for (int i = 0; i < 32; ++i) {
        // The step is 1/32 of a full turn, so the loop closes with a piece of the same angle.
        const float theta = float(i) * 0.19634955f;
        // The radius swings between 0.9 and 1.3 times the given one. Seven whole waves fit into
        // the turn, so the ring has no jump where it closes.
        const float rho = 1.1f * radius + 0.2f * radius * std::sin(7 * theta + 1);
        gl::vertex(rimPoint(center, rho, theta));
    }
    gl::end();
}

void drawSemiCircle(b2Vec2 center, float radius, float startAngle, float endAngle, QColor color,
                    int stipple)
{
    LineStipple lineStipple(stipple);
    gl::color(color);
    std::array<b2Vec2, 17> points;
    // Seventeen points bound sixteen pieces: i = 0 gives startAngle and i = 16 gives endAngle. An
    // endAngle below startAngle makes the arc run clockwise.
    for (int i = 0; i <= 16; ++i)
        points[size_t(i)] = rimPoint(center, radius, startAngle + float(i) * (endAngle - startAngle) / 16);
    if (stipple) {
        // GL restarts the pattern at each separate line of GL_LINES but carries it on through a
        // strip.
        gl::begin(GL_LINE_STRIP);
        for (const b2Vec2& p : points)
            gl::vertex(p);
        gl::end();
        return;
    }
    gl::begin(GL_LINES);
    for (size_t i = 1; i < points.size(); ++i) {
        gl::vertex(points[i - 1]);
        gl::vertex(points[i]);
    }
    gl::end();
}

void drawFadingCircle(b2Vec2 center, float radius, QColor color)
{
    // The rim at i × 22.5 degrees, the same for every disc.
    static const std::array<b2Vec2, 17> s_unitRim = [] {
        std::array<b2Vec2, 17> rim;
        for (int i = 0; i <= 16; ++i) {
            const float angle = float(i) * 0.0625f * 360 * 0.017453292f;
            rim[size_t(i)].Set(std::cos(angle), std::sin(angle));
        }
        return rim;
    }();
    gl::begin(GL_TRIANGLE_FAN);
    gl::color(color);
    gl::vertex(center);
    // Same RGB with alpha 0, so GL's interpolation changes only the opacity from centre to rim.
    // The fade shows only while blending is enabled.
    gl::color(withAlpha(color, 0));
    for (const b2Vec2& u : s_unitRim)
        gl::vertex(center.x + radius * u.x, center.y + radius * u.y);
    gl::end();
}

void drawSegment(b2Vec2 a, b2Vec2 b, QColor color, float lineWidth, int stipple)
{
    drawLine(a, b, color, color, false, lineWidth, stipple);
}

void drawLine(b2Vec2 a, b2Vec2 b, QColor colorA, QColor colorB, bool pointAtA,
              float lineWidth, int stipple)
{
    const LineSpan line{a, b, colorA, colorB};
    drawLines(&line, 1, pointAtA, lineWidth, stipple);
}

void drawLines(const LineSpan* lines, size_t count, bool pointsAtA, float lineWidth, int stipple)
{
    const LineSpan* end = lines + count;
    setLineWidth(lineWidth);
    {
        // Scoped to the lines, so the stipple is already off when the dots are drawn.
        LineStipple lineStipple(stipple);
        gl::begin(GL_LINES);
        for (const LineSpan* line = lines; line != end; ++line) {
            // Each line goes from b to a, so a stipple pattern starts at b. Setting the colour
            // before each vertex is what makes GL blend the two along the line.
            gl::color(line->colorB);
            gl::vertex(line->b);
            gl::color(line->colorA);
            gl::vertex(line->a);
        }
        gl::end();
    }
    if (!pointsAtA)
        return;
    gl::pointSize(5);
    gl::begin(GL_POINTS);
    for (const LineSpan* line = lines; line != end; ++line) {
        gl::color(line->colorA);
        gl::vertex(line->a);
    }
    gl::end();
}

void drawLine(const b2Mat33& transform, const std::vector<b2Vec2>& points, QColor color,
              float lineWidth, int stipple)
{
    if (points.size() < 2)
        return;
    const std::vector<b2Vec2>& p = transformed(transform, points);
    setLineWidth(lineWidth);
    LineStipple lineStipple(stipple);
    gl::color(color);
    gl::begin(GL_LINES);
    // Inner points are sent twice, as the end of one line and the start of the next, so a stipple
    // pattern restarts at each piece.
    for (size_t i = 1; i < p.size(); ++i) {
        gl::vertex(p[i - 1]);
        gl::vertex(p[i]);
    }
    gl::end();
}

void drawPolygon(const b2Vec2* vertices, int count, QColor color, float lineWidth,
                 bool filled, int stipple)
{
    drawPolygon(vertices, count, color, lineWidth, filled, stipple, halfColor(color));
}

void drawPolygon(const b2Vec2* vertices, int count, QColor color, float lineWidth,
                 bool filled, int stipple, QColor fillColor)
{
    // An empty outline stops here, which also covers the transformed form when its vector holds no
    // points.
    if (!vertices || count < 1)
        return;
    if (filled) {
        gl::color(fillColor);
        gl::begin(GL_TRIANGLE_FAN);
        std::for_each(vertices, vertices + count, [](b2Vec2 p) { gl::vertex(p); });
        gl::end();
    }
    if (lineWidth > 0) {
        LineStipple lineStipple(stipple);
        gl::color(color);
        gl::lineWidth(lineWidth);
        gl::begin(GL_LINE_LOOP);
        std::for_each(vertices, vertices + count, [](b2Vec2 p) { gl::vertex(p); });
        gl::end();
    }
}

void drawPolygon(const b2Mat33& transform, const std::vector<b2Vec2>& vertices, QColor color,
                 float lineWidth, bool filled, int stipple)
{
    // This refers to the shared buffer of transformed; the overload called next reads it without
    // refilling it.
    const std::vector<b2Vec2>& points = transformed(transform, vertices);
    drawPolygon(points.data(), int(points.size()), color, lineWidth, filled, stipple);
}

void drawCross(b2Vec2 p, QColor color, float lineWidth, float halfSize)
{
    // A three-component colour sets GL's alpha to full, so the cross is opaque even for a
    // translucent colour.
    gl::color3ub(GLubyte(color.red()), GLubyte(color.green()), GLubyte(color.blue()));
    setLineWidth(lineWidth);
    // Lives to the end of the function, so smoothing returns only after gl::end.
    UnsmoothedLines unsmoothed;
    gl::begin(GL_LINES);
    gl::vertex(p.x - halfSize, p.y);
    gl::vertex(p.x + halfSize, p.y);
    gl::vertex(p.x, p.y - halfSize);
    gl::vertex(p.x, p.y + halfSize);
    gl::end();
}

void drawArrow(b2Vec2 tip, float angleDegrees, QColor color, float pixelsPerUnit)
{
    const int r = color.red(), g = color.green(), b = color.blue();
    auto at = [&](float x, float y, int alpha) {
        gl::color(QColor(r, g, b, alpha));
        gl::vertex(x, y);
    };
    // One unit below becomes 100 pixels, so the tail at y = -1.1 lies 110 pixels from the tip at
    // any zoom. pixelsPerUnit must not be 0.
    const float s = 100 / pixelsPerUnit;
    gl::pushMatrix();
    gl::translate(tip.x, tip.y);
    gl::scale(s, s);
    // The vertices describe an arrow pointing up +y with its tip at the origin. Taking off 90
    // degrees makes an angle of 0 point along +x; 90 leaves the arrow upright. Since the tip is
    // the origin, turning and scaling never move it.
    gl::rotate(angleDegrees - 90);

    // The shaft: fully transparent at the tail, rising to alpha 191 where it meets the head.
    gl::begin(GL_TRIANGLE_FAN);
    at(-0.04f, -1.1f, 0);
    at(0.04f, -1.1f, 0);
    at(0.04f, -0.25f, 191);
    at(-0.04f, -0.25f, 191);
    gl::end();

    // The head in three triangles: left wing, right wing and the middle between them. The wings
    // reach back to y = -0.33, past the shaft's joint at -0.25, which gives the head its barbs.
    gl::begin(GL_TRIANGLES);
    at(0, 0, 255);
    at(-0.11f, -0.33f, 168);
    at(-0.04f, -0.25f, 191);
    at(0, 0, 255);
    at(0.04f, -0.25f, 191);
    at(0.11f, -0.33f, 168);
    at(0, 0, 255);
    at(-0.04f, -0.25f, 191);
    at(0.04f, -0.25f, 191);
    gl::end();

    gl::lineWidth(1);
    // One walk around the whole outline, with the same alpha at each corner as the fill, so the
    // edge fades along with it. Line width is in pixels and is not affected by the scaling.
    gl::begin(GL_LINE_LOOP);
    at(0, 0, 255);
    at(-0.11f, -0.33f, 168);
    at(-0.04f, -0.25f, 191);
    at(-0.04f, -1.1f, 0);
    at(0.04f, -1.1f, 0);
    at(0.04f, -0.25f, 191);
    at(0.11f, -0.33f, 168);
    gl::end();
    gl::popMatrix();
}

void drawCursor(b2Vec2 p, float pixelsPerUnit, float alpha)
{
    // Starts at the top and runs clockwise; P14 is P0.
    static const std::array<b2Vec2, 15> s_unitRing = [] {
        std::array<b2Vec2, 15> ring;
        for (int i = 0; i <= 14; ++i) {
            const float theta = float(i) * 360 / 14 * 0.017453292f;
            ring[size_t(i)].Set(std::sin(theta), std::cos(theta));
        }
        return ring;
    }();
    // Eight pixels turned into the units of the current matrix.
    const float r = 8 / pixelsPerUnit;
    gl::pushMatrix();
    gl::translate(p.x, p.y);
    gl::lineWidth(1.5f);
    gl::begin(GL_LINES);
    for (size_t i = 1; i <= 14; ++i) {
        // Odd pieces are red and even ones white. With 14 pieces the last is white and the first
        // red, so the colours also alternate where the ring closes.
        if (i % 2)
            gl::color4f(1, 0, 0, alpha);
        else
            gl::color4f(1, 1, 1, alpha);
        gl::vertex(r * s_unitRing[i - 1].x, r * s_unitRing[i - 1].y);
        gl::vertex(r * s_unitRing[i].x, r * s_unitRing[i].y);
    }
    gl::end();
    gl::popMatrix();
}

void drawOriginAxes(float length, const b2Transform* transform, float lineWidth)
{
    // Without a transform the axes start at the origin of the current matrix, and nothing is
    // pushed.
    if (transform) {
        gl::pushMatrix();
        gl::translate(transform->p.x, transform->p.y);
        // The angle is recovered from the rotation's sine and cosine, then converted because GL
        // rotates in degrees.
        gl::rotate(std::atan2(transform->q.s, transform->q.c) * s_radToDeg);
    }
    setLineWidth(lineWidth);
    gl::begin(GL_LINES);
    gl::color3f(1, 0, 0);
    gl::vertex(0, 0);
    gl::vertex(length, 0);
    gl::color3f(0, 1, 0);
    gl::vertex(0, 0);
    gl::vertex(0, length);
    gl::end();
    gl::lineWidth(1);
    // Must mirror the push above; an unmatched pop would take away a matrix belonging to the
    // caller.
    if (transform)
        gl::popMatrix();
}

// Four slanted strokes, one per pair of vertices, inside the square from 0 to 1. It is not centred
// on the origin, so drawHatchedPatch has to shift it.
void hashPatch()
{
    gl::begin(GL_LINES);
    gl::vertex(0.1f, 0.25f);
    gl::vertex(0.6f, 0.05f);
    gl::vertex(0.15f, 0.45f);
    gl::vertex(0.9f, 0.25f);
    gl::vertex(0.1f, 0.8f);
    gl::vertex(0.85f, 0.4f);
    gl::vertex(0.25f, 0.9f);
    gl::vertex(0.95f, 0.6f);
    gl::end();
}

// Six joined lines tracing an arrow along +x: a short stem, then the head with its point at x =
// 0.6. The stem's inner end at x = 0.1 is left open, so the four turned copies leave a gap in the
// middle.
void quarterCross()
{
    gl::begin(GL_LINES);
    gl::vertex(0.1f, 0.1f);
    gl::vertex(0.3f, 0.1f);
    gl::vertex(0.3f, 0.1f);
    gl::vertex(0.3f, 0.2f);
    gl::vertex(0.3f, 0.2f);
    gl::vertex(0.6f, 0);
    gl::vertex(0.6f, 0);
    gl::vertex(0.3f, -0.2f);
    gl::vertex(0.3f, -0.2f);
    gl::vertex(0.3f, -0.1f);
    gl::vertex(0.3f, -0.1f);
    gl::vertex(0.1f, -0.1f);
    gl::end();
}

void drawHatchedPatch(b2Vec2 center, float size, QColor color, float lineWidth)
{
    gl::color(color);
    setLineWidth(lineWidth);
    // The glyph's unit square becomes 2.2 times size on a side.
    const float s = size * 2.2f;
    for (float degrees : {0.0f, 60.0f, 120.0f}) {
        gl::pushMatrix();
        gl::translate(center.x, center.y);
        gl::scale(s, s);
        gl::rotate(degrees);
        // GL applies the last transformation to the vertices first: the square's middle moves to
        // the origin, then it is turned, scaled and placed. Shifting before the turn would swing
        // the copies around a corner instead.
        gl::translate(-0.5f, -0.5f);
        hashPatch();
        gl::popMatrix();
    }
}

void drawFourCross(b2Vec2 center, float size, QColor color, float lineWidth)
{
    gl::color(color);
    setLineWidth(lineWidth);
    const float s = size * 2.2f;
    // No shift is needed here, as quarterCross is drawn outward from the origin. Its points end
    // 0.6 × 2.2 = 1.32 times size from the centre.
    for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f}) {
        gl::pushMatrix();
        gl::translate(center.x, center.y);
        gl::scale(s, s);
        gl::rotate(degrees);
        quarterCross();
        gl::popMatrix();
    }
}

void drawShape(b2Fixture* fixture, const b2Transform& transform, const QColor& color, float pixelsPerUnit)
{
    // Thirteen of the sixteen bits are set, so a sensor's outline is long dashes with gaps of
    // three pixels.
    const int stipple = fixture->IsSensor() ? 0x1FFF : 0;
    const b2Shape* shape = fixture->GetShape();
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
        // The centre follows transform, but the angle of the radius line comes from the body, so
        // the two agree only when transform is that body's own.
        drawCircle(b2Mul(transform, circle->m_p), circle->m_radius, fixture->GetBody()->GetAngle(), color, 1,
                   true, circleSegmentCount(circle->m_radius, pixelsPerUnit), stipple, true);
        break;
    }
    case b2Shape::e_edge: {
        const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
        drawSegment(b2Mul(transform, edge->m_vertex1), b2Mul(transform, edge->m_vertex2), color, 1, stipple);
        break;
    }
    case b2Shape::e_polygon: {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        b2Vec2 vertices[b2_maxPolygonVertices];
        // The limit keeps the loop inside the fixed array, which also spares an allocation per
        // polygon.
        const int count = std::min(polygon->m_count, int32(b2_maxPolygonVertices));
        for (int i = 0; i < count; ++i)
            vertices[i] = b2Mul(transform, polygon->m_vertices[i]);
        drawPolygon(vertices, count, color, 1, true, stipple);
        break;
    }
    case b2Shape::e_chain: {
        const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
        b2EdgeShape edge;
        // The children of a chain are its edges, one fewer than its vertices. GetChildEdge
        // overwrites the same edge object on each pass, so it must be drawn before the next.
        for (int32 i = 0; i < chain->GetChildCount(); ++i) {
            chain->GetChildEdge(&edge, i);
            drawSegment(b2Mul(transform, edge.m_vertex1), b2Mul(transform, edge.m_vertex2), color, 1, stipple);
        }
        break;
    }
    // A shape of any other type draws nothing.
    default:
        break;
    }
}

QColor debugBodyColor(const b2Body* body)
{
    // With this preference on, a body of any type that is not awake gets the sleeping colour. With
    // it off, static and kinematic bodies keep their own colours and only the remaining type
    // changes when asleep.
    if (g_useSleepingColorForStatic && !body->IsAwake())
        return g_sleepingBodyColor;
    switch (body->GetType()) {
    case b2_staticBody: return g_staticBodyColor;
    case b2_kinematicBody: return g_kinematicBodyColor;
    default: return body->IsAwake() ? g_dynamicBodyColor : g_sleepingBodyColor;
    }
}

void drawWorldDebugData(b2World* world, float pixelsPerUnit)
{
    if (!world)
        return;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        // Chosen once per body, so all its fixtures share one colour.
        const QColor color = debugBodyColor(body);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            drawShape(fixture, body->GetTransform(), color, pixelsPerUnit);
    }
}
