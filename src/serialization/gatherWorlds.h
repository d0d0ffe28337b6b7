#ifndef GATHERWORLDS_H
#define GATHERWORLDS_H

// Flattens a document and the scenes its objects place, at any depth, into one
// list of worlds for one SceneCodec write. The codec gets what the worlds do
// not carry: names, name paths, custom values, image and object records.

#include "items/MetaObject.h"

#include <QString>

#include <vector>

class EditorDocument;
class MetaItem;
class SceneCodec;

// Enters the item's custom values into the codec as the values of key.
void setCustomPropertiesInJson(MetaItem* item, SceneCodec& codec, void* key);

// Registers the items of items (the root itself or an instance document).
// root's options decide the image file names, made relative to outputPath's
// folder unless keepFilePaths is set.
void setItemsInJson(EditorDocument* root, EditorDocument* items, QString outputPath, SceneCodec& codec,
                    QString namePath, bool keepFilePaths);

// Appends the document's editing world, then one transformed instance world
// per object at any depth (depth first, each object before those of its scene).
// The instance documents are the caller's to delete after the codec wrote.
// Instances of one sub-scene at one scale and flip share their polygons'
// convex pieces. False, with an ERROR naming the document's file and the
// limit, when its objects make more than g_maxObjectInstances instances:
// that is found before any instance is made, from the scene files as they
// are now, and then only the document's own world is gathered. (A file
// changed while gathering runs stops it at the limit.)
bool gatherWorlds(EditorDocument* document, QString outputPath, std::vector<b2World*>& worlds,
                  std::vector<EditorDocument*>& instanceDocuments, SceneCodec& codec, bool keepFilePaths);

// The export's gathering in one: registers the document's items, gathers its
// worlds and gives every gathered body its own active setting. The destructor
// deletes the instance documents and enables the document's bodies again, so
// the codec must be written while this lives.
class GatheredWorlds
{
public:
    GatheredWorlds(EditorDocument* document, QString outputPath, SceneCodec& codec);
    ~GatheredWorlds();
    GatheredWorlds(const GatheredWorlds&) = delete;
    GatheredWorlds& operator=(const GatheredWorlds&) = delete;

    const std::vector<b2World*>& worlds() const { return m_worlds; }
    // False when gathering stopped at the instance limit (see gatherWorlds).
    bool complete() const { return m_complete; }

private:
    EditorDocument* m_document;
    bool m_complete;
    std::vector<b2World*> m_worlds;
    std::vector<EditorDocument*> m_instances;
};

// Adds the number of worlds object contributes: 0 without a loaded scene,
// else 1 plus those of the objects of its scene. Each placement is walked:
// opening keeps a scene's within g_maxObjectInstances.
void countWorlds(MetaObject* object, int& count);

#endif
