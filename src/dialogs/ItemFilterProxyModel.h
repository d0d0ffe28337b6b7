#ifndef ITEMFILTERPROXYMODEL_H
#define ITEMFILTERPROXYMODEL_H

#include "dialogs/MySortFilterProxyModel.h"

#include <QRegularExpression>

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
    // Filters by the pattern from now on, as one rebuild of the rows. The
    // pattern is checked once: an invalid one matches nothing, without the
    // toolkit's warning at every row.
    void setFilterPattern(const QRegularExpression& pattern);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool rowMatches(int sourceRow, const QModelIndex& sourceParent) const;

    bool m_recursive = false;
    bool m_ownPattern = false;
    QRegularExpression m_pattern;
    bool m_patternValid = true;
};

#endif
