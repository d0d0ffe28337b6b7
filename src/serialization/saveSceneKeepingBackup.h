#ifndef SAVESCENEKEEPINGBACKUP_H
#define SAVESCENEKEEPINGBACKUP_H

#include <QString>

class EditorDocument;

// Saves as saveSceneInEditorFormat does, for a save the user asked for: the
// file it replaces (for a symbolic link, the file the link names) is kept in
// the scene's backups folder under its time-stamped name (PendingBackup), and
// only the newest g_maxSceneFileBackups stay, in the order they were made. A
// save that fails keeps nothing. A backup that cannot be kept does not stop
// the save: a WARNING says why every time, and a box (userInterface) the
// first time for the scene, and again after a backup was kept meanwhile. With
// no backups wanted none is made and none removed. Another kelp holding the
// backups folder past the wait for its turn (PendingBackup) stops the save:
// the file stays as it was, and the ERROR says why. A descriptor of this
// process (/dev/stdout) keeps no backup. *failure, when given, gets the
// message of a failed write.
bool saveSceneKeepingBackup(EditorDocument* doc, QString path, QString* failure = nullptr);

#endif
