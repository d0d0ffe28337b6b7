// The scale tool of the editor view: its centre, its factor and its preview.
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

#include <algorithm>
#include <cmath>

b2Vec2 EditorView::getScaleCenter()
{
    if (!m_document)
        return b2Vec2(0, 0);
    return getSharedControlState()->pivotAtSelectionCenter ? m_document->getSelectionCenter(m_editMethod)
                                                           : m_document->getCursorPosition();
}

b2Vec2 EditorView::getScaledFactor()
{
    const ControlState* state = getSharedControlState();
    const b2Vec2 c = getScaleCenter();
    const float from = (state->startPoint - c).Length();
    if (from == 0)
        return b2Vec2(1, 1);
    float f = (state->currentPoint - c).Length() / from;
    if (state->fine) {
        const float anchor = (state->fineAnchorPoint - c).Length() / from;
        f = anchor + 0.1f * (f - anchor);
    }
    if (state->snap && g_scaleStepSize > 0)
        f = std::round(f / g_scaleStepSize) * g_scaleStepSize;
    // The locks are this view's own.
    if (m_controlState.word & CS_LOCK_X)
        return b2Vec2(f, 1);
    if (m_controlState.word & CS_LOCK_Y)
        return b2Vec2(1, f);
    return b2Vec2(f, f);
}

// ---- previews

void EditorView::renderScaleUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 f = getScaledFactor();
    drawBodiesMoved(m_document, m_document->getSelectedItems(MetaItem::MIT_BODY),
                    scalingAbout(getScaleCenter(), f.x, f.y), 0, g_bodySelectedColor, std::min(20 / ppu, 0.75f), ppu);
}

void EditorView::renderScaleUI_Fixtures()
{
    const b2Vec2 f = getScaledFactor();
    drawFixturesMoved(m_document->getSelectedItems(MetaItem::MIT_FIXTURE), scalingAbout(getScaleCenter(), f.x, f.y),
                      0, g_fixtureSelectedColor, getCanvas()->worldToPixel_dimension(1));
}

void EditorView::renderScaleUI_Vertices()
{
    const b2Vec2 f = getScaledFactor();
    drawVerticesMoved(m_document->getSelectedVertices(), scalingAbout(getScaleCenter(), f.x, f.y),
                      g_vertexSelectedColor, 7);
}

void EditorView::renderScaleUI_Joints()
{
    const b2Vec2 f = getScaledFactor();
    drawJointsMoved(m_document, m_document->getSelectedItems(MetaItem::MIT_JOINT), 3,
                    scalingAbout(getScaleCenter(), f.x, f.y), g_jointSelectedColor,
                    getCanvas()->worldToPixel_dimension(1));
}

void EditorView::renderScaleUI_Images()
{
    std::vector<MetaImage*> images;
    getSelectedImagesSorted(images);
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    for (MetaImage* image : images)
        image->renderImage_duringScale(-1, ppu, c, f, true);
}

void EditorView::renderScaleUI_Samplers()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_SAMPLER))
        qobject_cast<MetaSampler*>(item)->renderSampler_duringScale(ppu, c, f);
}

void EditorView::renderScaleUI_Objects()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_OBJECT))
        qobject_cast<MetaObject*>(item)->renderObject_duringScale(0.25f, ppu, c, f, true);
}
