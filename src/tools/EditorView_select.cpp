// What the editor view draws over the scene while no transform runs: each
// kind's markers, hovered item, hover candidates and selection; the arrow to
// a hovered item outside the view, the drag rectangle, the cursor being
// placed and its commit, the WORLD method's picture, sampler path points and
// the errors always shown; and bringing images, samplers and objects up to
// date after a load.
#include "views/EditorView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/itemsOf.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "tools/previews.h"
#include "tools/transformTools.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <algorithm>
#include <cmath>

namespace {

const int s_dashed = 0xF0F0;

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The hovered item when it is of the kind.
template <typename Item>
Item* hovered(EditorDocument* doc)
{
    // qobject_cast gives null both when nothing is hovered and when the hovered item is of another
    // kind, so callers need a single null test.
    return qobject_cast<Item*>(viewHost().getHoveredItem(doc));
}

void fillRectangle(const b2AABB& box, QColor colour)
{
    const b2Vec2 corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y), box.upperBound,
                               b2Vec2(box.lowerBound.x, box.upperBound.y)};
    drawPolygon(corners, 4, colour, 0, true, 0, colour);
}

void drawPoint(b2Vec2 p, QColor colour, float size)
{
    // The size is in pixels, so the point does not grow with the zoom. It has to be set before
    // gl::begin, since OpenGL does not accept a size change between begin and end.
    gl::pointSize(size);
    gl::color(colour);
    gl::begin(GL_POINTS);
    gl::vertex(p);
    gl::end();
}

void pathSegment(b2Vec2 a, b2Vec2 b)
{
    drawLine(a, b, g_autotraceLineColor, g_autotraceLineColor, false, 1, 0xFF00);
}

template <typename Item>
b2Vec2 worldCentreOf(Item* item)
{
    return item->getCenter_bodyOffset();
}

} // namespace

void renderActiveSamplerPathControlPoint(b2Vec2 p)
{
    // The larger point goes first; the red one covers its middle and leaves a rim of about 3.5
    // pixels in the selection colour.
    drawPoint(p, g_vertexSelectedColor, 15);
    drawPoint(p, QColor(255, 0, 0, 255), 8);
}

// ---- frame pieces

void EditorView::renderArrowToOffScreenItem(b2Vec2 point, QColor colour)
{
    DocumentCanvas* canvas = getCanvas();
    const float ppu = canvas->worldToPixel_dimension(1);
    // 15 pixels in world units: 0.3 at 50 pixels per unit. The margin so stays the same on screen
    // at each zoom.
    const float e = 15 / ppu;
    b2AABB inner = canvas->getViewAABB();
    inner.lowerBound += b2Vec2(e, e);
    inner.upperBound -= b2Vec2(e, e);
    // The test uses the shrunken box, so an item inside the 15 pixel margin still gets its arrow
    // although its point is in view.
    if (point.x >= inner.lowerBound.x && point.x <= inner.upperBound.x && point.y >= inner.lowerBound.y
        && point.y <= inner.upperBound.y)
        return;
    const b2Vec2 centre = canvas->m_viewCenter;
    const b2Vec2 lo = inner.lowerBound, hi = inner.upperBound;
    // Bottom, right, top and left edge of the shrunken box.
    const b2Vec2 edges[4][2] = {{lo, b2Vec2(hi.x, lo.y)},
                                {b2Vec2(hi.x, lo.y), hi},
                                {b2Vec2(lo.x, hi.y), hi},
                                {lo, b2Vec2(lo.x, hi.y)}};
    // The line from the view's centre to the point leaves the box through one of the edges, and
    // the arrow sits at that crossing. The return keeps a line through a corner, which meets two
    // edges, from drawing two arrows.
    for (const auto& edge : edges) {
        b2Vec2 q;
        if (!linesCross(centre, point, edge[0], edge[1], q))
            continue;
        b2Vec2 direction = point - centre;
        direction.Normalize();
        // atan2 gives radians and the arrow takes degrees: a point straight above the centre gives
        // 1.5708, which becomes 90.
        drawArrow(q, std::atan2(direction.y, direction.x) * 57.29578f, colour, ppu);
        return;
    }
}

void EditorView::drawDragSelectRectangle(QColor colour)
{
    // The whole word must equal the rectangle flag, so another flag set beside it hides the
    // rectangle, as does releasing the button in bit 0.
    if (m_controlState.word != CS_RECT_SELECT || !(getCanvas()->m_mouseButtonState & 1))
        return;
    const b2AABB box = getDragSelectBounds();
    const b2Vec2 corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y), box.upperBound,
                               b2Vec2(box.lowerBound.x, box.upperBound.y)};
    gl::disable(GL_LINE_SMOOTH);
    drawPolygon(corners, 4, withAlpha(colour, 82), 1, true, 0, withAlpha(colour, 24));
    // Smoothing comes back only if the setting asks for it; otherwise it stays off for whatever is
    // drawn next.
    if (g_canvasAntialiasing)
        gl::enable(GL_LINE_SMOOTH);
}

// ---- kinds

void EditorView::renderSelectUI_Bodies()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float m = previewMarkerSize(ppu);
    MetaBody* hover = hovered<MetaBody>(m_document);
    // Uses hover without a test, so it may be called only after hover was found to be non-null.
    const auto drawHovered = [&] {
        drawBodyNub(m_document, hover, g_identityMat, 0, g_bodyCandidateColor, true, true, true, m, ppu, true);
        renderArrowToOffScreenItem(hover->getCenter(), g_bodyCandidateColor);
    };
    // Under another edit method a body can still be hovered, and that one is shown; nubs,
    // candidates, selection and rectangle belong to the body method alone.
    if (m_editMethod != EM_BODY) {
        if (hover)
            drawHovered();
        return;
    }
    // The drawing order is plain nubs, then the hovered body or the candidates, then the
    // selection, so a selected body's marks end up on top of its other ones.
    std::vector<MetaBody*> inView;
    getBodiesInView(inView, m);
    for (MetaBody* body : inView)
        drawBodyNub(m_document, body, g_identityMat, 0, g_bodyNubColor, false, false, false, m, ppu, false);
    if (hover) {
        drawHovered();
    } else if (!m_candidateBodies.empty()) {
        // A hovered body takes the place of the candidates, so this runs only without one. While a
        // shape is being selected all candidates are marked; otherwise only the front one is.
        const std::vector<MetaBody*> candidates = itemsOf<MetaBody>(m_candidateBodies);
        if (m_controlState.word & CS_MASK_SELECT_SHAPE) {
            for (MetaBody* body : candidates)
                drawBodyNub(m_document, body, g_identityMat, 0, g_bodyCandidateColor, true, true, true, m, ppu, true);
        } else if (!candidates.empty()) {
            // With one candidate both flags are on; with three, say, only the front one is drawn
            // and both flags are off. The emptiness test above is needed because front() on an
            // empty vector is undefined.
            const bool alone = candidates.size() == 1;
            drawBodyNub(m_document, candidates.front(), g_identityMat, 0, g_bodyCandidateColor, alone, alone, true, m,
                        ppu, true);
        }
    }
    for (MetaBody* body : itemsOf<MetaBody>(m_document->getSelectedItems(MetaItem::MIT_BODY)))
        drawBodyNub(m_document, body, g_identityMat, 0, g_bodySelectedColor, true, false, true, m, ppu, true);
    drawDragSelectRectangle(g_dragSelectRectangleColor);
}

void EditorView::renderSelectUI_Fixtures(bool drawSelected, bool drawCandidates)
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float m = previewMarkerSize(ppu);
    MetaFixture* hover = hovered<MetaFixture>(m_document);
    // Fixture centres are in body coordinates, whereas the arrow wants a world point.
    const auto arrow = [&](MetaFixture* fixture) {
        renderArrowToOffScreenItem(b2Mul(fixture->getBody()->getB2Body()->GetTransform(), fixture->getCenter()),
                                   g_fixtureCandidateColor);
    };
    const auto angleOf = [](MetaFixture* fixture) { return fixture->getBody()->getB2Body()->GetAngle(); };
    // Outside the fixture method drawSelected has no effect, and drawCandidates decides whether
    // the hovered fixture appears.
    if (m_editMethod != EM_FIXTURE) {
        if (drawCandidates && hover) {
            hover->drawNub(m_document, ppu, g_identityMat, 0, g_fixtureCandidateColor, false, m, false, true, true);
            arrow(hover);
        }
        return;
    }
    if (drawCandidates) {
        // The hovered fixture needs only drawCandidates, but the ordinary candidates need both
        // flags and no hovered fixture. A caller that passes drawSelected as false therefore gets
        // the hovered fixture alone.
        if (hover) {
            hover->drawNub(m_document, ppu, g_identityMat, 0, g_fixtureCandidateColor, true, m, false, true, true);
            arrow(hover);
        } else if (drawSelected) {
            // While a colour mode shows the filter or the density, the
            // candidate keeps its colour: it names the reference fixture.
            for (MetaFixture* fixture : itemsOf<MetaFixture>(m_candidateFixtures))
                fixture->drawNub(m_document, ppu, g_identityMat, angleOf(fixture), g_fixtureCandidateColor, true, m,
                                 false, true, true);
        }
    }
    if (drawSelected) {
        for (MetaFixture* fixture : itemsOf<MetaFixture>(m_document->getSelectedItems(MetaItem::MIT_FIXTURE)))
            fixture->drawNub(m_document, ppu, g_identityMat, angleOf(fixture), g_fixtureSelectedColor, false, m,
                             false, false, true);
    }
    drawDragSelectRectangle(g_dragSelectRectangleColor);
}

void EditorView::renderSelectUI_Vertices()
{
    if (m_editMethod != EM_VERTEX)
        return;
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    // The point size in pixels is capped at 8 and shrinks when zoomed far out: at half a pixel per
    // unit it is 4, and from one pixel per unit on it is 8.
    const float p = std::min(8 * ppu, 8.0f);
    std::vector<MetaFixture*> fixtures;
    getMetaFixturesInView(fixtures);
    const bool splitting = getSharedControlState()->word & CS_INSERT_ON_EDGE;
    // The plain point size and colour are set only when no edge is being split; the same flag is
    // passed on to drawShapeVertices below.
    if (!splitting) {
        gl::pointSize(p);
        gl::color(g_vertexNubColor);
    }
    // 4 / ppu is four pixels in world units. The vertices are drawn where they stand, hence the
    // identity transform.
    for (MetaFixture* fixture : fixtures)
        fixture->drawShapeVertices(g_identityTransform, splitting, 4 / ppu);
    gl::lineWidth(1);

    // The candidate colour at zero alpha: the lines to both neighbours start solid at the vertex
    // and fade out towards them.
    const QColor fade = withAlpha(g_vertexCandidateColor, 0);
    for (const MetaVertex& v : m_candidateVertices) {
        const int n = v.fixture->getNumVertices();
        // An index outside the fixture's present range is skipped. This also rules out n = 0, so
        // the remainders below cannot divide by zero.
        if (v.index < 0 || v.index >= n)
            continue;
        const b2Vec2 at = v.fixture->getVertexWorldPosition_simple(v.index);
        // Adding n before subtracting 1 keeps the index from going negative: for index 0 of 4
        // vertices the previous one is 3.
        drawLine(at, v.fixture->getVertexWorldPosition_simple((v.index + n - 1) % n), g_vertexCandidateColor, fade,
                 false, 1, 0);
        // The next neighbour wraps the other way: after index 3 of 4 comes 0.
        drawLine(at, v.fixture->getVertexWorldPosition_simple((v.index + 1) % n), g_vertexCandidateColor, fade, false,
                 1, 0);
        v.fixture->drawVertexNub(v.index, g_identityMat, g_vertexCandidateColor, p);
    }
    // Drawn after the candidates, so a vertex that is both shows the selected colour.
    for (const MetaVertex& v : m_document->getSelectedVertices()) {
        if (v.index >= 0 && v.index < v.fixture->getNumVertices())
            v.fixture->drawVertexNub(v.index, g_identityMat, g_vertexSelectedColor, p);
    }
    drawDragSelectRectangle(g_dragSelectRectangleColor);
}

void EditorView::renderSelectUI_Joints()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const float j = 10 / ppu;
    const float m = previewMarkerSize(ppu);
    const uint32_t own = m_controlState.word;
    // Taken from this view's own control word, not the shared one. Anchor B wins if both bits are
    // set, and 0 means neither.
    const int mask = own & CS_JOINT_ANCHOR_B ? 2 : own & CS_JOINT_ANCHOR_A ? 1 : 0;
    // Every joint in this method is drawn through here without any move, both matrices being the
    // identity; calls differ only in the joint, the colour and the three flags.
    const auto draw = [&](MetaJoint* joint, const QColor& colour, bool first, bool second, bool third) {
        drawJointNub(m_document, joint, mask, g_identityMat, colour, first, second, third, j, m, ppu, g_identityMat,
                     false, false, false);
    };
    MetaJoint* hover = hovered<MetaJoint>(m_document);
    const auto drawHovered = [&] {
        draw(hover, g_jointCandidateColor, true, true, true);
        renderArrowToOffScreenItem(hover->getCenter(), g_jointCandidateColor);
    };
    // Another edit method shows the hovered joint and nothing else.
    if (m_editMethod != EM_JOINT) {
        if (hover)
            drawHovered();
        return;
    }
    ItemSet<MetaJoint> inView;
    // Joints are queried with a margin of j, ten pixels in world units, the same size that is
    // passed on when they are drawn.
    getJointsInView(inView, j);
    for (MetaJoint* joint : inView)
        draw(joint, g_jointNubColor, false, true, false);
    if (hover) {
        drawHovered();
    } else {
        // Two or more candidates take the multiple colour and a reduced set of flags, which marks
        // an ambiguous pick. In a shape selection all of them are meant, so each is drawn as a
        // full candidate.
        const bool several = m_candidateJoints.size() >= 2 && !(own & CS_MASK_SELECT_SHAPE);
        for (MetaJoint* joint : itemsOf<MetaJoint>(m_candidateJoints)) {
            if (several)
                draw(joint, g_jointMultipleCandidateColor, false, true, false);
            else
                draw(joint, g_jointCandidateColor, true, true, true);
        }
    }
    for (MetaJoint* joint : itemsOf<MetaJoint>(m_document->getSelectedItems(MetaItem::MIT_JOINT)))
        draw(joint, g_jointSelectedColor, false, true, true);
    drawDragSelectRectangle(g_dragSelectRectangleColor);
}

void EditorView::renderSelectUI_Images()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    // ownOutline is passed on to renderImage and is separate from the candidate outline, which is
    // drawn in either case.
    const auto drawCandidate = [&](MetaImage* image, bool ownOutline) {
        image->renderImage(0.15f, ppu, true, ownOutline);
        image->renderOutline(g_imageCandidateColor, 2);
        // An image without a body has nothing to be tied to.
        if (MetaBody* body = image->getBody())
            drawTieToBody(m_document, body, worldCentreOf(image), g_imageCandidateColor, ppu, true);
    };
    MetaImage* hover = hovered<MetaImage>(m_document);
    if (m_editMethod != EM_IMAGE) {
        if (hover) {
            // The outline setting counts only here, outside the image method; inside it the flag
            // is always true.
            drawCandidate(hover, !g_onlyShowImageOutlinesInImageMode);
            renderArrowToOffScreenItem(worldCentreOf(hover), g_imageCandidateColor);
        }
        return;
    }
    if (hover) {
        drawCandidate(hover, true);
        renderArrowToOffScreenItem(worldCentreOf(hover), g_imageCandidateColor);
    } else {
        for (MetaImage* image : itemsOf<MetaImage>(m_candidateImages))
            drawCandidate(image, true);
    }
    // Selected images get just an outline, drawn after the candidates so that it stays visible
    // over them.
    std::vector<MetaImage*> selected;
    getSelectedImagesSorted(selected);
    for (MetaImage* image : selected)
        image->renderOutline(g_imageSelectedColor, 1.5f);
    drawDragSelectRectangle(g_dragSelectRectangleColor);
}

void EditorView::renderSelectUI_Samplers()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const auto drawCandidate = [&](MetaSampler* sampler) {
        drawSamplerPreview(sampler, ppu, g_samplerCandidateColor, 2);
        if (MetaBody* body = sampler->getBody())
            drawTieToBody(m_document, body, worldCentreOf(sampler), g_samplerCandidateColor, ppu, true);
        sampler->renderAxes(ppu, 1);
    };
    MetaSampler* hover = hovered<MetaSampler>(m_document);
    // Comes before the edit method is tested, because a hovered sampler is drawn the same way
    // under each method.
    if (hover) {
        drawCandidate(hover);
        renderArrowToOffScreenItem(worldCentreOf(hover), g_samplerCandidateColor);
    }
    if (m_editMethod != EM_SAMPLER)
        return;
    // The hovered sampler has already been drawn and stands in for the candidates.
    if (!hover) {
        for (MetaSampler* sampler : itemsOf<MetaSampler>(m_candidateSamplers))
            drawCandidate(sampler);
    }
    for (MetaSampler* sampler : itemsOf<MetaSampler>(m_document->getSelectedItems(MetaItem::MIT_SAMPLER))) {
        sampler->renderOutline(g_samplerSelectedColor, 1.5f);
        sampler->renderAxes(ppu, 1);
    }
    drawDragSelectRectangle(g_dragSelectRectangleColor);
}

void EditorView::renderSelectUI_Objects()
{
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    const auto drawCandidate = [&](MetaObject* object, bool whiteOutline) {
        object->renderObject(0.15f, ppu, whiteOutline, true, 0, true);
        object->renderOutline(g_objectCandidateColor, 2);
    };
    MetaObject* hover = hovered<MetaObject>(m_document);
    // Under another method only the hovered object is drawn, and the outline setting decides its
    // first flag; under the object method that flag is true for hovered object and candidates.
    if (m_editMethod != EM_OBJECT) {
        if (hover) {
            drawCandidate(hover, !g_onlyShowObjectOutlinesInObjectMode);
            renderArrowToOffScreenItem(hover->getCenter(), g_objectCandidateColor);
        }
        return;
    }
    if (hover) {
        drawCandidate(hover, true);
        renderArrowToOffScreenItem(hover->getCenter(), g_objectCandidateColor);
    } else {
        for (MetaObject* object : itemsOf<MetaObject>(m_candidateObjects))
            drawCandidate(object, true);
    }
    // Selected objects are rendered again as well as outlined, after the candidates, so an object
    // that is both ends up in the selected colour.
    for (MetaObject* object : itemsOf<MetaObject>(m_document->getSelectedItems(MetaItem::MIT_OBJECT))) {
        object->renderObject(0.15f, ppu, false, true, 0, true);
        object->renderOutline(g_objectSelectedColor, 1.5f);
    }
    drawDragSelectRectangle(g_dragSelectRectangleColor);
}

// ---- the cursor

namespace {

// Where a cursor placement would put the cursor now.
b2Vec2 cursorTarget(const ControlState* state, b2Vec2 cursor)
{
    // Snapping comes before the locks, so the locked coordinate is the cursor's own even when it
    // is off the grid. Without snap, a cursor at (1, 2) and a current point at (4, 5) under lock X
    // give (4, 2).
    b2Vec2 q = state->snap ? snappedPlacement(cursor, state->currentPoint, state->snapMode) : state->currentPoint;
    if (state->word & CS_LOCK_X)
        q.y = cursor.y;
    else if (state->word & CS_LOCK_Y)
        q.x = cursor.x;
    return q;
}

} // namespace

void EditorView::renderSelectUI_Cursor()
{
    if (!m_document)
        return;
    const ControlState* state = getSharedControlState();
    const b2Vec2 k = m_document->getCursorPosition();
    const b2AABB box = getCanvas()->getViewAABB();
    // The guide runs across the whole view along the line the cursor is still free to move on:
    // horizontal for lock X, vertical for lock Y. Lock X wins here just as it does in
    // cursorTarget.
    if (state->word & CS_LOCK_X) {
        const QColor red(255, 127, 127, 255);
        drawLine(b2Vec2(box.lowerBound.x, k.y), b2Vec2(box.upperBound.x, k.y), red, red, false, 1, 0);
    } else if (state->word & CS_LOCK_Y) {
        const QColor green(127, 255, 127, 255);
        drawLine(b2Vec2(k.x, box.lowerBound.y), b2Vec2(k.x, box.upperBound.y), green, green, false, 1, 0);
    }
    // Draws the target and not the stored position, which stays unchanged until acceptCursor.
    drawCursor(cursorTarget(state, k), getCanvas()->worldToPixel_dimension(1), 0.5f);
}

bool EditorView::acceptCursor()
{
    if (!m_document)
        return false;
    // Uses the same function as the preview, so the cursor lands where it was last drawn as long
    // as the control state has not changed. The old position is read before it is replaced, since
    // a lock needs it.
    m_document->setCursorPosition(cursorTarget(getSharedControlState(), m_document->getCursorPosition()));
    return true;
}

// ---- the world, errors, sampler path points

void EditorView::renderSelectUI_World()
{
    if (m_editMethod != EM_WORLD || !m_document)
        return;
    DocumentCanvas* canvas = getCanvas();
    // Alpha 127 of 255 lets about half of the scene show through.
    fillRectangle(canvas->getViewAABB(), QColor(127, 127, 127, 127));
    const b2Vec2 g = m_document->getWorld()->GetGravity();
    // Only the direction of gravity is used: (0, -10) and (0, -1) both give -90 degrees and the
    // same arrow.
    drawArrow(canvas->m_viewCenter, std::atan2(g.y, g.x) * 57.29578f, QColor(255, 255, 255, 255),
              0.5f * canvas->worldToPixel_dimension(1));
}

void EditorView::renderErrorsThatShouldAlwaysBeVisible()
{
    if (!m_document)
        return;
    // Only outlines found invalid at their last rebuild have marks to show.
    const ItemSet<MetaFixture>& invalid = m_document->getInvalidFixtures();
    if (invalid.empty())
        return;
    // Asked for only once something is known to be invalid, so an ordinary frame skips the search.
    // Marks are then drawn for fixtures that are both in view and invalid.
    std::vector<MetaFixture*> fixtures;
    getMetaFixturesInView(fixtures);
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    for (MetaFixture* fixture : fixtures) {
        if (invalid.count(fixture))
            fixture->drawSelfIntersectingSegments(ppu);
    }
}

void EditorView::renderUI_SamplerPathPoints()
{
    if (!m_document)
        return;
    DocumentCanvas* canvas = getCanvas();
    MetaSampler* sampler = getSingleActiveSampler();

    // The view greyed but for the sampler's rectangle.
    gl::clear(GL_DEPTH_BUFFER_BIT);
    // The depth buffer serves as a mask. It is emptied of the scene, the sampler is drawn into it,
    // and the grey quad at z = 0 is then held back there by the depth test. With no sampler the
    // whole view turns grey.
    gl::enable(GL_DEPTH_TEST);
    if (sampler)
        sampler->renderForStencil();
    const b2AABB box = canvas->getViewAABB();
    gl::color(QColor(127, 127, 127, 127));
    gl::begin(GL_TRIANGLE_FAN);
    gl::vertex(box.lowerBound.x, box.lowerBound.y, 0);
    gl::vertex(box.upperBound.x, box.lowerBound.y, 0);
    gl::vertex(box.upperBound.x, box.upperBound.y, 0);
    gl::vertex(box.lowerBound.x, box.upperBound.y, 0);
    gl::end();
    // The test, the mask and the exclusive fills are reset before the return below, so later
    // drawing is not held back by the mask even when no path points are shown.
    gl::disable(GL_DEPTH_TEST);
    gl::clear(GL_DEPTH_BUFFER_BIT);
    resetExclusiveFills();

    if (!sampler || m_editMethod != EM_SAMPLER || !(m_controlState.word & CS_PATH_POINTS))
        return;
    // A sampler may have no path yet.
    SamplerPath* path = sampler->getPath(0);
    // A missing path counts as zero points. The uses of point(), which dereferences path, are
    // bounded by k, so that bound must be kept in any new use.
    const int k = path ? path->getNumControlPoints() : 0;
    const auto point = [&](int i) { return path->getControlPoint_world(i); };
    // Requires the candidate as well as the flag, which is why the drag branch below can
    // dereference it.
    const bool dragging = (m_controlState.word & CS_PATH_POINT_DRAG) && m_controlPointCandidate;
    // -2 means none. It cannot be -1, because an insertion index of -1 is a real place: before the
    // first point.
    const int under = m_controlPointCandidate ? m_controlPointCandidate->index : -2;
    const int insertAt = m_insertionCandidate ? m_insertionCandidate->index : -2;
    // Segment i joins points i and i + 1. It is left out where an insertion will split it, or
    // where the dragged point is one of its ends, since both are redrawn below. Dragging point 1
    // of 4 leaves out segments 0 and 1 and keeps 2.
    for (int i = 0; i + 1 < k; i++) {
        if (i == insertAt || (dragging && (i == under || i + 1 == under)))
            continue;
        pathSegment(point(i), point(i + 1));
    }
    const b2Vec2 mouse = getSharedControlState()->currentPoint;
    if (dragging) {
        // The stored position is not changed during the drag; the delta is added for drawing
        // alone.
        const b2Vec2 p = m_controlPointCandidate->position + getTranslatedDelta();
        // The first point has no predecessor and the last no successor, so an end point is joined
        // on one side only.
        if (under > 0 && under - 1 < k)
            pathSegment(p, point(under - 1));
        if (under + 1 < k)
            pathSegment(p, point(under + 1));
        renderActiveSamplerPathControlPoint(p);
    } else if (m_controlPointCandidate) {
        // A point under the mouse goes before an insertion, so no insertion lines are drawn then.
        renderActiveSamplerPathControlPoint(m_controlPointCandidate->position);
    } else {
        if (m_insertionCandidate && k > 0) {
            // With four points, -1 joins the mouse to point 0, 1 joins it to points 1 and 2 in
            // place of the segment left out above, and 3 extends the path from the last point.
            if (insertAt == -1) {
                pathSegment(point(0), mouse);
            } else if (insertAt >= 0 && insertAt < k - 1) {
                pathSegment(point(insertAt), mouse);
                pathSegment(point(insertAt + 1), mouse);
            } else if (insertAt >= 0 && insertAt < k) {
                pathSegment(point(insertAt), mouse);
            }
        }
        // Drawn last, over the ends of the new segments, and also when there is no place to
        // insert.
        drawPoint(mouse, QColor(255, 255, 255, 255), 8);
    }
}
