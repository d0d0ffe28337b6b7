/*
 * Sets and looks up the names of the document's items, which live in one registry per kind in
 * m_items, keyed by the item's address. setNameOfItems is the checked entry: it tests the
 * characters, drops items the document does not know, refuses a blank name unless all are images,
 * and records each real change for undo. The setters for a single kind write straight to the
 * registry, without those checks and without an undo step. generateNames uses them to fill in
 * blank names of loaded bodies, fixtures and joints.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/unattendedScripts.h"
#include "document/EditCommands.h"
#include "document/keptItemName.h"
#include "items/ItemOrder.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <cassert>
#include <optional>
#include <vector>

void EditorDocument::setNameOfBody(MetaBody* item, QString name)
{
    // The text only shows up in the assertion message. With NDEBUG defined the check is gone, so
    // callers must never pass null.
    assert(item && "body");
    m_items.bodies.setName(item, name);
}

void EditorDocument::setNameOfFixture(MetaFixture* item, QString name)
{
    assert(item && "fixture");
    m_items.fixtures.setName(item, name);
}

void EditorDocument::setNameOfJoint(MetaJoint* item, QString name)
{
    assert(item && "joint");
    m_items.joints.setName(item, name);
}

void EditorDocument::setNameOfImage(MetaImage* item, QString name)
{
    assert(item && "image");
    m_items.images.setName(item, name);
}

void EditorDocument::setNameOfSampler(MetaSampler* item, QString name)
{
    assert(item && "sampler");
    m_items.samplers.setName(item, name);
}

void EditorDocument::setNameOfObject(MetaObject* item, QString name)
{
    assert(item && "object");
    m_items.objects.setName(item, name);
}

int EditorDocument::getBodiesByName(QString pattern, std::vector<MetaBody*>& out)
{
    // The last argument tells whether one match is enough: false here, where the matches go to the
    // caller, and true in the look-ups that return a single item.
    return m_items.bodies.itemsByName(pattern, out, false);
}

int EditorDocument::getFixturesByName(QString pattern, std::vector<MetaFixture*>& out)
{
    return m_items.fixtures.itemsByName(pattern, out, false);
}

int EditorDocument::getJointsByName(QString pattern, std::vector<MetaJoint*>& out)
{
    return m_items.joints.itemsByName(pattern, out, false);
}

int EditorDocument::getImagesByName(QString pattern, std::vector<MetaImage*>& out)
{
    return m_items.images.itemsByName(pattern, out, false);
}

int EditorDocument::getSamplersByName(QString pattern, std::vector<MetaSampler*>& out)
{
    return m_items.samplers.itemsByName(pattern, out, false);
}

int EditorDocument::getObjectsByName(QString pattern, std::vector<MetaObject*>& out)
{
    return m_items.objects.itemsByName(pattern, out, false);
}

MetaBody* EditorDocument::getBodyByName(QString pattern)
{
    std::vector<MetaBody*> found;
    // The returned count is tested first, because front() on an empty vector is undefined. No
    // match gives nullptr.
    return m_items.bodies.itemsByName(pattern, found, true) ? found.front() : nullptr;
}

MetaFixture* EditorDocument::getFixtureByName(QString pattern)
{
    std::vector<MetaFixture*> found;
    return m_items.fixtures.itemsByName(pattern, found, true) ? found.front() : nullptr;
}

namespace {
// The same first-match look-up for any kind of registry; callers must be ready for nullptr.
template <typename T>
T* firstByName(const ItemRegistry<T>& registry, const QString& pattern)
{
    std::vector<T*> found;
    return registry.itemsByName(pattern, found, true) ? found.front() : nullptr;
}
} // namespace

MetaJoint* EditorDocument::getJointByName(QString pattern)
{
    return firstByName(m_items.joints, pattern);
}

MetaImage* EditorDocument::getImageByName(QString pattern)
{
    return firstByName(m_items.images, pattern);
}

MetaSampler* EditorDocument::getSamplerByName(QString pattern)
{
    return firstByName(m_items.samplers, pattern);
}

MetaObject* EditorDocument::getObjectByName(QString pattern)
{
    return firstByName(m_items.objects, pattern);
}

// The kind is told by membership, so a stale pointer is never followed.
QString EditorDocument::getNameOfItem(MetaItem* item)
{
    // Stepping through the kinds as integers needs the MIT_ values from MIT_BODY to MIT_OBJECT to
    // stay consecutive, with these two as the ends. The first kind that accepts the item decides
    // which registry is asked.
    for (int kind = MetaItem::MIT_BODY; kind <= MetaItem::MIT_OBJECT; kind++) {
        if (validateMetaItem(item, MetaItem::type(kind)))
            return getNameOfItem(item, MetaItem::type(kind));
    }
    return QObject::tr("*** INVALID ITEM *** (did you use an uninitialized variable?)");
}

// The caller vouches for the kind; here the item serves only as an address to search for and is
// not read. An unknown kind gives an empty string.
QString EditorDocument::getNameOfItem(const MetaItem* item, MetaItem::type kind) const
{
    switch (kind) {
    case MetaItem::MIT_BODY: return m_items.bodies.nameOfAddress(item);
    case MetaItem::MIT_FIXTURE: return m_items.fixtures.nameOfAddress(item);
    case MetaItem::MIT_JOINT: return m_items.joints.nameOfAddress(item);
    case MetaItem::MIT_IMAGE: return m_items.images.nameOfAddress(item);
    case MetaItem::MIT_SAMPLER: return m_items.samplers.nameOfAddress(item);
    case MetaItem::MIT_OBJECT: return m_items.objects.nameOfAddress(item);
    default: return QString();
    }
}

namespace {
// The names come back in the set's order (item order). The registry is keyed
// by address: for many items, a merge of the items sorted by address reads
// each name once, where a look-up per item would cost a search each.
template <typename T>
std::vector<QString> namesInOrder(const ItemRegistry<T>& registry, const ItemSet<MetaItem>& items, int type)
{
    // One slot per item, empty from the start. Items of another type and items without an entry
    // keep the empty name, so the result always lines up with the set.
    std::vector<QString> names(items.size());
    const auto& all = registry.m_names;
    std::vector<std::pair<T*, size_t>> byAddress;
    byAddress.reserve(items.size());
    size_t index = 0;
    for (MetaItem* item : items) {
        // Reads the item itself, so the set must hold live items only. The type test is also what
        // makes the static_cast valid.
        if (item->itemType() == type)
            byAddress.emplace_back(static_cast<T*>(item), index);
        // Counted for skipped items too, or later names would land in the wrong slots.
        index++;
    }
    // Few items are searched one by one, many are merged. With 1000 names, 124 items give 992 and
    // take the look-ups; 125 give 1000, which is not less, and take the merge.
    if (byAddress.size() * 8 < all.size()) {
        for (const auto& [key, at] : byAddress) {
            auto it = all.find(key);
            if (it != all.end())
                names[at] = it->second;
        }
        return names;
    }
    // The merge works only if both sides are sorted alike, here by address. std::less is used
    // because a plain < between unrelated pointers has no guaranteed order.
    std::sort(byAddress.begin(), byAddress.end(),
              [](const std::pair<T*, size_t>& a, const std::pair<T*, size_t>& b) { return std::less<T*>()(a.first, b.first); });
    auto it = all.begin();
    for (const auto& [key, at] : byAddress) {
        // The iterator only moves forward, which is enough as the keys rise too. With entries 10,
        // 20, 30 and items 10 and 30, it stops at 10, then passes 20 to reach 30. An item without
        // an entry leaves it at the next larger key, ready for the following item.
        while (it != all.end() && std::less<T*>()(it->first, key))
            ++it;
        if (it != all.end() && it->first == key)
            names[at] = it->second;
    }
    return names;
}
} // namespace

std::vector<QString> EditorDocument::getNamesOfItems(const ItemSet<MetaItem>& items)
{
    if (items.empty())
        return {};
    // The first item's type stands for the whole set; in a mixed set, items of other types come
    // back with empty names.
    const int type = (*items.begin())->itemType();
    switch (type) {
    case MetaItem::MIT_BODY: return namesInOrder(m_items.bodies, items, type);
    case MetaItem::MIT_FIXTURE: return namesInOrder(m_items.fixtures, items, type);
    case MetaItem::MIT_JOINT: return namesInOrder(m_items.joints, items, type);
    case MetaItem::MIT_IMAGE: return namesInOrder(m_items.images, items, type);
    case MetaItem::MIT_SAMPLER: return namesInOrder(m_items.samplers, items, type);
    case MetaItem::MIT_OBJECT: return namesInOrder(m_items.objects, items, type);
    default: return std::vector<QString>(items.size());
    }
}

bool EditorDocument::validateItemName(QString name)
{
    // A NUL ends the name for the fixture reader and the raw world reader, which read names as C text.
    for (const QChar c : {QChar('"'), QChar('\''), QChar('\\'), QChar('<'), QChar('>'), QChar(0)}) {
        if (name.contains(c))
            return false;
    }
    // An empty name passes this test; whether an item may go without a name is settled by
    // isKeptItemName.
    return true;
}

bool isKeptItemName(int kind, const QString& name)
{
    // A row of blanks shows as nothing, as an empty name would.
    return kind == MetaItem::MIT_IMAGE || !name.trimmed().isEmpty();
}

// Returns the first item that cannot take the name, so the caller can mention its type, or nullptr
// when all can. The items are read, so they must be live.
MetaItem* itemRefusingName(const ItemSet<MetaItem>& items, const QString& name)
{
    for (MetaItem* item : items)
        if (!isKeptItemName(item->itemType(), name))
            return item;
    return nullptr;
}

void refuseNameInPanel(MetaItem* item, const QString& name)
{
    // Both values go into one arg call, which replaces them in a single pass. With two chained
    // calls, a "%2" typed into the name would itself be replaced.
    const QString text =
        QCoreApplication::translate("EditorView", "The property could not be set with this input:\n\n%1\n\nOnly an "
                                                  "image may be without a name: please enter one for the %2.")
            .arg(name, item->getLocalizedTypeName(false));
    g_log.log(LL_ERROR, text);
    userInterface().queueMessageBox(UserInterface::Warning,
                                    QCoreApplication::translate("EditorView", "Invalid input"), text);
}

void EditorDocument::setNameOfItems(ItemSet<MetaItem> items, QString name)
{
    // Asked before anything else, so a script that may not act changes nothing.
    if (!scriptMayAct("setName"))
        return;
    if (items.empty())
        return;
    if (!validateItemName(name)) {
        g_log.log(LL_WARNING, "Ignoring attempt to set name with invalid characters");
        return;
    }
    // Only live items: an item of another document (or a deleted one) would
    // leave a name entry that lookups by name return after it is gone. Being
    // live, they can be looked at, and are renamed in item order, so the
    // step's text is the same on every run.
    std::vector<MetaItem*> live;
    for (MetaItem* item : items) {
        if (getIDOfItem(item))
            live.push_back(item);
        else
            g_log.log(LL_WARNING, "Tried to set name of unknown meta item");
    }
    if (live.empty())
        return;
    // Refused for all when one would not reopen with it.
    if (MetaItem* refusing = itemRefusingName(ItemSet<MetaItem>(live.begin(), live.end()), name)) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring empty name for %1: only images may have none")
                                  .arg(refusing->getLocalizedTypeName(false)));
        return;
    }
    sortInItemOrder(live);
    QString kindWord;
    unsigned long unusedId = 0;
    // The kind word comes from the first live item and goes into every command below, so the set
    // is expected to hold one kind. The id is not used, as each item's own id is fetched in the
    // loop.
    determineItemTypeAndId(live.front(), kindWord, unusedId);
    const QString typeName = live.front()->getLocalizedTypeName(items.size() != 1);

    // Opened at the first real change: an empty step would wipe the redo history.
    std::optional<NestedMacro> macro;
    for (MetaItem* item : live) {
        const unsigned long id = getIDOfItem(item);
        // Read before the name is overwritten, as the undo command needs it. Items that already
        // have the name are skipped, and if all do, no macro is opened.
        const QString oldName = getNameOfItem(item);
        if (oldName == name)
            continue;
        // The name is set here directly, so the rename also takes effect while command recording
        // is off.
        if (MetaBody* body = qobject_cast<MetaBody*>(item))
            setNameOfBody(body, name);
        else if (MetaFixture* fixture = qobject_cast<MetaFixture*>(item))
            setNameOfFixture(fixture, name);
        else if (MetaJoint* joint = qobject_cast<MetaJoint*>(item))
            setNameOfJoint(joint, name);
        else if (MetaImage* image = qobject_cast<MetaImage*>(item))
            setNameOfImage(image, name);
        else if (MetaSampler* sampler = qobject_cast<MetaSampler*>(item))
            setNameOfSampler(sampler, name);
        else if (MetaObject* object = qobject_cast<MetaObject*>(item))
            setNameOfObject(object, name);
        if (g_enableCommandRecording) {
            if (!macro)
                macro.emplace(m_undo.stack(), QObject::tr("rename of %1 %2").arg(items.size()).arg(typeName));
            // The command is given the item's id and both names, not the item's pointer.
            pushCommand(new SetNameCommand(this, kindWord, id, oldName, name));
        }
    }
}

// Blank names are replaced as well as empty ones, by the same rule that setNameOfItems applies.
// The setters are called directly, so nothing is put on the undo stack.
void EditorDocument::generateNames()
{
    for (MetaBody* body : m_items.loadedBodies) {
        // Each new name is stored before the next one is generated, so the registry already holds
        // it when the next unique name is sought.
        if (!isKeptItemName(MetaItem::MIT_BODY, getNameOfBody(body)))
            setNameOfBody(body, generateUniqueBodyName());
    }
    for (MetaFixture* fixture : m_items.loadedFixtures) {
        if (!isKeptItemName(MetaItem::MIT_FIXTURE, getNameOfFixture(fixture)))
            setNameOfFixture(fixture, generateUniqueFixtureName());
    }
    for (MetaJoint* joint : m_items.loadedJoints) {
        // A joint's new name is generated from the name of its type, unlike those of bodies and
        // fixtures.
        if (!isKeptItemName(MetaItem::MIT_JOINT, getNameOfJoint(joint)))
            setNameOfJoint(joint, generateUniqueJointName(getJointTypeName(joint->getType())));
    }
}
