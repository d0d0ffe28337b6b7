#ifndef BACKUPFILES_H
#define BACKUPFILES_H

#include <QString>

class QFileInfo;

// The time-stamped file name alone, from the file's modification time:
// dir/base.suffix gives "base-YYMMDD-hhmmss.suffix".
QString modifiedTimeStampedName(const QFileInfo& file);

// The backup of a scene file that a save is about to replace. Made before
// the save, it holds the file as it is now (for a symbolic link, the file the
// link names) under a hidden name in folder: a hard link where the folder
// shares its disk and the file has no other name, a copy otherwise. keep(),
// once the save has given the scene its new file, names it after the file's
// modification time; a backup not kept goes with this object, so a save that
// failed leaves nothing that shares the scene's file.
class PendingBackup
{
public:
    PendingBackup(const QString& path, const QString& folder);
    ~PendingBackup();
    PendingBackup(const PendingBackup&) = delete;
    PendingBackup& operator=(const PendingBackup&) = delete;

    // Whether there is a backup to keep: made, or one of the same second
    // already there.
    bool made() const { return m_exists || !m_pending.isEmpty(); }
    // False (with a WARNING) when not kept; a backup of the same second
    // already there is kept as it is.
    bool keep();
    // The name keep() gives it.
    const QString& keptAs() const { return m_backup; }

private:
    QString m_pending; // empty when nothing was made
    QString m_backup;
    bool m_exists = false;
};

// The folder of a scene's backups and script log: beside the scene, or inside
// the preferred backup folder under the scene's name and a hash of its path.
QString backupsFolderForScene(QString sceneFile);
// An untitled scene has no folder of its own, and the working folder is
// anybody's: its backups and script log go to the preferred backup folder,
// else to a "backups" folder beside the settings file, made when asked for
// (so that the scene's own folder can be made inside it).
QString untitledBackupsLocation();
// The untitled scene's folder inside that location.
QString backupsFolderForUntitledScene(QString untitledName);

#endif
