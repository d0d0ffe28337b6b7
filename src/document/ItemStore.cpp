/*
 * Destructors of the holders that own a document's items and caches; each walks its own collection
 * directly, so an item's destructor must not change that collection.
 */
#include "document/ItemStore.h"

#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/ObjectManager.h"
#include "items/TextureManager.h"

SubSceneCache::SubSceneCache(EditorDocument* owner) : m_manager(new ObjectManager(owner))
{
}

SubSceneCache::~SubSceneCache()
{
    delete m_manager;
}

ObjectItems::~ObjectItems()
{
    // Each object returns its sub-scene to the root's cache as it goes.
    for (MetaObject* object : all)
        delete object;
}

JointItems::~JointItems()
{
    for (MetaJoint* joint : all)
        delete joint;
}

ImageItems::~ImageItems()
{
    for (MetaImage* image : all) {
        image->setDocument(nullptr);
        delete image;
    }
    // Null if no cache was ever made, and then delete does nothing.
    delete textures;
}

SamplerItems::~SamplerItems()
{
    for (MetaSampler* sampler : all) {
        // Must come before the delete, while the sampler still exists.
        sampler->releaseTextures();
        delete sampler;
    }
}
