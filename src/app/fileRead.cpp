#include "app/fileRead.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace {
QString tooLargeText(const QString& path, qint64 size, qint64 limit)
{
    // One substitution: a name may hold "%2" itself.
    return QObject::tr("The file '%1' is %2 bytes, more than the %3 bytes it may be.")
        .arg(path, QString::number(size), QString::number(limit));
}
} // namespace

FileRefusal checkRegularFile(const QString& path, qint64 limit, QString& message)
{
    message.clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        message = QObject::tr("File '%1' does not exist").arg(path);
        return FileRefusal::Missing;
    }
    if (!info.isFile()) {
        message = QObject::tr("'%1' is not a regular file.").arg(path);
        return FileRefusal::NotRegular;
    }
    if (info.size() > limit) {
        message = tooLargeText(path, info.size(), limit);
        return FileRefusal::TooLarge;
    }
    return FileRefusal::None;
}

FileRefusal readRegularFile(const QString& path, qint64 limit, QByteArray& bytes, QString& message)
{
    bytes.clear();
    const FileRefusal checked = checkRegularFile(path, limit, message);
    if (checked != FileRefusal::None)
        return checked;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QObject::tr("Could not open file '%1' for reading.").arg(path);
        return FileRefusal::Unreadable;
    }
    // At most one byte past the limit; in pieces, so that only what is there
    // takes memory. A read allocates all it asks for: a piece asks for what
    // the file holds by its size and a byte more, to find the end; past its
    // size (a file that grew, or one that tells none) as much as was read.
    const qint64 expected = file.size();
    while (bytes.size() <= limit) {
        const qint64 wanted = qMax<qint64>(expected - bytes.size(), bytes.size()) + 1;
        const QByteArray piece = file.read(qMin<qint64>(qMin<qint64>(1 << 20, wanted), limit + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    // A read that fails gives no bytes, as the end does: a file that cannot
    // be read (a process's memory in /proc) must not pass for an empty one.
    if (file.error() != QFileDevice::NoError) {
        message = QObject::tr("Could not read file '%1': %2").arg(path, file.errorString());
        bytes.clear();
        return FileRefusal::Unreadable;
    }
    if (bytes.size() > limit) {
        message = tooLargeText(path, bytes.size(), limit);
        bytes.clear();
        return FileRefusal::TooLarge;
    }
    return FileRefusal::None;
}
