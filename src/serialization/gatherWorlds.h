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

// One transformed instance of an object at any depth: its own document, and
// the name path its bodies and objects are written with.
struct GatheredInstance {
    EditorDocument* document;
    QString namePath;
};

// Makes one transformed instance document per object at any depth (depth
// first, each object before those of its scene); they are the caller's to
// delete. Instances of one sub-scene at one scale and flip share their
// polygons' convex pieces. False, with an ERROR naming the document's file
// and the limit, when its objects make more than g_maxObjectWork units of
// work (objectInstanceWork): that is found before any instance is made, from
// the scene files as they are now. Each instance made is measured again, so
// a file changed while gathering runs, or instances whose turn makes their
// pieces overlap more than in their file, stop it at the limit. An object
// whose file is its scene's own or one above it is left out with the loop
// WARNING. An object whose file gives no scene (the file reported by its
// reading), one placed beyond the numbers a scene can hold (a coordinate past
// the readers' limit, or not finite) and one placed at
// scale 0 are left out, each with an ERROR naming it, with those inside
// them, and set leftOut (when given).
bool gatherInstances(EditorDocument* document, std::vector<GatheredInstance>& instances, bool* leftOut = nullptr);

// Appends root's editing world and then each instance's world to worlds, and
// registers the instances' items with the codec under their name paths.
void registerInstances(EditorDocument* root, const std::vector<GatheredInstance>& instances, QString outputPath,
                       SceneCodec& codec, bool keepFilePaths, std::vector<b2World*>& worlds);

// Both of the above for one codec: past the limit only the document's own
// world is appended (the instance documents made are still handed over).
bool gatherWorlds(EditorDocument* document, QString outputPath, std::vector<b2World*>& worlds,
                  std::vector<EditorDocument*>& instanceDocuments, SceneCodec& codec, bool keepFilePaths);

// The exports' gathering, made once for every export of a run: the instance
// documents, with every gathered body given its own active setting. The
// destructor deletes the instance documents and enables the document's bodies
// again, so every codec registered must be written while this lives.
class GatheredWorlds
{
public:
    explicit GatheredWorlds(EditorDocument* document);
    // Gathers and registers with codec at once: worlds() holds what it gave.
    GatheredWorlds(EditorDocument* document, QString outputPath, SceneCodec& codec);
    ~GatheredWorlds();
    GatheredWorlds(const GatheredWorlds&) = delete;
    GatheredWorlds& operator=(const GatheredWorlds&) = delete;

    EditorDocument* document() const { return m_document; }
    // False when gathering stopped at the instance limit (see gatherInstances).
    bool complete() const { return m_complete; }
    // Whether objects were left out (see gatherInstances): their files give
    // no scene, or they are placed beyond what a world holds or at scale 0.
    // The exports are written without them.
    bool instancesLeftOut() const { return m_leftOut; }
    // Registers the document's items and the instances' with codec (image
    // files relative to outputPath's folder); the worlds, the document's first.
    std::vector<b2World*> registerWith(SceneCodec& codec, QString outputPath) const;
    // The worlds the constructor with a codec registered.
    const std::vector<b2World*>& worlds() const { return m_worlds; }
    // The instance documents, each object before those of its scene.
    const std::vector<GatheredInstance>& instances() const { return m_instances; }

private:
    EditorDocument* m_document;
    bool m_complete;
    bool m_leftOut = false;
    std::vector<GatheredInstance> m_instances;
    std::vector<b2World*> m_worlds;
};

// Adds the number of worlds object contributes: 0 without a loaded scene,
// else 1 plus those of the objects of its scene. Each placement is walked:
// opening keeps a scene's within g_maxObjectWork.
void countWorlds(MetaObject* object, int& count);

#endif
