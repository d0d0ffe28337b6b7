#ifndef FILEREAD_H
#define FILEREAD_H

// Every file kelp reads comes from someone: a pipe would block, a device
// could give bytes without end. Files are read only when they are regular and
// no larger than the limit of their kind, refused at once otherwise.

#include <QByteArray>
#include <QString>

// Scripts and includes: far beyond any hand-written script.
constexpr qint64 g_maxScriptFileBytes = qint64(16) * 1024 * 1024;
// Data a script reads whole: a QByteArray holds under 2 GiB, and the text is
// copied twice more on its way into the script.
constexpr qint64 g_maxReadFileBytes = qint64(1) << 30;
// Image files, before decoding (whose pixels have their own limits).
constexpr qint64 g_maxImageFileBytes = qint64(512) * 1024 * 1024;
// Settings: the settings file, and those kept beside the program (script
// hooks, window layouts).
constexpr qint64 g_maxSettingsFileBytes = qint64(16) * 1024 * 1024;

enum class FileRefusal { None, Missing, NotRegular, TooLarge, Unreadable };

// Whether path may be read, before reading it; message names the file (and,
// when too large, its size and the limit).
FileRefusal checkRegularFile(const QString& path, qint64 limit, QString& message);

// The whole file into bytes, or the refusal and its message. A file that grew
// past the limit since it was looked at is refused too.
FileRefusal readRegularFile(const QString& path, qint64 limit, QByteArray& bytes, QString& message);

#endif
