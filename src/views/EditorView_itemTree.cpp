// What the item list asks the editor view: the document's item tree of the
// view's list type, and the names, IDs and selection of its items.
#include "views/EditorView.h"

#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QMutexLocker>

#include <cassert>

// Answers questions about the document's item trees and the items in them for the view's list
// type. List types 0 to 5 select the tree of one item type and 6 the tree of all items; another
// value gives null, as does a missing document. The lookups hold m_viewMutex while they run,
// except getIconForItem(), which takes no lock. getItemUnderParent() calls getRootTreeNode() with
// the mutex already held, so the mutex has to be recursive.
MetaItemTreeNode* EditorView::getRootTreeNode()
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document || m_itemListType < 0 || m_itemListType > 6)
        return nullptr;
    return m_itemListType == 6 ? m_document->getAllItemsTreeRoot()
                               : m_document->getItemTreeRoot(MetaItem::type(m_itemListType));
}

MetaItemTreeNode* EditorView::getItemUnderParent(MetaItemTreeNode* parent, int index)
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return nullptr;
    // A null parent stands for the top level, so its children are those of the current list type's
    // root.
    MetaItemTreeNode* node = parent ? parent : getRootTreeNode();
    if (!node)
        return nullptr;
    // The caller keeps the index in range: with three children, 2 is the last valid one. A build
    // with NDEBUG does not check this.
    assert(index >= 0 && index < node->childCount());
    return node->child(index);
}

MetaItemTreeNode* EditorView::getParentOfItem(MetaItemTreeNode* node)
{
    QMutexLocker locker(m_viewMutex);
    return m_document && node ? node->parent : nullptr;
}

int EditorView::getSiblingIndexOfItem(MetaItemTreeNode* node)
{
    QMutexLocker locker(m_viewMutex);
    // A root node has no parent and gets 0, the same answer as a first child.
    if (!m_document || !node || !node->parent)
        return 0;
    return node->parent->siblingIndexOf(node);
}

QString EditorView::getNameForItem(MetaItem* item)
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return QString();
    // qobject_cast passes null through, so a null item matches no kind and ends at the error text.
    if (qobject_cast<MetaBody*>(item) || qobject_cast<MetaFixture*>(item) || qobject_cast<MetaJoint*>(item)
        || qobject_cast<MetaImage*>(item) || qobject_cast<MetaSampler*>(item) || qobject_cast<MetaObject*>(item))
        return m_document->getNameOfItem(item);
    return QStringLiteral("Error - getNameForItem");
}

unsigned long EditorView::getIdForItem(MetaItem* item)
{
    QMutexLocker locker(m_viewMutex);
    // Samplers and objects have IDs of their own like every other kind: an
    // item list row is keyed by its real ID.
    return m_document && item ? m_document->getIDOfItem(item) : 0;
}

QIcon EditorView::getIconForItem(MetaItem* item)
{
    // This icon stays for an item of none of the six kinds, too.
    const char* path = ":/icons/question-white.png";
    if (!m_document || !item)
        return QIcon(QLatin1String(path));
    if (qobject_cast<MetaBody*>(item))
        path = ":/icons/em_body.png";
    else if (qobject_cast<MetaFixture*>(item))
        path = ":/icons/em_fixture.png";
    else if (qobject_cast<MetaJoint*>(item))
        path = ":/icons/em_joint.png";
    else if (qobject_cast<MetaImage*>(item))
        path = ":/icons/em_image.png";
    else if (qobject_cast<MetaSampler*>(item))
        path = ":/icons/em_sampler.png";
    else if (qobject_cast<MetaObject*>(item))
        path = ":/icons/external.png";
    return QIcon(QLatin1String(path));
}

bool EditorView::isItemSelected(MetaItem* item)
{
    QMutexLocker locker(m_viewMutex);
    return m_document && item && m_document->isItemSelected(item);
}
