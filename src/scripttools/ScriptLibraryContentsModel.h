#ifndef SCRIPTLIBRARYCONTENTSMODEL_H
#define SCRIPTLIBRARYCONTENTSMODEL_H

#include "scripttools/ScriptListModel.h"

// The saved scripts of g_scriptLibrary (those with a file) as a flat list, in
// the library's order. It keeps nothing of its own.
class ScriptLibraryContentsModel : public ScriptListModel
{
    Q_OBJECT

public:
    explicit ScriptLibraryContentsModel(QObject* parent = nullptr) : ScriptListModel(parent) {}

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

#endif
