#ifndef ITEMLISTPROXYMODEL_H
#define ITEMLISTPROXYMODEL_H

#include <QAbstractProxyModel>
#include <QRegularExpression>

#include <deque>
#include <vector>

class DocumentItemModel;
struct MetaItemTreeNode;

// The item list as shown: the rows of a DocumentItemModel filtered by a
// pattern and sorted by name, mapped by the tree nodes the rows stand for.
// Filtering and order are those of ItemFilterProxyModel under the toolkit's
// proxy: a row's display text must contain a match of the pattern; recursive,
// a row stays when it or a descendant matches, otherwise when it or an
// ancestor does (top-level rows have none); sorted in locale order, ascending
// under the descending indicator, equal names in the model's order.
//
// What the toolkit's proxy rebuilt on every change of the filter is kept
// instead: each parent's children in sort order, until the sort, the names
// or the trees change. A new pattern then walks only the rows it reaches and
// moves each tracked index by its node, as one layout change.
class ItemListProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit ItemListProxyModel(QObject* parent = nullptr);

    // The source must be a DocumentItemModel (or null). It changes only by
    // resets, which this model follows.
    void setSourceModel(QAbstractItemModel* source) override;

    // Each is one layout change, when it changes anything. A pattern that is
    // not valid matches no row; an empty one every row.
    void setFilterPattern(const QRegularExpression& pattern);
    void setRecursive(bool recursive);
    bool isRecursive() const { return m_recursive; }
    // By the one column; any other (below 0 for none) shows the model's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // One layout change when an item was named, renamed, made or forgotten
    // since the rows were laid out: a row's name decides its place and
    // whether the pattern passes it. Renames reset no model, so the list is
    // told of them by whoever refreshes it.
    void followNames();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    using Node = MetaItemTreeNode;

    // What is known of one tree node, by its number. A pass number tells
    // whether a part holds: the layout pass for what depends on the filter
    // and the order, the sort pass for the order alone.
    struct NodeRows
    {
        unsigned acceptedPass = 0;
        bool accepted = false;
        // Its place among its parent's shown children, while the parent's
        // list is of this layout pass.
        int row = 0;
        unsigned shownPass = 0;
        std::vector<Node*> shown; // the children that pass, in order
        unsigned sortedPass = 0;
        std::vector<Node*> sorted; // every child, in order
    };

    NodeRows& rowsOf(const Node* node) const;
    Node* nodeOf(const QModelIndex& proxyIndex) const;
    Node* root() const;
    const std::vector<Node*>& shownChildren(Node* parent) const;
    const std::vector<Node*>& sortedChildren(Node* parent) const;
    bool accepted(Node* node) const;
    bool matches(Node* node) const;
    QString nameOf(Node* node) const;
    // Whether a node other than a root is shown: it and its ancestors pass.
    bool isShown(Node* node) const;
    // The node's index as shown, invalid when it is not.
    QModelIndex shownIndex(Node* node, int column) const;
    // Runs change between the halves of one layout change; every tracked
    // index follows its node.
    template <typename Change>
    void relayout(Change change, QAbstractItemModel::LayoutChangeHint hint);

    void onSourceAboutToBeReset();
    void onSourceReset();

    DocumentItemModel* m_source = nullptr;
    bool m_sourceResetting = false;
    QRegularExpression m_pattern;
    bool m_recursive = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    mutable std::deque<NodeRows> m_nodes;
    mutable unsigned m_layoutPass = 1;
    mutable unsigned m_sortPass = 1;
    // The source's names the sorted lists were made with.
    mutable unsigned long m_sortedNamesRevision = 0;
    // The source's names at the last layout change or reset.
    unsigned long m_laidOutNamesRevision = 0;
};

#endif
