/*
 * Shows the manager's hook tree to Qt views without copying it: each index carries a pointer to
 * its node, and the invalid index stands for the root. Rows, parents and texts are read from the
 * nodes at each call. Indexes therefore hold only as long as the tree they were made from, and
 * views must let go of them before it is rebuilt.
 */
#include "scripttools/ScriptHooksModel.h"

#include "app/Log.h"
#include "scripttools/ScriptHooksManager.h"
#include "scripttools/scriptListRoles.h"

#include <QIcon>

namespace {

ScriptEventTreeNode* root()
{
    return g_scriptHooksManager ? g_scriptHooksManager->getEventTreeRootNode() : nullptr;
}

ScriptEventTreeNode* nodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<ScriptEventTreeNode*>(index.internalPointer()) : root();
}

// Told by depth, since a node's own type does not separate the root from a script: both carry
// SHE_MAX.
bool isEventNode(const ScriptEventTreeNode* node)
{
    return node->parent() && !node->parent()->parent();
}

} // namespace

QModelIndex ScriptHooksModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex asks rowCount, which is 0 without a manager, so nodeOf(parent) is not null below.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    ScriptEventTreeNode* child = nodeOf(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ScriptHooksModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    ScriptEventTreeNode* parentNode = nodeOf(index)->parent();
    // Events are top-level rows: their parent is the root, which has no index of its own.
    if (!parentNode || !parentNode->parent())
        return QModelIndex();
    return createIndex(parentNode->row(), 0, parentNode);
}

int ScriptHooksModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const ScriptEventTreeNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int ScriptHooksModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ScriptHooksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !index.internalPointer())
        return QVariant();
    const ScriptEventTreeNode* node = nodeOf(index);
    const bool event = isEventNode(node);
    // A script takes the type of the event above it.
    const _scriptHookEventType type = event ? node->type() : node->parent()->type();
    QVariant value;
    if (scriptListCommonRole(role, value))
        return value;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
        if (event)
            return getScriptHookEventName(type);
        // A script missing at load has no name read from it: its path tells which file to restore.
        return node->isMissing() ? node->scriptfile() : node->scriptname();
    case Qt::DecorationRole:
        return QIcon(event ? getScriptHookEventIcon(type) : QStringLiteral(":/icons/script-text.png"));
    case Qt::ToolTipRole:
        return event ? getScriptHookEventTooltip(type) : node->scriptfile();
    case Qt::UserRole:
        // Event 3 gives "3" and its script a.ks gives "3:a.ks", so a script listed under two
        // events has two texts. The path goes in last, so a percent sign in it is not taken for a
        // place marker.
        return event ? QString::number(type) : QStringLiteral("%1:%2").arg(type).arg(node->scriptfile());
    default:
        g_log.log(LL_DEBUG, QStringLiteral("ScriptHooksModel::data unhandled case: %1").arg(role));
        return QVariant();
    }
}
