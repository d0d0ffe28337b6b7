#ifndef MERGEHOOKSCRIPTS_H
#define MERGEHOOKSCRIPTS_H

#include <QStringList>

// One hook event's scripts, in running order, where two writers changed the
// same version (base) of the hooks file: this kelp (ours) and another program
// or kelp (theirs). When one side left base as it was, the other side's list
// is the result, its order included. When both changed it: theirs, less the
// scripts ours removed and with those ours added at the end, in ours' order. A
// script listed more than once counts as that many; one both sides removed,
// or added, is removed or added once.
QStringList mergeHookScripts(const QStringList& base, const QStringList& ours, const QStringList& theirs);

#endif
