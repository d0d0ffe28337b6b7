#include "document/EditorDocument.h"

#include "document/EditCommands.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QUndoStack>

#include <cassert>
#include <optional>

void EditorDocument::setNameOfBody(MetaBody* item, QString name)
{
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

MetaBody* EditorDocument::getBodyByName(QString pattern)
{
    std::vector<MetaBody*> found;
    return m_items.bodies.itemsByName(pattern, found, true) ? found.front() : nullptr;
}

MetaFixture* EditorDocument::getFixtureByName(QString pattern)
{
    std::vector<MetaFixture*> found;
    return m_items.fixtures.itemsByName(pattern, found, true) ? found.front() : nullptr;
}

namespace {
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
    if (m_items.bodies.idOfAddress(item))
        return getNameOfBody(qobject_cast<MetaBody*>(item));
    if (m_items.fixtures.idOfAddress(item))
        return getNameOfFixture(qobject_cast<MetaFixture*>(item));
    if (m_items.joints.idOfAddress(item))
        return getNameOfJoint(qobject_cast<MetaJoint*>(item));
    if (m_items.images.idOfAddress(item))
        return getNameOfImage(qobject_cast<MetaImage*>(item));
    if (m_items.samplers.idOfAddress(item))
        return getNameOfSampler(qobject_cast<MetaSampler*>(item));
    if (m_items.objects.idOfAddress(item))
        return getNameOfObject(qobject_cast<MetaObject*>(item));
    return QObject::tr("*** INVALID ITEM *** (did you use an uninitialized variable?)");
}

bool EditorDocument::validateItemName(QString name)
{
    for (const QChar c : {QChar('"'), QChar('\''), QChar('\\'), QChar('<'), QChar('>')}) {
        if (name.contains(c))
            return false;
    }
    return true;
}

void EditorDocument::setNameOfItems(std::set<MetaItem*> items, QString name)
{
    if (items.empty())
        return;
    if (!validateItemName(name)) {
        g_log.log(LL_WARNING, "Ignoring attempt to set name with invalid characters");
        return;
    }
    MetaItem* first = *items.begin();
    QString kindWord;
    unsigned long unusedId = 0;
    determineItemTypeAndId(first, kindWord, unusedId);
    const QString typeName = first->getLocalizedTypeName(items.size() != 1);

    // Opened at the first real change: an empty step would wipe the redo history.
    std::optional<NestedMacro> macro;
    for (MetaItem* item : items) {
        // Only live items: an item of another document (or a deleted one)
        // would leave a name entry that lookups by name return after it is gone.
        const unsigned long id = getIDOfItem(item);
        if (!id) {
            g_log.log(LL_WARNING, "Tried to set name of unknown meta item");
            continue;
        }
        const QString oldName = getNameOfItem(item);
        if (oldName == name)
            continue;
        // Live, so the item can be looked at.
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
            pushCommand(new SetNameCommand(this, kindWord, id, oldName, name));
        }
    }
}

void EditorDocument::generateNames()
{
    for (MetaBody* body : m_items.loadedBodies) {
        if (getNameOfBody(body).isEmpty())
            setNameOfBody(body, generateUniqueBodyName());
    }
    for (MetaFixture* fixture : m_items.loadedFixtures) {
        if (getNameOfFixture(fixture).isEmpty())
            setNameOfFixture(fixture, generateUniqueFixtureName());
    }
    for (MetaJoint* joint : m_items.loadedJoints) {
        if (getNameOfJoint(joint).isEmpty())
            setNameOfJoint(joint, generateUniqueJointName(getJointTypeName(joint->getType())));
    }
}
