/*
 * Draws an image as a textured rectangle, with an outline if asked, using the OpenGL matrix stack.
 * renderImage() brings the texture, corners and filter up to date, then places the picture by
 * body, centre, angle and scale. The variants for scaling, rotation and translation push one extra
 * transform around that call, so a change can be shown without writing it to the image's own
 * placement. Each push is matched by a pop, leaving the caller's matrix as it was.
 */
#include "items/MetaImage.h"

#include "app/Settings.h"
#include "items/MetaBody.h"
#include "items/SmartTexture.h"
#include "views/glcalls.h"


namespace {
const float s_radToDeg = 57.29578f;

void setColor(const QColor& color)
{
    gl::color(color);
}
} // namespace

void MetaImage::renderOutline(QColor color, float width)
{
    if (m_cornersDirty)
        updateVerts();
    gl::lineWidth(width);
    setColor(color);
    gl::begin(GL_LINE_LOOP);
    for (const b2Vec2& corner : m_corners)
        gl::vertex(corner.x, corner.y);
    gl::end();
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

    // Exactly -1 stands for the image's own opacity. The opacity in use multiplies the tint's
    // alpha: alpha 128 at opacity 0.5 gives about 0.25.
    if (opacity == -1)
        opacity = m_opacity;
    gl::color4f(m_colorTint.red() / 255.0f, m_colorTint.green() / 255.0f, m_colorTint.blue() / 255.0f,
                m_colorTint.alpha() * opacity / 255.0f);
    gl::enable(GL_TEXTURE_2D);

    const float hw0 = 0.5f * aspectRatio();
    const float hh = 0.5f;
    // OpenGL applies the last call first: the picture is centred, scaled, turned, moved to
    // m_center, and only then carried along by the body. Reordering these calls would, for
    // example, make the image turn about the wrong point.
    gl::pushMatrix();
    if (applyBodyTransform && m_body && m_body->getB2Body()) {
        const b2Vec2 position = m_body->getB2Body()->GetPosition();
        gl::translate(position.x, position.y);
        gl::rotate(m_body->getB2Body()->GetAngle() * s_radToDeg);
    }
    gl::translate(m_center.x, m_center.y);
    gl::rotate(m_angle * s_radToDeg);
    // With an aspect ratio of 2, hw0 is 1 and the picture covers x 1 to 3 and y 0.5 to 1.5. The
    // shift by (-2, -1) that follows brings it to -1 to 1 and -0.5 to 0.5, centred on the origin.
    gl::scale(m_scale * m_aspectScale, m_scale);
    // The texture draws its picture from (hw0, hh), 2·hw0 wide and 1 high.
    gl::translate(-2 * hw0, -2 * hh);
    m_texture->render(pixelsPerUnit, m_scale, m_flip, m_filter);
    gl::popMatrix();
    gl::disable(GL_TEXTURE_2D);

    // Drawn after the pop, so m_corners is subject to the caller's matrix alone. The alpha is
    // clamped because the setting may lie outside 0 to 1: 0.5 gives 127, 2 gives 255.
    if (applyBodyTransform && drawOutline)
        renderOutline(QColor(255, 192, 0, qBound(0, int(g_imageOutlineAlpha * 255), 255)), 1);
}

void MetaImage::renderImage_duringScale(float opacity, float pixelsPerUnit, b2Vec2 center, b2Vec2 factor,
                                        bool drawOutline)
{
    // Moves center to the origin, scales, and moves back, so center stays fixed. With center (2,
    // 0) and factor 2, the point (3, 0) lands on (4, 0).
    gl::pushMatrix();
    gl::translate(center.x, center.y);
    gl::scale(factor.x, factor.y);
    gl::translate(-center.x, -center.y);
    renderImage(opacity, pixelsPerUnit, true, drawOutline);
    gl::popMatrix();
}

void MetaImage::renderImage_duringRotation(float opacity, float pixelsPerUnit, b2Vec2 center, float angle,
                                           bool drawOutline)
{
    gl::pushMatrix();
    gl::translate(center.x, center.y);
    // angle is in radians and is converted, since OpenGL expects degrees.
    gl::rotate(angle * s_radToDeg);
    gl::translate(-center.x, -center.y);
    renderImage(opacity, pixelsPerUnit, true, drawOutline);
    gl::popMatrix();
}

void MetaImage::renderImage_duringTranslation(float opacity, float pixelsPerUnit, b2Vec2 delta, bool drawOutline)
{
    gl::pushMatrix();
    gl::translate(delta.x, delta.y);
    renderImage(opacity, pixelsPerUnit, true, drawOutline);
    gl::popMatrix();
}

void MetaImage::renderImage_withTransform(float opacity, float pixelsPerUnit, b2Mat33 transform)
{
    // Column-major 4×4 form of the 2-D affine transform.
    const GLfloat matrix[16] = {transform.ex.x, transform.ex.y, 0, 0, transform.ey.x, transform.ey.y, 0, 0,
                                0, 0, 1, 0, transform.ez.x, transform.ez.y, 0, 1};
    gl::pushMatrix();
    gl::multMatrix(matrix);
    // The body's transform is left out, so transform takes its place; the image's own centre,
    // angle and scale still apply. The frame below uses transform alone: height 1 and width
    // aspectRatio() around its origin.
    renderImage(opacity, pixelsPerUnit, false, false);
    const float hw0 = 0.5f * aspectRatio();
    const float hh = 0.5f;
    gl::lineWidth(1);
    setColor(QColor(255, 255, 255, 92));
    gl::begin(GL_LINE_LOOP);
    gl::vertex(-hw0, -hh);
    gl::vertex(hw0, -hh);
    gl::vertex(hw0, hh);
    gl::vertex(-hw0, hh);
    gl::end();
    gl::popMatrix();
}
