#ifndef SAVESCENEKEEPINGBACKUP_H
#define SAVESCENEKEEPINGBACKUP_H

#include <QString>

class EditorDocument;

// Saves as saveSceneInEditorFormat does, for a save the user asked for: the
// file it replaces (for a symbolic link, the file the link names) is kept in
// the scene's backups folder under its time-stamped name, and only the newest
// g_maxSceneFileBackups stay. A save that fails keeps nothing; a backup that
// fails warns and the save goes on; with no backups wanted none is made and
// none removed. *failure, when given, gets the message of a failed write.
bool saveSceneKeepingBackup(EditorDocument* doc, QString path, QString* failure = nullptr);

#endif
