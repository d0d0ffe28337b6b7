/*
 * Sorts by display text, leaving the reversed order to textLessThan.
 */
#include "dialogs/MySortFilterProxyModel.h"

bool MySortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return textLessThan(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString());
}
