#include "dialogs/ItemFilterProxyModel.h"

bool ItemFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return true;
    const QAbstractItemModel* source = sourceModel();
    if (m_recursive) {
        const QModelIndex row = source->index(sourceRow, 0, sourceParent);
        const int children = source->rowCount(row);
        for (int child = 0; child < children; child++) {
            if (filterAcceptsRow(child, row))
                return true;
        }
        return false;
    }
    if (!sourceParent.isValid())
        return false;
    return filterAcceptsRow(sourceParent.row(), sourceParent.parent());
}
