#ifndef SCENEFILETARGETS_H
#define SCENEFILETARGETS_H

// What the save and export commands check of the file they are about to
// write, and how they tell the user that a write failed. GUI thread only.

#include <QString>

class EditorDocument;
class QWidget;

// The open scene whose file path is (the same file after links are
// followed), other than except; null when none is.
EditorDocument* openSceneOfFile(const QString& path, const EditorDocument* except = nullptr);

// A save of doc onto the file of another open scene, or of a scene doc
// places as an object at any depth (placedSceneFileAt), is refused, in a box
// over parent that names that scene or file; true when refused.
bool refusedAsOtherScenesFile(QWidget* parent, EditorDocument* doc, const QString& path);

// An export never replaces a scene: one onto the file of any open scene,
// doc's own included, or of a scene doc places, is refused in the same
// boxes; true when refused.
bool refusedAsScenesFile(QWidget* parent, EditorDocument* doc, const QString& path);

// A file dialog's answer completed with suffix (".kelp") when its name has
// none; a file of the completed name is replaced only when the user says so
// in a box over parent titled title, as the dialog asks for a name typed
// whole (typedNameAsked; otherwise the box asks for that too). Empty when
// the answer was empty or the user would not replace it.
QString completedSaveName(QWidget* parent, const QString& title, const QString& answer, const QString& suffix,
                          bool typedNameAsked = true);

// Tells, in a box, that what the command (title) wrote did not reach path:
// failure is the writer's message, which names the file and the reason.
void showWriteFailure(const QString& title, const QString& path, const QString& failure);

#endif
