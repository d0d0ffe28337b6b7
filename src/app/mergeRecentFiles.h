#ifndef MERGERECENTFILES_H
#define MERGERECENTFILES_H

#include <QStringList>

// The recent files, most recent first, as one kelp stores them in a file
// that other kelps write too: known is the list this kelp last read from or
// wrote to the file, ours the list it has now, stored the file's list now.
//
// This kelp's changes since known are taken to stored, whatever else stored
// gained: the entries it put first (the front of ours up to its last entry
// that known lacks or holds further back) come first, in ours' order, then
// the rest of stored. An entry of known that ours lacks was removed by this
// kelp and goes from stored too, unless ours holds max entries and it was
// among those the limit pushed off the end. At most max entries, the oldest
// dropped.
QStringList mergeRecentFiles(const QStringList& known, const QStringList& ours, const QStringList& stored, int max);

#endif
