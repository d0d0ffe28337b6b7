/*
 * Presents the tree nodes of a DocumentItemModel filtered and sorted, working out rows when a view
 * asks and keeping them per node. Each index carries its node's pointer, so mapping and the moving
 * of persistent indexes go by node, not by row number. A request for children runs through
 * shownChildren, which takes the order from sortedChildren and drops what accepted refuses. Kept
 * parts hold while their stored pass equals m_layoutPass or m_sortPass; relayout raises the first,
 * and a source reset clears them all.
 */
#include "mainwindow/ItemListProxyModel.h"

#include "dialogs/MySortFilterProxyModel.h"
#include "items/MetaItem.h"
#include "mainwindow/DocumentItemModel.h"

#include <algorithm>
#include <cassert>

ItemListProxyModel::ItemListProxyModel(QObject* parent)
    : QAbstractProxyModel(parent)
{
}

// The kept nodes are emptied inside the same reset that swaps the source, since their pointers
// belong to the old source's trees.
void ItemListProxyModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    m_source = qobject_cast<DocumentItemModel*>(source);
    assert((m_source || !source) && "the item list proxy shows a DocumentItemModel");
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, &ItemListProxyModel::onSourceAboutToBeReset);
        connect(m_source, &QAbstractItemModel::modelReset, this, &ItemListProxyModel::onSourceReset);
        connect(m_source, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_source = nullptr;
            m_nodes.clear();
            endResetModel();
        });
    }
    m_nodes.clear();
    m_sourceResetting = false;
    m_laidOutNamesRevision = m_source ? m_source->rowNamesRevision() : 0;
    endResetModel();
}

// Opens a reset that onSourceReset closes, so the two must come in pairs. In between root()
// returns null, and a view asking for top-level rows finds none.
void ItemListProxyModel::onSourceAboutToBeReset()
{
    beginResetModel();
    m_sourceResetting = true;
    // The nodes go with the trees.
    m_nodes.clear();
}

void ItemListProxyModel::onSourceReset()
{
    m_nodes.clear();
    m_sourceResetting = false;
    m_laidOutNamesRevision = m_source->rowNamesRevision();
    endResetModel();
}

// Tracked indexes are listed after layoutAboutToBeChanged, when listeners may have made more of
// them, and before the change. Their node pointers outlive it, so afterwards each is looked up
// again by node: one that sat at row 5 may come back at row 2, or as an invalid index when its row
// is now hidden.
template <typename Change>
void ItemListProxyModel::relayout(Change change, QAbstractItemModel::LayoutChangeHint hint)
{
    if (!m_source || m_sourceResetting) {
        // Nothing is shown until the reset ends, and then anew.
        change();
        return;
    }
    emit layoutAboutToBeChanged(QList<QPersistentModelIndex>(), hint);
    const QModelIndexList before = persistentIndexList();
    change();
    // Outdates every accepted flag and shown list at once. With m_layoutPass going from 1 to 2 and
    // m_sortPass staying at 1, a new pattern filters again but reuses the sorted lists.
    m_layoutPass++;
    m_laidOutNamesRevision = m_source->rowNamesRevision();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(shownIndex(nodeOf(index), index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged(QList<QPersistentModelIndex>(), hint);
}

void ItemListProxyModel::setFilterPattern(const QRegularExpression& pattern)
{
    // Also with the same pattern: the names may have changed since.
    relayout([&] { m_pattern = pattern; }, QAbstractItemModel::NoLayoutChangeHint);
}

// The empty change is enough: relayout raises the layout pass, and sortedChildren notices the new
// names revision by itself and sorts again.
void ItemListProxyModel::followNames()
{
    // Without a root the scene has gone, its trees with it: the reset that
    // follows shows what comes next.
    if (root() && m_source->rowNamesRevision() != m_laidOutNamesRevision)
        relayout([] {}, QAbstractItemModel::NoLayoutChangeHint);
}

void ItemListProxyModel::setRecursive(bool recursive)
{
    if (recursive != m_recursive)
        relayout([&] { m_recursive = recursive; }, QAbstractItemModel::NoLayoutChangeHint);
}

void ItemListProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    relayout(
        [&] {
            m_sortColumn = column;
            m_sortOrder = order;
            m_sortPass++;
        },
        QAbstractItemModel::VerticalSortHint);
}

// Entries are made on demand; their pass numbers start at 0 while the counters start at 1, so a
// new entry counts as not yet worked out.
ItemListProxyModel::NodeRows& ItemListProxyModel::rowsOf(const Node* node) const
{
    assert(node->number >= 0);
    const size_t number = size_t(node->number);
    // A deque: growing it keeps the references handed out before.
    if (number >= m_nodes.size())
        m_nodes.resize(number + 1);
    return m_nodes[number];
}

ItemListProxyModel::Node* ItemListProxyModel::root() const
{
    return m_source && !m_sourceResetting ? m_source->rootNode() : nullptr;
}

ItemListProxyModel::Node* ItemListProxyModel::nodeOf(const QModelIndex& proxyIndex) const
{
    return proxyIndex.isValid() ? static_cast<Node*>(proxyIndex.internalPointer()) : root();
}

QString ItemListProxyModel::nameOf(Node* node) const
{
    return m_source->data(m_source->indexOfNode(node), Qt::DisplayRole).toString();
}

bool ItemListProxyModel::matches(Node* node) const
{
    if (!m_pattern.isValid())
        return false;
    if (m_pattern.pattern().isEmpty())
        return true;
    // The match is not anchored: the pattern ab passes a row named Cable.
    return nameOf(node).contains(m_pattern);
}

// The answer is kept for the layout pass, as the recursion may reach a node from several
// relatives. Recursive mode looks down and stops at the first accepted child; otherwise it looks
// up, so under a matching A its child B stays whatever its own name.
bool ItemListProxyModel::accepted(Node* node) const
{
    NodeRows& rows = rowsOf(node);
    if (rows.acceptedPass == m_layoutPass)
        return rows.accepted;
    bool accept = false;
    if (m_recursive) {
        accept = matches(node);
        for (size_t i = 0; !accept && i < node->children.size(); i++)
            accept = accepted(node->children[i]);
    } else {
        // A root has no parent: top-level rows have no ancestor to match.
        Node* parent = node->parent;
        accept = (parent && parent->parent && accepted(parent)) || matches(node);
    }
    rows.acceptedPass = m_layoutPass;
    rows.accepted = accept;
    return accept;
}

const std::vector<ItemListProxyModel::Node*>& ItemListProxyModel::sortedChildren(Node* parent) const
{
    if (m_sortColumn != 0)
        return parent->children;
    // A changed revision outdates the sorted lists of all parents, not just this one's, because
    // they share m_sortPass.
    const unsigned long names = m_source->rowNamesRevision();
    if (names != m_sortedNamesRevision) {
        m_sortedNamesRevision = names;
        m_sortPass++;
    }
    NodeRows& rows = rowsOf(parent);
    if (rows.sortedPass == m_sortPass)
        return rows.sorted;
    struct Named
    {
        QString name;
        Node* node;
    };
    std::vector<Named> named;
    named.reserve(parent->children.size());
    for (Node* child : parent->children)
        named.push_back({nameOf(child), child});
    // The order of the toolkit's proxy under MySortFilterProxyModel's
    // comparison: stable, and descending by it.
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Descending swaps the operands instead of reversing the result, so equal names keep the
    // model's order in both directions.
    std::stable_sort(named.begin(), named.end(), [descending](const Named& a, const Named& b) {
        return descending ? MySortFilterProxyModel::textLessThan(b.name, a.name)
                          : MySortFilterProxyModel::textLessThan(a.name, b.name);
    });
    rows.sorted.clear();
    for (const Named& entry : named)
        rows.sorted.push_back(entry.node);
    rows.sortedPass = m_sortPass;
    return rows.sorted;
}

const std::vector<ItemListProxyModel::Node*>& ItemListProxyModel::shownChildren(Node* parent) const
{
    NodeRows& rows = rowsOf(parent);
    if (rows.shownPass == m_layoutPass)
        return rows.shown;
    rows.shown.clear();
    for (Node* child : sortedChildren(parent)) {
        if (!accepted(child))
            continue;
        // Only accepted children are numbered: of A, B and C with B refused, A gets 0 and C gets
        // 1, while B keeps an outdated row. Hence shownIndex reads the row only after isShown.
        rowsOf(child).row = int(rows.shown.size());
        rows.shown.push_back(child);
    }
    rows.shownPass = m_layoutPass;
    return rows.shown;
}

// Needs a node with a parent; shownIndex rules out roots first. The call to shownChildren is made
// for its side effect, which gives the node its row for this pass.
bool ItemListProxyModel::isShown(Node* node) const
{
    // From the top down, so that no hidden row's children are filtered.
    Node* parent = node->parent;
    if (parent->parent && !isShown(parent))
        return false;
    shownChildren(parent);
    return accepted(node);
}

QModelIndex ItemListProxyModel::shownIndex(Node* node, int column) const
{
    if (!node || !node->parent || !isShown(node))
        return QModelIndex();
    return createIndex(rowsOf(node).row, column, node);
}

QModelIndex ItemListProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent) || parent.column() > 0)
        return QModelIndex();
    Node* node = nodeOf(parent);
    if (!node)
        return QModelIndex();
    const std::vector<Node*>& shown = shownChildren(node);
    if (size_t(row) >= shown.size())
        return QModelIndex();
    return createIndex(row, column, shown[size_t(row)]);
}

// A top-level row's parent is the root, for which shownIndex returns an invalid index, as Qt
// expects of top-level rows.
QModelIndex ItemListProxyModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || m_sourceResetting)
        return QModelIndex();
    Node* parent = static_cast<Node*>(child.internalPointer())->parent;
    return parent ? shownIndex(parent, 0) : QModelIndex();
}

int ItemListProxyModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    Node* node = nodeOf(parent);
    return node ? int(shownChildren(node).size()) : 0;
}

int ItemListProxyModel::columnCount(const QModelIndex&) const
{
    return m_source ? m_source->columnCount() : 0;
}

bool ItemListProxyModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant ItemListProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns are neither filtered nor moved.
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

QModelIndex ItemListProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!m_source || !proxyIndex.isValid())
        return QModelIndex();
    return m_source->indexOfNode(static_cast<Node*>(proxyIndex.internalPointer()), proxyIndex.column());
}

QModelIndex ItemListProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!m_source || !sourceIndex.isValid() || m_sourceResetting)
        return QModelIndex();
    return shownIndex(static_cast<Node*>(sourceIndex.internalPointer()), sourceIndex.column());
}
