#ifndef ITEMFILTERPROXYMODEL_H
#define ITEMFILTERPROXYMODEL_H

#include <QSortFilterProxyModel>

// The filter and sort of the item list; with the recursive flag a row also
// stays when one of its descendants matches.
class ItemFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ItemFilterProxyModel(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

    void setRecursive(bool recursive)
    {
        m_recursive = recursive;
        setRecursiveFilteringEnabled(recursive);
    }
    bool isRecursive() const { return m_recursive; }

private:
    bool m_recursive = false;
};

#endif
