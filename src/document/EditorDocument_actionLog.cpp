#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Paths are built with one-pass arg() or concatenation: a "%2" inside a scene
// or folder name must not be substituted again.

QString EditorDocument::getBackupsFolder()
{
    const QString sceneName = getFilename();
    if (!g_backupFolderLocation.isEmpty())
        return QStringLiteral("%1/%2-%3").arg(g_backupFolderLocation, QFileInfo(sceneName).fileName(),
                                              getBackupsFolderString());
    return QStringLiteral("%1-%2").arg(sceneName, getBackupsFolderString());
}

QString EditorDocument::getScriptLogFileName()
{
    return QStringLiteral("%1/%2-scriptLog.ks").arg(getBackupsFolder(), QFileInfo(getFilename()).fileName());
}

bool EditorDocument::checkBackupsFolder()
{
    const QString folder = getBackupsFolder();
    if (!g_backupFolderLocation.isEmpty()) {
        if (!QDir(g_backupFolderLocation).exists()) {
            g_log.log(LL_WARNING, QObject::tr("Could not find backups directory : %1").arg(g_backupFolderLocation));
            return false;
        }
    } else if (QDir(folder).exists()) {
        return true;
    }
    // One level only, beside the scene or in the preference folder: a scene
    // whose own folder has gone does not get it re-created.
    return QFileInfo::exists(folder) || QDir().mkdir(folder);
}

void EditorDocument::logAction(QString text)
{
    const QString logFile = getScriptLogFileName();
    if (!checkBackupsFolder())
        return;
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((text + QLatin1Char('\n')).toUtf8());
}

void EditorDocument::rotateScriptLog()
{
    if (getFilename().isEmpty())
        return;
    const QString logFile = getScriptLogFileName();
    if (QFile::exists(logFile)) {
        renameExistingFileAppendModifiedTime(logFile);
        deleteExtraSiblingsOfFile(logFile, g_maxScriptLogFileBackups);
    }
    logAction(QObject::tr("//Started script log at %1\n").arg(QString::fromStdString(currentTime(true))));
}

void EditorDocument::resetScriptLog()
{
    QFile file(getScriptLogFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QObject::tr("//Restarted script log at %1\n").arg(QString::fromStdString(currentTime(true))).toUtf8());
}
