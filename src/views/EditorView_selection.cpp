// Turning candidates into a selection; toggles, select all, delete.
#include "views/EditorView.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"

#include <QMutexLocker>

namespace {

// The item type code whose selection set an edit method works on; MIT_NONE
// for vertices and the world.
MetaItem::type selectionKind(_editMethod method)
{
    switch (method) {
    case EM_BODY: return MetaItem::MIT_BODY;
    case EM_FIXTURE: return MetaItem::MIT_FIXTURE;
    case EM_JOINT: return MetaItem::MIT_JOINT;
    case EM_IMAGE: return MetaItem::MIT_IMAGE;
    case EM_SAMPLER: return MetaItem::MIT_SAMPLER;
    case EM_OBJECT: return MetaItem::MIT_OBJECT;
    default: return MetaItem::MIT_NONE;
    }
}

} // namespace

// Gives the document's answer for the current edit method, or 0 without a document.
int EditorView::haveSelection()
{
    return m_document ? m_document->haveSelection(m_editMethod) : 0;
}

// Looks at the selection alone; doDelete() also asks g_allowItemDelete.
bool EditorView::canDeleteNow()
{
    return haveSelection() != 0;
}

void EditorView::setSelectionDirty()
{
    if (m_document)
        m_document->setSelectionDirty(m_editMethod);
}

// Ends a pending body pick if there is one, otherwise turns the candidates into the selection.
// False means that a pick was not completed or that a rectangle selection was under way, even
// though the rectangle does change the selection.
bool EditorView::doSelect()
{
    // A copy, so the tests further down, including the one in the return, see the flags as they
    // were on entry even if a call in between changes them.
    const uint32_t own = m_controlState.word;
    // During a rectangle selection the candidates gathered so far are used as they stand;
    // refreshing them here would replace them.
    if (!(own & CS_RECT_SELECT))
        updateSelectionCandidate();

    // Needs at least one candidate body, since it dereferences begin(); both uses rule out the
    // empty set first.
    const auto singleBody = [this]() -> MetaBody* {
        return qobject_cast<MetaBody*>(*m_candidateBodies.begin());
    };
    if (own & (CS_PICK_BODY_A | CS_PICK_BODY_B)) {
        // A joint needs a body, so a click on an empty area does not complete the pick.
        if (m_candidateBodies.empty())
            return false;
        if (m_candidateBodies.size() > 1) {
            g_log.log(LL_INFO, tr("Please select only one body."));
            return false;
        }
        finishJointBodyChange(singleBody());
        return true;
    }
    // An image or sampler may have no body: here an empty candidate set is a valid answer and
    // passes null on.
    if (own & (CS_PICK_IMAGE_BODY | CS_PICK_SAMPLER_BODY)) {
        if (m_candidateBodies.size() > 1) {
            g_log.log(LL_INFO, tr("Please select only one body."));
            return false;
        }
        MetaBody* body = m_candidateBodies.empty() ? nullptr : singleBody();
        if (own & CS_PICK_IMAGE_BODY)
            finishImageBodyChange(body);
        else
            finishSamplerBodyChange(body);
        return true;
    }

    const std::set<int>& held = getCanvas()->m_keysDown;
    // Shift wins if Control is held as well. With neither, the candidates replace the selection,
    // so an empty set clears it.
    const _selectType how = held.count(Qt::Key_Shift) ? ST_ADD : held.count(Qt::Key_Control) ? ST_TOGGLE : ST_REPLACE;
    changeItemsWholesale([&] {
        if (m_document) {
            switch (m_editMethod) {
            case EM_BODY: m_document->selectItems(m_candidateBodies, how, MetaItem::MIT_BODY); break;
            case EM_FIXTURE: m_document->selectItems(m_candidateFixtures, how, MetaItem::MIT_FIXTURE); break;
            case EM_JOINT: m_document->selectItems(m_candidateJoints, how, MetaItem::MIT_JOINT); break;
            case EM_IMAGE: m_document->selectItems(m_candidateImages, how, MetaItem::MIT_IMAGE); break;
            case EM_SAMPLER: m_document->selectItems(m_candidateSamplers, how, MetaItem::MIT_SAMPLER); break;
            case EM_OBJECT: m_document->selectItems(m_candidateObjects, how, MetaItem::MIT_OBJECT); break;
            case EM_VERTEX: m_document->selectVertices(m_candidateVertices, how); break;
            case EM_WORLD: break;
            }
        }
    });
    return !(own & CS_RECT_SELECT);
}

// Toggles one item in the selection of its own kind, whatever the edit method, and returns whether
// it is selected afterwards.
bool EditorView::doItemSelectToggle(MetaItem* item)
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document || !item)
        return false;
    // The pointer may name an item that is gone, so the document checks it before itemType() reads
    // from it.
    if (!m_document->validateMetaItem(item))
        return false;
    ItemSet<MetaItem> one{item};
    const MetaItem::type kind = MetaItem::type(item->itemType());
    changeItemsWholesale([&] {
        m_document->selectItems(one, ST_TOGGLE, kind);
        setSelectionDirty();
    });
    // The document is tested again after the change instead of being assumed still there.
    return m_document && m_document->isItemSelected(item);
}

void EditorView::doVertexSelectToggle(MetaVertex vertex)
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return;
    std::set<MetaVertex> one{vertex};
    changeItemsWholesale([&] {
        m_document->selectVertices(one, ST_TOGGLE);
        setSelectionDirty();
    });
}

// The caller's set is changed: afterwards it holds just the items whose state had to be toggled.
void EditorView::changeSelectionStatusOfItems(ItemSet<MetaItem>& items, bool select)
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return;
    // Rows may name items that are gone; those are not followed.
    for (auto it = items.begin(); it != items.end();) {
        // Leaves only items whose state differs from the wanted one, so that the toggle below acts
        // as a set. With select true, A selected and B not, A is dropped and B is switched on;
        // toggling both would deselect A. Validation comes first, so that isItemSelected() is not
        // asked about an item that is gone.
        const bool skip = !m_document->validateMetaItem(*it) || m_document->isItemSelected(*it) == select;
        // The loop header has no increment: erase() already yields the next element.
        it = skip ? items.erase(it) : std::next(it);
    }
    if (items.empty())
        return;
    // The item list's "All" rows hold several kinds: the document puts each
    // item in its own kind's selection, as a tick on its row does.
    const MetaItem::type kind = MetaItem::type((*items.begin())->itemType());
    changeItemsWholesale([&] {
        m_document->selectItems(items, ST_TOGGLE, kind);
        setSelectionDirty();
    });
}

namespace {

// Every item of the edit method's kind.
ItemSet<MetaItem> allItemsOf(EditorDocument* doc, _editMethod method)
{
    ItemSet<MetaItem> all;
    switch (method) {
    // begin() and end() come from separate calls, so the getter must return a reference to one
    // container; returning a copy would pair iterators of different containers. The same holds for
    // the cases below.
    case EM_BODY: all.insert(doc->getMetaBodies().begin(), doc->getMetaBodies().end()); break;
    case EM_FIXTURE: all.insert(doc->getMetaFixtures().begin(), doc->getMetaFixtures().end()); break;
    case EM_JOINT: all.insert(doc->getMetaJoints().begin(), doc->getMetaJoints().end()); break;
    case EM_IMAGE: all.insert(doc->getMetaImages().begin(), doc->getMetaImages().end()); break;
    case EM_SAMPLER: all.insert(doc->getMetaSamplers().begin(), doc->getMetaSamplers().end()); break;
    case EM_OBJECT: all.insert(doc->getMetaObjects().begin(), doc->getMetaObjects().end()); break;
    default: break;
    }
    return all;
}

} // namespace

void EditorView::doSelectAll()
{
    // A nonzero word means that a tool is under way, and the selection is left alone until it
    // ends.
    if (getSharedControlState()->word)
        return;
    // The panels' rebuild is part of the wait; the frame after it is not.
    ScopedWaiting waiting(tr("Selecting all..."));
    changeItemsWholesale([&] {
        if (m_document) {
            // Vertices are values in a set of their own, so they take a separate path. The world
            // has no selection kind and falls through both branches.
            if (m_editMethod == EM_VERTEX) {
                std::set<MetaVertex> all;
                m_document->getAllVertices(all);
                m_document->selectVertices(all, ST_REPLACE);
            } else if (selectionKind(m_editMethod) != MetaItem::MIT_NONE) {
                ItemSet<MetaItem> all = allItemsOf(m_document, m_editMethod);
                m_document->selectItems(all, ST_REPLACE, selectionKind(m_editMethod));
            }
        }
    });
}

// Deselecting is a replacement with an empty set, limited to the current edit method's kind.
void EditorView::doDeselectAll()
{
    if (getSharedControlState()->word)
        return;
    changeItemsWholesale([&] {
        if (m_document) {
            if (m_editMethod == EM_VERTEX) {
                std::set<MetaVertex> none;
                m_document->selectVertices(none, ST_REPLACE);
            } else if (selectionKind(m_editMethod) != MetaItem::MIT_NONE) {
                ItemSet<MetaItem> none;
                m_document->selectItems(none, ST_REPLACE, selectionKind(m_editMethod));
            }
        }
    });
}

void EditorView::doDelete()
{
    // g_allowItemDelete is false while render() draws, so nothing is deleted in the middle of a
    // frame.
    if (!haveSelection() || !m_document || !g_allowItemDelete)
        return;
    ScopedWaiting waiting(tr("Deleting the selection..."));
    changeItemsWholesale([&] {
        switch (m_editMethod) {
        case EM_BODY: m_document->deleteSelectedBodies(); break;
        case EM_FIXTURE: m_document->deleteSelectedFixtures(); break;
        case EM_VERTEX: m_document->deleteSelectedVertices(); break;
        case EM_JOINT: m_document->deleteSelectedJoints(); break;
        case EM_IMAGE: m_document->deleteSelectedImages(); break;
        case EM_SAMPLER: m_document->deleteSelectedSamplers(); break;
        case EM_OBJECT: m_document->deleteSelectedObjects(); break;
        case EM_WORLD: break;
        }
    });
    // The deleted items may have been among the candidates, so these are worked out again once the
    // change is complete.
    updateSelectionCandidate();
    // Comes last, so that the buttons are updated from the view's state after the deletion.
    viewHost().updateEditorButtonsFromEditorView(this);
}
