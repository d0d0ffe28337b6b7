#ifndef PLACEDSCENEFILES_H
#define PLACEDSCENEFILES_H

#include <QString>

class EditorDocument;

// The file of a scene that doc's objects place, at any depth, which a write
// to path would replace (namesSameFile); empty when there is none. A file
// that is missing counts too: written, it would become the placed scene. The
// placements are those the object work count walks (ObjectManager), with
// the scenes as the cache holds them. doc's own file is its own to save, and
// is never among them, even where doc places itself.
QString placedSceneFileAt(EditorDocument* doc, const QString& path);

#endif
