#ifndef SCENEFILETARGETS_H
#define SCENEFILETARGETS_H

// What the save and export commands check of the file they are about to
// write, and how they tell the user that a write failed. GUI thread only.

#include <QString>

class EditorDocument;
class QWidget;

// Whether the two names lead to one file: the same file on disk (through
// links too), or, for a file not there, the same absolute path.
bool namesSameFile(const QString& a, const QString& b);

// The open scene other than doc whose file is path; null when none is.
EditorDocument* otherSceneOfFile(EditorDocument* doc, const QString& path);

// A save of doc onto the file of another open scene is refused, in a box over
// parent that names that scene; true when refused.
bool refusedAsOtherScenesFile(QWidget* parent, EditorDocument* doc, const QString& path);

// A file dialog's answer completed with suffix (".kelp") when its name has
// none; a file of the completed name is replaced only when the user says so
// in a box over parent titled title, as the dialog asks for a name typed
// whole. Empty when the answer was empty or the user would not replace it.
QString completedSaveName(QWidget* parent, const QString& title, const QString& answer, const QString& suffix);

// Tells, in a box, that what the command (title) wrote did not reach path:
// failure is the writer's message, which names the file and the reason.
void showWriteFailure(const QString& title, const QString& path, const QString& failure);

#endif
