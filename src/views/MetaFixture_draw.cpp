/*
 * Draws a fixture and its editing marks: the shapes, the line to its body, vertex dots and the red
 * marks on a faulty outline. drawB2Fixtures() and drawB2FixturesForObject() both end in
 * drawPiecesOfShapes() and differ in how they choose colour and stipple; drawNub() goes through
 * the first of them and can add the body's nub and the connecting line. prefetchForDrawing() draws
 * nothing but warms the cache for the pointers that drawing follows. The drawing code changes
 * OpenGL state such as colour, line width and point size without restoring it.
 */
#include "items/MetaFixture.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "items/MetaBody.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <QtGlobal>

#include <algorithm>

namespace {

const int s_sensorStipple = 0x1FFF;
const int s_objectStipple = 0x0F0F;
const int s_lineToBodyStipple = 0xF0F0;
const float s_radiansToDegrees = 57.29578f;

// The matrix starts as a copy of g_identityMat, so whatever setMat33Transform() does not write
// keeps its identity value.
b2Mat33 matrixOf(const b2Transform& xf)
{
    b2Mat33 m = g_identityMat;
    setMat33Transform(m, xf);
    return m;
}

} // namespace

void MetaFixture::drawPiecesOfShapes(const b2Mat33& mat, float startAngle, float pixelsPerUnit, const QColor& colour,
                                     float internalEdgeAlpha, bool radiusLine, int stipple)
{
    // A thin polygon in one piece is drawn with internal edge alpha 0 and then gets its outline
    // once; split into three pieces, it keeps internalEdgeAlpha and gets the outline as well. That
    // outline is made from the fixture's m_vertices, not from the single shape.
    for (Shape* shape : m_shapes) {
        const _metaFixtureShapeType type = shape->getType();
        // A thin polygon of one piece has no internal edges: the piece's
        // edges are the outline drawn over them below.
        const bool outlineOnly = type == MFST_POLYGON && shape->radiusCountsAsZero() && shape->getNumPieces() == 1;
        // Each shape fills every pixel once, whatever its pieces overlap.
        shape->drawB2Fixtures(mat, startAngle, colour, pixelsPerUnit, outlineOnly ? 0.0f : internalEdgeAlpha,
                              radiusLine, stipple);
        if (!shape->radiusCountsAsZero() && type != MFST_CIRCLE)
            shape->drawFatSurfaceOutline(mat, colour, pixelsPerUnit, 1.0f, stipple);
        // Thin polygons always show their outline; a line or loop that could
        // not be built stays visible.
        if (shape->radiusCountsAsZero() && (type == MFST_POLYGON || !shape->verticesLieApart()))
            drawPolygon(mat, m_vertices, colour, 1.0f, false, stipple);
    }
}

void MetaFixture::drawB2Fixtures(const b2Mat33& mat, float startAngle, float pixelsPerUnit, QColor colour,
                                 float internalEdgeAlpha, bool radiusLine)
{
    // A colour with all four channels 0 asks for the default colour of the body's type. Black with
    // any alpha above 0 is drawn as given. The default needs a fixture whose body has its Box2D
    // body.
    if (colour.red() == 0 && colour.green() == 0 && colour.blue() == 0 && colour.alpha() == 0) {
        switch (m_body->getB2Body()->GetType()) {
        case b2_staticBody: colour = g_staticBodyColor; break;
        case b2_kinematicBody: colour = g_kinematicBodyColor; break;
        default: colour = g_dynamicBodyColor; break;
        }
    }
    drawPiecesOfShapes(mat, startAngle, pixelsPerUnit, colour, internalEdgeAlpha, radiusLine,
                       m_isSensor ? s_sensorStipple : 0);
}

void MetaFixture::prefetchForDrawing(int depth) const
{
    // Each depth loads what the next one has to read: the members, then the body and the shape
    // array, then the shapes, then their piece arrays, then the pieces. It pays off when one depth
    // is run over many fixtures before the next, giving the loads time to arrive. Values outside 0
    // to 3 take the last stage.
    switch (depth) {
    case 0:
        __builtin_prefetch(&m_body);
        __builtin_prefetch(&m_shapes);
        break;
    case 1:
        __builtin_prefetch(m_body);
        __builtin_prefetch(m_shapes.data());
        break;
    case 2:
        // A prefetch does not fault on a bad address, but getB2Body() really reads m_body, so this
        // depth needs a fixture that has a body.
        __builtin_prefetch(m_body->getB2Body());
        for (const Shape* shape : m_shapes)
            __builtin_prefetch(shape);
        break;
    case 3:
        for (const Shape* shape : m_shapes)
            __builtin_prefetch(shape->getPieces().data());
        break;
    default:
        for (const Shape* shape : m_shapes) {
            for (const b2Fixture* piece : shape->getPieces())
                __builtin_prefetch(piece);
        }
        break;
    }
}

void MetaFixture::drawB2FixturesForObject(const b2Mat33& mat, float startAngle, float pixelsPerUnit, QColor colour,
                                          float internalEdgeAlpha, bool radiusLine)
{
    // An all-zero colour is not replaced here, and the object stipple is used even for a sensor.
    drawPiecesOfShapes(mat, startAngle, pixelsPerUnit, colour, internalEdgeAlpha, radiusLine, s_objectStipple);
}

void MetaFixture::drawConnectingLineToBody(b2Transform& extra, QColor colour, float width)
{
    for (Shape* shape : m_shapes)
        shape->drawConnectingLinesToFixture(extra, colour, width);
    // The body end is not moved by extra: a dragged fixture stays tied to its body.
    drawLine(b2Mul(extra, getCenterForLabelLine()), bodyTransform().p, colour, colour, true, width,
             s_lineToBodyStipple);
}

void MetaFixture::drawNub(EditorDocument* doc, float pixelsPerUnit, const b2Mat33& mat, float startAngle,
                          const QColor& colour, bool withBodyNub, float nubSize, bool bodyNubLines,
                          bool withLineToBody, bool radiusLine)
{
    // The body's transform is the left factor, so mat acts on the points first and the body's
    // position and angle after it.
    const b2Mat33 m = b2Mul(matrixOf(bodyTransform()), mat);
    drawB2Fixtures(m, startAngle, pixelsPerUnit, colour, g_polygonInternalEdgeAlpha, radiusLine);
    if (withBodyNub)
        drawBodyNub(doc, m_body, g_identityMat, startAngle, colour, false, bodyNubLines, true, nubSize,
                    pixelsPerUnit, true);
    if (withLineToBody) {
        // Reduces mat to a rigid transform: the image of the origin becomes the position, and the
        // angle is taken separately. A matrix that only moves by (3, 1) gives position (3, 1) and
        // angle 0; any scale in mat is lost.
        b2Transform extra(b2Mul(mat, b2Vec2(0, 0)), b2Rot(getMat33Angle(mat)));
        drawConnectingLineToBody(extra, colour, 1.0f);
    }
}

void MetaFixture::drawVertexNub(int index, const b2Mat33& mat, QColor colour, float pointSize)
{
    // mat acts on the world position, so g_identityMat marks the vertex where it stands.
    const b2Vec2 p = b2Mul(mat, getVertexWorldPosition_simple(index));
    // The point size has to be set before begin(): OpenGL rejects that change between begin and
    // end.
    gl::pointSize(pointSize);
    gl::color(colour);
    gl::begin(GL_POINTS);
    gl::vertex(p.x, p.y);
    gl::end();
}

void MetaFixture::drawSelfIntersectingSegments(float pixelsPerUnit)
{
    // There are two separate faults to show: segments that cross, and neighbouring vertices that
    // lie too close. Only an outline free of both returns here.
    const bool chainOk = verticesLieApart();
    if (chainOk && m_selfIntersectingSegments.empty())
        return;
    const int n = getNumVertices();
    const b2Body* body = m_body->getB2Body();

    // The segments below use raw m_vertices, which are relative to the body, so its position and
    // angle go on the matrix stack. OpenGL rotates in degrees: an angle of 1.5708 becomes about
    // 90.
    gl::pushMatrix();
    gl::translate(body->GetPosition().x, body->GetPosition().y);
    gl::rotate(body->GetAngle() * s_radiansToDegrees);
    gl::color3f(1, 0, 0);
    gl::lineWidth(3);
    gl::begin(GL_LINES);
    for (int k : m_selfIntersectingSegments) {
        // The set describes the outline of the last rebuild; vertices may be fewer now.
        if (k < 0 || k >= n)
            continue;
        const b2Vec2 a = m_vertices[size_t(k)];
        // The index wraps to close the outline: with five vertices, segment 4 runs from vertex 4
        // to vertex 0.
        const b2Vec2 b = m_vertices[size_t((k + 1) % n)];
        gl::vertex(a.x, a.y);
        gl::vertex(b.x, b.y);
    }
    gl::end();
    gl::popMatrix();

    // The dots below come after popMatrix() because drawVertexNub() works out world positions
    // itself; under the pushed matrix the body's transform would count twice.
    if (chainOk)
        return;
    // The dots shrink when zoomed out and stop growing at 12: 0.5 pixels per unit gives 6, and 1
    // or more gives 12.
    const float size = std::min(pixelsPerUnit * 12, 12.0f);
    // A line's last and first vertices are no neighbours unless another shape closes the outline.
    const bool closed = std::any_of(m_shapes.begin(), m_shapes.end(),
                                    [](const Shape* s) { return s->getType() != MFST_LINE; });
    // Four vertices give four pairs when closed, the last being 3 and 0, but three when open. With
    // no vertices the loop does not run in either case.
    for (int i = 0; i < (closed ? n : n - 1); i++) {
        const int j = (i + 1) % n;
        if ((m_vertices[size_t(i)] - m_vertices[size_t(j)]).LengthSquared() <= s_chainLimitSquared) {
            drawVertexNub(i, g_identityMat, QColor(255, 0, 0, 255), size);
            drawVertexNub(j, g_identityMat, QColor(255, 0, 0, 255), size);
        }
    }
}

void MetaFixture::drawShapeVertices(const b2Transform& extra, bool asCircles, float radius)
{
    // Circles take g_vertexNubColor and the given radius. Plain points ignore the radius and use
    // the colour and point size last set, so the caller must set both beforehand.
    if (asCircles) {
        for (int i = 0; i < getNumVertices(); i++)
            drawCircle(getVertexWorldPosition(i, extra), radius, 0, g_vertexNubColor, 1.0f, false, 18, 0, true);
        return;
    }
    gl::begin(GL_POINTS);
    for (int i = 0; i < getNumVertices(); i++) {
        const b2Vec2 p = getVertexWorldPosition(i, extra);
        gl::vertex(p.x, p.y);
    }
    gl::end();
}

void MetaFixture::drawNubForVertexTransformUI(int shapeIndex, int vertexIndex, EditorDocument*, float size,
                                              const b2Mat33& mat, const QColor& colour, bool, float, bool, bool)
{
    // shapeIndex must name an existing shape; the assertion is compiled only into debug builds.
    // The unnamed parameters have no effect here.
    Q_ASSERT_X(shapeIndex >= 0 && shapeIndex < getNumShapes(), "MetaFixture::drawNubForVertexTransformUI",
               "shapeIndex < getNumShapes()");
    const b2Mat33 m = b2Mul(matrixOf(bodyTransform()), mat);
    m_shapes[size_t(shapeIndex)]->drawNubForVertexTransformUI(vertexIndex, m, colour, size);
}
