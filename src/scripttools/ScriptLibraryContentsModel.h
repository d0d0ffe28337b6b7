#ifndef SCRIPTLIBRARYCONTENTSMODEL_H
#define SCRIPTLIBRARYCONTENTSMODEL_H

#include <QAbstractItemModel>

#include <functional>

// The saved scripts of g_scriptLibrary (those with a file) as a flat list, in
// the library's order. It keeps nothing of its own; a rescan of the library
// goes through resetAround.
class ScriptLibraryContentsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ScriptLibraryContentsModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void resetAround(const std::function<void()>& change);
};

#endif
