#include "dialogs/ItemFilterProxyModel.h"

#include <QSignalBlocker>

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

void ItemFilterProxyModel::setFilterPattern(const QRegularExpression& pattern)
{
    emit layoutAboutToBeChanged();
    {
        // Persistent indexes still follow the rows; only the announcements wait.
        const QSignalBlocker blocker(this);
        setFilterRegularExpression(pattern);
    }
    emit layoutChanged();
}
