#include "inspector/ItemPropertiesModel.h"

#include "inspector/ItemPropertyTreeNode.h"
#include "views/EditorView.h"

ItemPropertyTreeNode* ItemPropertiesModel::root() const
{
    EditorView* view = qobject_cast<EditorView*>(m_view);
    return view ? view->getItemPropertyTreeRoot() : nullptr;
}

ItemPropertyTreeNode* ItemPropertiesModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ItemPropertyTreeNode*>(index.internalPointer()) : root();
}

QModelIndex ItemPropertiesModel::index(int row, int column, const QModelIndex& parent) const
{
    ItemPropertyTreeNode* node = nodeOf(parent);
    if (!node || row < 0 || row >= node->childCount() || column < 0 || column >= 2)
        return QModelIndex();
    return createIndex(row, column, node->child(row));
}

QModelIndex ItemPropertiesModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    ItemPropertyTreeNode* parent = static_cast<ItemPropertyTreeNode*>(child.internalPointer())->parent();
    if (!parent || parent == root())
        return QModelIndex();
    return createIndex(parent->row(), 0, parent);
}

int ItemPropertiesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    ItemPropertyTreeNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int ItemPropertiesModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant ItemPropertiesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    ItemPropertyTreeNode* node = static_cast<ItemPropertyTreeNode*>(index.internalPointer());
    return index.column() == 0 ? node->label() : node->value();
}

QVariant ItemPropertiesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? tr("Property") : tr("Value");
}
