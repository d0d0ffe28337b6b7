/*
 * Draws a shape in two ways: the Box2D fixtures it was cut into, filled piece by piece, and the
 * outline of its vertices thickened by its radius, with further helpers for label lines and vertex
 * nubs. The outline is worked out from the owner's vertices and not from the pieces: each side is
 * walked edge by edge, and neighbouring offset edges are either cut where they cross or joined by
 * an arc. Points are moved by the caller's matrix first, and radii are used unscaled.
 */
#include "geometry/Shape.h"

#include "app/kelpmath.h"
#include "items/MetaFixture.h"
#include "views/glcalls.h"
#include "views/rendering.h"

#include <QtGlobal>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const float s_twoPi = 2 * b2_pi;

// The direction turned by +90 degrees, normalised unless it is too short.
b2Vec2 leftNormal(b2Vec2 d)
{
    b2Vec2 n(-d.y, d.x);
    const float length = d.Length();
    // Two equal vertices give a zero vector here, which stays zero instead of being divided by its
    // length.
    if (length >= FLT_EPSILON)
        n *= 1.0f / length;
    return n;
}

float angleOf(b2Vec2 v)
{
    return std::atan2(v.y, v.x);
}

// An arc as GL line pairs in the current colour and line width.
void drawArc(b2Vec2 centre, float radius, float start, float end, const QColor& colour,
             float pixelsPerUnit, int stipple)
{
    const int segments = Shape::arcSegmentCount(end - start, pixelsPerUnit, radius);
    if (stipple) {
        gl::lineStipple(GLushort(stipple & 0xFFFF));
        gl::enable(GL_LINE_STIPPLE);
    }
    gl::color(colour);
    gl::begin(GL_LINES);
    // Negative when end is below start: the arc then runs clockwise, as drawFatSide uses it.
    const float step = (end - start) / segments;
    for (int i = 0; i < segments; i++) {
        const float a0 = start + i * step;
        const float a1 = start + (i + 1) * step;
        gl::vertex(centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0));
        gl::vertex(centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1));
    }
    gl::end();
    if (stipple)
        gl::disable(GL_LINE_STIPPLE);
}

// Counter-clockwise from start to end.
void drawArcCounterClockwise(b2Vec2 centre, float radius, float start, float end, const QColor& colour,
                             float pixelsPerUnit, int stipple)
{
    // Angles from atan2 jump at 180 degrees. From 170 to -170 degrees the end becomes 190, an arc
    // of 20 degrees and not one of 340 the other way.
    if (end < start)
        end += s_twoPi;
    drawArc(centre, radius, start, end, colour, pixelsPerUnit, stipple);
}

// Fills only where no other piece of this shape has filled, so overlapping
// translucent pieces do not add up (see beginExclusiveFill). One piece
// cannot overlap itself: it fills without the test, and without the state
// changes, which cost more than the fill in a scene of many small fixtures.
class DepthTestedFill
{
public:
    explicit DepthTestedFill(bool needed) : m_needed(needed)
    {
        if (m_needed)
            gl::enable(GL_DEPTH_TEST);
    }
    ~DepthTestedFill()
    {
        if (m_needed)
            gl::disable(GL_DEPTH_TEST);
    }

private:
    bool m_needed;
};

} // namespace

int Shape::circlePieceSegmentCount(float radius, float pixelsPerUnit)
{
    // One segment for 20 pixels of circumference, within 22 and 256. Radius 1 at 100 pixels per
    // unit is about 628 pixels and gets 31 segments; radius 0.5 would get 15 and is raised to 22.
    return truncatedWithin(radius * s_twoPi * pixelsPerUnit / 20, 22, 256);
}

int Shape::arcSegmentCount(float span, float pixelsPerUnit, float radius)
{
    // Capped like every circle of the views: a close zoom would otherwise
    // cost millions of vertices a frame.
    return truncatedWithin(span * pixelsPerUnit * radius / 20, 22, s_maxCircleSegments);
}

void Shape::drawB2Fixtures(const b2Mat33& matrix, float startAngle, const QColor& colour, float pixelsPerUnit,
                           float internalEdgeAlpha, bool radiusLine, int stipple)
{
    QColor edgeColour = colour;
    edgeColour.setAlpha(truncatedWithin(internalEdgeAlpha * 255, 0, 255));
    // Here a circle is the whole shape and gets its own outline, stipple and radius line. In other
    // shapes circles are only pieces of the body: they are filled without an outline, and their
    // rims count as internal edges.
    const bool plainCircles = m_type == MFST_CIRCLE || ownerVertexCount() == 1;
    const bool overlapping = m_pieces.size() > 1;
    if (overlapping)
        beginExclusiveFill();

    for (b2Fixture* piece : m_pieces) {
        const b2Shape* shape = piece->GetShape();
        switch (shape->GetType()) {
        case b2Shape::e_circle: {
            const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
            const b2Vec2 centre = b2Mul(matrix, circle->m_p);
            const int segments = circlePieceSegmentCount(m_radius, pixelsPerUnit);
            if (plainCircles) {
                drawCircle(centre, circle->m_radius, startAngle, colour, 1, true, segments, stipple, radiusLine);
                break;
            }
            {
                // The inner block ends the depth test before the rim is drawn; otherwise the fill
                // just made could hide the line.
                DepthTestedFill fill(overlapping);
                drawCircle(centre, circle->m_radius, startAngle, colour, 0, true, segments, 0, false);
            }
            // An alpha of zero or less turns the internal edges off altogether.
            if (internalEdgeAlpha > 0)
                drawCircle(centre, circle->m_radius, 0, edgeColour, 1, false, segments, 0, radiusLine);
            break;
        }
        case b2Shape::e_edge: {
            const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
            drawSegment(b2Mul(matrix, edge->m_vertex1), b2Mul(matrix, edge->m_vertex2), colour, 1, stipple);
            break;
        }
        case b2Shape::e_polygon: {
            const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
            b2Vec2 points[b2_maxPolygonVertices];
            // Keeps the copy within the fixed array above.
            const int count = std::min(polygon->m_count, int32(b2_maxPolygonVertices));
            std::transform(polygon->m_vertices, polygon->m_vertices + count, points,
                           [&](b2Vec2 p) { return b2Mul(matrix, p); });
            {
                DepthTestedFill fill(overlapping);
                drawPolygon(points, count, colour, 0, true, 0);
            }
            if (internalEdgeAlpha > 0)
                drawPolygon(points, count, edgeColour, 1, false, 0);
            break;
        }
        case b2Shape::e_chain: {
            const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
            // Box2D stores the first vertex again at the end of a closed chain, so its closing
            // edge is one of the children.
            for (int32 i = 0; i < chain->GetChildCount(); i++) {
                b2EdgeShape edge;
                chain->GetChildEdge(&edge, i);
                drawSegment(b2Mul(matrix, edge.m_vertex1), b2Mul(matrix, edge.m_vertex2), colour, 1, stipple);
            }
            break;
        }
        default:
            break;
        }
    }
    if (overlapping)
        endExclusiveFill();
}

void Shape::drawFatSurfaceOutline(const b2Mat33& matrix, const QColor& colour, float pixelsPerUnit,
                                  float lineWidth, int stipple)
{
    if (m_type != MFST_POLYGON && m_type != MFST_LINE && m_type != MFST_LOOP)
        return;
    if (lineWidth > 0)
        gl::lineWidth(lineWidth);
    const std::vector<b2Vec2>& vertices = m_owner->getVertices();
    const int n = int(vertices.size());
    // An open line has one edge fewer than vertices, a closed shape as many. The test below thus
    // rejects an empty shape and a line of a single vertex.
    const int edges = m_type == MFST_LINE ? n - 1 : n;
    if (edges < 1)
        return;
    std::vector<b2Vec2> points(vertices.size());
    for (int i = 0; i < n; i++)
        points[size_t(i)] = b2Mul(matrix, vertices[size_t(i)]);

    // Sign -1 is the side to the right of the direction of travel, +1 the left. A
    // counter-clockwise polygon has its inside on the left, so its outer side is -1.
    if (m_type != MFST_POLYGON) {
        drawFatSide(points, edges, -1, colour, pixelsPerUnit, lineWidth, stipple);
        drawFatSide(points, edges, +1, colour, pixelsPerUnit, lineWidth, stipple);
    } else {
        // Only the outer side: which one that is depends on the winding.
        drawFatSide(points, edges, areaOfPolygon(vertices) >= 0 ? -1.0f : 1.0f, colour, pixelsPerUnit,
                    lineWidth, stipple);
    }
}

// Walks one offset side, keeping in start the point where the next piece begins. Each edge is
// moved sideways by the radius along its normal, then ended at the corner according to how the
// next edge turns. Needs at least one edge, and the points already transformed.
void Shape::drawFatSide(const std::vector<b2Vec2>& points, int edges, float sign, const QColor& colour,
                        float pixelsPerUnit, float lineWidth, int stipple)
{
    const int n = int(points.size());
    const float r = m_radius;
    const float sr = sign * r;
    const bool line = m_type == MFST_LINE;
    // Wraps both ways: with 4 points, -1 gives point 3 and 4 gives point 0. For an open line the
    // neighbours beyond its ends are therefore not real ones.
    auto P = [&](int k) { return points[size_t(((k % n) + n) % n)]; };

    b2Vec2 start(0, 0);
    for (int i = 0; i < edges; i++) {
        const b2Vec2 z = P(i - 1), a = P(i), b = P(i + 1), c = P(i + 2);
        const b2Vec2 u = leftNormal(a - z), v = leftNormal(b - a), w = leftNormal(c - b);

        if (line && sign < 0) {
            // End caps once per line, drawn with the first side.
            if (i == 0)
                drawArcCounterClockwise(a, r, angleOf(v), angleOf(-v), colour, pixelsPerUnit, stipple);
            if (i == edges - 1)
                drawArcCounterClockwise(b, r, angleOf(-v), angleOf(v), colour, pixelsPerUnit, stipple);
        }

        const b2Vec2 e = b + sr * v;
        if (i == 0) {
            start = a + sr * v;
            b2Vec2 crossing;
            // On a closed shape the previous edge may already cut into this one. Beginning at that
            // crossing makes the side meet the point where the last edge will end.
            if (!line && linesCross(start, e, z + sr * u, a + sr * u, crossing))
                start = crossing;
        }
        if (line && i == edges - 1) {
            // The wrap-around "next edge" of a line is not real: the cap ends it.
            drawSegment(start, e, colour, lineWidth, stipple);
            break;
        }
        b2Vec2 crossing;
        // The inner side of a corner. For a square from 0,0 to 2,2, radius 0.5 and sign +1, the
        // bottom edge at height 0.5 meets the right edge at 1.5, so both are cut at 1.5,0.5.
        if (linesCross(start, e, b + sr * w, c + sr * w, crossing)) {
            drawSegment(start, crossing, colour, lineWidth, stipple);
            start = crossing;
            continue;
        }
        drawSegment(start, e, colour, lineWidth, stipple);
        // The outer side of a corner leaves a gap, closed by an arc round the vertex. With sign -1
        // the same square's bottom edge ends at 2,-0.5 and the right one begins at 2.5,0: the arc
        // runs from -90 to 0 degrees.
        if (sign < 0) {
            drawArcCounterClockwise(b, r, angleOf(-v), angleOf(-w), colour, pixelsPerUnit, stipple);
        } else {
            const float from = angleOf(v);
            float to = angleOf(w);
            // On the left side a gap opens at a right turn, so the arc must run clockwise. From
            // -170 to 170 degrees the end becomes -190, a sweep of 20 degrees.
            if (to > from)
                to -= s_twoPi;
            drawArc(b, r, from, to, colour, pixelsPerUnit, stipple);
        }
        start = b + sr * w;
    }
}

void Shape::drawConnectingLinesToFixture(b2Transform& transform, QColor colour, float stipple)
{
    if (m_type != MFST_LINE && m_type != MFST_LOOP)
        return;
    const int n = ownerVertexCount();
    if (n == 0)
        return;
    // The colour is a copy, so the caller's keeps its alpha. Integer division makes 255 into 31.
    colour.setAlpha(colour.alpha() / 8);
    MetaFixture* fixture = fixtureOwning(m_owner);
    if (!fixture)
        return;
    const b2Vec2 centre = b2Mul(transform, fixture->getCenterForLabelLine());
    for (int i = 0; i < getNumEdges(); i++) {
        // The remainder pairs the last vertex of a loop with the first, for its closing edge. It
        // is also why a shape without vertices has to leave above.
        const b2Vec2 mid = 0.5f * (ownerVertexInWorld(i) + ownerVertexInWorld((i + 1) % n));
        drawLine(centre, b2Mul(transform, mid), colour, colour, true, 1, int(stipple));
    }
}

void Shape::drawNubForVertexTransformUI(int vertexIndex, const b2Mat33& matrix, const QColor& colour,
                                        float pixelsPerUnit)
{
    const int n = ownerVertexCount();
    Q_ASSERT_X(vertexIndex < n, "Shape::drawNubForVertexTransformUI", "vertexIndex < numVertices");
    if (m_type != MFST_CIRCLE)
        return;
    Q_ASSERT_X(n > 0, "Shape::drawNubForVertexTransformUI", "numVertices > 0");
    // Qt drops the assertions in release builds, so the range is tested again before indexing; a
    // negative index passes the first assertion and is caught only here.
    if (vertexIndex < 0 || vertexIndex >= n)
        return;
    drawCircle(b2Mul(matrix, m_owner->getVertices()[size_t(vertexIndex)]), m_radius, 0, colour, 1, true,
               circleSegmentCount(m_radius, pixelsPerUnit), 0, true);
}
