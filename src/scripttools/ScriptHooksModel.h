#ifndef SCRIPTHOOKSMODEL_H
#define SCRIPTHOOKSMODEL_H

#include <QAbstractItemModel>

#include <functional>

// The live tree of g_scriptHooksManager as rows: the twenty events, each with
// its scripts in running order. It keeps nothing of its own; a change of the
// tree goes through resetAround so that views let go of the old rows.
class ScriptHooksModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ScriptHooksModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void resetAround(const std::function<void()>& change);
};

#endif
