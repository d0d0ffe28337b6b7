#include "app/sameFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Links followed at most this deep, as the system follows them.
const int s_maxLinkDepth = 40;

// The file a write to name replaces, as one text for every spelling.
QString writtenFile(const QString& name)
{
    QFileInfo info(name);
    if (info.exists())
        return info.canonicalFilePath();
    // A link to a file not there yet: the write makes the file it names.
    for (int depth = 0; depth < s_maxLinkDepth && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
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
