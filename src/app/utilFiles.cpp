#include "app/util.h"

#include "app/Log.h"
#include "app/backupFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

bool renameExistingFileAppendModifiedTime(QString path)
{
    const QFileInfo info(path);
    const QString newPath = info.dir().filePath(modifiedTimeStampedName(info));

    // QFile::rename never replaces an existing file, so an older copy of the
    // same second is kept and the failure reported.
    if (QFile::rename(path, newPath)) {
        g_log.log(LL_DEBUG, QObject::tr("Renamed file '%1' to '%2'").arg(path, newPath));
        return true;
    }
    g_log.log(LL_WARNING, QObject::tr("Failed to rename file '%1' to '%2'").arg(path, newPath));
    return false;
}

void deleteExtraSiblingsOfFile(QString path, int keep)
{
    const QFileInfo info(path);
    const QDir dir = info.dir();
    // Base name and suffix are plain text, whatever characters they hold.
    const QRegularExpression sibling(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.completeBaseName()) + QStringLiteral("-[0-9]{6}-[0-9]{6}\\.")
        + QRegularExpression::escape(info.suffix())));

    QStringList doomed;
    int kept = 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name == info.fileName() || !sibling.match(name).hasMatch())
            continue;
        if (kept < keep)
            ++kept;
        else
            doomed << name;
    }

    for (const QString& name : doomed) {
        if (QFile::remove(dir.filePath(name)))
            g_log.log(LL_DEBUG, QObject::tr("Deleting file '%1/%2'").arg(dir.path(), name));
        else
            g_log.log(LL_WARNING, QObject::tr("Failed to delete file '%1/%2'").arg(dir.path(), name));
    }
}

namespace {

// The data on the disk, or the reason it may not be. QSaveFile syncs too, but
// ignores a failure.
QString syncFailure(QSaveFile& file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
#else
    Q_UNUSED(file);
#endif
    return QString();
}

} // namespace

bool writeFileAtomically(QString path, const std::string& text, int failureLevel, QString* failure)
{
    return writeFileAtomically(
        path, [&text](const FilePieceWriter& piece) { return piece(text.data(), text.size()); }, failureLevel,
        failure);
}

bool canWriteFileAtomically(QString path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.cancelWriting();
    return true;
}

bool writeFileAtomically(QString path, const std::function<bool(const FilePieceWriter& piece)>& write, int failureLevel,
                         QString* failure)
{
    const auto fail = [&](const QString& message) {
        g_log.log(failureLevel, message);
        if (failure)
            *failure = message;
        return false;
    };
    // QSaveFile follows a symbolic link: its temporary file replaces the
    // link's target, and the link stays.
    QSaveFile file(path);
    // Unbuffered, a failed write is reported with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QObject::tr("Could not open file '%1' for writing: %2").arg(path, file.errorString()));
    // Qt 5's commit() does not check its final flush: a short file would
    // replace the old one. So every step is checked here first; the temporary
    // file goes with the QSaveFile when one fails. A short write is retried
    // for the rest, which either goes on or fails with its reason.
    QString reason;
    const FilePieceWriter piece = [&](const char* text, size_t size) {
        qint64 written = 0;
        while (reason.isEmpty() && written < qint64(size)) {
            const qint64 count = file.write(text + written, qint64(size) - written);
            if (count <= 0)
                reason = file.errorString();
            else
                written += count;
        }
        return reason.isEmpty();
    };
    const bool given = write(piece);
    if (!given && reason.isEmpty()) {
        file.cancelWriting();
        return false;
    }
    if (reason.isEmpty() && !file.flush())
        reason = file.errorString();
    if (reason.isEmpty())
        reason = syncFailure(file);
    if (reason.isEmpty() && !file.commit())
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return fail(QObject::tr("Could not write file '%1': %2").arg(path, reason));
    }
    return true;
}

QString unusedFileName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString base = info.completeBaseName();
    int digits = 0;
    while (digits < base.size() && digits < 9 && base.at(base.size() - 1 - digits).isDigit())
        ++digits;
    int number = digits > 0 ? base.rightRef(digits).toInt() : 1;
    base.chop(digits);
    QString candidate;
    do
        candidate = info.dir().filePath(base + QString::number(++number) + suffix);
    while (QFileInfo::exists(candidate));
    return candidate;
}

QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + suffix;
}

QString resolvedFilename(QString documentFile, std::string name)
{
    QString resolved = QString::fromStdString(name);
    if (QDir::isRelativePath(resolved)) {
        // No document means the current folder, never the file system's root.
        const QString folder = documentFile.isEmpty() ? QStringLiteral(".") : QFileInfo(documentFile).path();
        resolved = folder + QLatin1Char('/') + resolved;
    }
    return QDir::cleanPath(resolved);
}
