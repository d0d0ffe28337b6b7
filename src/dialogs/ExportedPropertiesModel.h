#ifndef EXPORTEDPROPERTIESMODEL_H
#define EXPORTEDPROPERTIESMODEL_H

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QPointer>

class DocumentView;
class EditorDocument;
class EditorView;
class ExportedPropertiesTreeNode;

// Whether the node is in effect exported: neither it nor any ancestor is
// switched off in the document's export status map.
bool nodeIsIncluded(ExportedPropertiesTreeNode* node, EditorDocument* doc);

// The tree of every property the raw info export can write, with a box per
// node that switches it on or off for the scene. One per editor view.
class ExportedPropertiesModel : public QAbstractItemModel
{
public:
    void setDocumentView(DocumentView* view);
    EditorView* getEditorView() const;
    // The view to repaint after a switch, so that descendants follow.
    void setTreeView(QAbstractItemView* view) { m_treeView = view; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    EditorDocument* document() const;
    ExportedPropertiesTreeNode* nodeOf(const QModelIndex& index) const;

    DocumentView* m_view = nullptr;
    QPointer<QAbstractItemView> m_treeView;
};

#endif
