// What an idle editor view draws over the scene: each kind's markers, with
// its hover candidates and its selection in the kind's own edit method; the
// cursor being placed, the WORLD method's picture, and refreshing images
// and objects after a load.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "geometry/SamplerPath.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "views/DocumentCanvas.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <algorithm>
#include <cmath>

namespace {

// The rectangle of a drag selection: its outline, filled faintly.
void drawSelectionRectangle(const b2AABB& box)
{
    const b2Vec2 corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y), box.upperBound,
                               b2Vec2(box.lowerBound.x, box.upperBound.y)};
    QColor fill = g_dragSelectRectangleColor;
    fill.setAlpha(fill.alpha() / 8);
    drawPolygon(corners, 4, g_dragSelectRectangleColor, 1, true, 0, fill);
}

template <typename Item>
std::vector<Item*> typed(const std::set<MetaItem*>& items)
{
    std::vector<Item*> out;
    for (MetaItem* item : items) {
        if (Item* t = qobject_cast<Item*>(item))
            out.push_back(t);
    }
    return out;
}

} // namespace

void EditorView::renderSelectUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float nubSize = std::min(20 / ppu, 0.75f);
    const bool here = m_editMethod == EM_BODY;
    std::set<MetaBody*> bodies;
    getBodiesInView(bodies, nubSize);
    for (MetaBody* body : bodies)
        drawBodyNub(m_document, body, g_identityMat, 0, g_bodyNubColor, false, false, here, nubSize, ppu, false);
    if (!here)
        return;
    for (MetaBody* body : typed<MetaBody>(m_document->getSelectedItems(MetaItem::MIT_BODY)))
        drawBodyNub(m_document, body, g_identityMat, 0, g_bodySelectedColor, true, true, true, nubSize, ppu, true);
    for (MetaBody* body : typed<MetaBody>(m_candidateBodies))
        drawBodyNub(m_document, body, g_identityMat, 0, g_bodyCandidateColor, true, false, true, nubSize, ppu, false);
    if (m_controlState.word & CS_RECT_SELECT)
        drawSelectionRectangle(getDragSelectBounds());
}

void EditorView::renderSelectUI_Fixtures(bool drawSelected, bool drawCandidates)
{
    if (m_editMethod != EM_FIXTURE)
        return;
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const auto draw = [&](MetaFixture* fixture, const QColor& colour) {
        fixture->drawNub(m_document, ppu, g_identityMat, fixture->getBody()->getB2Body()->GetAngle(), colour, false, 0,
                         false, true, true);
    };
    if (drawSelected) {
        for (MetaFixture* fixture : typed<MetaFixture>(m_document->getSelectedItems(MetaItem::MIT_FIXTURE)))
            draw(fixture, g_fixtureSelectedColor);
    }
    // While a colour mode shows the filter or the density, the candidate
    // keeps its colour; it names the reference fixture instead.
    if (drawCandidates && drawSelected) {
        for (MetaFixture* fixture : typed<MetaFixture>(m_candidateFixtures))
            draw(fixture, g_fixtureCandidateColor);
    }
    if (m_controlState.word & CS_RECT_SELECT)
        drawSelectionRectangle(getDragSelectBounds());
}

void EditorView::renderSelectUI_Vertices()
{
    if (m_editMethod != EM_VERTEX)
        return;
    std::set<MetaFixture*> fixtures;
    getMetaFixturesInView(fixtures);
    gl::pointSize(5);
    gl::color(g_vertexNubColor);
    gl::begin(GL_POINTS);
    for (MetaFixture* fixture : fixtures) {
        for (int i = 0; i < fixture->getNumVertices(); i++)
            gl::vertex(fixture->getVertexWorldPosition_simple(i));
    }
    gl::end();
    for (const MetaVertex& v : m_document->getSelectedVertices())
        v.fixture->drawVertexNub(v.index, g_identityMat, g_vertexSelectedColor, 7);
    for (const MetaVertex& v : m_candidateVertices)
        v.fixture->drawVertexNub(v.index, g_identityMat, g_vertexCandidateColor, 9);
    if (m_controlState.word & CS_RECT_SELECT)
        drawSelectionRectangle(getDragSelectBounds());
}

void EditorView::renderSelectUI_Joints()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float iconSize = 10 / ppu;
    const float nubSize = std::min(20 / ppu, 0.75f);
    const bool here = m_editMethod == EM_JOINT;
    std::set<MetaJoint*> joints;
    getJointsInView(joints, iconSize);
    const std::set<MetaItem*>& selected = m_document->getSelectedItems(MetaItem::MIT_JOINT);
    for (MetaJoint* joint : joints) {
        QColor colour = g_jointNubColor;
        bool details = false;
        if (here && m_candidateJoints.count(joint)) {
            colour = m_candidateJoints.size() > 1 ? g_jointMultipleCandidateColor : g_jointCandidateColor;
            details = true;
        } else if (here && selected.count(joint)) {
            colour = g_jointSelectedColor;
            details = true;
        }
        drawJointNub(m_document, joint, 0, g_identityMat, colour, details, true, details, iconSize, nubSize, ppu,
                     g_identityMat, false, true, false);
    }
    if (here && (m_controlState.word & CS_RECT_SELECT))
        drawSelectionRectangle(getDragSelectBounds());
}

void EditorView::renderSelectUI_Images()
{
    if (m_editMethod != EM_IMAGE)
        return;
    for (MetaImage* image : typed<MetaImage>(m_document->getSelectedItems(MetaItem::MIT_IMAGE)))
        image->renderOutline(g_imageSelectedColor, 2);
    for (MetaImage* image : typed<MetaImage>(m_candidateImages))
        image->renderOutline(g_imageCandidateColor, 2);
    if (m_controlState.word & CS_RECT_SELECT)
        drawSelectionRectangle(getDragSelectBounds());
}

void EditorView::renderSelectUI_Samplers()
{
    if (m_editMethod != EM_SAMPLER)
        return;
    for (MetaSampler* sampler : typed<MetaSampler>(m_document->getSelectedItems(MetaItem::MIT_SAMPLER)))
        sampler->renderOutline(g_samplerSelectedColor, 2);
    for (MetaSampler* sampler : typed<MetaSampler>(m_candidateSamplers))
        sampler->renderOutline(g_samplerCandidateColor, 2);
    if (m_controlState.word & CS_RECT_SELECT)
        drawSelectionRectangle(getDragSelectBounds());
}

void EditorView::renderSelectUI_Objects()
{
    if (m_editMethod != EM_OBJECT)
        return;
    for (MetaObject* object : typed<MetaObject>(m_document->getSelectedItems(MetaItem::MIT_OBJECT)))
        object->renderOutline(g_objectSelectedColor, 2);
    for (MetaObject* object : typed<MetaObject>(m_candidateObjects))
        object->renderOutline(g_objectCandidateColor, 2);
    if (m_controlState.word & CS_RECT_SELECT)
        drawSelectionRectangle(getDragSelectBounds());
}

void EditorView::renderSelectUI_Cursor()
{
    const b2Vec2 target = getSharedControlState()->startPoint + getTranslatedDelta();
    const b2AABB box = getCanvas()->getViewAABB();
    if (m_controlState.word & CS_LOCK_X)
        drawSegment(b2Vec2(box.lowerBound.x, target.y), b2Vec2(box.upperBound.x, target.y),
                    QColor(255, 127, 127, 255), 1, 0);
    if (m_controlState.word & CS_LOCK_Y)
        drawSegment(b2Vec2(target.x, box.lowerBound.y), b2Vec2(target.x, box.upperBound.y),
                    QColor(127, 255, 127, 255), 1, 0);
    drawCursor(target, getCanvas()->worldToPixel_dimension(1), 1);
}

void EditorView::renderSelectUI_World()
{
    if (m_editMethod != EM_WORLD)
        return;
    DocumentCanvas* canvas = getCanvas();
    const b2AABB box = canvas->getViewAABB();
    const b2Vec2 corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y), box.upperBound,
                               b2Vec2(box.lowerBound.x, box.upperBound.y)};
    drawPolygon(corners, 4, QColor(0, 0, 0, 0), 0, true, 0, QColor(64, 64, 64, 96));
    const b2Vec2 g = m_document->getWorld()->GetGravity();
    if (g.LengthSquared() > 0)
        drawArrow(canvas->m_viewCenter, std::atan2(g.y, g.x) * 57.29578f, QColor(255, 255, 255, 255),
                  canvas->worldToPixel_dimension(1));
}

void EditorView::renderErrorsThatShouldAlwaysBeVisible()
{
    // Only outlines found invalid at their last rebuild have marks to show.
    const std::set<MetaFixture*>& invalid = m_document->getInvalidFixtures();
    if (invalid.empty())
        return;
    std::set<MetaFixture*> fixtures;
    getMetaFixturesInView(fixtures);
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    for (MetaFixture* fixture : fixtures) {
        if (invalid.count(fixture))
            fixture->drawSelfIntersectingSegments(ppu);
    }
}

void EditorView::renderUI_SamplerPathPoints()
{
    if (!m_document || !getSingleActiveSampler())
        return;
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float radius = 6 / ppu;
    if (m_controlPointCandidate) {
        b2Vec2 p = m_controlPointCandidate->position;
        if (getSharedControlState()->word & CS_PATH_POINT_DRAG)
            p += getTranslatedDelta();
        drawCircle(p, radius, 0, g_samplerCandidateColor, 2, false, 16, 0, false);
    }
    if (m_insertionCandidate) {
        drawLine(getWorldMousePosition(), m_insertionCandidate->position, g_samplerCandidateColor,
                 g_samplerCandidateColor, true, 1, 0xF0F0);
    }
}

void EditorView::updateImagesAfterLoad()
{
    if (!m_document)
        return;
    for (MetaImage* image : m_document->getMetaImages())
        image->updateAfterLoad(true);
}

void EditorView::updateObjectsAfterLoad()
{
    if (!m_document)
        return;
    for (MetaObject* object : m_document->getMetaObjects())
        object->updateAfterLoad();
}
