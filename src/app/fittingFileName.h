#ifndef FITTINGFILENAME_H
#define FITTINGFILENAME_H

#include <QString>

// The longest file name, in bytes, that the file system of folder takes;
// 255 where it cannot tell (a folder not there yet).
int maxFileNameBytes(const QString& folder);

// A file name made of a head (from a name the user chose) and a tail that
// kelp adds ("-backups", a time stamp, a temporary file's letters): head +
// tail when that fits in limit bytes; otherwise head cut short at a whole
// character, "~", eight hexadecimal digits of a hash of the whole head, and
// the tail, so that heads which begin alike still give names of their own.
// A tail that leaves no room for that gives head + tail: using it then fails
// with the system's reason.
QString fittingFileName(const QString& head, const QString& tail, int limit);

#endif
