#ifndef ITEMSTORE_H
#define ITEMSTORE_H

#include "document/ItemRegistry.h"
#include "items/ItemOrder.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

class EditorDocument;
class MetaBody;
class MetaFixture;
class MetaImage;
class MetaJoint;
class MetaObject;
class MetaSampler;
class ObjectManager;
class TextureManager;

// The cache of sub-scene documents that object items use; only a root
// document's cache holds entries.
class SubSceneCache
{
public:
    explicit SubSceneCache(EditorDocument* owner);
    ~SubSceneCache();
    SubSceneCache(const SubSceneCache&) = delete;
    SubSceneCache& operator=(const SubSceneCache&) = delete;
    ObjectManager* get() const { return m_manager; }

private:
    ObjectManager* m_manager;
};

// The object items; each returns its sub-scene to the root's cache as it goes.
struct ObjectItems
{
    ObjectItems() = default;
    ObjectItems(const ObjectItems&) = delete;
    ObjectItems& operator=(const ObjectItems&) = delete;
    ~ObjectItems();
    ItemSet<MetaObject> all;
};

// The joint items. Deleting them never touches their b2Joints, which the world frees.
struct JointItems
{
    JointItems() = default;
    JointItems(const JointItems&) = delete;
    JointItems& operator=(const JointItems&) = delete;
    ~JointItems();
    ItemSet<MetaJoint> all;
    std::map<MetaBody*, ItemSet<MetaJoint>> byBody;
};

// The image items and the texture cache: the images go first (document
// pointer cleared, so they leave the cache alone), then the cache.
struct ImageItems
{
    ImageItems() = default;
    ImageItems(const ImageItems&) = delete;
    ImageItems& operator=(const ImageItems&) = delete;
    ~ImageItems();
    std::vector<MetaImage*> all;
    std::map<MetaBody*, ItemSet<MetaImage>> byBody;
    TextureManager* textures = nullptr;
    std::once_flag texturesMade;
};

// The sampler items; each returns its mask texture as it goes.
struct SamplerItems
{
    SamplerItems() = default;
    SamplerItems(const SamplerItems&) = delete;
    SamplerItems& operator=(const SamplerItems&) = delete;
    ~SamplerItems();
    ItemSet<MetaSampler> all;
    std::map<MetaBody*, ItemSet<MetaSampler>> byBody;
};

// A document's items with their names and IDs. An item has an ID and a name
// while it is in its kind's registry; a fixture is in the fixtures of its
// body exactly when it is in allFixtures. Items a raw-info read made wait in
// the loaded lists, in creation order, for their IDs and names. Bodies and
// fixtures are deleted by the document (before its world); the holders of
// the other kinds delete theirs, in the reverse of their order here: samplers
// (returning their mask textures) while the texture cache still exists,
// objects (releasing their sub-scenes) before the sub-scene cache. Every set
// of items here lists them in item order (items/ItemOrder.h), so does every
// list made from them and the registries' n-th item walk; the registries' maps
// are keyed by address, for lookups by a pointer that may no longer name an
// item.
struct ItemStore
{
    explicit ItemStore(EditorDocument* owner)
        : subScenes(owner), bodies(g_bodyKindTexts), fixtures(g_fixtureKindTexts), joints(g_jointKindTexts),
          images(g_imageKindTexts), samplers(g_samplerKindTexts), objects(g_objectKindTexts)
    {
    }

    SubSceneCache subScenes;
    ObjectItems objectItems;
    JointItems jointItems;
    ImageItems imageItems;
    SamplerItems samplerItems;

    ItemSet<MetaBody> allBodies;
    ItemSet<MetaFixture> allFixtures;
    std::map<MetaBody*, ItemSet<MetaFixture>> fixturesOfBody;

    ItemRegistry<MetaBody> bodies;
    ItemRegistry<MetaFixture> fixtures;
    ItemRegistry<MetaJoint> joints;
    ItemRegistry<MetaImage> images;
    ItemRegistry<MetaSampler> samplers;
    ItemRegistry<MetaObject> objects;

    std::vector<MetaBody*> loadedBodies;
    std::vector<MetaFixture*> loadedFixtures;
    std::vector<MetaJoint*> loadedJoints;
    std::vector<MetaImage*> loadedImages;
    std::vector<MetaSampler*> loadedSamplers;
    std::vector<MetaObject*> loadedObjects;
};

// The items of one body in one of the per-body maps, added to out.
template <typename Map, typename Set>
int copyItemsOfBody(const Map& map, MetaBody* body, Set& out)
{
    auto it = map.find(body);
    if (it == map.end())
        return 0;
    out.insert(it->second.begin(), it->second.end());
    return (int)out.size();
}

#endif
