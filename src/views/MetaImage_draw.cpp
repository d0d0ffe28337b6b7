#include "items/MetaImage.h"

#include "app/Settings.h"
#include "items/MetaBody.h"
#include "items/SmartTexture.h"

#include <qopengl.h>

namespace {
const float s_radToDeg = 57.29578f;

void setColor(const QColor& color)
{
    glColor4ub(GLubyte(color.red()), GLubyte(color.green()), GLubyte(color.blue()), GLubyte(color.alpha()));
}
} // namespace

void MetaImage::renderOutline(QColor color, float width)
{
    if (m_cornersDirty)
        updateVerts();
    glLineWidth(width);
    setColor(color);
    glBegin(GL_LINE_LOOP);
    for (const b2Vec2& corner : m_corners)
        glVertex2f(corner.x, corner.y);
    glEnd();
}

void MetaImage::renderImage(float opacity, float pixelsPerUnit, bool applyBodyTransform, bool drawOutline)
{
    // A dirty texture is fetched first: an image read from JSON has none yet
    // and would otherwise never be shown.
    if (!m_texture && !m_textureDirty)
        return;
    updateAfterLoad(true);
    if (!m_texture)
        return;
    if (m_cornersDirty)
        updateVerts();
    if (m_filterSetOffGuiThread)
        setFilter(m_filter);
    if (m_texture->checkBeforeRender())
        updateVerts();

    if (opacity == -1)
        opacity = m_opacity;
    glColor4f(m_colorTint.red() / 255.0f, m_colorTint.green() / 255.0f, m_colorTint.blue() / 255.0f,
              m_colorTint.alpha() * opacity / 255.0f);
    glEnable(GL_TEXTURE_2D);

    const float hw0 = 0.5f * aspectRatio();
    const float hh = 0.5f;
    glPushMatrix();
    if (applyBodyTransform && m_body && m_body->getB2Body()) {
        const b2Vec2 position = m_body->getB2Body()->GetPosition();
        glTranslatef(position.x, position.y, 0);
        glRotatef(m_body->getB2Body()->GetAngle() * s_radToDeg, 0, 0, 1);
    }
    glTranslatef(m_center.x, m_center.y, 0);
    glRotatef(m_angle * s_radToDeg, 0, 0, 1);
    glScalef(m_scale * m_aspectScale, m_scale, 1);
    // The texture draws its picture from (hw0, hh), 2·hw0 wide and 1 high.
    glTranslatef(-2 * hw0, -2 * hh, 0);
    m_texture->render(pixelsPerUnit, m_scale, m_flip, m_filter);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);

    if (applyBodyTransform && drawOutline)
        renderOutline(QColor(255, 192, 0, qBound(0, int(g_imageOutlineAlpha * 255), 255)), 1);
}

void MetaImage::renderImage_duringScale(float opacity, float pixelsPerUnit, b2Vec2 center, b2Vec2 factor,
                                        bool drawOutline)
{
    glPushMatrix();
    glTranslatef(center.x, center.y, 0);
    glScalef(factor.x, factor.y, 1);
    glTranslatef(-center.x, -center.y, 0);
    renderImage(opacity, pixelsPerUnit, true, drawOutline);
    glPopMatrix();
}

void MetaImage::renderImage_duringRotation(float opacity, float pixelsPerUnit, b2Vec2 center, float angle,
                                           bool drawOutline)
{
    glPushMatrix();
    glTranslatef(center.x, center.y, 0);
    glRotatef(angle * s_radToDeg, 0, 0, 1);
    glTranslatef(-center.x, -center.y, 0);
    renderImage(opacity, pixelsPerUnit, true, drawOutline);
    glPopMatrix();
}

void MetaImage::renderImage_duringTranslation(float opacity, float pixelsPerUnit, b2Vec2 delta, bool drawOutline)
{
    glPushMatrix();
    glTranslatef(delta.x, delta.y, 0);
    renderImage(opacity, pixelsPerUnit, true, drawOutline);
    glPopMatrix();
}

void MetaImage::renderImage_withTransform(float opacity, float pixelsPerUnit, b2Mat33 transform)
{
    // Column-major 4×4 form of the 2-D affine transform.
    const GLfloat matrix[16] = {transform.ex.x, transform.ex.y, 0, 0, transform.ey.x, transform.ey.y, 0, 0,
                                0, 0, 1, 0, transform.ez.x, transform.ez.y, 0, 1};
    glPushMatrix();
    glMultMatrixf(matrix);
    renderImage(opacity, pixelsPerUnit, false, false);
    const float hw0 = 0.5f * aspectRatio();
    const float hh = 0.5f;
    glLineWidth(1);
    setColor(QColor(255, 255, 255, 92));
    glBegin(GL_LINE_LOOP);
    glVertex2f(-hw0, -hh);
    glVertex2f(hw0, -hh);
    glVertex2f(hw0, hh);
    glVertex2f(-hw0, hh);
    glEnd();
    glPopMatrix();
}
