/*
 * Finds whether writing to a path would replace a scene the document places, by comparing it with
 * the files gathered by the object work count.
 */
#include "document/placedSceneFiles.h"

#include "app/sameFile.h"
#include "document/EditorDocument.h"
#include "items/ObjectManager.h"

QString placedSceneFileAt(EditorDocument* doc, const QString& path)
{
    if (!doc || path.isEmpty() || doc->getObjectCount() == 0 || namesSameFile(path, doc->getRealFilename()))
        return QString();
    const ObjectWorkCount placed =
        doc->getObjectManager()->countInstanceWork(doc, g_maxObjectWork, ObjectManager::CachedScenes);
    // Returns the count's own spelling, not path.
    for (const QString& file : placed.files())
        if (namesSameFile(file, path))
            return file;
    return QString();
}
