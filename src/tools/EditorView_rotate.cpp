// The rotate tool of the editor view: its centre, its angle and its preview.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "tools/previews.h"
#include "tools/transformTools.h"
#include "views/DocumentCanvas.h"
#include "views/rendering.h"

#include <algorithm>
#include <cmath>

namespace {

const float s_pi = 3.14159265f;

// The turn from a to b, in (-pi, pi].
float turnBetween(b2Vec2 a, b2Vec2 b)
{
    float angle = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
    while (angle > s_pi)
        angle -= 2 * s_pi;
    while (angle <= -s_pi)
        angle += 2 * s_pi;
    return angle;
}

} // namespace

b2Vec2 EditorView::getRotationCenter()
{
    // The gravity arrow turns at the view centre.
    if (m_editMethod == EM_WORLD)
        return getCanvas()->m_viewCenter;
    if (!m_document)
        return b2Vec2(0, 0);
    return getSharedControlState()->pivotAtSelectionCenter ? m_document->getSelectionCenter(m_editMethod)
                                                           : m_document->getCursorPosition();
}

float EditorView::getRotatedAngle()
{
    const ControlState* state = getSharedControlState();
    const b2Vec2 c = getRotationCenter();
    float angle = turnBetween(state->startPoint - c, state->currentPoint - c);
    if (state->fine) {
        const float untilAnchor = turnBetween(state->startPoint - c, state->fineAnchorPoint - c);
        angle = untilAnchor + 0.1f * turnBetween(state->fineAnchorPoint - c, state->currentPoint - c);
    }
    if (state->snap && g_rotateStepSize > 0) {
        const float step = g_rotateStepSize * s_pi / 180;
        angle = std::round(angle / step) * step;
    }
    return angle;
}

// ---- previews

void EditorView::renderRotateUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float angle = getRotatedAngle();
    drawBodiesMoved(m_document, m_document->getSelectedItems(MetaItem::MIT_BODY),
                    rotationAbout(getRotationCenter(), angle), angle, g_bodySelectedColor,
                    std::min(20 / ppu, 0.75f), ppu);
}

void EditorView::renderRotateUI_Fixtures()
{
    const float angle = getRotatedAngle();
    drawFixturesMoved(m_document->getSelectedItems(MetaItem::MIT_FIXTURE), rotationAbout(getRotationCenter(), angle),
                      angle, g_fixtureSelectedColor, getCanvas()->worldToPixel_dimension(1));
}

void EditorView::renderRotateUI_Vertices()
{
    drawVerticesMoved(m_document->getSelectedVertices(), rotationAbout(getRotationCenter(), getRotatedAngle()),
                      g_vertexSelectedColor, 7);
}

void EditorView::renderRotateUI_Joints()
{
    const uint32_t word = getSharedControlState()->word;
    const int ends = word & CS_JOINT_ANCHOR_A ? 1 : word & CS_JOINT_ANCHOR_B ? 2 : 0;
    drawJointsMoved(m_document, m_document->getSelectedItems(MetaItem::MIT_JOINT), ends,
                    rotationAbout(getRotationCenter(), getRotatedAngle()), g_jointSelectedColor,
                    getCanvas()->worldToPixel_dimension(1));
}

void EditorView::renderRotateUI_World()
{
    const b2Vec2 g = m_document->getWorld()->GetGravity();
    if (g.LengthSquared() == 0)
        return;
    const float degrees = (std::atan2(g.y, g.x) + getRotatedAngle()) * 180 / s_pi;
    drawArrow(getCanvas()->m_viewCenter, degrees, QColor(255, 255, 255, 255), getCanvas()->worldToPixel_dimension(1));
}

void EditorView::renderRotateUI_Images()
{
    std::vector<MetaImage*> images;
    getSelectedImagesSorted(images);
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float angle = getRotatedAngle();
    for (MetaImage* image : images)
        image->renderImage_duringRotation(-1, ppu, c, angle, true);
}

void EditorView::renderRotateUI_Samplers()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float angle = getRotatedAngle();
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_SAMPLER))
        qobject_cast<MetaSampler*>(item)->renderSampler_duringRotation(ppu, c, angle);
}

void EditorView::renderRotateUI_Objects()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float angle = getRotatedAngle();
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_OBJECT))
        qobject_cast<MetaObject*>(item)->renderObject_duringRotation(0.25f, ppu, c, angle, true);
}
