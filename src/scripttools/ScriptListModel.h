#ifndef SCRIPTLISTMODEL_H
#define SCRIPTLISTMODEL_H

#include <QAbstractItemModel>

#include <functional>

// What the hooks dialog's two script lists share: rows that hold a pointer
// into a tree the model does not own, selectable but not editable, and a
// change of that tree bracketed by a reset so views let go of the old rows.
class ScriptListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ScriptListModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void resetAround(const std::function<void()>& change);
};

#endif
