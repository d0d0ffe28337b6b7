// The translate tool and cursor placement of the editor view: the delta of
// the gesture, its commit and its preview.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "tools/previews.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

float snapped(float v, float step)
{
    return step > 0 ? std::round(v / step) * step : v;
}

b2Mat33 translationBy(b2Vec2 d)
{
    b2Mat33 m = g_identityMat;
    setMat33Translation(m, d);
    return m;
}

} // namespace

b2AABB EditorView::getDragSelectBounds()
{
    b2AABB box;
    box.lowerBound = b2Min(m_controlState.startPoint, m_controlState.currentPoint);
    box.upperBound = b2Max(m_controlState.startPoint, m_controlState.currentPoint);
    return box;
}

b2Vec2 EditorView::getTranslatedDelta()
{
    const ControlState* state = getSharedControlState();
    b2Vec2 d = state->currentPoint - state->startPoint;
    // Movement after the fine anchor counts a tenth.
    if (state->fine)
        d = (state->fineAnchorPoint - state->startPoint) + 0.1f * (state->currentPoint - state->fineAnchorPoint);
    if (state->snap) {
        if (state->snapMode == 0) {
            d.Set(snapped(d.x, g_translateStepSize), snapped(d.y, g_translateStepSize));
        } else {
            // The moved reference point lands on the grid.
            const b2Vec2 reference = (state->word & CS_CURSOR) || !m_document ? state->startPoint
                                                                               : getPointForRestrictedAxis();
            const b2Vec2 target(snapped(reference.x + d.x, g_snapGridCellSize),
                                snapped(reference.y + d.y, g_snapGridCellSize));
            d = target - reference;
        }
    }
    if (state->word & CS_LOCK_X)
        d.y = 0;
    if (state->word & CS_LOCK_Y)
        d.x = 0;
    return d;
}

bool EditorView::acceptCursor()
{
    if (!m_document)
        return false;
    m_document->setCursorPosition(getSharedControlState()->startPoint + getTranslatedDelta());
    return true;
}

bool EditorView::acceptTranslate()
{
    if (!m_document || m_editMethod == EM_WORLD)
        return false;
    const uint32_t word = getSharedControlState()->word;
    const b2Vec2 d = getTranslatedDelta();
    if (m_editMethod == EM_JOINT && (word & (CS_MASK_ANCHOR_OR_LENGTH | CS_MASK_LIMIT))) {
        NestedMacro macro(m_document->getUndoStack(), QObject::tr("move joints"), g_enableCommandRecording);
        for (MetaItem* item : std::set<MetaItem*>(m_document->getSelectedItems(MetaItem::MIT_JOINT))) {
            MetaJoint* joint = qobject_cast<MetaJoint*>(item);
            b2Joint* j = joint ? joint->getB2Joint() : nullptr;
            if (!j)
                continue;
            std::set<MetaItem*> one{joint};
            if (word & CS_JOINT_LENGTH) {
                if (j->GetType() == e_distanceJoint || j->GetType() == e_ropeJoint)
                    m_document->setLengthOfJoints(one, (j->GetAnchorB() + d - j->GetAnchorA()).Length());
            } else if (word & (CS_JOINT_ANCHOR_A | CS_JOINT_ANCHOR_B)) {
                const int which = word & CS_JOINT_ANCHOR_A ? 1 : 2;
                const b2Vec2 anchor = which == 1 ? j->GetAnchorA() : j->GetAnchorB();
                m_document->setAnchorOfJoints_world(one, anchor + d, which);
            } else if (j->GetType() == e_prismaticJoint) {
                // Along the joint's axis in the world.
                b2PrismaticJoint* p = static_cast<b2PrismaticJoint*>(j);
                const b2Vec2 axis = b2Mul(j->GetBodyA()->GetTransform().q, p->GetLocalAxisA());
                const float along = b2Dot(d, axis);
                if (word & CS_JOINT_LOWER_LIMIT)
                    m_document->setLowerLimitOfJoints(one, p->GetLowerLimit() + along, false);
                else
                    m_document->setUpperLimitOfJoints(one, p->GetUpperLimit() + along, false);
            }
        }
    } else {
        m_document->translateSelection(m_editMethod, d);
    }
    m_document->setSelectionDirty(m_editMethod);
    viewHost().executeManipulationHook(m_document, m_editMethod, this, MH_TRANSLATE);
    return true;
}

// ---- previews

void EditorView::renderTranslateUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    drawBodiesMoved(m_document, m_document->getSelectedItems(MetaItem::MIT_BODY), translationBy(getTranslatedDelta()),
                    0, g_bodySelectedColor, std::min(20 / ppu, 0.75f), ppu);
}

void EditorView::renderTranslateUI_Fixtures()
{
    drawFixturesMoved(m_document->getSelectedItems(MetaItem::MIT_FIXTURE), translationBy(getTranslatedDelta()), 0,
                      g_fixtureSelectedColor, getCanvas()->worldToPixel_dimension(1));
}

void EditorView::renderTranslateUI_Vertices()
{
    drawVerticesMoved(m_document->getSelectedVertices(), translationBy(getTranslatedDelta()), g_vertexSelectedColor, 7);
}

void EditorView::renderTranslateUI_Joints()
{
    const uint32_t word = getSharedControlState()->word;
    const int ends = word & CS_JOINT_ANCHOR_A ? 1 : word & (CS_JOINT_ANCHOR_B | CS_JOINT_LENGTH) ? 2 : 0;
    drawJointsMoved(m_document, m_document->getSelectedItems(MetaItem::MIT_JOINT), ends,
                    translationBy(getTranslatedDelta()), g_jointSelectedColor, getCanvas()->worldToPixel_dimension(1));
}

void EditorView::renderTranslateUI_Images()
{
    std::vector<MetaImage*> images;
    getSelectedImagesSorted(images);
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    for (MetaImage* image : images)
        image->renderImage_duringTranslation(-1, ppu, d, true);
}

void EditorView::renderTranslateUI_Samplers()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_SAMPLER))
        qobject_cast<MetaSampler*>(item)->renderSampler_duringTranslation(ppu, d);
}

void EditorView::renderTranslateUI_Objects()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const b2Vec2 d = getTranslatedDelta();
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_OBJECT))
        qobject_cast<MetaObject*>(item)->renderObject_duringTranslation(0.25f, ppu, d, true);
}
