/*
 * Gives rows their flags and wraps tree changes in a model reset, so views drop indexes with old
 * pointers.
 */
#include "scripttools/ScriptListModel.h"

Qt::ItemFlags ScriptListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !index.internalPointer())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void ScriptListModel::resetAround(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
}
