#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/backupFiles.h"
#include "app/util.h"
#include "document/RecordingAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Paths are built with one-pass arg() or concatenation: a "%2" inside a scene
// or folder name must not be substituted again.

QString EditorDocument::getBackupsFolder()
{
    return m_filename.isEmpty() ? backupsFolderForUntitledScene(getUntitledName()) : backupsFolderForScene(m_filename);
}

QString EditorDocument::getScriptLogFileName()
{
    return QStringLiteral("%1/%2-scriptLog.ks").arg(getBackupsFolder(), QFileInfo(getFilename()).fileName());
}

bool EditorDocument::checkBackupsFolder()
{
    const ActionLogFile::FolderState state = ActionLogFile::prepareFolder(getBackupsFolder(), g_backupFolderLocation);
    if (state == ActionLogFile::PreferenceFolderMissing)
        ActionLogFile::warnMissingPreferenceFolder(g_backupFolderLocation);
    return state == ActionLogFile::FolderReady;
}

void EditorDocument::logAction(QString text)
{
    // Recorded only to be undone should the replay recording it stop; the
    // replay's own text is logged once it has run.
    if (recordingTarget(getUndoStack()) != getUndoStack())
        return;
    // The names are made again only when the scene name or the preference changed.
    m_actionLog.append(text, m_filename, g_backupFolderLocation, [this] {
        return ActionLogFile::Place{getBackupsFolder(), getScriptLogFileName()};
    });
}

void EditorDocument::flushActionLog()
{
    m_actionLog.write();
}

void EditorDocument::rotateScriptLog()
{
    if (getFilename().isEmpty())
        return;
    m_actionLog.close();
    const QString logFile = getScriptLogFileName();
    if (QFile::exists(logFile)) {
        renameExistingFileAppendModifiedTime(logFile);
        deleteExtraSiblingsOfFile(logFile, g_maxScriptLogFileBackups);
    }
    logAction(QObject::tr("//Started script log at %1\n").arg(QString::fromStdString(currentTime(true))));
}

void EditorDocument::resetScriptLog()
{
    m_actionLog.close();
    QFile file(getScriptLogFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QObject::tr("//Restarted script log at %1\n").arg(QString::fromStdString(currentTime(true))).toUtf8());
}
