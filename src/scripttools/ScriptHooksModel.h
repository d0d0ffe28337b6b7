#ifndef SCRIPTHOOKSMODEL_H
#define SCRIPTHOOKSMODEL_H

#include "scripttools/ScriptListModel.h"

// The live tree of g_scriptHooksManager as rows: the twenty events, each with
// its scripts in running order. It keeps nothing of its own.
class ScriptHooksModel : public ScriptListModel
{
    Q_OBJECT

public:
    explicit ScriptHooksModel(QObject* parent = nullptr) : ScriptListModel(parent) {}

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

#endif
