#include "app/sameFile.h"

#include "app/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The file a write to name replaces, as one text for every spelling. A link
// to a file not there yet: the write makes the file it names.
QString writtenFile(const QString& name)
{
    QFileInfo info(name);
    if (info.exists())
        return info.canonicalFilePath();
    info.setFile(fileWrittenFor(name));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

bool namesSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Two names of one file (hard links, a descriptor's name and the file it
    // holds) are one file: what is written through one is what the other reads.
    struct stat one {};
    struct stat other {};
    if (::stat(QFile::encodeName(a).constData(), &one) == 0 && ::stat(QFile::encodeName(b).constData(), &other) == 0)
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    return writtenFile(a) == writtenFile(b);
}
