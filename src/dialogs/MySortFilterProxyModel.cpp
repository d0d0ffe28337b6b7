#include "dialogs/MySortFilterProxyModel.h"

bool MySortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString leftText = left.data(Qt::DisplayRole).toString();
    const QString rightText = right.data(Qt::DisplayRole).toString();
    return QString::localeAwareCompare(rightText, leftText) < 0;
}
