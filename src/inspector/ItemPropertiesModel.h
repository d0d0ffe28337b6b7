#ifndef ITEMPROPERTIESMODEL_H
#define ITEMPROPERTIESMODEL_H

#include "views/NestedResetModel.h"

class PropertyInspector;

// The inspector's tree as a two-column model: the Property column (names)
// and the Value column (values and their editors). It computes nothing
// itself; every text, colour, flag and edit is asked of the inspector.
class ItemPropertiesModel : public NestedResetModel
{
    Q_OBJECT

public:
    explicit ItemPropertiesModel(PropertyInspector* inspector);

    PropertyInspector* getInspector() const { return m_inspector; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant nameData(const QModelIndex& index, int role) const;
    QVariant valueData(const QModelIndex& index, int role) const;
    QVariant sizeHint(int width) const;

    PropertyInspector* m_inspector;
};

// The shading number of a row: its own row at the top level, its parent's
// number plus 1 plus its row below. Only its parity is used.
int globalRow(QModelIndex index);

#endif
