// The scale tool of the editor view: its centre, its factor and its previews.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/itemTransforms.h"
#include "document/itemsOf.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "tools/previews.h"
#include "tools/transformTools.h"
#include "views/DocumentCanvas.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <cmath>

namespace {

// 180 / pi. Body and item angles here are in radians, while gl::rotate is handed degrees.
const float s_radiansToDegrees = 57.29578f;

// Leaves one matrix pushed, so each call needs its own gl::popMatrix. The last transform applies
// first: with c.x = 2 and f.x = 3, a point at x = 4 goes to 2, then 6, then 8, while c itself
// stays put.
void pushScale(b2Vec2 c, b2Vec2 f)
{
    gl::pushMatrix();
    gl::translate(c.x, c.y);
    gl::scale(f.x, f.y);
    gl::translate(-c.x, -c.y);
}

// A scale about c along an item's own axes, turned by angle in the world.
void pushScaleAlong(b2Vec2 c, b2Vec2 f, float angle)
{
    gl::pushMatrix();
    gl::translate(c.x, c.y);
    // Read upwards from the last call: c goes to the origin, the turn is undone, the factor acts
    // along the item's axes, and then turn and position are restored.
    gl::rotate(angle * s_radiansToDegrees);
    gl::scale(f.x, f.y);
    gl::rotate(-angle * s_radiansToDegrees);
    gl::translate(-c.x, -c.y);
}

// The world centre of an image or sampler scaled along its own axes about c.
template <typename Item>
b2Vec2 scaledCentreOf(Item* item, b2Vec2 c, b2Vec2 f)
{
    MetaBody* body = item->getBody();
    // Without a body the centre comes back unscaled; the callers here ask only for items that have
    // one.
    if (!body)
        return item->getCenter_bodyOffset();
    const b2Transform xf = body->getB2Body()->GetTransform();
    // The sum is done in the body's frame, so only the item's own angle is needed until the final
    // b2Mul. With an identity body, c at the origin, a centre at (2, 0), a quarter turn and f =
    // (1, 3), r is (0, -2), scaled (0, -6), and turned back (6, 0).
    const b2Vec2 l = b2MulT(xf, c);
    const float a = item->getAngle();
    const b2Vec2 r = b2MulT(b2Rot(a), item->getCenter() - l);
    return b2Mul(xf, l + b2Mul(b2Rot(a), b2Vec2(r.x * f.x, r.y * f.y)));
}

template <typename Item>
float worldAngleOf(Item* item)
{
    // An attached item's angle is relative to its body, so the body's is added.
    MetaBody* body = item->getBody();
    return item->getAngle() + (body ? body->getB2Body()->GetAngle() : 0);
}

} // namespace

b2Vec2 EditorView::getScaleCenter()
{
    if (!m_document)
        return b2Vec2(0, 0);
    // The factor and the previews all take their pivot from here, so they agree on the fixed
    // point.
    return getSharedControlState()->pivotAtSelectionCenter ? m_document->getSelectionCenter(m_editMethod)
                                                           : m_document->getCursorPosition();
}

b2Vec2 EditorView::getScaledFactor()
{
    const ControlState* state = getSharedControlState();
    const b2Vec2 c = getScaleCenter();
    // The factor compares the current point with the drag's start, both seen from the pivot. With
    // the pivot at the origin, a start at (2, 1) and a current point at (4, 3), the axis ratios
    // are 2 and 3.
    const b2Vec2 ds = state->startPoint - c, dq = state->currentPoint - c;
    const float r = ds.Length(), w = dq.Length();
    b2Vec2 f(1, 1);
    // A start level with the pivot on an axis has no ratio there, so that axis keeps 1 instead of
    // dividing by zero.
    if (ds.x != 0)
        f.x = dq.x / ds.x;
    if (ds.y != 0)
        f.y = dq.y / ds.y;
    // Only bodies, fixtures and vertices can be mirrored.
    if (m_editMethod > EM_VERTEX) {
        // The test above relies on the order of the edit method values.
        f.x = std::fabs(f.x);
        f.y = std::fabs(f.y);
    }
    const uint32_t word = state->word;
    // With no lock the ratio of distances replaces both axis ratios, so it is uniform and not
    // negative; mirroring therefore needs a lock. Lock X wins if both bits are set.
    if (word & CS_LOCK_X)
        f.y = 1;
    else if (word & CS_LOCK_Y)
        f.x = 1;
    else if (r != 0)
        f.x = f.y = w / r;
    // Keeps a tenth of the change from 1: a factor of 2 becomes 1.1, and 0.5 becomes 0.95.
    if (state->fine)
        f = b2Vec2((f.x - 1) * 0.1f + 1, (f.y - 1) * 0.1f + 1);
    // Comes after the fine step, so it is the reduced factor that is snapped.
    if (state->snap)
        f = b2Vec2(snapTowardZero(f.x, g_scaleStepSize), snapTowardZero(f.y, g_scaleStepSize));
    // Snapping also ran over the locked axis, so that axis is set to exactly 1 again.
    if (word & CS_LOCK_X)
        f.y = 1;
    else if (word & CS_LOCK_Y)
        f.x = 1;
    return f;
}

// ---- previews

void EditorView::renderScaleUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float m = previewMarkerSize(ppu);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    // The same scaling as pushScale, for points worked out here rather than drawn through the
    // matrix stack.
    const b2Mat33 move = scalingAbout(c, f);
    const ItemSet<MetaItem>& bodies = m_document->getSelectedItems(MetaItem::MIT_BODY);
    // Images and samplers of all the bodies are drawn before any fixture or marker, so one body's
    // pictures do not land on another's outline.
    for (MetaBody* body : itemsOf<MetaBody>(bodies)) {
        ItemSet<MetaItem> attached;
        m_document->getMetaImagesForBody(body, attached);
        for (MetaImage* image : itemsOf<MetaImage>(attached))
            image->renderImage_duringScale(-1, ppu, c, f, !g_onlyShowImageOutlinesInImageMode);
        attached.clear();
        m_document->getMetaSamplersForBody(body, attached);
        for (MetaSampler* sampler : itemsOf<MetaSampler>(attached))
            sampler->renderSampler_duringScale(ppu, c, f);
    }
    for (MetaBody* body : itemsOf<MetaBody>(bodies)) {
        b2Body* b = body->getB2Body();
        b2Mat33 bodyMatrix = g_identityMat;
        setMat33Transform(bodyMatrix, b->GetTransform());
        ItemSet<MetaItem> fixtures;
        m_document->getMetaFixturesForBody(body, fixtures);
        pushScale(c, f);
        for (MetaFixture* fixture : itemsOf<MetaFixture>(fixtures))
            fixture->drawB2Fixtures(bodyMatrix, b->GetAngle(), ppu, g_bodyCandidateColor, g_polygonInternalEdgeAlpha,
                                    true);
        // Popped before the markers: their points already go through move, and would be scaled
        // twice and their circles stretched.
        gl::popMatrix();
        const b2Vec2 p = b2Mul(move, b->GetPosition());
        drawFadingCircle(p, m, g_bodyCandidateColor);
        drawCross(b2Mul(move, b->GetWorldCenter()), g_bodyNubCenterCrossColor, 1, m);
        // A b2Transform holds no scale, so the axes follow the position and angle but keep their
        // drawn length.
        const b2Transform axes(p, b2Rot(b->GetAngle() + getMat33Angle(move)));
        drawOriginAxes(0.75f * m, &axes, 1);
    }
    drawJointsOfMovedBodies(m_document, bodies, move, g_identityMat, ppu);
    if (haveSelection())
        drawPreviewCross(b2Mul(move, m_document->getSelectionCenter(m_editMethod)), ppu);
}

void EditorView::renderScaleUI_Fixtures()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    const b2Mat33 move = scalingAbout(c, f);
    for (MetaFixture* fixture : itemsOf<MetaFixture>(m_document->getSelectedItems(MetaItem::MIT_FIXTURE))) {
        b2Body* b = fixture->getBody()->getB2Body();
        pushScale(c, f);
        fixture->drawNub(m_document, ppu, g_identityMat, b->GetAngle(), g_fixtureCandidateColor, false, 0, false,
                         false, true);
        gl::popMatrix();
        // The fixture's centre is in body coordinates, so it is taken to the world before the
        // world scaling is applied.
        drawTieToBody(m_document, fixture->getBody(), b2Mul(move, b2Mul(b->GetTransform(), fixture->getCenter())),
                      g_fixtureCandidateColor, ppu, true);
    }
    if (haveSelection())
        drawPreviewCross(b2Mul(move, m_document->getSelectionCenter(m_editMethod)), ppu);
}

void EditorView::renderScaleUI_Vertices()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    const b2Mat33 move = scalingAbout(c, f);
    drawVerticesMoved(
        m_document, m_document->getSelectedVertices(), move,
        [c, f](MetaFixture* fixture) {
            // The world scaling seen from the body's frame.
            const b2Transform xf = fixture->getBody()->getB2Body()->GetTransform();
            b2Mat33 toWorld = g_identityMat, toBody = g_identityMat;
            setMat33Transform(toWorld, xf);
            // The inverse of xf: the angle is negated, and the position negated and turned back.
            // For a body at (3, 0) with a quarter turn that position is (0, 3), which brings the
            // body's origin back to zero.
            setMat33Transform(toBody, b2Transform(b2MulT(xf.q, -xf.p), b2Rot(-xf.q.GetAngle())));
            return b2Mul(b2Mul(toWorld, scalingAbout(c, f)), toBody);
        },
        ppu);
    if (haveSelection())
        drawPreviewCross(b2Mul(move, m_document->getSelectionCenter(m_editMethod)), ppu);
}

void EditorView::renderScaleUI_Joints()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const uint32_t word = getSharedControlState()->word;
    // Anchor B wins if both bits are set; 0 means neither.
    const int mask = word & CS_JOINT_ANCHOR_B ? 2 : word & CS_JOINT_ANCHOR_A ? 1 : 0;
    // Both matrices are the identity, so the scale factor plays no part in this preview.
    drawJointsMoved(m_document, m_document->getSelectedItems(MetaItem::MIT_JOINT), mask, g_identityMat, g_identityMat,
                    ppu);
}

void EditorView::renderScaleUI_Images()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    std::vector<MetaImage*> images;
    getSelectedImagesSorted(images);
    for (MetaImage* image : images) {
        pushScaleAlong(c, f, worldAngleOf(image));
        // One unit under the pushed matrix covers f.x times as many pixels: 50 per unit at a
        // factor of 2 becomes 100.
        image->renderImage(-1, ppu * f.x, true, true);
        image->renderOutline(g_imageSelectedColor, 1.5f);
        gl::popMatrix();
    }
    // A second pass, outside the scaled matrix, puts the ties over all the images; the centre must
    // then be worked out by scaledCentreOf.
    for (MetaImage* image : images) {
        if (MetaBody* body = image->getBody())
            drawTieToBody(m_document, body, scaledCentreOf(image, c, f), g_imageCandidateColor, ppu, true);
    }
}

void EditorView::renderScaleUI_Samplers()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    const std::vector<MetaSampler*> samplers = itemsOf<MetaSampler>(m_document->getSelectedItems(MetaItem::MIT_SAMPLER));
    for (MetaSampler* sampler : samplers) {
        // As with images, the factor follows the sampler's own axes and not the world's, so a
        // turned sampler is not sheared.
        pushScaleAlong(c, f, worldAngleOf(sampler));
        drawSamplerPreview(sampler, ppu * f.x, g_samplerSelectedColor, 1.5f);
        gl::popMatrix();
    }
    for (MetaSampler* sampler : samplers) {
        if (MetaBody* body = sampler->getBody())
            drawTieToBody(m_document, body, scaledCentreOf(sampler, c, f), g_samplerCandidateColor, ppu, true);
    }
}

void EditorView::renderScaleUI_Objects()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getScaleCenter(), f = getScaledFactor();
    for (MetaObject* object : itemsOf<MetaObject>(m_document->getSelectedItems(MetaItem::MIT_OBJECT))) {
        // Objects have no body angle to add and no tie to draw, so one pass is enough.
        pushScaleAlong(c, f, object->getAngle());
        object->renderObject(-1, ppu * f.x, true, true, 0, true);
        object->renderOutline(g_objectSelectedColor, 1.5f);
        gl::popMatrix();
    }
}
