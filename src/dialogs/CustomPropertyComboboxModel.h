#ifndef CUSTOMPROPERTYCOMBOBOXMODEL_H
#define CUSTOMPROPERTYCOMBOBOXMODEL_H

#include <QAbstractItemModel>

class CustomPropertyEditDialog;

// The option list of the edit dialog's definition, one row per option and a
// last row for a new one. Committing text replaces or appends an option,
// committing an empty text deletes one. Options the selected type refuses
// are painted red but kept.
class CustomPropertyComboboxModel : public QAbstractItemModel
{
public:
    void setEditDialog(CustomPropertyEditDialog* dialog);
    CustomPropertyEditDialog* getEditDialog() const { return m_dialog; }
    void reset();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CustomPropertyEditDialog* m_dialog = nullptr;
};

#endif
