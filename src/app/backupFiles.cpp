#include "app/backupFiles.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/util.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

QString backupsFolderForScene(QString sceneFile)
{
    if (g_backupFolderLocation.isEmpty())
        return QStringLiteral("%1-%2").arg(sceneFile, getBackupsFolderString());
    // Scenes of one name in different folders share the chosen location; the
    // hash of the full path keeps their backups and logs apart.
    const QFileInfo scene(sceneFile);
    const QString pathHash = QString::fromLatin1(
        QCryptographicHash::hash(scene.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return QStringLiteral("%1/%2-%3-%4").arg(g_backupFolderLocation, scene.fileName(), pathHash,
                                             getBackupsFolderString());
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

QString modifiedTimeStampedName(const QFileInfo& file)
{
    const QDateTime modified = file.lastModified().toLocalTime();
    const QDate date = modified.date();
    const QTime time = modified.time();
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2%3%4-%5%6%7.%8")
        .arg(file.completeBaseName(), twoDigits(date.year() - 2000), twoDigits(date.month()),
             twoDigits(date.day()), twoDigits(time.hour()), twoDigits(time.minute()), twoDigits(time.second()),
             file.suffix());
}

namespace {

// A save killed between its backup and its rename leaves this name behind:
// the next backup of the scene takes its place.
QString pendingName(const QFileInfo& scene)
{
    return QStringLiteral(".%1-saving").arg(scene.fileName());
}

#ifdef Q_OS_UNIX
bool hasOtherNames(const QString& file)
{
    struct stat info;
    return ::stat(QFile::encodeName(file).constData(), &info) != 0 || info.st_nlink != 1;
}
#endif

} // namespace

PendingBackup::PendingBackup(const QString& path, const QString& folder)
{
    const QFileInfo scene(path);
    // A link's own file holds no scene: what it names is what the save replaces.
    const QString file = scene.canonicalFilePath();
    m_backup = QDir(folder).filePath(modifiedTimeStampedName(scene));
    if (QFileInfo::exists(m_backup)) {
        m_exists = true;
        return;
    }
    const QString pending = QDir(folder).filePath(pendingName(scene));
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
    if (!file.isEmpty() && QFile::copy(file, pending)) {
        // The backups are pruned by age, which the copy takes from its original.
        QFile copy(pending);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(scene.lastModified(), QFileDevice::FileModificationTime);
        m_pending = pending;
        return;
    }
    g_log.log(LL_WARNING, QObject::tr("Could not keep a backup of '%1' as '%2'").arg(path, m_backup));
}

PendingBackup::~PendingBackup()
{
    if (!m_pending.isEmpty())
        QFile::remove(m_pending);
}

bool PendingBackup::keep()
{
    if (m_exists)
        return true;
    if (m_pending.isEmpty())
        return false;
    if (!QFile::rename(m_pending, m_backup)) {
        g_log.log(LL_WARNING, QObject::tr("Could not keep a backup as '%1'").arg(m_backup));
        return false;
    }
    g_log.log(LL_DEBUG, QObject::tr("Kept the replaced file as '%1'").arg(m_backup));
    m_pending.clear();
    return true;
}
