// The items under the mouse (hover candidates) of each edit method, and the
// items in the view.
#include "views/EditorView.h"

#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "views/DocumentCanvas.h"

#include <cfloat>
#include <cmath>

namespace {

// Hit radii in screen pixels, so the hit area is the same at every zoom.
constexpr float s_bodyRadiusPixels = 32;
// Measured to the nearer of the joint's two anchors, so pointing at the middle of a long joint
// does not hit it.
constexpr float s_jointRadiusPixels = 32;
constexpr float s_fixtureRadiusPixels = 16;
constexpr float s_vertexRadiusPixels = 16;
// Only sizes the search square around the mouse; the hit itself is decided by the item's own
// isMouseOver, which gets no radius.
constexpr float s_placedItemRadiusPixels = 16; // images, samplers, objects
// Used for control points and for the lines between them; the fallback to a path's end point has
// no distance limit.
constexpr float s_pathPointRadiusPixels = 16;
// Joints whose nearer anchors lie this close in distance are all candidates.
constexpr float s_jointTieTolerance = 0.00001f;

// Keeps the nearest hits: a nearer one replaces them, an equal one joins them.
template <typename Set>
class Nearest
{
public:
    // Keeps a reference and does not empty the set, so the set must outlive this object and
    // callers clear it beforehand.
    explicit Nearest(Set& set) : m_set(set) {}
    template <typename T>
    void offer(const T& item, float distance)
    {
        // Offers at distances 5, 3, 3 and 4 leave the two items at 3: the first 3 clears the set,
        // the second is an exact tie and joins, and 4 is ignored.
        if (distance < m_best) {
            m_set.clear();
            m_set.insert(item);
            m_best = distance;
        } else if (distance == m_best) {
            m_set.insert(item);
        }
    }

private:
    Set& m_set;
    // Starts at the largest float, so the first offer with a smaller distance always wins.
    float m_best = FLT_MAX;
};

// The hover state is the GUI thread's alone: a script's worker never reaches
// it (the view drops it while a job runs).
void assertOnGuiThread(const char* where)
{
    Q_ASSERT_X(isOnGuiThread(), where, "the views' candidates belong to the GUI thread");
    // In builds where Q_ASSERT_X compiles to nothing, the parameter would otherwise be reported as
    // unused.
    Q_UNUSED(where);
}

// A square of side 2r centred on p. Its corners lie farther than r from p, so a query with it only
// narrows the search and a distance or hit test has to follow.
b2AABB around(b2Vec2 p, float r)
{
    b2AABB box;
    box.lowerBound = p - b2Vec2(r, r);
    box.upperBound = p + b2Vec2(r, r);
    return box;
}

// Points on the border count as inside, so an anchor or vertex lying exactly on the edge of a drag
// rectangle is taken.
bool containsInclusive(const b2AABB& box, b2Vec2 p)
{
    return box.lowerBound.x <= p.x && p.x <= box.upperBound.x && box.lowerBound.y <= p.y && p.y <= box.upperBound.y;
}

} // namespace

// The result depends on the canvas's current zoom, so callers convert again on each update instead
// of storing it.
float EditorView::pixelsToWorld(float pixels)
{
    return getCanvas()->pixelToWorld_dimension(pixels);
}

// ---- recomputing

b2AABB EditorView::getDragSelectBounds()
{
    b2AABB box;
    // The minimum and maximum are taken per component, so the drag may run in any direction: from
    // (5, 1) to (2, 4) gives lower (2, 1) and upper (5, 4).
    box.lowerBound = b2Min(m_controlState.startPoint, m_controlState.currentPoint);
    box.upperBound = b2Max(m_controlState.startPoint, m_controlState.currentPoint);
    return box;
}

// Leaves m_vertexSplitInfo alone on purpose: the insert-before and insert-after modes in
// updateSelectionCandidate_Vertices go on using the edge found by an earlier update.
void EditorView::clearCandidates()
{
    assertOnGuiThread("EditorView::clearCandidates");
    m_candidateBodies.clear();
    m_candidateFixtures.clear();
    m_candidateJoints.clear();
    m_candidateVertices.clear();
    m_candidateImages.clear();
    m_candidateSamplers.clear();
    m_candidateObjects.clear();
    // The view owns both path point records. Deleting null is harmless, and resetting the pointers
    // below keeps the next call from deleting them twice.
    delete m_controlPointCandidate;
    delete m_insertionCandidate;
    m_controlPointCandidate = nullptr;
    m_insertionCandidate = nullptr;
}

// Clears everything and restores the arrow cursor before any early return, so a state without
// hover leaves no stale candidates or hand cursor behind.
void EditorView::updateSelectionCandidate()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate");
    clearCandidates();
    setCursor(Qt::ArrowCursor);
    DocumentCanvas* canvas = getCanvas();
    if (canvas->m_dragZooming)
        return;
    // In rectangle mode there is nothing to select until the button in bit 0 is held down.
    if ((m_controlState.word & CS_RECT_SELECT) && !(canvas->m_mouseButtonState & 1))
        return;
    // While a path point is dragged no new candidate is sought, so the dragged point cannot be
    // swapped for another one passing under the mouse.
    if (m_controlState.word & CS_PATH_POINT_DRAG) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    switch (m_editMethod) {
    case EM_BODY: updateSelectionCandidate_Bodies(); break;
    case EM_FIXTURE: updateSelectionCandidate_Fixtures(); break;
    case EM_VERTEX: updateSelectionCandidate_Vertices(); break;
    case EM_JOINT: updateSelectionCandidate_Joints(); break;
    case EM_IMAGE: updateSelectionCandidate_Images(); break;
    case EM_OBJECT: updateSelectionCandidate_Objects(); break;
    case EM_SAMPLER:
        // Both cases belong to the sampler method; the flag decides whether whole samplers or the
        // points of the active sampler's paths react to the mouse.
        if (m_controlState.word & CS_PATH_POINTS)
            updateSelectionCandidate_SamplerPathPoints();
        else
            updateSelectionCandidate_Samplers();
        break;
    case EM_WORLD: break;
    }
}

void EditorView::updateSelectionCandidate_Bodies()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_Bodies");
    // Cleared here as well, so the method gives a fresh result even when it is not reached through
    // updateSelectionCandidate.
    m_candidateBodies.clear();
    if (!m_document)
        return;
    if (m_controlState.word & CS_RECT_SELECT) {
        // The document's answer is used as it is, with no second test as for fixtures and joints.
        m_document->getBodiesInAABB(getDragSelectBounds(), m_candidateBodies, 0);
        return;
    }
    const float r = pixelsToWorld(s_bodyRadiusPixels);
    const b2Vec2 mouse = getWorldMousePosition();
    std::vector<MetaBody*> inView;
    // The search runs over the bodies in view, not over a square around the mouse.
    getBodiesInView(inView, 0);
    Nearest<ItemSet<MetaItem>> nearest(m_candidateBodies);
    for (MetaBody* body : inView) {
        // The distance goes to the body's origin, not to its shapes or centre of mass. The
        // comparison is strict, so a body exactly r away is not hit.
        const float d = (body->getB2Body()->GetPosition() - mouse).Length();
        if (r > d)
            nearest.offer(static_cast<MetaItem*>(body), d);
    }
}

void EditorView::updateSelectionCandidate_Fixtures()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_Fixtures");
    m_candidateFixtures.clear();
    if (!m_document)
        return;
    // Holds the document's coarse result; only fixtures that pass a finer test below become
    // candidates.
    ItemSet<MetaFixture> found;
    if (m_controlState.word & CS_RECT_SELECT) {
        b2AABB box = getDragSelectBounds();
        m_document->getFixturesInAABB(box, found);
        for (MetaFixture* fixture : found) {
            // The box query can return fixtures whose outline misses the rectangle, so each one is
            // tested again.
            if (fixture->reallyOverlapsAABB(box))
                m_candidateFixtures.insert(fixture);
        }
        return;
    }
    const float r = pixelsToWorld(s_fixtureRadiusPixels);
    const b2Vec2 mouse = getWorldMousePosition();
    m_document->getFixturesInAABB(around(mouse, r), found);
    Nearest<ItemSet<MetaItem>> nearest(m_candidateFixtures);
    for (MetaFixture* fixture : found) {
        float d = FLT_MAX;
        if (fixture->isMouseOver(mouse, r, d))
            nearest.offer(static_cast<MetaItem*>(fixture), d);
    }
}

// Writes distance whenever the joint exists and has a supported type, even if it then returns
// false; otherwise distance is left untouched. With anchors 3 and 1 away and a radius of 2,
// distance becomes 1 and the result is true.
bool EditorView::isMouseOverJoint(MetaJoint* joint, b2Vec2 point, float radius, float& distance)
{
    b2Joint* j = joint->getB2Joint();
    if (!j || !EditorDocument::isSupportedJointType(j->GetType()))
        return false;
    const float dA = (point - j->GetAnchorA()).Length();
    const float dB = (point - j->GetAnchorB()).Length();
    distance = std::min(dA, dB);
    return radius > distance;
}

void EditorView::updateSelectionCandidate_Joints()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_Joints");
    m_candidateJoints.clear();
    if (!m_document)
        return;
    ItemSet<MetaJoint> joints;
    if (m_controlState.word & CS_RECT_SELECT) {
        const b2AABB box = getDragSelectBounds();
        m_document->getJointsInAABB(box, joints, 0);
        for (MetaJoint* joint : joints) {
            // A MetaJoint may have no b2Joint behind it, and then there are no anchors to test.
            b2Joint* j = joint->getB2Joint();
            // One anchor inside the rectangle is enough; the other may lie anywhere.
            if (j && (containsInclusive(box, j->GetAnchorA()) || containsInclusive(box, j->GetAnchorB())))
                m_candidateJoints.insert(joint);
        }
        return;
    }
    const float r = pixelsToWorld(s_jointRadiusPixels);
    const b2Vec2 mouse = getWorldMousePosition();
    m_document->getJointsInAABB(around(mouse, r), joints, r);
    float best = FLT_MAX;
    for (MetaJoint* joint : joints) {
        float d = FLT_MAX;
        if (!isMouseOverJoint(joint, mouse, r, d))
            continue;
        // The tie test comes before the nearer test, so a joint closer by less than the tolerance
        // joins the set instead of replacing it. With best at 1.0, a distance of 0.999995 is added
        // and best stays 1.0, so a row of near ties cannot shift the reference. Nearest is not
        // used here because it accepts exact ties only.
        if (std::fabs(d - best) < s_jointTieTolerance) {
            m_candidateJoints.insert(joint);
        } else if (d < best) {
            m_candidateJoints.clear();
            m_candidateJoints.insert(joint);
            best = d;
        }
    }
}

namespace {

// Images, samplers and objects: the mouse inside the item, the nearest centre
// winning; in a rectangle, every item whose box overlaps it.
template <typename Item, typename Query>
void placedItemCandidates(ItemSet<MetaItem>& candidates, bool rectangle, const b2AABB& rect, b2Vec2 mouse,
                          float r, Query query)
{
    // Item occurs in no parameter, so callers must name it, while the type of the query is deduced
    // from the lambda.
    ItemSet<Item> found;
    // In this mode mouse and r are not used; in the other one rect is not read.
    if (rectangle) {
        query(rect, found);
        for (Item* item : found) {
            if (b2TestOverlap(item->getAABB(), rect))
                candidates.insert(item);
        }
        return;
    }
    // The square only collects items near the mouse, and isMouseOver then decides which of them
    // are really under it.
    query(around(mouse, r), found);
    Nearest<ItemSet<MetaItem>> nearest(candidates);
    for (Item* item : found) {
        float d = FLT_MAX;
        if (item->isMouseOver(mouse, d))
            nearest.offer(static_cast<MetaItem*>(item), d);
    }
}

} // namespace

void EditorView::updateSelectionCandidate_Images()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_Images");
    m_candidateImages.clear();
    if (!m_document)
        return;
    // The mode is fixed once here, so the choice of box and the branch inside placedItemCandidates
    // cannot disagree.
    const bool rectangle = m_controlState.word & CS_RECT_SELECT;
    // Without a rectangle the b2AABB() merely fills the parameter, and its contents are never
    // read.
    placedItemCandidates<MetaImage>(m_candidateImages, rectangle, rectangle ? getDragSelectBounds() : b2AABB(),
                                    getWorldMousePosition(), pixelsToWorld(s_placedItemRadiusPixels),
                                    [this](b2AABB box, ItemSet<MetaImage>& out) {
                                        m_document->getImagesInAABB(box, out);
                                    });
}

void EditorView::updateSelectionCandidate_Samplers()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_Samplers");
    m_candidateSamplers.clear();
    if (!m_document)
        return;
    const bool rectangle = m_controlState.word & CS_RECT_SELECT;
    placedItemCandidates<MetaSampler>(m_candidateSamplers, rectangle, rectangle ? getDragSelectBounds() : b2AABB(),
                                      getWorldMousePosition(), pixelsToWorld(s_placedItemRadiusPixels),
                                      [this](b2AABB box, ItemSet<MetaSampler>& out) {
                                          // m_document was checked above, and the lambda runs
                                          // before placedItemCandidates returns, so it needs no
                                          // null test of its own.
                                          m_document->getSamplersInAABB(box, out);
                                      });
}

void EditorView::updateSelectionCandidate_Objects()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_Objects");
    m_candidateObjects.clear();
    if (!m_document)
        return;
    const bool rectangle = m_controlState.word & CS_RECT_SELECT;
    placedItemCandidates<MetaObject>(m_candidateObjects, rectangle, rectangle ? getDragSelectBounds() : b2AABB(),
                                     getWorldMousePosition(), pixelsToWorld(s_placedItemRadiusPixels),
                                     [this](b2AABB box, ItemSet<MetaObject>& out) {
                                         // The type of the output set ties this query to
                                         // MetaObject, matching the template argument above.
                                         m_document->getObjectsInAABB(box, out);
                                     });
}

void EditorView::updateSelectionCandidate_Vertices()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_Vertices");
    m_candidateVertices.clear();
    if (!m_document)
        return;
    const float r = pixelsToWorld(s_vertexRadiusPixels);
    const b2Vec2 mouse = getWorldMousePosition();
    const bool rectangle = m_controlState.word & CS_RECT_SELECT;
    // One query serves every mode below: the drag rectangle if there is one, otherwise the square
    // around the mouse.
    b2AABB box = rectangle ? getDragSelectBounds() : around(mouse, r);
    ItemSet<MetaFixture> fixtures;
    m_document->getFixturesInAABB(box, fixtures);

    // The insertion flags are read from the shared control state, while the rectangle flag above
    // comes from this view's own.
    const uint32_t shared = getSharedControlState()->word;
    // Looks for the edge nearest to the mouse and records it in m_vertexSplitInfo. The old record
    // is reset first, so moving away from all edges does not keep the last one. The vertex
    // candidates stay empty in this mode.
    if (shared & CS_INSERT_ON_EDGE) {
        m_vertexSplitInfo = metaVertexSplitInfo();
        m_vertexSplitInfo.segmentIndex = 0;
        float best = FLT_MAX;
        for (MetaFixture* fixture : fixtures) {
            metaVertexSplitInfo info;
            float d = FLT_MAX;
            // Each fixture fills a fresh info, which is copied only if it is strictly nearer, so
            // of two equally near edges the first one found stays.
            if (fixture->getVertexSplitPoint(mouse, r, d, info) && d < best) {
                m_vertexSplitInfo = info;
                best = d;
            }
        }
        return;
    }
    // The mouse is not consulted here; the recorded fixture and segment stay and are only brought
    // back into range in case vertices have gone.
    if (shared & (CS_INSERT_BEFORE | CS_INSERT_AFTER)) {
        if (MetaFixture* fixture = m_vertexSplitInfo.fixture) {
            // With segment 5 and 4 vertices left, the index steps down to 4 and then 3, the last
            // valid one. With no vertices left it falls to -1, and the fixture is dropped below.
            while (m_vertexSplitInfo.segmentIndex >= fixture->getNumVertices() && m_vertexSplitInfo.segmentIndex >= 0)
                m_vertexSplitInfo.segmentIndex--;
            if (m_vertexSplitInfo.segmentIndex < 0)
                m_vertexSplitInfo.fixture = nullptr;
        }
        return;
    }
    if (rectangle) {
        // Every vertex is tested by itself, so one fixture can contribute several candidates or
        // none.
        for (MetaFixture* fixture : fixtures) {
            for (int i = 0; i < fixture->getNumVertices(); i++) {
                if (containsInclusive(box, fixture->getVertexWorldPosition_simple(i)))
                    m_candidateVertices.insert(MetaVertex(fixture, i));
            }
        }
        return;
    }
    Nearest<std::set<MetaVertex>> nearest(m_candidateVertices);
    for (MetaFixture* fixture : fixtures) {
        float d = FLT_MAX;
        int index = -1;
        // Each fixture offers at most one vertex. Vertices of different fixtures at exactly the
        // same distance, as when they coincide, all become candidates.
        if (fixture->isMouseOverVertex(mouse, r, d, index) && r > d)
            nearest.offer(MetaVertex(fixture, index), d);
    }
}

// Tries three targets in order: a control point under the mouse, a line under it, then the nearest
// path end. At most one record is set, so grabbing a point takes precedence over inserting one.
void EditorView::updateSelectionCandidate_SamplerPathPoints()
{
    assertOnGuiThread("EditorView::updateSelectionCandidate_SamplerPathPoints");
    delete m_controlPointCandidate;
    delete m_insertionCandidate;
    m_controlPointCandidate = nullptr;
    m_insertionCandidate = nullptr;
    if (!m_document)
        return;
    // Path points are offered for one active sampler only; with none to work on, both records stay
    // null.
    MetaSampler* sampler = getSingleActiveSampler();
    if (!sampler)
        return;
    const float r = pixelsToWorld(s_pathPointRadiusPixels);
    const b2Vec2 mouse = getWorldMousePosition();
    SamplerPath* path = nullptr;
    int index = -1;
    float d = FLT_MAX;
    if (sampler->isMouseOverControlPoint(mouse, r, path, index, d)) {
        // The record holds the path pointer, the index and a copy of the point's world position,
        // so it must be dropped before the path goes; onMetaItemInvalidated does that for
        // samplers.
        m_controlPointCandidate = new PathPointCandidate{path, index, path->getControlPoint_world(index)};
        setCursor(Qt::OpenHandCursor);
        return;
    }
    // Reset so that nothing the failed test may have written is carried into the next one.
    path = nullptr;
    index = -1;
    if (sampler->isMouseOverLine(mouse, r, path, index, d)) {
        m_insertionCandidate = new PathPointCandidate{path, index, path->getControlPoint_world(index)};
        return;
    }
    path = nullptr;
    index = -1;
    if (sampler->closestPathEndPoint(mouse, path, index)) {
        const b2Vec2 position = path->getControlPoint_world(index);
        // An end at index 0 is stored as -1, which sets the start of the path apart, while the
        // position is still that of point 0. An end at index 3 is stored as 3.
        m_insertionCandidate = new PathPointCandidate{path, index == 0 ? -1 : index, position};
    }
}

// Counts the set that belongs to the current edit method. For samplers, the control point and
// insertion records are not included.
int EditorView::haveCandidate()
{
    switch (m_editMethod) {
    case EM_BODY: return int(m_candidateBodies.size());
    case EM_FIXTURE: return int(m_candidateFixtures.size());
    case EM_VERTEX: return int(m_candidateVertices.size());
    case EM_JOINT: return int(m_candidateJoints.size());
    case EM_IMAGE: return int(m_candidateImages.size());
    case EM_SAMPLER: return int(m_candidateSamplers.size());
    case EM_OBJECT: return int(m_candidateObjects.size());
    case EM_WORLD: return 0;
    }
    // Reached only if m_editMethod holds a value outside the cases above.
    return 0;
}

// ---- items about to go

void EditorView::onMetaItemInvalidated(MetaItem* item)
{
    // Must be called while the item is still a complete object: qobject_cast reads its type, and
    // would no longer recognise a fixture or sampler whose own destructor has run.
    assertOnGuiThread("EditorView::onMetaItemInvalidated");
    forgetHoveredMenuEntry(item);
    // The item is erased from each set without asking for its kind first; a set that does not hold
    // it stays unchanged.
    m_candidateBodies.erase(item);
    m_candidateFixtures.erase(item);
    m_candidateJoints.erase(item);
    m_candidateImages.erase(item);
    m_candidateSamplers.erase(item);
    m_candidateObjects.erase(item);
    if (MetaFixture* fixture = qobject_cast<MetaFixture*>(item)) {
        // Its vertices and the insertion point on its outline go with it.
        for (auto it = m_candidateVertices.begin(); it != m_candidateVertices.end();)
            it = it->fixture == fixture ? m_candidateVertices.erase(it) : std::next(it);
        // Otherwise the insert-before and insert-after modes would call getNumVertices on a
        // fixture that no longer exists.
        if (m_vertexSplitInfo.fixture == fixture)
            m_vertexSplitInfo.fixture = nullptr;
    }
    if (qobject_cast<MetaSampler*>(item)) {
        // Path point records point into a sampler's paths.
        delete m_controlPointCandidate;
        // Both records go whichever sampler is leaving, without checking whose path they point to;
        // the next hover update builds them again.
        delete m_insertionCandidate;
        m_controlPointCandidate = nullptr;
        m_insertionCandidate = nullptr;
    }
}

void EditorView::onMetaVertexInvalidated(MetaVertex* vertex)
{
    assertOnGuiThread("EditorView::onMetaVertexInvalidated");
    // The vertex is looked up by value, so the caller's object need not be the one stored in the
    // set.
    if (vertex)
        m_candidateVertices.erase(*vertex);
}

// ---- items in the view

namespace {

// Shared by the getters below. It returns whatever count the query reports and does not empty out
// itself.
template <typename Set, typename Query>
int inView(EditorDocument* doc, DocumentCanvas* canvas, Set& out, Query query)
{
    // This test precedes the query because the lambdas use m_document unchecked. Without a
    // document, out is left as it was.
    if (!doc)
        return 0;
    return query(canvas->getViewAABB(), out);
}

} // namespace

int EditorView::getBodiesInView(std::vector<MetaBody*>& out, float margin)
{
    // Capturing margin by reference is fine because the lambda is called before this method
    // returns.
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, std::vector<MetaBody*>& o) { return m_document->getBodiesInAABB(box, o, margin); });
}

int EditorView::getMetaFixturesInView(std::vector<MetaFixture*>& out)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, std::vector<MetaFixture*>& o) { return m_document->getFixturesInAABB(box, o); });
}

int EditorView::getJointsInView(ItemSet<MetaJoint>& out, float margin)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaJoint>& o) { return m_document->getJointsInAABB(box, o, margin); });
}

int EditorView::getImagesInView(ItemSet<MetaImage>& out)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaImage>& o) { return m_document->getImagesInAABB(box, o); });
}

int EditorView::getBodiesInView(ItemSet<MetaItem>& out, float margin)
{
    // The lambda's parameter type picks the document's overload, here the one that fills a set of
    // plain MetaItems rather than a vector of bodies.
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaItem>& o) { return m_document->getBodiesInAABB(box, o, margin); });
}

int EditorView::getMetaFixturesInView(ItemSet<MetaItem>& out)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaItem>& o) { return m_document->getFixturesInAABB(box, o); });
}

int EditorView::getJointsInView(ItemSet<MetaItem>& out, float margin)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaItem>& o) { return m_document->getJointsInAABB(box, o, margin); });
}

int EditorView::getImagesInView(ItemSet<MetaItem>& out)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaItem>& o) { return m_document->getImagesInAABB(box, o); });
}

int EditorView::getSamplersInView(ItemSet<MetaItem>& out)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaItem>& o) { return m_document->getSamplersInAABB(box, o); });
}

// Like the fixture, image and sampler getters, it takes no margin, so the query gets exactly the
// view's box.
int EditorView::getObjectsInView(ItemSet<MetaItem>& out)
{
    return inView(m_document, getCanvas(), out,
                  [&](b2AABB box, ItemSet<MetaItem>& o) { return m_document->getObjectsInAABB(box, o); });
}
