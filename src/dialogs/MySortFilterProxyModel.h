#ifndef MYSORTFILTERPROXYMODEL_H
#define MYSORTFILTERPROXYMODEL_H

#include <QSortFilterProxyModel>

// Sorts by the display text in locale order, with the comparison reversed:
// a view's initial descending sort indicator then lists names ascending.
class MySortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MySortFilterProxyModel(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

    // The comparison of two display texts.
    static bool textLessThan(const QString& left, const QString& right)
    {
        return QString::localeAwareCompare(right, left) < 0;
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

#endif
