#include "app/sameFile.h"

#include "app/util.h"

#include <QDir>
#include <QFileInfo>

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
    return writtenFile(a) == writtenFile(b);
}
