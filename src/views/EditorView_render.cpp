// One frame of the editor view: the scene layers in their order, the fixture
// colour modes, the one tool overlay of the frame (the tools draw it) and the
// help line.
#include "views/EditorView.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/kelpmath.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"
#include "views/editorTexts.h"
#include "views/fixtureColourModes.h"
#include "views/glcalls.h"
#include "views/rendering.h"

#include <QMutexLocker>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Dynamic bodies take the default branch.
QColor baseColourOfBody(b2Body* body)
{
    switch (body->GetType()) {
    case b2_staticBody: return g_staticBodyColor;
    case b2_kinematicBody: return g_kinematicBodyColor;
    default: return g_dynamicBodyColor;
    }
}

} // namespace

// Draws one frame and returns false if nothing was drawn: redrawing is switched off, there is no
// document, or its content is locked elsewhere.
bool EditorView::render()
{
    // While this flag is false, doDelete() returns without deleting, so a delete request that
    // arrives during the frame has no effect.
    ScopedValue<bool> deleting(g_allowItemDelete, false);
    ScopedValue<bool> closing(g_enableClosingOfEditorViews, false);
    if (!g_enableRedrawingOfEditorViews)
        return false;
    // Done before this method takes the view mutex and the content lock, so neither is taken here
    // for the update.
    if (m_document)
        m_document->updateAllSamplerBuffers();
    QMutexLocker locker(m_viewMutex);
    // The frame is skipped rather than waiting for the content. Once tryLockContent() has
    // succeeded, every way out has to pass unlockContent(); an early return added below would
    // leave the content locked.
    if (!m_document || !m_document->tryLockContent())
        return false;
    renderScene();
    renderOverlay();
    m_document->unlockContent();
    return true;
}

// Layers are painted from back to front: grid and axes, images, fixtures, objects, samplers, the
// tool overlay, the cursor, then the zoom rectangle and rulers. With blending on, changing the
// order changes what covers what.
void EditorView::renderScene()
{
    DocumentCanvas* canvas = getCanvas();
    canvas->prepareScene();
    glClearColor(g_editorViewBackgroundColor.red() / 255.0f, g_editorViewBackgroundColor.green() / 255.0f,
                 g_editorViewBackgroundColor.blue() / 255.0f, 1);
    gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    resetExclusiveFills();
    gl::enable(GL_BLEND);
    // Ordinary alpha blending: a colour with alpha 0.25 contributes a quarter and leaves three
    // quarters of what is already there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    canvas->drawReferenceGrid();
    // 26 pixels turned into world units, so the length passed stays the same on screen at every
    // zoom.
    drawOriginAxes(canvas->pixelToWorld_dimension(26), nullptr, 1);

    // The overlay follows the shared control state, while renderSamplers() and the help line read
    // this view's own state.
    const uint32_t word = getSharedControlState()->word;
    if (m_document) {
        // Images are dropped only where a colour mode takes effect, which is in the fixture
        // method; renderB2Fixtures() applies the same condition.
        const bool colourMode = isRenderingMatchingFilterFixtures() || isRenderingDensityRelativeFixtures();
        if (!(m_editMethod == EM_FIXTURE && colourMode))
            renderImages();
        renderB2Fixtures();
        renderObjects();
        renderSamplers();
    }

    renderToolOverlay(word);

    if (m_document)
        drawCursor(m_document->getCursorPosition(), canvas->worldToPixel_dimension(1), 1);
    canvas->drawDragZoomRectangle(g_dragZoomRectangleColor);
    if (m_controlState.showRuler)
        canvas->drawRulers();
}

void EditorView::renderOverlay()
{
    // Both paths end in renderLabels(); they differ in how the label positions are found.
    if (g_useLabelPlacement)
        renderOverlay_usePlacement();
    else
        renderOverlay_noPlacement();
    renderOnscreenContextHelp();
}

void EditorView::renderImages()
{
    DocumentCanvas* canvas = getCanvas();
    std::vector<MetaImage*> images;
    m_document->getImagesInAABB(canvas->getViewAABB(), images);
    // Later images cover earlier ones, so they are put in render order rather than drawn in the
    // order the query gives.
    std::sort(images.begin(), images.end(), MetaImage_renderOrder_ascending);
    // With the setting off, outlines show in every edit method; with it on, only in the image
    // method.
    const bool outlines = !g_onlyShowImageOutlinesInImageMode || m_editMethod == EM_IMAGE;
    // The length of one world unit in pixels at the current zoom.
    const float ppu = canvas->worldToPixel_dimension(1);
    for (MetaImage* image : images)
        image->renderImage(-1, ppu, true, outlines);
}

void EditorView::renderObjects()
{
    DocumentCanvas* canvas = getCanvas();
    std::vector<MetaObject*> objects;
    m_document->getObjectsInAABB(canvas->getViewAABB(), objects);
    // The same rule as for images, with the object setting and the object method.
    const bool outlines = !g_onlyShowObjectOutlinesInObjectMode || m_editMethod == EM_OBJECT;
    const float ppu = canvas->worldToPixel_dimension(1);
    for (MetaObject* object : objects)
        object->renderObject(0.25f, ppu, true, outlines, 0, false);
}

void EditorView::renderSamplers()
{
    // Unlike images and objects, which lose just their outlines, samplers are not drawn at all
    // here when the setting is on and another method is active.
    if (g_onlyShowSamplerOutlinesInSamplerMode && m_editMethod != EM_SAMPLER)
        return;
    DocumentCanvas* canvas = getCanvas();
    std::vector<MetaSampler*> samplers;
    m_document->getSamplersInAABB(canvas->getViewAABB(), samplers);
    // Fetched once ahead of the loop, so that each sampler costs one lookup.
    const ItemSet<MetaItem> selected = m_document->getSelectedItems(MetaItem::MIT_SAMPLER);
    const float ppu = canvas->worldToPixel_dimension(1);
    const bool editingPoints = m_controlState.word & CS_PATH_POINTS;
    for (MetaSampler* sampler : samplers) {
        if (selected.count(sampler)) {
            sampler->renderSkeleton(ppu, editingPoints ? 0.66f : 0.33f);
            // The candidate may be null even while the drag flag is set, and its index is read
            // only if both hold. Otherwise -1 is passed, which is no point's index.
            const bool dragging = (m_controlState.word & CS_PATH_POINT_DRAG) && m_controlPointCandidate;
            sampler->renderPaths(true, dragging ? m_controlPointCandidate->index : -1);
        }
        sampler->renderSampler(ppu, true);
    }
}

// Both colour modes apply only in the fixture method. If both are on, the matching filter mode
// wins and density is ignored.
void EditorView::renderB2Fixtures()
{
    DocumentCanvas* canvas = getCanvas();
    std::vector<MetaFixture*> fixtures;
    getMetaFixturesInView(fixtures);
    const float ppu = canvas->worldToPixel_dimension(1);
    const bool fixtureMethod = m_editMethod == EM_FIXTURE;
    const bool matching = fixtureMethod && isRenderingMatchingFilterFixtures();
    const bool density = fixtureMethod && !matching && isRenderingDensityRelativeFixtures();

    // The reference comes from the view being manipulated, which may be another one. A fixture
    // picked in the collision filter table goes first, then a sole candidate. With two candidates
    // there is no reference, and every fixture is drawn faded.
    MetaFixture* reference = nullptr;
    if (matching) {
        if (EditorView* manipulating = viewHost().manipulatingView()) {
            if (g_candidateFixtureFromCollisionFilterTable)
                reference = g_candidateFixtureFromCollisionFilterTable;
            else if (manipulating->getCandidateFixtures().size() == 1)
                reference = qobject_cast<MetaFixture*>(*manipulating->getCandidateFixtures().begin());
        }
    }
    // The maximum is taken over the fixtures in view, so the same fixture can change its shade as
    // the view moves.
    float maxDensity = 0;
    if (density) {
        for (MetaFixture* fixture : fixtures)
            maxDensity = std::max(maxDensity, fixture->getDensity());
    }

    // The items lie apart in memory (see prefetchForDrawing): each depth is
    // asked for some fixtures before the next, as one fixture draws too
    // quickly for the memory to answer in between.
    const size_t depths = MetaFixture::s_drawingDepths, spacing = 4;
    for (size_t i = 0; i < fixtures.size(); ++i) {
        for (size_t depth = 0; depth < depths; ++depth) {
            // If there were three depths, fixture 12 would be asked for depth 0 at i = 0, depth 1
            // at i = 4 and depth 2 at i = 8, four fixtures before it is drawn.
            const size_t ahead = (depths - depth) * spacing;
            if (i + ahead < fixtures.size())
                fixtures[i + ahead]->prefetchForDrawing(int(depth));
        }
        MetaFixture* fixture = fixtures[i];
        b2Body* body = fixture->getBody()->getB2Body();
        // Stays fully transparent when neither colour mode is on.
        QColor colour(0, 0, 0, 0);
        if (matching) {
            colour = baseColourOfBody(body);
            // The reference is tested by itself because its own filter may refuse it: two filters
            // with the same negative group never collide, and it would otherwise be faded.
            const bool full = reference
                              && (fixture == reference
                                  || filtersMayCollide(reference->getFilterData(), fixture->getFilterData(),
                                                       bodiesShouldCollide(reference->getBody()->getB2Body(), body)));
            if (!full)
                colour = fadedColour(colour);
        } else if (density) {
            const int alpha = densityAlpha(fixture->getDensity(), maxDensity);
            // A negative alpha means that the fixture is not drawn at all.
            if (alpha < 0)
                continue;
            colour = QColor(255, 255, 255, alpha);
        }
        b2Mat33 m = g_identityMat;
        setMat33Transform(m, body->GetTransform());
        fixture->drawB2Fixtures(m, body->GetAngle(), ppu, colour, g_polygonInternalEdgeAlpha, true);
    }
}

void EditorView::renderOnscreenContextHelp()
{
    // Read from this view's own state, so the help shows in the view where the pick was started.
    // Body A is tested first and wins if several flags are set.
    const uint32_t word = m_controlState.word;
    const char* text = nullptr;
    if (word & CS_PICK_BODY_A)
        text = "Click on a body to set as body A. Hit Esc to cancel.";
    else if (word & CS_PICK_BODY_B)
        text = "Click on a body to set as body B. Hit Esc to cancel.";
    else if (word & (CS_PICK_IMAGE_BODY | CS_PICK_SAMPLER_BODY))
        text = "Click on a body to select it, or an empty area to select no body. Hit Esc to cancel.";
    if (!text)
        return;
    DocumentCanvas* canvas = getCanvas();
    CanvasPainter painter(canvas);
    painter.setFont(QFont(QStringLiteral("Sans"), 16));
    // The text is placed in view pixels, so the world matrix must not apply to it.
    painter.setWorldMatrixEnabled(false);
    canvas->applyOverlayView();
    // In a view 600 pixels high the text is placed at (10, 590).
    canvas->drawTextAtViewPosition(&painter, QString::fromLatin1(text), Vector2i(10, height() - 10),
                                   QColor(0, 0, 0, 128), QColor(221, 255, 204, 255), true, true);
}

// Appends to the caller's vector and then sorts all of it, entries already there included. The
// result is the vector's total size, not the number of images added.
int EditorView::getSelectedImagesSorted(std::vector<MetaImage*>& out)
{
    if (!m_document)
        return int(out.size());
    const ItemSet<MetaItem>& selected = m_document->getSelectedItems(MetaItem::MIT_IMAGE);
    out.reserve(out.size() + selected.size());
    for (MetaItem* item : selected) {
        if (MetaImage* image = qobject_cast<MetaImage*>(item))
            out.push_back(image);
    }
    std::sort(out.begin(), out.end(), MetaImage_renderOrder_ascending);
    return int(out.size());
}

// The mode is kept in the document, so every view of that document sees the change. No redraw is
// requested here.
void EditorView::setRenderingMatchingFilterFixtures(bool on)
{
    if (m_document)
        m_document->setRenderingMatchingFilterFixtures(on);
}

void EditorView::setRenderingDensityRelativeFixtures(bool on)
{
    if (m_document)
        m_document->setRenderingDensityRelativeFixtures(on);
}

bool EditorView::isRenderingMatchingFilterFixtures()
{
    return m_document && m_document->isRenderingMatchingFilterFixtures();
}

bool EditorView::isRenderingDensityRelativeFixtures()
{
    return m_document && m_document->isRenderingDensityRelativeFixtures();
}

// ---- the measure tool's overlay

void EditorView::renderMeasureUI()
{
    const ControlState* state = getSharedControlState();
    // With a start of (1, 2) and a current point of (4, 6), the diagonal is 5 long and the two
    // legs run from the start to (4, 2) and (1, 6).
    const b2Vec2 s = state->startPoint, c = state->currentPoint;
    const QColor green(0, 255, 0, 192), leg(0, 255, 0, 127);
    drawLine(s, c, green, green, true, 1, 0xF0F0);
    drawLine(s, b2Vec2(c.x, s.y), leg, leg, false, 1, 0xF030);
    drawLine(s, b2Vec2(s.x, c.y), leg, leg, false, 1, 0xF030);

    DocumentCanvas* canvas = getCanvas();
    CanvasPainter painter(canvas);
    painter.setFont(QFont(QStringLiteral("Sans"), 10));
    painter.setWorldMatrixEnabled(false);
    const QColor box(0, 0, 0, 128), text(64, 192, 64, 255);
    for (const MeasureText& t : measureTexts(s, c))
        canvas->drawTextAtWorldPosition(&painter, t.text, t.point, Vector2i(t.offsetX, t.offsetY), box, text, true,
                                        true);
}

// In the joint method this is the middle of the selected joints' anchors; in the others, or if no
// anchor is found, the document's selection centre.
b2Vec2 EditorView::getPointForRestrictedAxis()
{
    if (!m_document)
        return b2Vec2(0, 0);
    if (m_editMethod == EM_JOINT && m_document->getSelectedJointCount() > 0) {
        // Without the anchor A flag, anchor B is used.
        const bool anchorA = getSharedControlState()->word & CS_JOINT_ANCHOR_A;
        // The box starts inside out, so the first anchor sets both corners.
        b2Vec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
        for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_JOINT)) {
            MetaJoint* joint = qobject_cast<MetaJoint*>(item);
            if (!joint || !joint->getB2Joint())
                continue;
            const b2Vec2 p = anchorA ? joint->getB2Joint()->GetAnchorA() : joint->getB2Joint()->GetAnchorB();
            lo = b2Min(lo, p);
            hi = b2Max(hi, p);
        }
        // Still inside out if no selected joint had a Box2D joint, and then the selection centre
        // is used. The result is the middle of the box, not the mean: anchors (0, 0), (1, 0) and
        // (5, 2) give (2.5, 1).
        if (lo.x <= hi.x)
            return 0.5f * (lo + hi);
    }
    return m_document->getSelectionCenter(m_editMethod);
}
