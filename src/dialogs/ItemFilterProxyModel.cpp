/*
 * Decides which rows of a tree pass a text filter, looking down to descendants when recursive and
 * up to ancestors otherwise. Until setFilterPattern is called, the base class's own filter does
 * the matching. setRecursive just sets a flag, so the rows follow it at the next refiltering.
 */
#include "dialogs/ItemFilterProxyModel.h"

bool ItemFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (rowMatches(sourceRow, sourceParent))
        return true;
    const QAbstractItemModel* source = sourceModel();
    if (m_recursive) {
        const QModelIndex row = source->index(sourceRow, 0, sourceParent);
        const int children = source->rowCount(row);
        for (int child = 0; child < children; child++) {
            // The call recurses through the whole subtree and stops at the first match.
            if (filterAcceptsRow(child, row))
                return true;
        }
        return false;
    }
    // A top-level row has no ancestor left to ask, so the climb ends here.
    if (!sourceParent.isValid())
        return false;
    return filterAcceptsRow(sourceParent.row(), sourceParent.parent());
}

bool ItemFilterProxyModel::rowMatches(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!m_ownPattern)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    // An invalid pattern matches nothing (and is not handed to the toolkit,
    // which would warn at every row), an empty one everything.
    if (!m_patternValid)
        return false;
    const QModelIndex key = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent);
    return key.data(filterRole()).toString().contains(m_pattern);
}

void ItemFilterProxyModel::setFilterPattern(const QRegularExpression& pattern)
{
    m_pattern = pattern;
    m_patternValid = pattern.isValid();
    m_ownPattern = true;
    invalidate();
}
