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

bool keepTimeStampedBackup(QString path, QString folder)
{
    const QFileInfo info(path);
    const QString backup = QDir(folder).filePath(modifiedTimeStampedName(info));
    if (QFileInfo::exists(backup))
        return true;
#ifdef Q_OS_UNIX
    // A link costs no copying; the atomic save then gives the scene a new file.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) == 0) {
        g_log.log(LL_DEBUG, QObject::tr("Linked file '%1' as '%2'").arg(path, backup));
        return true;
    }
#endif
    if (QFile::copy(path, backup)) {
        // The backups are pruned by age, which the copy takes from its original.
        QFile copy(backup);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
        g_log.log(LL_DEBUG, QObject::tr("Copied file '%1' to '%2'").arg(path, backup));
        return true;
    }
    g_log.log(LL_WARNING, QObject::tr("Could not keep a backup of '%1' as '%2'").arg(path, backup));
    return false;
}
