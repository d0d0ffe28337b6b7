#include "serialization/saveSceneKeepingBackup.h"

#include "app/Settings.h"
#include "app/backupFiles.h"
#include "app/util.h"
#include "serialization/sceneFiles.h"
#include "document/ActionLogFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

bool saveSceneKeepingBackup(EditorDocument* doc, QString path, QString* failure)
{
    const QFileInfo scene(path);
    QString folder;
    std::optional<PendingBackup> backup;
    if (doc && g_maxSceneFileBackups > 0 && scene.isFile()) {
        folder = backupsFolderForScene(path);
        const ActionLogFile::FolderState state = ActionLogFile::prepareFolder(folder, g_backupFolderLocation);
        if (state == ActionLogFile::PreferenceFolderMissing)
            ActionLogFile::warnMissingPreferenceFolder(g_backupFolderLocation);
        if (state == ActionLogFile::FolderReady)
            backup.emplace(path, folder);
    }
    if (!saveSceneInEditorFormat(doc, path, failure))
        return false;
    if (backup && backup->keep())
        deleteExtraSiblingsOfFile(QDir(folder).filePath(scene.fileName()), g_maxSceneFileBackups);
    return true;
}
