#ifndef DOCUMENTITEMMODEL_H
#define DOCUMENTITEMMODEL_H

#include <QAbstractItemModel>
#include <QString>

#include <vector>

class DocumentView;
class EditorDocument;
class EditorView;
class MetaItem;
struct MetaItemTreeNode;

// The item list of one editor view: the document's item tree of the view's
// item list type (0 bodies to 5 objects, 6 all items). The trees are
// snapshots the document rebuilds, so the view resets this model around
// every change of the items.
class DocumentItemModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Column 0 carries the row's item pointer as an unsigned 64-bit number.
    static constexpr int ItemPointerRole = Qt::UserRole + 1;

    DocumentItemModel() = default;

    void setDocumentView(DocumentView* view);
    DocumentView* getDocumentView() const { return m_view; }

    void beginReset()
    {
        beginResetModel();
        m_resetting = true;
    }
    void endReset()
    {
        m_resetting = false;
        endResetModel();
    }
    bool isResetting() const { return m_resetting; }

    // Rows whose item is no longer the document's read as no data.
    // The row's key under Qt::UserRole: "%1_%2" with the item type and the ID.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A tick toggles the item's selection; an edit renames it (one undo step).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Nothing is editable or checkable while a tool gesture is in progress.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // For a proxy that maps rows by their tree nodes: the root of the list
    // (null without one), a node's index (invalid for a root), and a number
    // that moves whenever a row's name or item may have changed.
    MetaItemTreeNode* rootNode() const { return root(); }
    QModelIndex indexOfNode(MetaItemTreeNode* node, int column = 0) const;
    unsigned long rowNamesRevision() const;

protected slots:
    void resetInternalData();

private:
    // Null for a view of another kind. Kept, not cast per call: the proxy
    // and the tree ask for every row's index, parent and data.
    EditorView* editorView() const { return m_editorView; }
    MetaItemTreeNode* root() const;

    // A row's item, null once it is no longer the document's, and its name.
    // The filter and the sort ask for every row's name, some many times, and
    // each question to the document is a search: the answers are kept, by
    // node number, until the document's names or items change.
    struct RowItem
    {
        bool known = false;
        MetaItem* item = nullptr;
        QString name;
    };
    const RowItem& rowItem(const MetaItemTreeNode* node, const EditorDocument& doc) const;
    MetaItemTreeNode* nodeOf(const QModelIndex& index) const;

    DocumentView* m_view = nullptr;
    EditorView* m_editorView = nullptr;
    bool m_resetting = false; // the items may be changing: no data until the end
    mutable std::vector<RowItem> m_rowItems;
    mutable const EditorDocument* m_rowItemsDocument = nullptr;
    mutable unsigned long m_rowItemsRevision = 0;
};

#endif
