#ifndef BACKUPFILES_H
#define BACKUPFILES_H

#include <QString>

class QFileInfo;

// The time-stamped file name alone, from the file's modification time:
// dir/base.suffix gives "base-YYMMDD-hhmmss.suffix".
QString modifiedTimeStampedName(const QFileInfo& file);

// Keeps the file as it is now under its time-stamped name in folder: a hard
// link where the folder shares its disk, a copy otherwise. False (with a
// WARNING) when not kept; a copy of the same second already there is kept.
bool keepTimeStampedBackup(QString path, QString folder);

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
