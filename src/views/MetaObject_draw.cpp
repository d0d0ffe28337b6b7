/*
 * Draws a scene embedded in another scene, at the position, angle and scale its object holds.
 * renderObject takes the locks, draws either the embedded document or a placeholder texture, and
 * then adds the outline in the parent's coordinates. An embedded scene may hold further objects,
 * so the drawing recurses with a growing depth while the matrices pile up. The scale, rotation and
 * translation variants put a temporary matrix in front and go through renderObject, so they need
 * no change to the object itself.
 */
#include "items/MetaObject.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/ObjectManager.h"
#include "items/SmartTexture.h"
#include "views/glcalls.h"
#include "views/markers.h"


#include <algorithm>

namespace {
const float s_radToDeg = 57.29578f;
} // namespace

// The root's object manager is locked here and again in renderObject_haveValidFile, so its lock
// has to let one thread enter repeatedly. Neither branch may skip the unlocks at the end.
void MetaObject::renderObject(float alpha, float pixelsPerUnit, bool drawOutline, bool outlineAllowed, int depth,
                              bool drawJointNubs)
{
    EditorDocument* root = getRootDocument();
    if (!root)
        return;
    // Content lock first, then the cache lock: the one order used everywhere.
    root->lockContent();
    root->getObjectManager()->lockContent();
    if (m_objectDocument)
        renderObject_haveValidFile(alpha, pixelsPerUnit, drawOutline, outlineAllowed, depth, drawJointNubs);
    else
        renderObject_noValidFile(alpha, pixelsPerUnit);
    // An object with a document is outlined at depth 0 only, one without a document at whatever
    // depth it sits. An alpha of 0.5 gives int(127.5) = 127; 1.2 gives 306, which is cut to 255.
    if (drawOutline && outlineAllowed && (depth == 0 || !m_objectDocument))
        renderOutline(QColor(255, 255, 255, std::min(255, std::max(0, int(g_objectOutlineAlpha * 255)))), 1);
    root->getObjectManager()->unlockContent();
    root->unlockContent();
}

void MetaObject::renderObject_haveValidFile(float alpha, float pixelsPerUnit, bool drawOutline, bool outlineAllowed,
                                            int depth, bool drawJointNubs)
{
    EditorDocument* root = getRootDocument();
    ObjectManager* cache = root ? root->getObjectManager() : nullptr;
    if (cache)
        cache->lockContent();
    if (m_cornersDirty)
        updateVerts();
    // -1 stands for opaque. The replaced value is also what the images and nested objects receive.
    if (alpha == -1)
        alpha = 1;
    gl::color4f(1, 1, 1, alpha);
    gl::pushMatrix();
    // The call written last acts on a point first: flip, scale, rotate, move. With position (5,
    // 0), 90 degrees, scale 2 and a flip, (1, 0) becomes (-1, 0), (-2, 0), (0, -2) and finally (5,
    // -2).
    gl::translate(m_position.x, m_position.y);
    gl::rotate(m_angle * s_radToDeg);
    gl::scale(m_scale, m_scale);
    if (m_flip)
        gl::scale(-1, 1);

    // Sorting works on a copy, so the document's list keeps its order; images of equal render
    // order stay in that list's sequence.
    std::vector<MetaImage*> images = m_objectDocument->getMetaImages();
    std::stable_sort(images.begin(), images.end(),
                     [](MetaImage* a, MetaImage* b) { return a->getRenderOrder() < b->getRenderOrder(); });
    for (MetaImage* image : images)
        image->renderImage(alpha, pixelsPerUnit, true, false);
    for (MetaFixture* fixture : m_objectDocument->getMetaFixtures()) {
        b2Body* body = fixture->getBody() ? fixture->getBody()->getB2Body() : nullptr;
        if (!body)
            continue;
        // This matrix holds only the body's place within its own scene; the GL matrix pushed above
        // adds the object's.
        b2Mat33 mat;
        setMat33Transform(mat, body->GetTransform());
        fixture->drawB2FixturesForObject(mat, body->GetAngle(), pixelsPerUnit, QColor(255, 255, 255, 127), 0, false);
    }
    // Markers of the sub-scene, faint and (joints) dashed, so they read as not this scene's own.
    const float nubSize = std::min(20 / pixelsPerUnit, 0.75f);
    QColor bodyNubColor = g_bodyNubColor;
    bodyNubColor.setAlpha(127);
    // The nub size has a ceiling: 100 pixels per unit give 0.2 units, while 20 would give 1 and
    // are held to 0.75.
    for (MetaBody* body : m_objectDocument->getMetaBodies())
        drawBodyNub(m_objectDocument, body, g_identityMat, 0, bodyNubColor, false, false, false, nubSize,
                    pixelsPerUnit, false);
    if (drawJointNubs) {
        for (MetaJoint* joint : m_objectDocument->getMetaJoints())
            drawJointNub(m_objectDocument, joint, 0, g_identityMat, g_jointNubColor, false, true, false,
                         10 / pixelsPerUnit, nubSize, pixelsPerUnit, g_identityMat, false, false, true);
    }
    // Has to come before the pop, because nested objects are placed relative to this one.
    for (MetaObject* object : m_objectDocument->getMetaObjects())
        object->renderObject(alpha, pixelsPerUnit, drawOutline, outlineAllowed, depth + 1, drawJointNubs);
    gl::popMatrix();
    if (cache)
        cache->unlockContent();
}

void MetaObject::renderObject_noValidFile(float, float pixelsPerUnit)
{
    if (!m_placeholder)
        return;
    if (m_cornersDirty)
        updateVerts();
    // The corners are computed again when the texture check returns true, before renderObject goes
    // on to the outline.
    if (m_placeholder->checkBeforeRender())
        updateVerts();
    gl::color4f(1, 1, 1, 1);
    gl::enable(GL_TEXTURE_2D);
    gl::pushMatrix();
    gl::translate(m_position.x, m_position.y);
    gl::rotate(m_angle * s_radToDeg);
    gl::scale(m_scale, m_scale);
    gl::translate(-1, -1);
    m_placeholder->render(pixelsPerUnit, m_scale, false, 1);
    gl::popMatrix();
    gl::disable(GL_TEXTURE_2D);
}

// The corners already include the object's placement, so the caller's matrix must be the parent's,
// not the object's own.
void MetaObject::renderOutline(QColor color, float width)
{
    if (m_cornersDirty)
        updateVerts();
    gl::lineWidth(width);
    gl::color(color);
    gl::begin(GL_LINE_LOOP);
    for (const b2Vec2& corner : m_corners)
        gl::vertex(corner.x, corner.y);
    gl::end();
}

// A point p lands at center + factor * (p - center): with center (2, 0) and factor (3, 1), (4, 0)
// moves to (8, 0).
void MetaObject::renderObject_duringScale(float alpha, float pixelsPerUnit, b2Vec2 center, b2Vec2 factor,
                                          bool outlineAllowed)
{
    gl::pushMatrix();
    gl::translate(center.x, center.y);
    gl::scale(factor.x, factor.y);
    gl::translate(-center.x, -center.y);
    renderObject(alpha, pixelsPerUnit, true, outlineAllowed, 1, true);
    gl::popMatrix();
}

// The angle is in radians and turns about center: a quarter turn about (1, 0) takes (2, 0) to (1,
// 1).
void MetaObject::renderObject_duringRotation(float alpha, float pixelsPerUnit, b2Vec2 center, float angle,
                                             bool outlineAllowed)
{
    gl::pushMatrix();
    gl::translate(center.x, center.y);
    gl::rotate(angle * s_radToDeg);
    gl::translate(-center.x, -center.y);
    renderObject(alpha, pixelsPerUnit, true, outlineAllowed, 1, true);
    gl::popMatrix();
}

void MetaObject::renderObject_duringTranslation(float alpha, float pixelsPerUnit, b2Vec2 delta, bool outlineAllowed)
{
    gl::pushMatrix();
    gl::translate(delta.x, delta.y);
    renderObject(alpha, pixelsPerUnit, true, outlineAllowed, 1, true);
    gl::popMatrix();
}
