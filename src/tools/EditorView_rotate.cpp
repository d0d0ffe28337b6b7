// The rotate tool of the editor view: its centre, its angle and its previews.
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
#include "views/DocumentCanvas.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <cmath>

namespace {

// 180 / pi, for gl::rotate and drawArrow, which are given degrees here while angles are otherwise
// kept in radians.
const float s_radiansToDegrees = 57.29578f;
const int s_dashed = 0xF0F0;

// The direction of q seen from c, from the +Y axis, counter-clockwise.
float directionFrom(b2Vec2 c, b2Vec2 q)
{
    // A point straight above c gives atan2(0, 1) = 0, one straight to its left atan2(1, 0) = pi /
    // 2. Only differences of two directions are used, so the choice of zero axis cancels out.
    return std::atan2(c.x - q.x, q.y - c.y);
}

b2Mat33 turnBy(float angle)
{
    b2Mat33 m = g_identityMat;
    setMat33Rotation(m, angle);
    return m;
}

// The GL matrix of a rotation by angle about c.
void pushRotation(b2Vec2 c, float angle)
{
    // GL applies the last call first: c goes to the origin, the turn is made there, and c goes
    // back. The caller must pop the matrix once its items are drawn.
    gl::pushMatrix();
    gl::translate(c.x, c.y);
    gl::rotate(angle * s_radiansToDegrees);
    gl::translate(-c.x, -c.y);
}

// The first selected joint, which a limit or axis gesture turns about.
b2Joint* firstSelectedJoint(EditorDocument* doc)
{
    // Null when no joint is selected, so callers must test the result.
    const ItemSet<MetaItem>& joints = doc->getSelectedItems(MetaItem::MIT_JOINT);
    MetaJoint* joint = joints.empty() ? nullptr : qobject_cast<MetaJoint*>(*joints.begin());
    return joint ? joint->getB2Joint() : nullptr;
}

} // namespace

// The pivot shared by the previews, the angle and accept. World mode comes first and needs no
// document, then an axis or limit gesture on a joint, then the selection centre or the cursor.
b2Vec2 EditorView::getRotationCenter()
{
    if (m_editMethod == EM_WORLD) {
        const b2AABB box = getCanvas()->getViewAABB();
        // The middle of the visible area: a view from (-10, -5) to (30, 15) turns about (10, 5).
        return b2Vec2((box.lowerBound.x + box.upperBound.x) * 0.5f, (box.lowerBound.y + box.upperBound.y) * 0.5f);
    }
    if (!m_document)
        return b2Vec2(0, 0);
    const ControlState* state = getSharedControlState();
    // These gestures turn about the joint's anchor A, whatever pivot the user has set. With no
    // joint selected the ordinary pivot below applies.
    if (state->word & (CS_JOINT_AXIS | CS_MASK_LIMIT)) {
        b2Joint* joint = firstSelectedJoint(m_document);
        Q_ASSERT_X(!(state->word & CS_JOINT_AXIS) || !joint || joint->GetType() == e_prismaticJoint
                       || joint->GetType() == e_wheelJoint,
                   "EditorView_rotate", "axis rotation of a joint without an axis");
        if (joint)
            return joint->GetAnchorA();
    }
    return state->pivotAtSelectionCenter ? m_document->getSelectionCenter(m_editMethod)
                                         : m_document->getCursorPosition();
}

// The angle from the press to the current point, seen from the pivot, in radians. It is
// normalized, then reduced for fine dragging, then snapped, and both the previews and accept use
// it, so what is shown is what gets committed.
float EditorView::getRotatedAngle()
{
    const ControlState* state = getSharedControlState();
    const b2Vec2 c = getRotationCenter();
    float angle;
    if (m_editMethod == EM_WORLD) {
        // In canvas pixels, each direction in double precision.
        DocumentCanvas* canvas = getCanvas();
        const Vector2i cp = canvas->worldToPixel(c), qp = canvas->worldToPixel(state->currentPoint);
        const Vector2i sp = state->pressPixel;
        const float now = float(std::atan2(double(cp.x - qp.x), double(qp.y - cp.y)));
        const float then = float(std::atan2(double(cp.x - sp.x), double(sp.y - cp.y)));
        angle = now - then;
    } else {
        angle = directionFrom(c, state->currentPoint) - directionFrom(c, state->startPoint);
    }
    // The difference of two atan2 results can be off by a whole turn. That must go before the fine
    // factor, which would make a visible 36 degrees of it.
    normalizeAngle(angle);
    if (state->fine)
        angle *= 0.1f;
    // Snapping follows the fine factor: with 15 degree steps, a fine drag of 60 degrees becomes 6
    // and snaps to 0. A step size of 0 or less turns snapping off and avoids a division by zero.
    if (state->snap && g_rotateStepSize > 0) {
        const float step = g_rotateStepSize * 0.017453292f;
        // Adding half a step before truncating rounds to the nearest step: with 15 degrees, 22
        // gives 1 step and 23 gives 2. Working on the absolute value makes -23 give -30, the
        // mirror of 23.
        const float n = std::trunc((std::fabs(angle) + 0.5f * step) / step);
        angle = angle < 0 ? -n * step : n * step;
    }
    return angle;
}

// ---- previews

void EditorView::renderRotateUI_World()
{
    DocumentCanvas* canvas = getCanvas();
    const b2AABB box = canvas->getViewAABB();
    const b2Vec2 corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y), box.upperBound,
                               b2Vec2(box.lowerBound.x, box.upperBound.y)};
    drawPolygon(corners, 4, QColor(127, 127, 127, 127), 0, true, 0, QColor(127, 127, 127, 127));
    const b2Vec2 g = m_document->getWorld()->GetGravity();
    const float ppu = canvas->worldToPixel_dimension(1);
    // The arrow shows gravity as it would become: (0, -10) points to -90 degrees, and a drag of 30
    // turns the arrow to -60. The world's gravity is only read here.
    drawArrow(getRotationCenter(), (getRotatedAngle() + std::atan2(g.y, g.x)) * s_radiansToDegrees,
              QColor(255, 255, 255, 255), 0.5f * ppu);
}

void EditorView::renderRotateUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float a = getRotatedAngle();
    const b2Mat33 move = rotationAbout(c, a);
    const ItemSet<MetaItem>& bodies = m_document->getSelectedItems(MetaItem::MIT_BODY);
    // Images and samplers of all the bodies are drawn first, so that the body outlines of the next
    // loop come on top of them.
    for (MetaBody* body : itemsOf<MetaBody>(bodies)) {
        ItemSet<MetaItem> attached;
        m_document->getMetaImagesForBody(body, attached);
        for (MetaImage* image : itemsOf<MetaImage>(attached))
            image->renderImage_duringRotation(-1, ppu, c, a, !g_onlyShowImageOutlinesInImageMode);
        // The same set is used again for the body's samplers.
        attached.clear();
        m_document->getMetaSamplersForBody(body, attached);
        for (MetaSampler* sampler : itemsOf<MetaSampler>(attached))
            sampler->renderSampler_duringRotation(ppu, c, a);
    }
    for (MetaBody* body : itemsOf<MetaBody>(bodies))
        drawBodyNub(m_document, body, move, a, g_bodyCandidateColor, true, false, true, previewMarkerSize(ppu), ppu,
                    true);
    // Positions need the full move about the pivot, directions only the bare turn, so both
    // matrices are passed.
    drawJointsOfMovedBodies(m_document, bodies, move, turnBy(a), ppu);
    // With the selection centre as pivot the cross stays where it is; with the cursor as pivot it
    // travels along the arc.
    if (haveSelection())
        drawPreviewCross(b2Mul(move, m_document->getSelectionCenter(m_editMethod)), ppu);
}

void EditorView::renderRotateUI_Fixtures()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float a = getRotatedAngle();
    const b2Mat33 move = rotationAbout(getRotationCenter(), a);
    // The drag angle is added to the body's own angle, since a fixture's shape is stored relative
    // to its body.
    for (MetaFixture* fixture : itemsOf<MetaFixture>(m_document->getSelectedItems(MetaItem::MIT_FIXTURE)))
        fixture->drawNub(m_document, ppu, move, a + fixture->getBody()->getB2Body()->GetAngle(),
                         g_fixtureCandidateColor, true, previewMarkerSize(ppu), false, true, false);
    if (haveSelection())
        drawPreviewCross(b2Mul(move, m_document->getSelectionCenter(m_editMethod)), ppu);
}

void EditorView::renderRotateUI_Vertices()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float a = getRotatedAngle();
    const b2Mat33 move = rotationAbout(c, a);
    // Vertices are stored in body coordinates while the pivot is in world coordinates, so the
    // callback restates the rotation in the frame of each fixture's body.
    drawVerticesMoved(
        m_document, m_document->getSelectedVertices(), move,
        [c, a](MetaFixture* fixture) {
            return rotationAboutInBodyFrame(fixture->getBody()->getB2Body()->GetTransform(), c, a);
        },
        ppu);
    if (haveSelection())
        drawPreviewCross(b2Mul(move, m_document->getSelectionCenter(m_editMethod)), ppu);
}

void EditorView::renderRotateUI_Joints()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float a = getRotatedAngle();
    const uint32_t word = getSharedControlState()->word;
    const ItemSet<MetaItem>& joints = m_document->getSelectedItems(MetaItem::MIT_JOINT);

    // Only the axis direction turns; the identity as move keeps the anchors in place.
    if (word & CS_JOINT_AXIS) {
        drawJointsMoved(m_document, joints, 0, g_identityMat, turnBy(a), ppu);
        return;
    }
    // The joints are drawn unmoved, and a ghost of body B shows the pose it would have at the
    // dragged limit.
    if (word & CS_MASK_LIMIT) {
        drawJointsMoved(m_document, joints, 0, g_identityMat, g_identityMat, ppu);
        for (MetaJoint* joint : itemsOf<MetaJoint>(joints)) {
            b2Joint* j = joint->getB2Joint();
            Q_ASSERT_X(j && j->GetType() == e_revoluteJoint, "EditorView_rotate",
                       "limit rotation of a non-revolute joint");
            // Repeats the assertion as a real test, because Q_ASSERT_X disappears from release
            // builds and the cast below relies on the type.
            if (!j || j->GetType() != e_revoluteJoint || !joint->getBodyB())
                continue;
            b2RevoluteJoint* r = static_cast<b2RevoluteJoint*>(j);
            // Body B where the dragged limit would turn it.
            const float limit = word & CS_JOINT_LOWER_LIMIT ? r->GetLowerLimit() : r->GetUpperLimit();
            // Body B's local anchor is brought to the origin, turned, and set on anchor A, so the
            // joint stays closed. The angle is that of body A plus reference angle, limit and
            // drag: 10 + 20 + 45 + 5 degrees puts body B at 80.
            const b2Mat33 ghost =
                b2Mul(b2Mul(translationMatrix(-r->GetLocalAnchorB()),
                            turnBy(j->GetBodyA()->GetAngle() + r->GetReferenceAngle() + limit + a)),
                      translationMatrix(j->GetAnchorA()));
            MetaBody* bodyB = joint->getBodyB();
            ItemSet<MetaItem> attached;
            m_document->getMetaImagesForBody(bodyB, attached);
            for (MetaImage* image : itemsOf<MetaImage>(attached))
                image->renderImage_withTransform(-1, ppu, ghost);
            attached.clear();
            m_document->getMetaSamplersForBody(bodyB, attached);
            for (MetaSampler* sampler : itemsOf<MetaSampler>(attached))
                sampler->renderSampler_withTransform(ppu, ghost);
            // The extra angle is 0 because the ghost matrix already holds the whole turn.
            drawBodyNub_maybeOnlyB2Body(m_document, bodyB, nullptr, ghost, 0, g_bodyCandidateColor, true, false,
                                        false, previewMarkerSize(ppu), ppu, false, false);
            // Body B's origin is (0, 0) in its own frame, so the ghost matrix maps it to the far
            // end of the line.
            drawLine(j->GetAnchorA(), b2Mul(ghost, b2Vec2(0, 0)), g_jointAnchorBColor, g_jointAnchorBColor, true, 2,
                     s_dashed);
        }
        return;
    }
    // 1 moves anchor A alone, 2 anchor B alone, and 0 stands for a drag limited to neither.
    const int which = word & CS_JOINT_ANCHOR_A ? 1 : word & CS_JOINT_ANCHOR_B ? 2 : 0;
    drawJointsMoved(m_document, joints, which, rotationAbout(c, a), g_identityMat, ppu);
}

void EditorView::renderRotateUI_Images()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float a = getRotatedAngle();
    std::vector<MetaImage*> images;
    getSelectedImagesSorted(images);
    // Images draw themselves at their stored place, and the GL matrix turns the picture and its
    // outline together.
    pushRotation(c, a);
    for (MetaImage* image : images) {
        image->renderImage(-1, ppu, true, true);
        image->renderOutline(g_imageSelectedColor, 1.5f);
    }
    // Popped before the ties are drawn: their ends are turned by the move matrix below and would
    // otherwise be turned twice.
    gl::popMatrix();
    const b2Mat33 move = rotationAbout(c, a);
    for (MetaImage* image : images) {
        // An image without a body has nothing to be tied to.
        if (MetaBody* body = image->getBody())
            drawTieToBody(m_document, body, b2Mul(move, image->getCenter_bodyOffset()), g_imageCandidateColor, ppu,
                          true);
    }
}

void EditorView::renderRotateUI_Samplers()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 c = getRotationCenter();
    const float a = getRotatedAngle();
    const std::vector<MetaSampler*> samplers = itemsOf<MetaSampler>(m_document->getSelectedItems(MetaItem::MIT_SAMPLER));
    pushRotation(c, a);
    for (MetaSampler* sampler : samplers)
        drawSamplerPreview(sampler, ppu, g_samplerSelectedColor, 1.5f);
    // As with the images, the ties below compute their own rotated ends and need the plain matrix
    // back.
    gl::popMatrix();
    const b2Mat33 move = rotationAbout(c, a);
    for (MetaSampler* sampler : samplers) {
        if (MetaBody* body = sampler->getBody())
            drawTieToBody(m_document, body, b2Mul(move, sampler->getCenter_bodyOffset()), g_samplerCandidateColor,
                          ppu, true);
    }
}

void EditorView::renderRotateUI_Objects()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    // The matrix carries the whole preview here, as objects have no ties to draw afterwards.
    pushRotation(getRotationCenter(), getRotatedAngle());
    for (MetaObject* object : itemsOf<MetaObject>(m_document->getSelectedItems(MetaItem::MIT_OBJECT))) {
        object->renderObject(-1, ppu, true, true, 0, true);
        object->renderOutline(g_objectSelectedColor, 1.5f);
    }
    // Balances the push in pushRotation; without it, later drawing would stay rotated.
    gl::popMatrix();
}
