#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString EditorDocument::getBackupsFolder()
{
    const QString sceneName = getFilename();
    if (!g_backupFolderLocation.isEmpty())
        return QStringLiteral("%1/%2-%3").arg(g_backupFolderLocation, QFileInfo(sceneName).fileName(),
                                              getBackupsFolderString());
    return QStringLiteral("%1-%2").arg(sceneName, getBackupsFolderString());
}

QString EditorDocument::getActionLogFilename()
{
    return QStringLiteral("%1/%2-scriptLog.ks").arg(getBackupsFolder(), QFileInfo(getFilename()).fileName());
}

bool EditorDocument::checkBackupsFolder()
{
    if (!g_backupFolderLocation.isEmpty() && !QDir(g_backupFolderLocation).exists()) {
        g_log.log(LL_WARNING, QObject::tr("Could not find backups directory : %1").arg(g_backupFolderLocation));
        return false;
    }
    const QString folder = getBackupsFolder();
    return QDir(folder).exists() || QDir().mkpath(folder);
}

void EditorDocument::logAction(QString text)
{
    if (!checkBackupsFolder())
        return;
    QFile file(getActionLogFilename());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((text + QStringLiteral("\n")).toUtf8());
}
