#ifndef ITEMPROPERTIESMODEL_H
#define ITEMPROPERTIESMODEL_H

#include <QAbstractItemModel>

class DocumentView;
class ItemPropertyTreeNode;

// The property inspector's model of one editor view: the rows of the view's
// property tree, a name and a value column. The view resets it around every
// rebuild of the tree.
class ItemPropertiesModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    ItemPropertiesModel() = default;

    void setDocumentView(DocumentView* view) { m_view = view; }
    DocumentView* getDocumentView() const { return m_view; }

    // Around a rebuild of the view's tree.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ItemPropertyTreeNode* root() const;
    ItemPropertyTreeNode* nodeOf(const QModelIndex& index) const;

    DocumentView* m_view = nullptr;
};

#endif
