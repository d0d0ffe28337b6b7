/*
 * Ties items to their numeric IDs through one registry per kind, and tells from a bare pointer
 * whether it is an item of this document. While a scene is read, items are collected in creation
 * order; the ID pass then numbers those that brought none. Because registries are separate, a body
 * and a fixture may share the same number, so an ID means something only together with its kind.
 */
#include "document/EditorDocument.h"
#include "document/EngineItemHints.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <cassert>

void EditorDocument::setIDOfBody(MetaBody* item, unsigned long id)
{
    // The text only labels a failed assertion; in builds with NDEBUG the check is gone, so callers
    // must pass a real item.
    assert(item && "body");
    m_items.bodies.setID(item, id);
}

void EditorDocument::setIDOfFixture(MetaFixture* item, unsigned long id)
{
    assert(item && "fixture");
    m_items.fixtures.setID(item, id);
}

void EditorDocument::setIDOfJoint(MetaJoint* item, unsigned long id)
{
    assert(item && "joint");
    m_items.joints.setID(item, id);
}

void EditorDocument::setIDOfImage(MetaImage* item, unsigned long id)
{
    assert(item && "image");
    m_items.images.setID(item, id);
}

void EditorDocument::setIDOfSampler(MetaSampler* item, unsigned long id)
{
    assert(item && "sampler");
    m_items.samplers.setID(item, id);
}

void EditorDocument::setIDOfObject(MetaObject* item, unsigned long id)
{
    assert(item && "object");
    m_items.objects.setID(item, id);
}

// By membership, so the pointer is never followed: 0 for anything that is not
// a live item of this document (the world included).
unsigned long EditorDocument::getIDOfItem(MetaItem* item)
{
    // All six lookups run before the loop starts. At most one should answer, as a live address
    // belongs to one item.
    for (unsigned long id : {m_items.bodies.idOfAddress(item), m_items.fixtures.idOfAddress(item), m_items.joints.idOfAddress(item),
                             m_items.images.idOfAddress(item), m_items.samplers.idOfAddress(item), m_items.objects.idOfAddress(item)}) {
        if (id)
            return id;
    }
    return 0;
}

bool EditorDocument::validateMetaItem(const MetaItem* item) const
{
    // Relies on the enumerators from MIT_BODY to MIT_OBJECT being consecutive. A kind placed
    // outside that range would not be tried.
    for (int kind = MetaItem::MIT_BODY; kind <= MetaItem::MIT_OBJECT; kind++) {
        if (validateMetaItem(item, MetaItem::type(kind)))
            return true;
    }
    return false;
}

bool EditorDocument::validateMetaItem(const MetaItem* item, MetaItem::type kind) const
{
    // The pointer is only compared as an address, so a stale one may be passed. A live item of
    // another kind than the one asked for gives false.
    switch (kind) {
    case MetaItem::MIT_BODY: return m_items.bodies.isLiveAddress(item);
    case MetaItem::MIT_FIXTURE: return m_items.fixtures.isLiveAddress(item);
    case MetaItem::MIT_JOINT: return m_items.joints.isLiveAddress(item);
    case MetaItem::MIT_IMAGE: return m_items.images.isLiveAddress(item);
    case MetaItem::MIT_SAMPLER: return m_items.samplers.isLiveAddress(item);
    case MetaItem::MIT_OBJECT: return m_items.objects.isLiveAddress(item);
    default: return false;
    }
}

void EditorDocument::determineItemTypeAndId(MetaItem* item, QString& typeWord, unsigned long& id)
{
    // Unlike the lookup by address, the casts read the object, so the item must be alive or null.
    // If no cast matches, both outputs keep what the caller put in them.
    if (MetaBody* body = qobject_cast<MetaBody*>(item)) {
        typeWord = QStringLiteral("Body");
        id = getIDOfBody(body);
    } else if (MetaFixture* fixture = qobject_cast<MetaFixture*>(item)) {
        typeWord = QStringLiteral("Fixture");
        id = getIDOfFixture(fixture);
    } else if (MetaJoint* joint = qobject_cast<MetaJoint*>(item)) {
        typeWord = QStringLiteral("Joint");
        id = getIDOfJoint(joint);
    } else if (MetaImage* image = qobject_cast<MetaImage*>(item)) {
        typeWord = QStringLiteral("Image");
        id = getIDOfImage(image);
    } else if (MetaSampler* sampler = qobject_cast<MetaSampler*>(item)) {
        typeWord = QStringLiteral("Sampler");
        id = getIDOfSampler(sampler);
    } else if (MetaObject* object = qobject_cast<MetaObject*>(item)) {
        typeWord = QStringLiteral("Object");
        id = getIDOfObject(object);
    }
}

MetaJoint* EditorDocument::getJointByB2Joint(b2Joint* joint)
{
    return jointOfEngineJoint(m_items.jointItems.all, joint);
}

void EditorDocument::rememberLoadedItem(MetaItem* item)
{
    // Appended in call order, which later decides who gets the lower number in the ID pass.
    if (MetaBody* body = qobject_cast<MetaBody*>(item))
        m_items.loadedBodies.push_back(body);
    else if (MetaFixture* fixture = qobject_cast<MetaFixture*>(item))
        m_items.loadedFixtures.push_back(fixture);
    else if (MetaJoint* joint = qobject_cast<MetaJoint*>(item))
        m_items.loadedJoints.push_back(joint);
    else if (MetaImage* image = qobject_cast<MetaImage*>(item))
        m_items.loadedImages.push_back(image);
    else if (MetaSampler* sampler = qobject_cast<MetaSampler*>(item))
        m_items.loadedSamplers.push_back(sampler);
}

void EditorDocument::clearLoadedItems()
{
    // Forgets the pointers only; the items themselves are not deleted.
    m_items.loadedBodies.clear();
    m_items.loadedFixtures.clear();
    m_items.loadedJoints.clear();
    m_items.loadedImages.clear();
    m_items.loadedSamplers.clear();
    m_items.loadedObjects.clear();
}

namespace {
// Items without an ID get the lowest free one, in the reader's creation order;
// the last one handed out is where later generation continues. IDs are only
// added, so the lowest free ID never goes down: the search resumes where the
// previous one stopped instead of at 1, which keeps a large scene linear.
template <typename T>
void giveMissingIds(ItemRegistry<T>& registry, const std::vector<T*>& loaded)
{
    // With 1, 2 and 4 taken and three items lacking an ID, the search stops at 3, then 5, then 6,
    // and 6 is left as the last generated number.
    unsigned long candidate = 1;
    for (T* item : loaded) {
        // Items that came with an ID keep it and do not move the search.
        if (registry.idOf(item))
            continue;
        // The limit is tested first, so the search ends even when every number is taken. The limit
        // itself is never handed out.
        while (candidate < ItemRegistry<T>::s_noMoreNumbers && registry.itemByID(candidate))
            candidate++;
        // The remaining items of this kind stay without an ID.
        if (candidate >= ItemRegistry<T>::s_noMoreNumbers) {
            registry.generateUniqueID(false, false); // logs that none is left
            return;
        }
        registry.m_lastGeneratedID = candidate;
        // Registering at once matters: the next round finds this candidate taken and moves past
        // it.
        registry.setID(item, candidate);
    }
}
} // namespace

void EditorDocument::generateItemIds()
{
    // IDs that came with the scene must be registered before this runs, since a number counts as
    // free when the registry finds no item for it.
    giveMissingIds(m_items.bodies, m_items.loadedBodies);
    giveMissingIds(m_items.fixtures, m_items.loadedFixtures);
    giveMissingIds(m_items.joints, m_items.loadedJoints);
    giveMissingIds(m_items.images, m_items.loadedImages);
    giveMissingIds(m_items.samplers, m_items.loadedSamplers);
    giveMissingIds(m_items.objects, m_items.loadedObjects);
}
