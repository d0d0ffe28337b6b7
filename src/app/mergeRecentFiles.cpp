#include "app/mergeRecentFiles.h"

#include <QSet>

QStringList mergeRecentFiles(const QStringList& known, const QStringList& ours, const QStringList& stored, int max)
{
    // The end of ours that keeps known's order is what this kelp left in place.
    int front = ours.size();
    int next = known.size();
    while (front > 0 && next > 0) {
        const int at = known.lastIndexOf(ours[front - 1], next - 1);
        if (at < 0)
            break;
        next = at;
        --front;
    }

    // The limit pushes entries off the end only: a missing entry before one
    // ours still holds was removed.
    int lastHeld = -1;
    for (int i = 0; i < known.size(); ++i) {
        if (ours.contains(known[i]))
            lastHeld = i;
    }
    QSet<QString> removed;
    for (int i = 0; i < known.size(); ++i) {
        if (!ours.contains(known[i]) && (ours.size() < max || i < lastHeld))
            removed.insert(known[i]);
    }

    QStringList merged;
    for (const QString& file : ours.mid(0, front)) {
        if (!merged.contains(file))
            merged << file;
    }
    for (const QString& file : stored) {
        if (!merged.contains(file) && !removed.contains(file))
            merged << file;
    }
    while (merged.size() > max)
        merged.removeLast();
    return merged;
}
