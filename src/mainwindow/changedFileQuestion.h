#ifndef CHANGEDFILEQUESTION_H
#define CHANGEDFILEQUESTION_H

#include <QString>

class QWidget;

// Asks before a save replaces a file that another program or window wrote
// since kelp last read or wrote it (fileChangedSince). True for "Replace";
// Cancel, the default, and Escape keep the version on disk.
bool askToReplaceChangedFile(QWidget* parent, const QString& path);

#endif
