#include "mainwindow/DocumentItemModel.h"

#include "document/EditorDocument.h"
#include "views/EditorView.h"

#include <cassert>

MetaItemTreeNode* DocumentItemModel::root() const
{
    EditorView* view = qobject_cast<EditorView*>(m_view);
    if (!view || !view->getDocument())
        return nullptr;
    const int type = view->getItemListType();
    EditorDocument* doc = view->getDocument();
    return type == 6 ? doc->getAllItemsTreeRoot() : doc->getItemTreeRoot(MetaItem::type(type));
}

MetaItemTreeNode* DocumentItemModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<MetaItemTreeNode*>(index.internalPointer()) : root();
}

QModelIndex DocumentItemModel::index(int row, int column, const QModelIndex& parent) const
{
    MetaItemTreeNode* node = nodeOf(parent);
    if (!node || row < 0 || row >= node->childCount() || column != 0)
        return QModelIndex();
    return createIndex(row, column, node->child(row));
}

QModelIndex DocumentItemModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    MetaItemTreeNode* parent = static_cast<MetaItemTreeNode*>(child.internalPointer())->parent;
    if (!parent || parent == root() || !parent->parent)
        return QModelIndex();
    return createIndex(parent->parent->siblingIndexOf(parent), 0, parent);
}

int DocumentItemModel::rowCount(const QModelIndex& parent) const
{
    MetaItemTreeNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int DocumentItemModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DocumentItemModel::data(const QModelIndex& index, int role) const
{
    // A wholesale change of the items that did not reset the models first.
    assert(!m_resetting && "item list asked for data inside a models reset");
    if (m_resetting || !index.isValid() || !m_view || !m_view->getDocument())
        return QVariant();
    EditorDocument* doc = m_view->getDocument();
    MetaItem* item = static_cast<MetaItemTreeNode*>(index.internalPointer())->item;
    if (!item || !doc->validateMetaItem(item))
        return QVariant();
    if (role == Qt::DisplayRole)
        return doc->getNameOfItem(item);
    if (role == Qt::UserRole)
        return QStringLiteral("%1_%2").arg(item->itemType()).arg(doc->getIDOfItem(item));
    if (role == Qt::ToolTipRole) {
        EditorView* view = qobject_cast<EditorView*>(m_view);
        return view ? view->getTooltipText(item) : QVariant();
    }
    if (role == ItemPointerRole)
        return QVariant::fromValue<quint64>(quint64(quintptr(item)));
    return QVariant();
}
