/*
 * Presents the library's saved scripts to Qt views as a flat, one-column list. The index method
 * stores an entry's pointer in the model index, and data reads the name and path back through it.
 * No rows are cached here, so a change of the library's entries belongs inside resetAround;
 * otherwise views go on using indexes whose pointers may no longer match.
 */
#include "scripttools/ScriptLibraryContentsModel.h"

#include "app/Log.h"
#include "scripttools/ScriptLibrary.h"
#include "scripttools/scriptListRoles.h"

#include <QIcon>

QModelIndex ScriptLibraryContentsModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex asks rowCount and columnCount, so without a library there are no rows and the
    // pointer below is not followed.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, g_scriptLibrary->getEntry_realSavedEntriesOnly(row));
}

QModelIndex ScriptLibraryContentsModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int ScriptLibraryContentsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !g_scriptLibrary)
        return 0;
    return g_scriptLibrary->getEntryCount_realSavedEntriesOnly();
}

int ScriptLibraryContentsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ScriptLibraryContentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const auto* entry = static_cast<const ScriptLibraryEntry*>(index.internalPointer());
    const QString error = QStringLiteral("Error in ScriptLibraryContentsModel::data");
    QVariant value;
    // Roles the shared helper answers end here; the switch sees what remains.
    if (scriptListCommonRole(role, value))
        return value;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
        return entry ? entry->name() : error;
    case Qt::DecorationRole:
        return QIcon(QStringLiteral(":/icons/script-text.png"));
    case Qt::ToolTipRole:
        return entry ? entry->file() : error;
    default:
        g_log.log(LL_DEBUG, QStringLiteral("ScriptLibraryContentsModel::data unhandled case: %1").arg(role));
        return QVariant();
    }
}
