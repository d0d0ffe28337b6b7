#ifndef ITEMFILTERPROXYMODEL_H
#define ITEMFILTERPROXYMODEL_H

#include "dialogs/MySortFilterProxyModel.h"

#include <QRegularExpression>

// The filter of an item tree. Recursive: a row stays when it or one of its
// descendants matches. Otherwise a row stays when it or one of its ancestors
// matches, so everything below a matching row is shown.
class ItemFilterProxyModel : public MySortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ItemFilterProxyModel(QObject* parent = nullptr) : MySortFilterProxyModel(parent) {}

    void setRecursive(bool recursive) { m_recursive = recursive; }
    bool isRecursive() const { return m_recursive; }
    // Filters by the pattern from now on, as one rebuild of the rows: the
    // toolkit's own setter hides and shows rows range by range, and each
    // range costs a pass over every tracked index (the attached tree tracks
    // its expanded rows), quadratic over a long list. Expanded rows that stay
    // keep their state.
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
