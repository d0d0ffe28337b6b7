// The translate tool of the editor view: the movement of the gesture, its
// commit and its previews.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/itemTransforms.h"
#include "document/itemsOf.h"
#include "document/jointProperties.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "tools/previews.h"
#include "tools/transformTools.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <QObject>

#include <cfloat>
#include <cmath>

namespace {

const int s_dashed = 0xF0F0;

// A prismatic joint's axis in the world: its local axis A turned by body A,
// normalised unless it is (nearly) zero.
b2Vec2 worldAxisOf(b2PrismaticJoint* joint)
{
    const b2Vec2 a = joint->GetLocalAxisA();
    const float angle = joint->GetBodyA()->GetAngle();
    // Plain 2D rotation of the local axis: with body A turned by 90 degrees, the local axis (1, 0)
    // becomes (0, 1) in the world.
    const float c = std::cos(angle), s = std::sin(angle);
    b2Vec2 axis(c * a.x - s * a.y, s * a.x + c * a.y);
    // Dividing by a length near zero would blow the axis up. A zero axis stays zero, so a
    // projection onto it gives no movement.
    if (axis.Length() >= FLT_EPSILON)
        axis.Normalize();
    return axis;
}

// The assertion stops a debug build on a wrong item. In a release build the result is null
// instead, so callers have to test it before use.
b2PrismaticJoint* prismaticOf(MetaItem* item)
{
    MetaJoint* joint = qobject_cast<MetaJoint*>(item);
    b2Joint* j = joint ? joint->getB2Joint() : nullptr;
    Q_ASSERT_X(j && j->GetType() == e_prismaticJoint, "EditorView_translate", "limit drag of a non-prismatic joint");
    return j && j->GetType() == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(j) : nullptr;
}

// A distance or rope joint's length: the distance's length, the rope's maximum.
bool lengthJoint(MetaItem* item, MetaJoint*& joint, float& length)
{
    // The joint is written even when the result is false, but the length is written on success
    // alone. Callers must not use the length after a false result.
    joint = qobject_cast<MetaJoint*>(item);
    b2Joint* j = joint ? joint->getB2Joint() : nullptr;
    const bool ok = j && (j->GetType() == e_distanceJoint || j->GetType() == e_ropeJoint);
    Q_ASSERT_X(ok, "EditorView_translate", "length drag of a joint without a length");
    if (ok)
        length = getJointProperty_float(joint, JPI_LENGTH);
    return ok;
}

// d in the frame of a body turned by angle.
b2Vec2 intoBody(b2Vec2 d, b2Body* body)
{
    // Only the rotation q is undone, not the body's position, because d is a displacement and not
    // a point. For a body turned by 90 degrees, the world movement (1, 0) becomes (0, -1). Without
    // a body, d stays in world axes.
    return body ? b2MulT(body->GetTransform().q, d) : d;
}

} // namespace

// Gives the world displacement of the gesture. acceptTranslate and the previews both call it, so
// what is shown is what gets committed. Fine movement is worked out first, then either the limit
// projection or the snapping, and the axis lock comes last.
b2Vec2 EditorView::getTranslatedDelta()
{
    const ControlState* state = getSharedControlState();
    // In fine mode this plain difference is replaced below. With the start at x = 0, Shift pressed
    // at 10 and the mouse now at 20, the result is 0.1 * 10 + 10 = 11, so nothing jumps at the
    // moment Shift goes down.
    b2Vec2 d = state->currentPoint - state->startPoint;
    // Only the movement made after Shift was pressed counts a tenth.
    if (state->fine)
        d = 0.1f * (state->currentPoint - state->fineAnchorPoint) + (state->fineAnchorPoint - state->startPoint);

    // A limit drag has its own constraint, the joint's axis. It returns from inside this block, so
    // the snap modes and axis locks further down do not touch it.
    if ((state->word & CS_MASK_LIMIT) && m_document) {
        const ItemSet<MetaItem>& joints = m_document->getSelectedItems(MetaItem::MIT_JOINT);
        // The first joint of the set supplies the axis for the whole gesture, even when several
        // are selected. An empty selection or an unsuitable joint gives zero movement.
        b2PrismaticJoint* joint = joints.empty() ? nullptr : prismaticOf(*joints.begin());
        if (!joint)
            return b2Vec2(0, 0);
        const b2Vec2 axis = worldAxisOf(joint);
        // Projects the movement onto the unit axis: d = (3, 4) with the axis (1, 0) leaves (3, 0).
        d = b2Dot(d, axis) * axis;
        if (state->snap) {
            // The length along the axis is cut down to whole steps.
            const float length = d.Length();
            // The tests keep both divisions away from zero. With a step of 0.5, a length of 1.3
            // gives trunc(2.6) = 2 steps, so d is scaled to length 1.0; anything shorter than one
            // step becomes no movement.
            if (length != 0 && g_translateStepSize > 0)
                d *= std::trunc(length / g_translateStepSize) * g_translateStepSize / length;
        }
        return d;
    }

    if (state->snap) {
        if (state->snapMode == 0) {
            // Mode 0 snaps the displacement itself, so a selection that starts off the grid keeps
            // its offset from it.
            d = snapHalfAwayFromZero(d, g_translateStepSize);
        } else if (state->snapMode == 1 && m_document) {
            // The selection centre lands on the grid.
            const b2Vec2 centre = m_document->getSelectionCenter(m_editMethod);
            // The landing point is snapped and the centre taken off again. With a cell size of 1,
            // a centre at x = 1.3 and d.x = 0.5, the point 1.8 goes to 2 and d.x becomes 0.7.
            d = snapHalfAwayFromZero(centre + d, g_snapGridCellSize) - centre;
        }
    }
    // The lock has to follow the snapping, because mode 1 can give a movement on the locked axis
    // when the centre is off the grid. If both bits are set, the lock on X wins.
    if (state->word & CS_LOCK_X)
        d.y = 0;
    else if (state->word & CS_LOCK_Y)
        d.x = 0;
    return d;
}

// Commits the gesture. False means that there was nothing this tool could act on, namely no
// document or the world method; true means the gesture was dealt with, even if it changed nothing.
bool EditorView::acceptTranslate()
{
    if (!m_document || m_editMethod == EM_WORLD)
        return false;
    const b2Vec2 d = getTranslatedDelta();
    // A zero displacement ends here, before a macro is opened or the hook is run.
    if (d.x == 0 && d.y == 0)
        return true;
    const uint32_t word = getSharedControlState()->word;
    EditorDocument* doc = m_document;
    const QString action = QObject::tr("translation");

    if (m_editMethod == EM_JOINT) {
        // A copy of the set, so that the loops below do not walk the document's own selection
        // while its setters run.
        const ItemSet<MetaItem> joints = doc->getSelectedItems(MetaItem::MIT_JOINT);
        const int count = int(joints.size());
        if (word & CS_MASK_LIMIT) {
            // One macro spans the loop, so the separate changes of the joints are grouped. Its
            // scope ends before the manipulation hook runs.
            NestedMacro macro(doc->getUndoStack(), QObject::tr("translation of %1 joint limits").arg(count),
                              g_enableCommandRecording);
            for (MetaItem* item : joints) {
                b2PrismaticJoint* joint = prismaticOf(item);
                if (!joint)
                    continue;
                const b2Vec2 axis = worldAxisOf(joint);
                // A limit is a signed distance along the joint's own axis, so the length of d
                // takes its sign from the dot product: d = (-2, 0) with the axis (1, 0) gives v =
                // -2. The full length of d is used, also for a joint whose axis differs from that
                // of the first one.
                const float v = b2Dot(d, axis) < 0 ? -d.Length() : d.Length();
                // The setter takes a set and one value. Each joint needs its own value, so it is
                // passed alone.
                ItemSet<MetaItem> one{item};
                if (word & CS_JOINT_LOWER_LIMIT)
                    doc->setLowerLimitOfJoints(one, joint->GetLowerLimit() + v, false);
                else
                    doc->setUpperLimitOfJoints(one, joint->GetUpperLimit() + v, false);
            }
        } else if (word & CS_JOINT_LENGTH) {
            NestedMacro macro(doc->getUndoStack(), QObject::tr("set %1 joint lengths").arg(count),
                              g_enableCommandRecording);
            for (MetaItem* item : joints) {
                MetaJoint* joint = nullptr;
                float length = 0;
                if (!lengthJoint(item, joint, length))
                    continue;
                const b2Vec2 a = joint->getB2Joint()->GetAnchorA(), b = joint->getB2Joint()->GetAnchorB();
                const float z = (b - a).Length();
                // Anchors this close together give no usable direction, and length / z below would
                // grow without bound. The negated comparison also rejects a z that is not a
                // number. The preview skips the same joints.
                if (z < FLT_EPSILON || !(z > 0.005f))
                    continue;
                ItemSet<MetaItem> one{item};
                // The joint is pictured as an arrow of its set length along the line from A to B,
                // and d moves the tip. With anchors 2 apart along x, a length of 4 and d = (0, 3),
                // the tip is at (4, 3) and the new length is 5.
                doc->setLengthOfJoints(one, (length / z * (b - a) + d).Length());
            }
        } else {
            NestedMacro macro(doc->getUndoStack(), QObject::tr("translation of %1 joint anchors").arg(count),
                              g_enableCommandRecording);
            // The numbers are those of the preview: 1 for anchor A, 2 for anchor B. Anchor A is
            // taken unless the B bit is set.
            const int which = word & CS_JOINT_ANCHOR_B ? 2 : 1;
            for (MetaJoint* joint : itemsOf<MetaJoint>(joints)) {
                b2Joint* j = joint->getB2Joint();
                // Anchor B of a motor joint is not moved, which agrees with the mask of 0 that
                // drawJointsMoved gives it.
                if (!j || (which == 2 && j->GetType() == e_motorJoint))
                    continue;
                // Anchors are stored in the frame of the body they sit on, so the world
                // displacement is turned into the frame of that end's body before it is added.
                const b2Vec2 dl = intoBody(d, which == 1 ? j->GetBodyA() : j->GetBodyB());
                ItemSet<MetaItem> one{joint};
                doc->setAnchorOfJoints(one, getJointLocalAnchor(j, which) + dl, which);
            }
        }
        runManipulationHook(doc, m_editMethod, MH_TRANSLATE);
        return true;
    }

    // When the check fails the move is dropped for the whole selection, with no macro and no hook.
    // The result is still true, so the gesture counts as dealt with.
    if (!selectedOutlinesFitTranslation(doc, m_editMethod, d))
        return true;
    {
        NestedMacro macro(doc->getUndoStack(),
                          transformStepText("translation of %1 %2", doc->haveSelection(m_editMethod), m_editMethod),
                          g_enableCommandRecording);
        switch (m_editMethod) {
        case EM_BODY:
            for (MetaBody* body : itemsOf<MetaBody>(doc->getSelectedItems(MetaItem::MIT_BODY))) {
                ItemSet<MetaItem> one{body};
                // A body's position is in world coordinates, so d is added without being turned.
                doc->setPositionOfBodies(one, body->getB2Body()->GetPosition() + d);
                ItemSet<MetaItem> attached;
                doc->getMetaImagesForBody(body, attached);
                doc->getMetaSamplersForBody(body, attached);
                // The attached items keep their own centres, but their place in the world follows
                // the body, so what they derived from its old position has to be marked for
                // renewal. Samplers have a skeleton to renew as well.
                for (MetaItem* item : attached) {
                    if (MetaImage* image = qobject_cast<MetaImage*>(item))
                        image->setVertsDirty();
                    else if (MetaSampler* sampler = qobject_cast<MetaSampler*>(item)) {
                        sampler->setVertsDirty();
                        sampler->setSkeletonDirty();
                    }
                }
            }
            break;
        case EM_FIXTURE:
            for (MetaFixture* fixture : itemsOf<MetaFixture>(doc->getSelectedItems(MetaItem::MIT_FIXTURE))) {
                ItemSet<MetaItem> one{fixture};
                // Fixture outlines are held in body coordinates. The matrix is built per fixture
                // because the bodies of a selection can be turned by different angles.
                doc->alterTransformOfFixtures(
                    one, translationMatrix(intoBody(d, fixture->getBody()->getB2Body())), action, false);
            }
            break;
        case EM_VERTEX: {
            // Copied for the same reason as the joints above: the loop changes the outlines that
            // these entries point into.
            const std::set<MetaVertex> vertices = doc->getSelectedVertices();
            for (const MetaVertex& vertex : vertices) {
                std::set<MetaVertex> one{vertex};
                doc->alterTransformOfVertices(
                    one, translationMatrix(intoBody(d, vertex.fixture->getBody()->getB2Body())), action, false);
            }
            break;
        }
        case EM_IMAGE:
            for (MetaImage* image : itemsOf<MetaImage>(doc->getSelectedItems(MetaItem::MIT_IMAGE))) {
                ItemSet<MetaItem> one{image};
                MetaBody* body = image->getBody();
                // The centre is relative to the body if there is one, and d is turned to match.
                // For a free image the null body makes intoBody return d as it is.
                doc->setCenterOfImages(one, image->getCenter() + intoBody(d, body ? body->getB2Body() : nullptr));
            }
            break;
        case EM_SAMPLER:
            for (MetaSampler* sampler : itemsOf<MetaSampler>(doc->getSelectedItems(MetaItem::MIT_SAMPLER))) {
                ItemSet<MetaItem> one{sampler};
                MetaBody* body = sampler->getBody();
                doc->setCenterOfSamplers(one, sampler->getCenter() + intoBody(d, body ? body->getB2Body() : nullptr));
            }
            break;
        case EM_OBJECT:
            for (MetaObject* object : itemsOf<MetaObject>(doc->getSelectedItems(MetaItem::MIT_OBJECT))) {
                ItemSet<MetaItem> one{object};
                // Objects are placed directly in the world, so d needs no turning.
                doc->setPositionOfObjects(one, object->getCenter() + d);
            }
            break;
        // The joint and world methods have returned before this point.
        default: break;
        }
    }
    runManipulationHook(doc, m_editMethod, MH_TRANSLATE);
    return true;
}

// ---- previews

void EditorView::renderTranslateUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    const b2Mat33 move = translationMatrix(d);
    const ItemSet<MetaItem>& bodies = m_document->getSelectedItems(MetaItem::MIT_BODY);
    // The attached images and samplers of all the bodies are painted first and the nubs in a
    // second loop, so that no nub ends up under the image of another body.
    for (MetaBody* body : itemsOf<MetaBody>(bodies)) {
        ItemSet<MetaItem> attached;
        m_document->getMetaImagesForBody(body, attached);
        for (MetaImage* image : itemsOf<MetaImage>(attached))
            image->renderImage_duringTranslation(-1, ppu, d, !g_onlyShowImageOutlinesInImageMode);
        attached.clear();
        m_document->getMetaSamplersForBody(body, attached);
        for (MetaSampler* sampler : itemsOf<MetaSampler>(attached))
            sampler->renderSampler_duringTranslation(ppu, d);
    }
    for (MetaBody* body : itemsOf<MetaBody>(bodies))
        drawBodyNub(m_document, body, move, 0, g_bodyCandidateColor, true, false, true, previewMarkerSize(ppu), ppu,
                    true);
    // A translation does not turn a joint's axis, hence the identity as the axis turn.
    drawJointsOfMovedBodies(m_document, bodies, move, g_identityMat, ppu);
    if (haveSelection())
        drawPreviewCross(m_document->getSelectionCenter(m_editMethod) + d, ppu);
}

void EditorView::renderTranslateUI_Fixtures()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    for (MetaFixture* fixture : itemsOf<MetaFixture>(m_document->getSelectedItems(MetaItem::MIT_FIXTURE)))
        fixture->drawNub(m_document, ppu, translationMatrix(d), fixture->getBody()->getB2Body()->GetAngle(),
                         g_fixtureCandidateColor, true, previewMarkerSize(ppu), false, true, true);
    if (haveSelection())
        drawPreviewCross(m_document->getSelectionCenter(m_editMethod) + d, ppu);
}

void EditorView::renderTranslateUI_Vertices()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    // Two forms of the same move are passed: the world matrix places the drawn points, and the
    // function gives the matrix in a fixture's body frame for the test for crossing edges.
    drawVerticesMoved(
        m_document, m_document->getSelectedVertices(), translationMatrix(d),
        [d](MetaFixture* fixture) { return translationMatrix(intoBody(d, fixture->getBody()->getB2Body())); }, ppu);
    if (haveSelection())
        drawPreviewCross(m_document->getSelectionCenter(m_editMethod) + d, ppu);
}

void EditorView::renderTranslateUI_Joints()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    const uint32_t word = getSharedControlState()->word;
    const ItemSet<MetaItem>& joints = m_document->getSelectedItems(MetaItem::MIT_JOINT);
    const float m = previewMarkerSize(ppu);

    if (word & CS_MASK_LIMIT) {
        // The joints are drawn where they are, with no end moved; only the ghost of body B below
        // shows the drag.
        drawJointsMoved(m_document, joints, 0, g_identityMat, g_identityMat, ppu);
        for (MetaItem* item : joints) {
            b2PrismaticJoint* joint = prismaticOf(item);
            MetaBody* bodyB = qobject_cast<MetaJoint*>(item)->getBodyB();
            if (!joint || !bodyB)
                continue;
            // Body B where the dragged limit would put it.
            const float t = word & CS_JOINT_LOWER_LIMIT ? joint->GetLowerLimit() : joint->GetUpperLimit();
            // The limit is measured from anchor A along the axis: with the anchor at (1, 0), the
            // axis (1, 0) and a limit of 3, the point is (4, 0).
            const b2Vec2 limitPoint = joint->GetAnchorA() + t * worldAxisOf(joint);
            b2Mat33 turn = g_identityMat;
            // A prismatic joint holds body B at the angle of body A plus the reference angle, so
            // the ghost takes that angle and not the one body B has now.
            setMat33Rotation(turn, joint->GetBodyA()->GetAngle() + joint->GetReferenceAngle());
            // The factors are, from left to right, the shift that takes the local anchor B to the
            // origin, the turn, and the shift to the limit point moved by d.
            const b2Mat33 ghost = b2Mul(b2Mul(translationMatrix(-joint->GetLocalAnchorB()), turn),
                                        translationMatrix(limitPoint + d));
            ItemSet<MetaItem> attached;
            m_document->getMetaImagesForBody(bodyB, attached);
            for (MetaImage* image : itemsOf<MetaImage>(attached))
                image->renderImage_withTransform(-1, ppu, ghost);
            attached.clear();
            m_document->getMetaSamplersForBody(bodyB, attached);
            for (MetaSampler* sampler : itemsOf<MetaSampler>(attached))
                sampler->renderSampler_withTransform(ppu, ghost);
            drawBodyNub_maybeOnlyB2Body(m_document, bodyB, nullptr, ghost, 0, g_bodyCandidateColor, true, false,
                                        false, m, ppu, false, false);
            // Ties the ghost's anchor B to the ghost's own origin, which is the local point (0,
            // 0).
            drawLine(b2Mul(ghost, joint->GetLocalAnchorB()), b2Mul(ghost, b2Vec2(0, 0)), g_jointAnchorBColor,
                     g_jointAnchorBColor, true, 2, s_dashed);
        }
        return;
    }

    if (word & CS_JOINT_LENGTH) {
        drawJointsMoved(m_document, joints, 0, g_identityMat, g_identityMat, ppu);
        for (MetaItem* item : joints) {
            MetaJoint* joint = nullptr;
            float length = 0;
            if (!lengthJoint(item, joint, length))
                continue;
            const b2Vec2 a = joint->getB2Joint()->GetAnchorA(), b = joint->getB2Joint()->GetAnchorB();
            const float z = (b - a).Length();
            // The same test as in acceptTranslate, so a joint that the commit leaves alone gets no
            // preview.
            if (z < FLT_EPSILON || !(z > 0.005f))
                continue;
            // The tip of the arrow that acceptTranslate measures, here placed at anchor A;
            // newLength is the length that would be committed.
            const b2Vec2 moved = a + length / z * (b - a) + d;
            const float newLength = (moved - a).Length();
            const bool rope = joint->getB2Joint()->GetType() == e_ropeJoint;
            // A rope is apart only if its anchors are farther from each other than the new
            // maximum; slack is fine. A distance joint may differ by 0.5 percent either way:
            // anchors 2 apart with a new length of 2.02 give about 0.0099 and count as apart.
            const bool apart = rope ? z > newLength : std::fabs(1 - z / newLength) > 0.005f;
            const QColor colour = apart ? g_disjointMarkerColor : g_jointLimitMarkerColor;
            drawEdgeRimMarker(a, moved, newLength, colour, true);
            drawLine(moved, a, colour, colour, true, 1, s_dashed);
        }
        return;
    }

    const int which = word & CS_JOINT_ANCHOR_B ? 2 : 1;
    drawJointsMoved(m_document, joints, which, translationMatrix(d), g_identityMat, ppu);
}

void EditorView::renderTranslateUI_Images()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    std::vector<MetaImage*> images;
    getSelectedImagesSorted(images);
    gl::pushMatrix();
    // The matrix carries the displacement, so the images draw from their unchanged positions. It
    // has to be popped before the ties, whose end points already contain d and would otherwise be
    // shifted twice.
    gl::translate(d.x, d.y);
    for (MetaImage* image : images) {
        image->renderImage(-1, ppu, true, true);
        image->renderOutline(g_imageSelectedColor, 1.5f);
    }
    gl::popMatrix();
    for (MetaImage* image : images) {
        // The body stays where it is while its image moves, so the tie runs from the shifted
        // centre to the unmoved body.
        if (MetaBody* body = image->getBody())
            drawTieToBody(m_document, body, image->getCenter_bodyOffset() + d, g_imageCandidateColor, ppu, false);
    }
    if (haveSelection())
        drawPreviewCross(m_document->getSelectionCenter(m_editMethod) + d, ppu);
}

void EditorView::renderTranslateUI_Samplers()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    const std::vector<MetaSampler*> samplers = itemsOf<MetaSampler>(m_document->getSelectedItems(MetaItem::MIT_SAMPLER));
    gl::pushMatrix();
    // As with the images, the shift applies up to the pop, and the ties and the cross add d
    // themselves.
    gl::translate(d.x, d.y);
    for (MetaSampler* sampler : samplers)
        drawSamplerPreview(sampler, ppu, g_samplerSelectedColor, 1.5f);
    gl::popMatrix();
    for (MetaSampler* sampler : samplers) {
        if (MetaBody* body = sampler->getBody())
            drawTieToBody(m_document, body, sampler->getCenter_bodyOffset() + d, g_samplerCandidateColor, ppu, false);
    }
    if (haveSelection())
        drawPreviewCross(m_document->getSelectionCenter(m_editMethod) + d, ppu);
}

void EditorView::renderTranslateUI_Objects()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    gl::pushMatrix();
    // Both the object and its outline are drawn under the shift; the cross after the pop adds d
    // itself.
    gl::translate(d.x, d.y);
    for (MetaObject* object : itemsOf<MetaObject>(m_document->getSelectedItems(MetaItem::MIT_OBJECT))) {
        object->renderObject(-1, ppu, true, true, 0, true);
        object->renderOutline(g_objectSelectedColor, 1.5f);
    }
    gl::popMatrix();
    if (haveSelection())
        drawPreviewCross(m_document->getSelectionCenter(m_editMethod) + d, ppu);
}
