#ifndef SAVESCENEKEEPINGBACKUP_H
#define SAVESCENEKEEPINGBACKUP_H

#include <QString>

class EditorDocument;

// Saves as saveSceneInEditorFormat does, for a save the user asked for: the
// file it replaces is first kept in the scene's backups folder under its
// time-stamped name, and only the newest g_maxSceneFileBackups stay. A backup
// that fails warns and the save goes on; with no backups wanted none is made
// and none removed.
bool saveSceneKeepingBackup(EditorDocument* doc, QString path);

#endif
