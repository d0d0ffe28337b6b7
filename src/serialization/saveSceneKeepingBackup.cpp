#include "serialization/saveSceneKeepingBackup.h"

#include "app/Settings.h"
#include "app/backupFiles.h"
#include "app/util.h"
#include "serialization/sceneFiles.h"
#include "document/ActionLogFile.h"

#include <QDir>
#include <QFileInfo>

bool saveSceneKeepingBackup(EditorDocument* doc, QString path)
{
    const QFileInfo scene(path);
    if (doc && g_maxSceneFileBackups > 0 && scene.isFile()) {
        const QString folder = backupsFolderForScene(path);
        const ActionLogFile::FolderState state = ActionLogFile::prepareFolder(folder, g_backupFolderLocation);
        if (state == ActionLogFile::PreferenceFolderMissing)
            ActionLogFile::warnMissingPreferenceFolder(g_backupFolderLocation);
        if (state == ActionLogFile::FolderReady && keepTimeStampedBackup(path, folder))
            deleteExtraSiblingsOfFile(QDir(folder).filePath(scene.fileName()), g_maxSceneFileBackups);
    }
    return saveSceneInEditorFormat(doc, path);
}
