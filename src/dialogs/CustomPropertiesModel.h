#ifndef CUSTOMPROPERTIESMODEL_H
#define CUSTOMPROPERTIESMODEL_H

#include "views/NestedResetModel.h"

class DocumentView;
class EditorView;

// The custom property definitions of one editor view's document, one row
// each in class order: class, type, short name, display name. Read-only;
// every query reads the document's current set. One per editor view.
class CustomPropertiesModel : public NestedResetModel
{
public:
    // The role that gives a row's definition, its address as a 64-bit integer.
    enum { DefinitionRole = Qt::UserRole + 1 };

    void setDocumentView(DocumentView* view);
    EditorView* getEditorView() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DocumentView* m_view = nullptr;
};

#endif
