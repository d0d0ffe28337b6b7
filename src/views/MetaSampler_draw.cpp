/*
 * Draws a sampler as layers: the mask texture, the traced path with its control points, the map's
 * edges, the outline and the axes. Two ways of placing things are mixed here. The texture, control
 * points and map are drawn through matrices that stack the body, the centre, the angle and the
 * height, while the outline, stencil shape and axes use points already in world coordinates and
 * push no matrix. drawPreview combines texture, path and outline, and the transform variants wrap
 * it in one more matrix.
 */
#include "items/MetaSampler.h"

#include "app/Settings.h"
#include "items/MetaBody.h"
#include "items/SmartTexture.h"
#include "views/glcalls.h"


#include <cmath>

namespace {
// Body and sampler angles are kept in radians, while GL rotates by degrees.
const float s_degreesPerRadian = 57.29578f;

void color(const QColor& c)
{
    gl::color(c);
}
} // namespace

// Without a Box2D body the body's step is left out, and the centre and angle then count from the
// world's origin.
void MetaSampler::renderSkeleton(float pixelsPerUnit, float alpha)
{
    if (!m_maskTexture)
        return;
    gl::pushMatrix();
    if (m_body && m_body->getB2Body()) {
        const b2Body* b = m_body->getB2Body();
        gl::translate(b->GetPosition().x, b->GetPosition().y);
        gl::rotate(b->GetAngle() * s_degreesPerRadian);
    }
    gl::translate(m_center.x, m_center.y);
    gl::rotate(m_angle * s_degreesPerRadian);
    // The negative y factor turns the picture over vertically. For a 200 x 100 mask and a height
    // of 3, the texture's origin goes to (-2, -1) and then to (-6, 3), before the rotation about
    // the centre. A mask height of 0 skips the shift, which would divide by it.
    gl::scale(m_height, -m_height);
    const float w = (float)m_maskTexture->m_imageWidth, h = (float)m_maskTexture->m_imageHeight;
    if (h > 0)
        gl::translate(-w / h, -1);
    const QColor overlay = g_edgeTextureOverlayColor;
    // Only the setting's red, green and blue are used; the opacity comes from the caller, so 0.33
    // gives int(84.15) = 84.
    gl::color(QColor(overlay.red(), overlay.green(), overlay.blue(), qBound(0, int(alpha * 255), 255)));
    gl::enable(GL_TEXTURE_2D);
    m_maskTexture->checkBeforeRender();
    m_maskTexture->render(pixelsPerUnit, m_height, false, 0);
    gl::popMatrix();
    gl::disable(GL_TEXTURE_2D);
}

// Shows the first path only. Its final points are in body space and need just the body's matrix,
// whereas the control points are in the sampler's own frame and get a second matrix inside the
// first.
void MetaSampler::renderPaths(bool drawControlPoints, int skipIndex)
{
    if (m_paths.empty())
        return;
    SamplerPath* path = m_paths.front().get();
    gl::pushMatrix();
    if (m_body && m_body->getB2Body()) {
        const b2Body* b = m_body->getB2Body();
        gl::translate(b->GetPosition().x, b->GetPosition().y);
        gl::rotate(b->GetAngle() * s_degreesPerRadian);
    }
    std::vector<b2Vec2> points;
    path->getBodySpacePoints_final(m_body, points);
    QColor line = g_autotraceLineColor;
    line.setAlpha(255);
    color(line);
    gl::lineWidth(2);
    gl::begin(GL_LINES);
    // Each segment is a separate pair, so four points give three segments and the line is not
    // closed. Starting at 1 makes an empty or single-point list draw none.
    for (size_t i = 1; i < points.size(); i++) {
        gl::vertex(points[i - 1].x, points[i - 1].y);
        gl::vertex(points[i].x, points[i].y);
    }
    gl::end();
    gl::pointSize(6);
    gl::begin(GL_POINTS);
    for (const b2Vec2& p : points)
        gl::vertex(p.x, p.y);
    gl::end();
    if (drawControlPoints) {
        gl::pushMatrix();
        gl::translate(m_center.x, m_center.y);
        gl::rotate(m_angle * s_degreesPerRadian);
        gl::scale(m_height, m_height);
        // The white pass follows the whole red pass, so the 8 pixel centres stay visible where the
        // 15 pixel dots of neighbours overlap. Two separate batches are needed because GL does not
        // accept a point size change between begin and end.
        for (int pass = 0; pass < 2; pass++) {
            gl::pointSize(pass == 0 ? 15 : 8);
            color(pass == 0 ? QColor(255, 0, 0, 255) : QColor(255, 255, 255, 255));
            gl::begin(GL_POINTS);
            for (int i = 0; i < path->getNumControlPoints(); i++) {
                // Leaves out one control point in both passes; -1 matches no index and so draws
                // them all.
                if (i == skipIndex)
                    continue;
                const b2Vec2 p = path->getControlPoint(i);
                gl::vertex(p.x, p.y);
            }
            gl::end();
        }
        gl::popMatrix();
    }
    gl::popMatrix();
}

void MetaSampler::renderMap()
{
    gl::pushMatrix();
    if (m_body && m_body->getB2Body()) {
        const b2Body* b = m_body->getB2Body();
        gl::translate(b->GetPosition().x, b->GetPosition().y);
        gl::rotate(b->GetAngle() * s_degreesPerRadian);
    }
    gl::translate(m_center.x, m_center.y);
    gl::rotate(m_angle * s_degreesPerRadian);
    gl::scale(m_height, m_height);
    gl::lineWidth(2);
    gl::begin(GL_LINES);
    for (const MapEdge& edge : m_map.edges()) {
        const MapPoint& a = m_map.points()[(size_t)edge.a];
        const MapPoint& b = m_map.points()[(size_t)edge.b];
        // The colour may change per edge within one batch. Strength 0 still gives an opacity of
        // 0.01, 0.5 gives 0.505 and 1 gives 1.
        gl::color4f(1, 0, 1, edge.strength * 0.99f + 0.01f);
        gl::vertex(a.x, a.y);
        gl::vertex(b.x, b.y);
    }
    gl::end();
    gl::popMatrix();
}

void MetaSampler::renderOutline(QColor outline, float width)
{
    if (m_cornersDirty)
        updateVerts();
    gl::enable(GL_LINE_STIPPLE);
    // Ten set bits followed by six clear ones make long dashes with shorter gaps. The stipple is
    // switched off afterwards so that later lines come out solid.
    gl::lineStipple(0x03FF);
    gl::lineWidth(width);
    color(outline);
    gl::begin(GL_LINE_LOOP);
    for (const b2Vec2& c : m_corners)
        gl::vertex(c.x, c.y);
    gl::end();
    gl::disable(GL_LINE_STIPPLE);
}

void MetaSampler::renderSampler(float, bool drawOutline)
{
    if (m_cornersDirty)
        updateVerts();
    if (drawOutline)
        renderOutline(QColor(255, 255, 255, (int)(g_samplerOutlineAlpha * 255)), 1);
}

// With colour writes off, the shape can affect only the stencil and depth buffers. The fan covers
// the outline correctly as long as the corners run around a convex shape. Colour writes must be
// back on before anything visible is drawn.
void MetaSampler::renderForStencil()
{
    if (m_cornersDirty)
        updateVerts();
    gl::colorMask(false);
    gl::color(QColor(0, 0, 0, 127));
    gl::begin(GL_TRIANGLE_FAN);
    for (const b2Vec2& c : m_corners)
        gl::vertex(c.x, c.y, 0.1f);
    gl::end();
    gl::colorMask(true);
}

void MetaSampler::renderAxes(float pixelsPerUnit, float lineWidth)
{
    if (pixelsPerUnit <= 0 || m_height == 0)
        return;
    // Twelve screen pixels expressed in sampler heights: at 60 pixels per unit and a height of 2
    // this is 12 / 60 / 2 = 0.1. The check above keeps both divisors from being zero.
    const float e = 12 / pixelsPerUnit / m_height;
    const float d = halfWidth();
    // Points 0 to 3 are the two axis lines, set off by e below and to the left of the frame.
    // Points 4 to 7 are the arrow barbs, 1.25 e (15 pixels) back from the tip and 0.75 e (9
    // pixels) to either side.
    const b2Vec2 frame[8] = {
        b2Vec2(-d, -0.5f - e),          b2Vec2(d, -0.5f - e),
        b2Vec2(-d - e, -0.5f),          b2Vec2(-d - e, 0.5f),
        b2Vec2(d - 1.25f * e, -0.5f - 1.75f * e), b2Vec2(d - 1.25f * e, -0.5f - 0.25f * e),
        b2Vec2(-d - 1.75f * e, 0.5f - 1.25f * e), b2Vec2(-d - 0.25f * e, 0.5f - 1.25f * e)};
    b2Vec2 p[8];
    for (int i = 0; i < 8; i++)
        p[i] = getWorldPoint(frame[i]);
    gl::lineStipple(0x0F0F);
    gl::lineWidth(lineWidth);
    gl::begin(GL_LINES);
    // Index pairs into p: one shaft and two barbs per axis, meeting at the tips 1 and 3. The first
    // axis is red, the second green.
    const int lines[2][3][2] = {{{0, 1}, {4, 1}, {5, 1}}, {{2, 3}, {6, 3}, {7, 3}}};
    for (int axis = 0; axis < 2; axis++) {
        gl::color(QColor(axis == 0 ? 255 : 0, axis == 0 ? 0 : 255, 0, 192));
        for (const auto& l : lines[axis]) {
            gl::vertex(p[l[0]].x, p[l[0]].y);
            gl::vertex(p[l[1]].x, p[l[1]].y);
        }
    }
    gl::end();
    gl::disable(GL_LINE_STIPPLE);
}

// The order is the stacking: the faint texture lies underneath, the path and its control points
// over it, the outline on top.
void MetaSampler::drawPreview(float pixelsPerUnit, bool drawOutline)
{
    renderSkeleton(pixelsPerUnit, 0.33f);
    renderPaths(true, -1);
    renderSampler(pixelsPerUnit, drawOutline);
}

// Being pushed first, the scaling acts last, after the body's and sampler's own placement: about
// (1, 1) with factor (2, 2), (3, 1) goes to (5, 1).
void MetaSampler::renderSampler_duringScale(float pixelsPerUnit, b2Vec2 center, b2Vec2 factor)
{
    gl::pushMatrix();
    gl::translate(center.x, center.y);
    gl::scale(factor.x, factor.y);
    gl::translate(-center.x, -center.y);
    drawPreview(pixelsPerUnit, true);
    gl::popMatrix();
}

void MetaSampler::renderSampler_duringRotation(float pixelsPerUnit, b2Vec2 center, float angle)
{
    gl::pushMatrix();
    gl::translate(center.x, center.y);
    gl::rotate(angle * s_degreesPerRadian);
    gl::translate(-center.x, -center.y);
    drawPreview(pixelsPerUnit, true);
    gl::popMatrix();
}

void MetaSampler::renderSampler_duringTranslation(float pixelsPerUnit, b2Vec2 delta)
{
    gl::pushMatrix();
    gl::translate(delta.x, delta.y);
    drawPreview(pixelsPerUnit, true);
    gl::popMatrix();
}

void MetaSampler::renderSampler_withTransform(float pixelsPerUnit, b2Mat33 transform)
{
    gl::pushMatrix();
    // GL reads the array column by column: ex and ey fill the first two columns and ez becomes the
    // translation in the fourth. The z parts of the three vectors are dropped, so the transform
    // has to be a flat, affine one.
    const GLfloat m[16] = {transform.ex.x, transform.ex.y, 0, 0, transform.ey.x, transform.ey.y, 0, 0,
                           0, 0, 1, 0, transform.ez.x, transform.ez.y, 0, 1};
    gl::multMatrix(m);
    drawPreview(pixelsPerUnit, false);
    const float d = halfWidth();
    gl::lineWidth(1);
    gl::color(QColor(255, 255, 255, 92));
    gl::begin(GL_LINE_LOOP);
    // This frame replaces the outline that drawPreview was told to leave out. It is one unit high
    // around the transform's origin and takes no account of m_center, m_angle or m_height.
    gl::vertex(-d, -0.5f);
    gl::vertex(d, -0.5f);
    gl::vertex(d, 0.5f);
    gl::vertex(-d, 0.5f);
    gl::end();
    gl::popMatrix();
}
