#include "scripttools/mergeHookScripts.h"

#include <QHash>

#include <algorithm>

QStringList mergeHookScripts(const QStringList& base, const QStringList& ours, const QStringList& theirs)
{
    if (ours == base)
        return theirs;
    if (theirs == base)
        return ours;
    QHash<QString, int> inBase;
    QHash<QString, int> inOurs;
    QHash<QString, int> inTheirs;
    for (const QString& script : base)
        ++inBase[script];
    for (const QString& script : ours)
        ++inOurs[script];
    for (const QString& script : theirs)
        ++inTheirs[script];

    // What ours removed beyond what theirs removed too goes, the last
    // occurrences first.
    QStringList merged = theirs;
    for (auto it = inBase.cbegin(); it != inBase.cend(); ++it) {
        const int removedByOurs = it.value() - inOurs.value(it.key());
        const int removedByTheirs = it.value() - inTheirs.value(it.key());
        for (int i = std::max(0, removedByOurs - std::max(0, removedByTheirs)); i > 0; --i)
            merged.removeAt(merged.lastIndexOf(it.key()));
    }
    // What ours added beyond what theirs added too comes last: the last
    // occurrences of each such script in ours.
    QHash<QString, int> kept;
    for (auto it = inOurs.cbegin(); it != inOurs.cend(); ++it) {
        const int addedByOurs = it.value() - inBase.value(it.key());
        const int addedByTheirs = std::max(0, inTheirs.value(it.key()) - inBase.value(it.key()));
        kept[it.key()] = it.value() - std::max(0, addedByOurs - addedByTheirs);
    }
    for (const QString& script : ours) {
        if (--kept[script] < 0)
            merged << script;
    }
    return merged;
}
