#ifndef DOCUMENTITEMMODEL_H
#define DOCUMENTITEMMODEL_H

#include <QAbstractItemModel>
#include <QHash>

class DocumentView;
class EditorView;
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

protected slots:
    void resetInternalData();

private:
    // The row of a node under its parent. Rows are remembered per tree: a
    // search per call made each parent lookup cost the length of the list,
    // and the proxy and the tree ask for parents of every row they track.
    int rowOf(const MetaItemTreeNode* node) const;

    // Null for a view of another kind. Kept, not cast per call: the proxy
    // and the tree ask for every row's index, parent and data.
    EditorView* editorView() const { return m_editorView; }
    MetaItemTreeNode* root() const;
    MetaItemTreeNode* nodeOf(const QModelIndex& index) const;

    DocumentView* m_view = nullptr;
    EditorView* m_editorView = nullptr;
    bool m_resetting = false; // the items may be changing: no data until the end
    mutable QHash<const MetaItemTreeNode*, int> m_rows;
};

#endif
