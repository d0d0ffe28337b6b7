#ifndef BACKUPFILES_H
#define BACKUPFILES_H

#include <QString>

class QDateTime;
class QFileInfo;

// The time-stamped file name alone: dir/base.suffix at time gives
// "base-YYMMDD-hhmmss.suffix".
QString timeStampedFileName(const QFileInfo& file, const QDateTime& time);
// The name in folder that a backup of path takes (PendingBackup's rule,
// below); *alreadyKept, when given, tells whether a backup of the same
// content already has it.
QString backupFileName(const QString& path, const QString& folder, bool* alreadyKept = nullptr);

// The backup of a scene file that a save is about to replace. Made before
// the save, it holds the file as it is now (for a symbolic link, the file the
// link names) under a hidden name in folder: a hard link where the folder
// shares its disk and the file has no other name, a copy otherwise. keep(),
// once the save has given the scene its new file, names it after the file's
// modification time; a backup not kept goes with this object, so a save that
// failed leaves nothing that shares the scene's file.
//
// A backup's name is the scene's time-stamped name, its base shortened
// (fittingFileName) where the name would not fit in the folder. A name taken
// by a backup of other content (two versions of one second) moves on to the
// next free second; one of the same content already holds this version.
//
// The backups are pruned in the order they were made: a kept backup's
// modification time is when it was kept, and later than any other backup's
// (its name tells the version's time).
//
// A save killed before keep() leaves its hidden file behind. The next backup
// made in the folder finds it: one of the scene's present content goes (this
// backup holds that version), any other is kept as a backup of its own,
// named after its time and dated as made now. Backups made in one folder by
// any kelp take turns (a lock on the folder, held while this lives), so a
// file found is never one that a running save is still to name. The turn is
// waited for g_backupFolderTurnWaitMs at most (the waiting dialog says what
// for); a folder another kelp holds longer (a kelp stopped in the middle of
// a save) gets no backup made: heldElsewhere() and failure() say so, and the
// save it was for should not go on.
extern int g_backupFolderTurnWaitMs;

class PendingBackup
{
public:
    PendingBackup(const QString& path, const QString& folder);
    ~PendingBackup();
    PendingBackup(const PendingBackup&) = delete;
    PendingBackup& operator=(const PendingBackup&) = delete;

    // Whether there is a backup to keep: made, or one of the same content
    // already there.
    bool made() const { return m_exists || !m_pending.isEmpty(); }
    // False when no backup could be kept; failure() then says why.
    bool keep();
    QString failure() const { return m_failure; }
    // Whether another kelp held the folder past the wait: nothing was made.
    bool heldElsewhere() const { return m_heldElsewhere; }
    // The name keep() gives it.
    const QString& keptAs() const { return m_backup; }
    // Removes the scene's backups beyond the newest `newest`, in the order
    // they were made; the one just kept is never among them.
    void prune(int newest);

private:
    // The path whose time-stamped siblings the scene's backups are.
    QString siblingPattern() const;
    // What a killed save left as pending, file being the scene's file now.
    void keepFoundPending(const QString& pending, const QString& file);

    QString m_folder;
    QString m_heldFolder; // empty when the folder could not be locked
    QString m_stem; // the backups' names up to their time stamp
    QString m_suffix;
    QString m_pending; // empty when nothing was made
    QString m_backup;
    QString m_failure;
    bool m_exists = false;
    bool m_heldElsewhere = false;
};

// The folder of a scene's backups and script log: beside the scene, or inside
// the preferred backup folder under the scene's name and a hash of its path;
// its name shortened (fittingFileName) where the usual one would not fit.
QString backupsFolderForScene(QString sceneFile);
// An untitled scene has no folder of its own, and the working folder is
// anybody's: its backups and script log go to the preferred backup folder,
// else to a "backups" folder beside the settings file, made when asked for
// (so that the scene's own folder can be made inside it).
QString untitledBackupsLocation();
// The untitled scene's folder inside that location.
QString backupsFolderForUntitledScene(QString untitledName);

#endif
