#include "app/backupFiles.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/fittingFileName.h"
#include "app/util.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString backupsFolderForScene(QString sceneFile)
{
    const QFileInfo scene(sceneFile);
    const QString tail = QLatin1Char('-') + getBackupsFolderString();
    if (g_backupFolderLocation.isEmpty()) {
        // A scene name too long for the folder's usual name gets a shortened one.
        const QString name = fittingFileName(scene.fileName(), tail, maxFileNameBytes(scene.path()));
        return name == scene.fileName() + tail ? sceneFile + tail : QDir(scene.path()).filePath(name);
    }
    // Scenes of one name in different folders share the chosen location; the
    // hash of the full path keeps their backups and logs apart.
    const QString pathHash = QString::fromLatin1(
        QCryptographicHash::hash(scene.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return g_backupFolderLocation + QLatin1Char('/')
           + fittingFileName(scene.fileName(), QLatin1Char('-') + pathHash + tail,
                             maxFileNameBytes(g_backupFolderLocation));
}

QString untitledBackupsLocation()
{
    if (!g_backupFolderLocation.isEmpty())
        return g_backupFolderLocation;
    const QString folder = QDir(settingsFolder()).filePath(getBackupsFolderString());
    QDir().mkpath(folder);
    return folder;
}

QString backupsFolderForUntitledScene(QString untitledName)
{
    return QStringLiteral("%1/%2-%3").arg(untitledBackupsLocation(), untitledName, getBackupsFolderString());
}

namespace {

// "stem-YYMMDD-hhmmss.suffix".
QString timeStampedName(const QString& stem, const QDateTime& modified, const QString& suffix)
{
    const QDateTime local = modified.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return stem + QLatin1Char('-') + twoDigits(date.year() - 2000) + twoDigits(date.month()) + twoDigits(date.day())
           + QLatin1Char('-') + twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second())
           + QLatin1Char('.') + suffix;
}

// A save killed between its backup and its rename leaves this name behind:
// the next backup of the scene takes its place.
QString pendingName(const QFileInfo& scene, int limit)
{
    return fittingFileName(QLatin1Char('.') + scene.fileName(), QStringLiteral("-saving"), limit);
}

#ifdef Q_OS_UNIX
bool hasOtherNames(const QString& file)
{
    struct stat info;
    return ::stat(QFile::encodeName(file).constData(), &info) != 0 || info.st_nlink != 1;
}
#endif

bool sameContent(const QString& one, const QString& other)
{
    QFile first(one);
    QFile second(other);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        const QByteArray piece = first.read(1 << 16);
        if (piece.isEmpty() || piece != second.read(piece.size()))
            return false;
    }
    return true;
}

// The base of a scene's backup names, shortened where the name would not fit.
QString backupStem(const QFileInfo& scene, int limit)
{
    const QString stampShape = QStringLiteral("-000000-000000.") + scene.suffix();
    QString stem = fittingFileName(scene.completeBaseName(), stampShape, limit);
    stem.chop(stampShape.size());
    return stem;
}

std::filesystem::path systemPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

} // namespace

QString timeStampedFileName(const QFileInfo& file, const QDateTime& time)
{
    return timeStampedName(file.completeBaseName(), time, file.suffix());
}

QString backupFileName(const QString& path, const QString& folder, bool* alreadyKept)
{
    const QFileInfo scene(path);
    // A link's own file holds no scene: what it names is what the save replaces.
    const QString file = scene.canonicalFilePath();
    const QString stem = backupStem(scene, maxFileNameBytes(folder));
    QDateTime modified = scene.lastModified();
    for (;;) {
        const QString backup = QDir(folder).filePath(timeStampedName(stem, modified, scene.suffix()));
        const bool taken = QFileInfo::exists(backup);
        if (!taken || sameContent(file, backup)) {
            if (alreadyKept)
                *alreadyKept = taken;
            return backup;
        }
        modified = modified.addSecs(1);
    }
}

PendingBackup::PendingBackup(const QString& path, const QString& folder) : m_folder(folder)
{
    const QFileInfo scene(path);
    const QString file = scene.canonicalFilePath();
    const int limit = maxFileNameBytes(folder);
    m_stem = backupStem(scene, limit);
    m_suffix = scene.suffix();
    m_backup = backupFileName(path, folder, &m_exists);
    if (m_exists)
        return;
    const QString pending = QDir(folder).filePath(pendingName(scene, limit));
    QFile::remove(pending);
#ifdef Q_OS_UNIX
    // A link costs no copying. The atomic save gives the scene a new file,
    // after which the link is the earlier file's only name; a file with other
    // names could be rewritten through them, so it is copied.
    if (!file.isEmpty() && !hasOtherNames(file)
        && ::link(QFile::encodeName(file).constData(), QFile::encodeName(pending).constData()) == 0) {
        m_pending = pending;
        return;
    }
#endif
    // The copy has the scene's permissions, and none wider while it is made.
    std::error_code failure;
    if (file.isEmpty())
        failure = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (std::filesystem::copy_file(systemPath(file), systemPath(pending), failure)) {
        m_pending = pending;
        return;
    }
    QFile::remove(pending);
    m_failure = QObject::tr("it could not be written into '%1': %2")
                    .arg(folder, QString::fromLocal8Bit(failure.message().c_str()));
}

PendingBackup::~PendingBackup()
{
    if (!m_pending.isEmpty())
        QFile::remove(m_pending);
}

bool PendingBackup::keep()
{
    if (!m_exists) {
        if (m_pending.isEmpty())
            return false;
        // Never over a backup that came meanwhile.
        int error = QFileInfo::exists(m_backup) ? EEXIST : 0;
        if (!error
            && ::rename(QFile::encodeName(m_pending).constData(), QFile::encodeName(m_backup).constData()) != 0)
            error = errno;
        if (error) {
            m_failure = QObject::tr("it could not be named '%1': %2").arg(m_backup, qt_error_string(error));
            return false;
        }
        m_pending.clear();
        g_log.log(LL_DEBUG, QObject::tr("Kept the replaced file as '%1'").arg(m_backup));
    }
    // Made now, as far as pruning goes, and after every other backup even
    // where the file system's clock has not moved on since the last one.
    const QString name = QFileInfo(m_backup).fileName();
    QDateTime made = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& other : timeStampedSiblingsOfFile(siblingPattern()))
        if (other.fileName() != name && other.lastModified() >= made)
            made = other.lastModified().addMSecs(1);
#ifdef Q_OS_UNIX
    // By name: the backup of a read-only scene is read-only too.
    const qint64 ms = made.toMSecsSinceEpoch();
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(m_backup).constData(), times, 0) != 0)
        g_log.log(LL_DEBUG, QObject::tr("Could not date the backup '%1': %2").arg(m_backup, qt_error_string(errno)));
#endif
    return true;
}

void PendingBackup::prune(int newest)
{
    deleteExtraSiblingsOfFile(siblingPattern(), newest, QFileInfo(m_backup).fileName());
}

QString PendingBackup::siblingPattern() const
{
    return QDir(m_folder).filePath(m_stem + QLatin1Char('.') + m_suffix);
}
