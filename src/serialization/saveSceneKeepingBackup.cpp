#include "serialization/saveSceneKeepingBackup.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/backupFiles.h"
#include "app/util.h"
#include "serialization/sceneFiles.h"
#include "document/ActionLogFile.h"

#include <QFileInfo>
#include <QObject>
#include <QSet>

#include <optional>

namespace {

// The scenes (their files, links followed) whose person has been told that a
// save kept no backup: told once, and again only after a backup was kept.
// Saves run on the GUI thread, or on the command line's only one.
QSet<QString> s_toldOfNoBackup;

QString sceneKey(const QString& path)
{
    const QFileInfo scene(path);
    return scene.canonicalFilePath().isEmpty() ? scene.absoluteFilePath() : scene.canonicalFilePath();
}

void tellNoBackup(const QString& path, const QString& reason)
{
    g_log.log(LL_WARNING, QObject::tr("'%1' was saved without a backup: %2.").arg(path, reason));
    const QString key = sceneKey(path);
    if (s_toldOfNoBackup.contains(key))
        return;
    s_toldOfNoBackup.insert(key);
    // The title leads the text too: not every desktop shows a box's title.
    const QString title = QObject::tr("No backup kept");
    userInterface().showMessageBox(
        UserInterface::Warning, title,
        title
            + QObject::tr(".\n\n'%1' is saved, but no backup of the version it replaced was kept: %2.\n\n"
                          "Later saves of this scene that keep no backup say so only in the message log.")
                  .arg(path, reason));
}

// Why no backup can be made in folder; empty when one can.
QString folderRefusal(const QString& folder)
{
    QString reason;
    switch (ActionLogFile::prepareFolder(folder, g_backupFolderLocation, &reason)) {
    case ActionLogFile::FolderReady:
        return QString();
    case ActionLogFile::PreferenceFolderMissing:
        return QObject::tr("the backup folder '%1' chosen in the preferences does not exist")
            .arg(g_backupFolderLocation);
    case ActionLogFile::FolderNotMade:
        break;
    }
    return QObject::tr("the backups folder '%1' could not be made: %2").arg(folder, reason);
}

} // namespace

bool saveSceneKeepingBackup(EditorDocument* doc, QString path, QString* failure)
{
    const QFileInfo scene(path);
    std::optional<PendingBackup> backup;
    QString noBackup;
    // A descriptor (/dev/stdout) is written into as it stands: what it held
    // is the shell's, not a version of the scene.
    const bool wanted = doc && g_maxSceneFileBackups > 0 && scene.isFile() && descriptorNamedBy(path) < 0;
    if (wanted) {
        const QString folder = backupsFolderForScene(path);
        noBackup = folderRefusal(folder);
        if (noBackup.isEmpty())
            backup.emplace(path, folder);
        // Saved now, this version would come between that save's backup and
        // its write, and be kept by neither: the file stays as it is.
        if (backup && backup->heldElsewhere()) {
            const QString message = QObject::tr("'%1' was not saved: %2. The file is left as it was; save again "
                                                "once that kelp has finished.")
                                        .arg(path, backup->failure());
            g_log.log(LL_ERROR, message);
            if (failure)
                *failure = message;
            return false;
        }
    }
    {
        // Writing a large scene takes seconds: the window waits, and a box
        // with its text shows when it takes long.
        ScopedWaiting waiting(QObject::tr("Saving the scene..."));
        if (!saveSceneInEditorFormat(doc, path, failure))
            return false;
    }
    if (backup) {
        if (backup->keep())
            backup->prune(g_maxSceneFileBackups);
        else
            noBackup = backup->failure();
    }
    if (!noBackup.isEmpty())
        tellNoBackup(path, noBackup);
    else if (wanted)
        s_toldOfNoBackup.remove(sceneKey(path));
    return true;
}
