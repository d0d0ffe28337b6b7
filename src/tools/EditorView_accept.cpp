// Committing the editor view's running tool, and the scripts hooked to the
// manipulations.
#include "views/EditorView.h"

#include "app/ScopedValue.h"

#include "document/EditorDocument.h"
#include "document/itemTransforms.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/VertexOrder.h"
#include "views/ViewHost.h"

#include <QMutexLocker>

namespace {

// Items that are not of type Item cast to null and are left out, so a list never holds a null
// pointer. inItemOrder decides the order in which a hook script meets the items.
template <typename Item>
void appendAll(std::vector<Item*>& list, const ItemSet<MetaItem>& items)
{
    for (MetaItem* item : inItemOrder(items)) {
        if (Item* typed = qobject_cast<Item*>(item))
            list.push_back(typed);
    }
}

} // namespace

// Commits the running tool. The control word picks one branch, tested from top to bottom, and the
// result of that branch decides whether the follow-up work is done.
bool EditorView::accept(bool abandonAfter)
{
    if (!m_document)
        return false;
    // A depth rather than a flag: an accept begun inside another one counts as a further level.
    ScopedValue<int> accepting(s_acceptDepth, s_acceptDepth + 1);
    // Copied once, so the branch taken and the word handed to the transform agree even if the
    // shared state changes meanwhile.
    const uint32_t word = getSharedControlState()->word;
    bool result = false;
    if (word & CS_TRANSLATE) {
        result = acceptTranslate();
    } else if (word & CS_ROTATE) {
        // Centre and angle are taken before anything moves: the pivot may be the centre of the
        // selection, which the rotation itself can shift.
        const b2Vec2 centre = getRotationCenter();
        const float angle = getRotatedAngle();
        result = acceptRotate(m_document, m_editMethod, word, centre, angle);
        doHookAfterRotate(m_document, m_editMethod);
    } else if (word & CS_SCALE) {
        const b2Vec2 centre = getScaleCenter();
        const b2Vec2 factor = getScaledFactor();
        result = acceptScale(m_document, m_editMethod, word, centre, factor);
        doHookAfterScale(m_document, m_editMethod);
    } else if (word & CS_CURSOR) {
        result = acceptCursor();
    } else if (word & CS_MASK_INSERT) {
        result = acceptVertexList();
    }
    // On false the control state is kept and no fixture is rebuilt; the views and titles below are
    // refreshed either way.
    if (result) {
        if (abandonAfter)
            abandonControlState();
        m_document->reconstructB2Fixtures();
        resetLabels();
    }
    viewHost().redrawAllViews(m_document);
    viewHost().updateWindowTitles(m_document);
    return result;
}

void EditorView::doHookAfterRotate(EditorDocument* doc, _editMethod method)
{
    runManipulationHook(doc, method, MH_ROTATE);
}

void EditorView::doHookAfterScale(EditorDocument* doc, _editMethod method)
{
    // Scaling leaves joints alone.
    if (method != EM_JOINT)
        runManipulationHook(doc, method, MH_SCALE);
}

// Turns the edit method into a hook event and hands the selection to the scripts. A method without
// an event, such as EM_WORLD, ends at the first switch, so turning gravity runs no hook.
void EditorView::runManipulationHook(EditorDocument* doc, _editMethod method, int type)
{
    if (!doc)
        return;
    _scriptHookEventType event;
    switch (method) {
    case EM_BODY: event = BODIES_MANIPULATED; break;
    case EM_FIXTURE: event = FIXTURES_MANIPULATED; break;
    case EM_JOINT: event = JOINTS_MANIPULATED; break;
    case EM_VERTEX: event = VERTICES_MANIPULATED; break;
    case EM_IMAGE: event = IMAGES_MANIPULATED; break;
    case EM_SAMPLER: event = SAMPLERS_MANIPULATED; break;
    case EM_OBJECT: event = OBJECTS_MANIPULATED; break;
    default: return;
    }
    ViewHost& host = viewHost();
    // Asked before the selection is gathered, which spares that work when no script listens.
    if (!host.haveScriptHook(event))
        return;
    ManipulationHookData data;
    data.type = _scriptHookManipulationType(type);
    switch (method) {
    case EM_BODY: appendAll(data.bodies, doc->getSelectedItems(MetaItem::MIT_BODY)); break;
    case EM_FIXTURE: appendAll(data.fixtures, doc->getSelectedItems(MetaItem::MIT_FIXTURE)); break;
    case EM_JOINT: appendAll(data.joints, doc->getSelectedItems(MetaItem::MIT_JOINT)); break;
    case EM_VERTEX:
        // Both lists grow together, so vertices[i] belongs to fixtures[i]. A fixture with three
        // selected vertices is therefore listed three times.
        for (const MetaVertex& vertex : inVertexOrder(doc->getSelectedVertices())) {
            data.vertices.push_back(vertex);
            data.fixtures.push_back(vertex.fixture);
        }
        break;
    case EM_IMAGE: appendAll(data.images, doc->getSelectedItems(MetaItem::MIT_IMAGE)); break;
    case EM_SAMPLER: appendAll(data.samplers, doc->getSelectedItems(MetaItem::MIT_SAMPLER)); break;
    case EM_OBJECT: appendAll(data.objects, doc->getSelectedItems(MetaItem::MIT_OBJECT)); break;
    default: break;
    }
    // Held until this function returns, and so throughout the call that runs the hook.
    QMutexLocker locker(m_viewMutex);
    host.executeManipulationHook(event, doc, this, data);
}
