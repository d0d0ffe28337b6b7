#include "items/MetaObject.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/ObjectManager.h"
#include "items/SmartTexture.h"

#include <qopengl.h>

#include <algorithm>

namespace {
const float s_radToDeg = 57.29578f;
} // namespace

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
    if (alpha == -1)
        alpha = 1;
    glColor4f(1, 1, 1, alpha);
    glPushMatrix();
    glTranslatef(m_position.x, m_position.y, 0);
    glRotatef(m_angle * s_radToDeg, 0, 0, 1);
    glScalef(m_scale, m_scale, 1);
    if (m_flip)
        glScalef(-1, 1, 1);

    std::vector<MetaImage*> images = m_objectDocument->getMetaImages();
    std::stable_sort(images.begin(), images.end(),
                     [](MetaImage* a, MetaImage* b) { return a->getRenderOrder() < b->getRenderOrder(); });
    for (MetaImage* image : images)
        image->renderImage(alpha, pixelsPerUnit, true, false);
    for (MetaFixture* fixture : m_objectDocument->getMetaFixtures()) {
        b2Body* body = fixture->getBody() ? fixture->getBody()->getB2Body() : nullptr;
        if (!body)
            continue;
        b2Mat33 mat;
        setMat33Transform(mat, body->GetTransform());
        fixture->drawB2FixturesForObject(mat, body->GetAngle(), pixelsPerUnit, QColor(255, 255, 255, 127), 0, false);
    }
    for (MetaObject* object : m_objectDocument->getMetaObjects())
        object->renderObject(alpha, pixelsPerUnit, drawOutline, outlineAllowed, depth + 1, drawJointNubs);
    glPopMatrix();
    if (cache)
        cache->unlockContent();
}

void MetaObject::renderObject_noValidFile(float, float pixelsPerUnit)
{
    if (!m_placeholder)
        return;
    if (m_cornersDirty)
        updateVerts();
    if (m_placeholder->checkBeforeRender())
        updateVerts();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(m_position.x, m_position.y, 0);
    glRotatef(m_angle * s_radToDeg, 0, 0, 1);
    glScalef(m_scale, m_scale, 1);
    glTranslatef(-1, -1, 0);
    m_placeholder->render(pixelsPerUnit, m_scale, false, 1);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

void MetaObject::renderOutline(QColor color, float width)
{
    if (m_cornersDirty)
        updateVerts();
    glLineWidth(width);
    glColor4ub(GLubyte(color.red()), GLubyte(color.green()), GLubyte(color.blue()), GLubyte(color.alpha()));
    glBegin(GL_LINE_LOOP);
    for (const b2Vec2& corner : m_corners)
        glVertex2f(corner.x, corner.y);
    glEnd();
}

void MetaObject::renderObject_duringScale(float alpha, float pixelsPerUnit, b2Vec2 center, b2Vec2 factor,
                                          bool outlineAllowed)
{
    glPushMatrix();
    glTranslatef(center.x, center.y, 0);
    glScalef(factor.x, factor.y, 1);
    glTranslatef(-center.x, -center.y, 0);
    renderObject(alpha, pixelsPerUnit, true, outlineAllowed, 1, true);
    glPopMatrix();
}

void MetaObject::renderObject_duringRotation(float alpha, float pixelsPerUnit, b2Vec2 center, float angle,
                                             bool outlineAllowed)
{
    glPushMatrix();
    glTranslatef(center.x, center.y, 0);
    glRotatef(angle * s_radToDeg, 0, 0, 1);
    glTranslatef(-center.x, -center.y, 0);
    renderObject(alpha, pixelsPerUnit, true, outlineAllowed, 1, true);
    glPopMatrix();
}

void MetaObject::renderObject_duringTranslation(float alpha, float pixelsPerUnit, b2Vec2 delta, bool outlineAllowed)
{
    glPushMatrix();
    glTranslatef(delta.x, delta.y, 0);
    renderObject(alpha, pixelsPerUnit, true, outlineAllowed, 1, true);
    glPopMatrix();
}
