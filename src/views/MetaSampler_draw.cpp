#include "items/MetaSampler.h"

#include "app/Settings.h"
#include "items/MetaBody.h"
#include "items/SmartTexture.h"

#include <qopengl.h>

#include <cmath>

namespace {
const float s_degreesPerRadian = 57.29578f;

void color(const QColor& c)
{
    glColor4ub((GLubyte)c.red(), (GLubyte)c.green(), (GLubyte)c.blue(), (GLubyte)c.alpha());
}
} // namespace

void MetaSampler::renderSkeleton(float pixelsPerUnit, float alpha)
{
    if (!m_maskTexture)
        return;
    glPushMatrix();
    if (m_body && m_body->getB2Body()) {
        const b2Body* b = m_body->getB2Body();
        glTranslatef(b->GetPosition().x, b->GetPosition().y, 0);
        glRotatef(b->GetAngle() * s_degreesPerRadian, 0, 0, 1);
    }
    glTranslatef(m_center.x, m_center.y, 0);
    glRotatef(m_angle * s_degreesPerRadian, 0, 0, 1);
    glScalef(m_height, -m_height, 1);
    const float w = (float)m_maskTexture->m_imageWidth, h = (float)m_maskTexture->m_imageHeight;
    if (h > 0)
        glTranslatef(-w / h, -1, 0);
    const QColor overlay = g_edgeTextureOverlayColor;
    glColor4ub((GLubyte)overlay.red(), (GLubyte)overlay.green(), (GLubyte)overlay.blue(), (GLubyte)(alpha * 255));
    glEnable(GL_TEXTURE_2D);
    m_maskTexture->checkBeforeRender();
    m_maskTexture->render(pixelsPerUnit, m_height, false, 0);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

void MetaSampler::renderPaths(bool drawControlPoints, int skipIndex)
{
    if (m_paths.empty())
        return;
    SamplerPath* path = m_paths.front().get();
    glPushMatrix();
    if (m_body && m_body->getB2Body()) {
        const b2Body* b = m_body->getB2Body();
        glTranslatef(b->GetPosition().x, b->GetPosition().y, 0);
        glRotatef(b->GetAngle() * s_degreesPerRadian, 0, 0, 1);
    }
    std::vector<b2Vec2> points;
    path->getBodySpacePoints_final(m_body, points);
    QColor line = g_autotraceLineColor;
    line.setAlpha(255);
    color(line);
    glLineWidth(2);
    glBegin(GL_LINES);
    for (size_t i = 1; i < points.size(); i++) {
        glVertex2f(points[i - 1].x, points[i - 1].y);
        glVertex2f(points[i].x, points[i].y);
    }
    glEnd();
    glPointSize(6);
    glBegin(GL_POINTS);
    for (const b2Vec2& p : points)
        glVertex2f(p.x, p.y);
    glEnd();
    if (drawControlPoints) {
        glPushMatrix();
        glTranslatef(m_center.x, m_center.y, 0);
        glRotatef(m_angle * s_degreesPerRadian, 0, 0, 1);
        glScalef(m_height, m_height, 1);
        for (int pass = 0; pass < 2; pass++) {
            glPointSize(pass == 0 ? 15 : 8);
            color(pass == 0 ? QColor(255, 0, 0, 255) : QColor(255, 255, 255, 255));
            glBegin(GL_POINTS);
            for (int i = 0; i < path->getNumControlPoints(); i++) {
                if (i == skipIndex)
                    continue;
                const b2Vec2 p = path->getControlPoint(i);
                glVertex2f(p.x, p.y);
            }
            glEnd();
        }
        glPopMatrix();
    }
    glPopMatrix();
}

void MetaSampler::renderMap()
{
    glPushMatrix();
    if (m_body && m_body->getB2Body()) {
        const b2Body* b = m_body->getB2Body();
        glTranslatef(b->GetPosition().x, b->GetPosition().y, 0);
        glRotatef(b->GetAngle() * s_degreesPerRadian, 0, 0, 1);
    }
    glTranslatef(m_center.x, m_center.y, 0);
    glRotatef(m_angle * s_degreesPerRadian, 0, 0, 1);
    glScalef(m_height, m_height, 1);
    glLineWidth(2);
    glBegin(GL_LINES);
    for (const MapEdge& edge : m_map.edges()) {
        const MapPoint& a = m_map.points()[(size_t)edge.a];
        const MapPoint& b = m_map.points()[(size_t)edge.b];
        glColor4f(1, 0, 1, edge.strength * 0.99f + 0.01f);
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, b.y);
    }
    glEnd();
    glPopMatrix();
}

void MetaSampler::renderOutline(QColor outline, float width)
{
    if (m_cornersDirty)
        updateVerts();
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x03FF);
    glLineWidth(width);
    color(outline);
    glBegin(GL_LINE_LOOP);
    for (const b2Vec2& c : m_corners)
        glVertex2f(c.x, c.y);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void MetaSampler::renderSampler(float, bool drawOutline)
{
    if (m_cornersDirty)
        updateVerts();
    if (drawOutline)
        renderOutline(QColor(255, 255, 255, (int)(g_samplerOutlineAlpha * 255)), 1);
}

void MetaSampler::renderForStencil()
{
    if (m_cornersDirty)
        updateVerts();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glColor4ub(0, 0, 0, 127);
    glBegin(GL_TRIANGLE_FAN);
    for (const b2Vec2& c : m_corners)
        glVertex3f(c.x, c.y, 0.1f);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void MetaSampler::renderAxes(float pixelsPerUnit, float lineWidth)
{
    if (pixelsPerUnit <= 0 || m_height == 0)
        return;
    const float e = 12 / pixelsPerUnit / m_height;
    const float d = halfWidth();
    const b2Vec2 frame[8] = {
        b2Vec2(-d, -0.5f - e),          b2Vec2(d, -0.5f - e),
        b2Vec2(-d - e, -0.5f),          b2Vec2(-d - e, 0.5f),
        b2Vec2(d - 1.25f * e, -0.5f - 1.75f * e), b2Vec2(d - 1.25f * e, -0.5f - 0.25f * e),
        b2Vec2(-d - 1.75f * e, 0.5f - 1.25f * e), b2Vec2(-d - 0.25f * e, 0.5f - 1.25f * e)};
    b2Vec2 p[8];
    for (int i = 0; i < 8; i++)
        p[i] = getWorldPoint(frame[i]);
    glLineStipple(1, 0x0F0F);
    glLineWidth(lineWidth);
    glBegin(GL_LINES);
    const int lines[2][3][2] = {{{0, 1}, {4, 1}, {5, 1}}, {{2, 3}, {6, 3}, {7, 3}}};
    for (int axis = 0; axis < 2; axis++) {
        glColor4ub(axis == 0 ? 255 : 0, axis == 0 ? 0 : 255, 0, 192);
        for (const auto& l : lines[axis]) {
            glVertex2f(p[l[0]].x, p[l[0]].y);
            glVertex2f(p[l[1]].x, p[l[1]].y);
        }
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void MetaSampler::drawPreview(float pixelsPerUnit, bool drawOutline)
{
    renderSkeleton(pixelsPerUnit, 0.33f);
    renderPaths(true, -1);
    renderSampler(pixelsPerUnit, drawOutline);
}

void MetaSampler::renderSampler_duringScale(float pixelsPerUnit, b2Vec2 center, b2Vec2 factor)
{
    glPushMatrix();
    glTranslatef(center.x, center.y, 0);
    glScalef(factor.x, factor.y, 1);
    glTranslatef(-center.x, -center.y, 0);
    drawPreview(pixelsPerUnit, true);
    glPopMatrix();
}

void MetaSampler::renderSampler_duringRotation(float pixelsPerUnit, b2Vec2 center, float angle)
{
    glPushMatrix();
    glTranslatef(center.x, center.y, 0);
    glRotatef(angle * s_degreesPerRadian, 0, 0, 1);
    glTranslatef(-center.x, -center.y, 0);
    drawPreview(pixelsPerUnit, true);
    glPopMatrix();
}

void MetaSampler::renderSampler_duringTranslation(float pixelsPerUnit, b2Vec2 delta)
{
    glPushMatrix();
    glTranslatef(delta.x, delta.y, 0);
    drawPreview(pixelsPerUnit, true);
    glPopMatrix();
}

void MetaSampler::renderSampler_withTransform(float pixelsPerUnit, b2Mat33 transform)
{
    glPushMatrix();
    const GLfloat m[16] = {transform.ex.x, transform.ex.y, 0, 0, transform.ey.x, transform.ey.y, 0, 0,
                           0, 0, 1, 0, transform.ez.x, transform.ez.y, 0, 1};
    glMultMatrixf(m);
    drawPreview(pixelsPerUnit, false);
    const float d = halfWidth();
    glLineWidth(1);
    glColor4ub(255, 255, 255, 92);
    glBegin(GL_LINE_LOOP);
    glVertex2f(-d, -0.5f);
    glVertex2f(d, -0.5f);
    glVertex2f(d, 0.5f);
    glVertex2f(-d, 0.5f);
    glEnd();
    glPopMatrix();
}
