#ifndef ITEMFILTERPROXYMODEL_H
#define ITEMFILTERPROXYMODEL_H

#include "dialogs/MySortFilterProxyModel.h"

// The filter of a tree of names (the script hooks dialog's). Recursive: a
// row stays when it or one of its descendants matches. Otherwise a row stays
// when it or one of its ancestors matches, so everything below a matching
// row is shown.
class ItemFilterProxyModel : public MySortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ItemFilterProxyModel(QObject* parent = nullptr) : MySortFilterProxyModel(parent) {}

    void setRecursive(bool recursive) { m_recursive = recursive; }
    bool isRecursive() const { return m_recursive; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_recursive = false;
};

#endif
