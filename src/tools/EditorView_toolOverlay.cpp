// The tool overlay of a frame, chosen by the shared record: each tool draws
// its own handles over the scene.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "items/MetaSampler.h"
#include "views/DocumentCanvas.h"
#include "views/glcalls.h"
#include "views/rendering.h"

// toolOverlayOf reduces the word to a single value, so one tool's overlay is drawn per call. The
// switch has no default, and a value outside its cases draws nothing.
void EditorView::renderToolOverlay(uint32_t word)
{
    switch (toolOverlayOf(word)) {
    case TO_SELECT: renderSelectUI(); break;
    case TO_PATH_POINTS:
        // The outline and axes need one definite sampler. When the call yields null they are left
        // out, and the path points below are still drawn.
        if (MetaSampler* sampler = getSingleActiveSampler()) {
            sampler->renderOutline(g_samplerSelectedColor, 1.5f);
            sampler->renderAxes(getCanvas()->worldToPixel_dimension(1), 1);
        }
        renderUI_SamplerPathPoints();
        break;
    case TO_MEASURE: renderMeasureUI(); break;
    case TO_TRANSLATE: renderTranslateUI(); break;
    case TO_ROTATE: renderRotateUI(); break;
    case TO_SCALE: renderScaleUI(); break;
    case TO_NONE: break;
    }
}

// The order of the calls is the order of painting, so images come first and lie lowest, and the
// selection cross comes after the items. Moving a call changes what covers what.
void EditorView::renderSelectUI()
{
    // Either of the two colouring modes clears the first flag of the fixture pass below.
    const bool colourMode = isRenderingMatchingFilterFixtures() || isRenderingDensityRelativeFixtures();
    renderSelectUI_Images();
    renderSelectUI_Fixtures(!colourMode, true);
    renderSelectUI_Vertices();
    renderSelectUI_VertexList();
    renderSelectUI_Bodies();
    renderSelectUI_Joints();
    renderSelectUI_Samplers();
    renderSelectUI_Objects();
    renderErrorsThatShouldAlwaysBeVisible();
    if (haveSelection())
        drawCross(m_document->getSelectionCenter(m_editMethod), QColor(255, 255, 255, 255), 1,
                  pixelsToWorld(18));
    if (getSharedControlState()->word & CS_CURSOR)
        renderSelectUI_Cursor();
    renderSelectUI_World();
}

namespace {

const QColor s_lockXColour(255, 127, 127, 255);
const QColor s_lockYColour(127, 255, 127, 255);
const QColor s_guideColour(192, 192, 192, 255);

// Solid lines across the whole view through p for the view's own axis locks.
void drawLockLines(uint32_t ownWord, const b2AABB& box, b2Vec2 p)
{
    // A lock on X leaves movement along x, since getTranslatedDelta then zeroes d.y. Its line is
    // therefore horizontal: both ends share p.y and span the width of the view box.
    if (ownWord & CS_LOCK_X)
        drawLine(b2Vec2(box.lowerBound.x, p.y), b2Vec2(box.upperBound.x, p.y), s_lockXColour, s_lockXColour, false,
                 1, 0);
    if (ownWord & CS_LOCK_Y)
        drawLine(b2Vec2(p.x, box.lowerBound.y), b2Vec2(p.x, box.upperBound.y), s_lockYColour, s_lockYColour, false,
                 1, 0);
}

} // namespace

void EditorView::renderRotateUI()
{
    if (!m_document)
        return;
    const b2Vec2 centre = getRotationCenter();
    // The far end is the current point of the shared record, not of m_controlState.
    drawLine(centre, getSharedControlState()->currentPoint, s_guideColour, s_guideColour, true, 1, 0xF0F0);
    switch (m_editMethod) {
    case EM_BODY: renderRotateUI_Bodies(); break;
    case EM_FIXTURE: renderRotateUI_Fixtures(); break;
    case EM_VERTEX: renderRotateUI_Vertices(); break;
    case EM_JOINT: renderRotateUI_Joints(); break;
    case EM_WORLD: renderRotateUI_World(); break;
    case EM_IMAGE: renderRotateUI_Images(); break;
    case EM_SAMPLER: renderRotateUI_Samplers(); break;
    case EM_OBJECT: renderRotateUI_Objects(); break;
    }
}

void EditorView::renderScaleUI()
{
    if (!m_document)
        return;
    const b2Vec2 centre = getScaleCenter();
    const b2Vec2 selection = m_document->getSelectionCenter(m_editMethod);
    // The lock bits come from this view's own record, while the guide line below takes its end
    // from the shared one.
    drawLockLines(m_controlState.word, getCanvas()->getViewAABB(), selection);
    drawLine(centre, getSharedControlState()->currentPoint, s_guideColour, s_guideColour, true, 1, 0xF0F0);
    switch (m_editMethod) {
    case EM_BODY: renderScaleUI_Bodies(); break;
    case EM_FIXTURE: renderScaleUI_Fixtures(); break;
    case EM_VERTEX: renderScaleUI_Vertices(); break;
    case EM_JOINT: renderScaleUI_Joints(); break;
    case EM_IMAGE: renderScaleUI_Images(); break;
    case EM_SAMPLER: renderScaleUI_Samplers(); break;
    case EM_OBJECT: renderScaleUI_Objects(); break;
    // The world has no scale preview of its own, but the lock and guide lines above have been
    // drawn by now.
    case EM_WORLD: break;
    }
}

void EditorView::renderTranslateUI()
{
    if (!m_document)
        return;
    // The lock lines pass through getPointForRestrictedAxis here, not through the selection centre
    // as in renderScaleUI.
    drawLockLines(m_controlState.word, getCanvas()->getViewAABB(), getPointForRestrictedAxis());
    switch (m_editMethod) {
    case EM_BODY: renderTranslateUI_Bodies(); break;
    case EM_FIXTURE: renderTranslateUI_Fixtures(); break;
    case EM_VERTEX: renderTranslateUI_Vertices(); break;
    case EM_JOINT: renderTranslateUI_Joints(); break;
    case EM_IMAGE: renderTranslateUI_Images(); break;
    case EM_SAMPLER: renderTranslateUI_Samplers(); break;
    case EM_OBJECT: renderTranslateUI_Objects(); break;
    // Matches acceptTranslate, which returns false for the world.
    case EM_WORLD: break;
    }
}

