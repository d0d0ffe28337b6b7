/*
 * Keeps the document's custom property definitions in a table keyed by class and short name, and
 * carries their edits through to the items that hold values. An edit looks up the definition and
 * checks its input first; a refused one logs its text and returns false with nothing changed.
 * Adding, changing and removing then record undo commands while g_enableCommandRecording is set,
 * grouped in one macro, and make the change itself directly. The table owns its definitions as raw
 * pointers, so an entry that leaves it is deleted, except in a rename, which puts the same pointer
 * under a new key.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "document/CustomPropertyCommands.h"
#include "document/CustomPropertyDefinitionCommands.h"
#include "document/ScriptCommand.h"
#include "document/customPropertyDefinitionJson.h"
#include "document/customValueSnapshot.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"

#include <algorithm>

namespace {
// Logs under g_definitionRefusals, the object that the loader below also hands to LogRepeats, and
// returns false so that a caller can log and fail in one return statement.
bool refuse(const QString& text)
{
    g_log.log(LL_ERROR, text, g_definitionRefusals);
    return false;
}

// Held untranslated; both users pass it through QObject::tr when they build their message.
const char* const s_invalidNameRule =
    "Property names must contain only alphanumeric characters or underbars, must not start with a number, and "
    "must contain at least one character.";
} // namespace

EditorDocument::CustomPropertyDefs::~CustomPropertyDefs()
{
    for (const auto& [key, definition] : byName)
        delete definition;
}

std::vector<MetaItem*> EditorDocument::getItemsOfCustomPropertyClass(const QString& cls)
{
    // The result is a separate list of pointers, so a caller can change the items while it loops.
    // A class word that matches no branch gives an empty list, not an error, so a new class
    // accepted by isCustomPropertyClassWord needs a branch here too, or its items keep their
    // values when a definition is renamed or removed.
    std::vector<MetaItem*> items;
    if (cls == QLatin1String("world"))
        items.push_back(m_metaworld);
    else if (cls == QLatin1String("body"))
        items.assign(m_items.allBodies.begin(), m_items.allBodies.end());
    else if (cls == QLatin1String("fixture"))
        items.assign(m_items.allFixtures.begin(), m_items.allFixtures.end());
    else if (cls == QLatin1String("joint"))
        items.assign(m_items.jointItems.all.begin(), m_items.jointItems.all.end());
    else if (cls == QLatin1String("image"))
        items.assign(m_items.imageItems.all.begin(), m_items.imageItems.all.end());
    else if (cls == QLatin1String("sampler"))
        items.assign(m_items.samplerItems.all.begin(), m_items.samplerItems.all.end());
    else if (cls == QLatin1String("object"))
        items.assign(m_items.objectItems.all.begin(), m_items.objectItems.all.end());
    return items;
}

CustomProperty* EditorDocument::getCustomProperty(QString cls, QString shortName)
{
    // Uses find because operator[] would insert a null definition for a missing name, and the
    // loops over the table dereference what they meet.
    const auto found = m_customPropertyDefs.byName.find({cls, shortName});
    return found == m_customPropertyDefs.byName.end() ? nullptr : found->second;
}

int EditorDocument::getCustomPropertyNamesInNamespace(std::string cls, std::vector<std::string>& names)
{
    std::vector<CustomProperty*> found;
    for (const auto& [key, definition] : m_customPropertyDefs.byName) {
        if (definition->getNamespace().toStdString() == cls)
            found.push_back(definition);
    }
    // The order is that of the display names although short names are returned: short name z shown
    // as Alpha comes before short name a shown as Beta.
    std::sort(found.begin(), found.end(), compareCustomPropertiesByDisplayName_ascending);
    for (CustomProperty* definition : found)
        names.push_back(definition->getShortName().toStdString());
    // Names are appended, so the result counts what the vector already held: 2 names passed in and
    // 3 found give 5.
    return (int)names.size();
}

bool EditorDocument::addCustomProperty(CustomProperty definition, QString& error)
{
    const QString cls = definition.getNamespace();
    const QString shortName = definition.getShortName();
    QString text;
    // The first check that fails picks the message, so a name such as 2x with an unknown type is
    // reported for its name alone. The conflict check comes last and is asked just about a
    // well-formed name in a known class.
    if (getCustomProperty(cls, shortName))
        text = QObject::tr("Could not add property '%1' to class '%2' because it already exists").arg(shortName, cls);
    else if (!validateCustomPropertyShortName(shortName.toStdString()))
        text = QObject::tr("Could not add property '%1' to class '%2': invalid name '%3'.\n\n%4")
                   .arg(shortName, cls, shortName, QObject::tr(s_invalidNameRule));
    else if (definition.m_type == CPT_UNKNOWN)
        text = QObject::tr("Could not add property '%1' to class '%2': unknown type.\n\nValid types are: int, "
                           "float, string, vec2, bool, color")
                   .arg(shortName, cls);
    else if (!isCustomPropertyClassWord(cls))
        text = QObject::tr("Could not add property '%1' to class '%2': unknown class.\n\nValid classes are: world, "
                           "body, fixture, joint, image, sampler, object")
                   .arg(shortName, cls);
    else if (const QString conflict = customPropertyNameConflict(cls, shortName); !conflict.isEmpty())
        text = QObject::tr("Could not add property '%1' to class '%2': invalid name '%3'.\n\n%4")
                   .arg(shortName, cls, shortName, conflict);
    if (!text.isEmpty()) {
        error = text;
        return refuse(text);
    }

    NestedMacro macro(m_undo.stack(), QObject::tr("add property '%1' to class '%2'").arg(shortName, cls),
                      g_enableCommandRecording);
    if (g_enableCommandRecording) {
        // Undoing the add removes the definition, which clears the name from
        // the class's items: keep the values they held before the add.
        for (MetaItem* item : getItemsOfCustomPropertyClass(cls))
            pushCustomValueSets(this, item, shortName, customValueTypesHeld(item, shortName));
        // This command carries the names and the type word but no options. They follow in a second
        // command that starts from an empty list, so undo, which runs backwards, empties the
        // options while the definition still exists and then removes it.
        pushCommand(new AddCustomPropertyCommand(this, cls, shortName, definition.getDisplayName(),
                                                 getCustomPropertyTypeStrFromType(definition.m_type)));
        if (definition.getNumComboboxEntries() > 0) {
            pushCommand(new CustomPropertyComboboxEntriesCommand(this, cls, shortName, QStringList(),
                                                                 definition.getComboboxEntries()));
        }
    }
    // The table gets its own heap copy and owns it from here. The key is known to be free, because
    // the first check refused a taken one; otherwise the assignment would overwrite a pointer that
    // nothing else deletes.
    CustomProperty* added = new CustomProperty(definition);
    m_customPropertyDefs.byName[{cls, shortName}] = added;
    m_customPropertyDefs.engineRebuildNeeded = true;
    return true;
}

bool EditorDocument::changeCustomPropertyNames(QString cls, QString oldShortName, QString newShortName,
                                               QString newDisplayName)
{
    // The current options are passed along unchanged, so this edit touches the names alone. With
    // no such property the list stays empty and changeCustomProperty refuses the call; its error
    // text is dropped here because it has been logged by then.
    const CustomProperty* definition = getCustomProperty(cls, oldShortName);
    const QStringList options = definition ? definition->getComboboxEntries() : QStringList();
    QString error;
    return changeCustomProperty(cls, oldShortName, newShortName, newDisplayName, options, error);
}

bool EditorDocument::changeCustomProperty(QString cls, QString oldShortName, QString newShortName,
                                          QString newDisplayName, QStringList newOptions, QString& error)
{
    // The pointer stays valid through the whole change, since a rename alters the key and the
    // object's fields but never replaces the object.
    CustomProperty* definition = getCustomProperty(cls, oldShortName);
    QString text;
    if (!definition) {
        text = QObject::tr("Could not change property names for '%1' in class '%2': property not found")
                   .arg(oldShortName, cls);
    }
    // A name the rule refuses would be refused when the file is opened again,
    // losing the definition and its values; a taken name would merge two.
    else if (!validateCustomPropertyShortName(newShortName.toStdString())) {
        text = QObject::tr("Could not change property names for '%1' in class '%2': invalid name '%3'.\n\n%4")
                   .arg(oldShortName, cls, newShortName, QObject::tr(s_invalidNameRule));
    } else if (newShortName != oldShortName && getCustomProperty(cls, newShortName)) {
        text = QObject::tr("Could not change property names for '%1' in class '%2' because property '%3' "
                           "already exists")
                   .arg(oldShortName, cls, newShortName);
    } else if (newShortName != oldShortName) {
        // Asked for a new short name only, so a property that keeps its name can still get another
        // display name or other options whatever this check would say of it.
        const QString conflict = customPropertyNameConflict(cls, newShortName);
        if (!conflict.isEmpty()) {
            text = QObject::tr("Could not change property names for '%1' in class '%2': invalid name "
                               "'%3'.\n\n%4")
                       .arg(oldShortName, cls, newShortName, conflict);
        }
    }
    if (!text.isEmpty()) {
        error = text;
        return refuse(text);
    }

    // Moving means that the key changes, renaming that either name does. Going from hp shown as
    // Health to hp shown as Hit points is a rename without a move: one names command is recorded
    // and the items' values are left alone.
    const bool moving = newShortName != oldShortName;
    const bool renaming = moving || newDisplayName != definition->getDisplayName();
    const QStringList oldOptions = definition->getComboboxEntries();
    // An empty step would still drop the redo history.
    if (!renaming && newOptions == oldOptions)
        return true;
    // Read once, so that the clears recorded before the move and the writes recorded after it are
    // either both there or both left out.
    const bool recording = g_enableCommandRecording;
    const std::vector<MetaItem*> items = getItemsOfCustomPropertyClass(cls);
    NestedMacro macro(m_undo.stack(), QObject::tr("change property name"), recording);
    if (recording && moving) {
        // Values already under the new name are cleared first and written
        // back later, so that undoing the rename moves back only what it moved.
        for (MetaItem* item : items) {
            // An item can hold a value under a name that has no definition, because setting a
            // value checks just the form of the name. That is how the new name can be in use on an
            // item though the table has it free.
            const QStringList held = customValueTypesHeld(item, newShortName);
            if (held.isEmpty())
                continue;
            // If the held types are int and string, mid(1) leaves string for a set command, and
            // the clear command pushed next accounts for int, the first of them.
            pushCustomValueSets(this, item, newShortName, held.mid(1));
            pushCommand(new ClearCustomPropertyValueCommand(this, item, newShortName));
        }
    }
    if (recording && renaming) {
        pushCommand(new SetCustomPropertyNamesCommand(this, cls, oldShortName, definition->getDisplayName(),
                                                      newShortName, newDisplayName));
    }
    // Recorded under the new short name because it follows the names command. Undo reaches it
    // first, while the definition still goes by that name.
    if (recording && newOptions != oldOptions)
        pushCommand(new CustomPropertyComboboxEntriesCommand(this, cls, newShortName, oldOptions, newOptions));
    if (moving) {
        // Nothing is deleted here: the same pointer goes from the old key to the new one, which
        // the checks above found free.
        m_customPropertyDefs.byName.erase({cls, oldShortName});
        m_customPropertyDefs.byName[{cls, newShortName}] = definition;
    }
    // The short name inside the definition must agree with its key. Lookups go by the key, while
    // name lists, JSON and scripts read the definition's own field.
    definition->setShortName(newShortName);
    definition->setDisplayName(newDisplayName);
    definition->setComboboxEntries(newOptions);
    if (moving) {
        for (MetaItem* item : items) {
            // Both lists have to be read before the move, which changes what the item holds under
            // either name. With nothing held under the new name beforehand, the names command
            // needs no help and the item is done.
            const QStringList moved = customValueTypesHeld(item, oldShortName);
            const QStringList before = customValueTypesHeld(item, newShortName);
            item->moveCustomPropertyValue(oldShortName, newShortName);
            if (!recording || before.isEmpty())
                continue;
            // Splits the earlier types by whether the move brings a value of the same type. With
            // int and string there before and int moved, kept is string: int is recorded from the
            // moved list and string after it.
            QStringList kept;
            for (const QString& type : before) {
                if (!moved.contains(type))
                    kept << type;
            }
            pushCustomValueSets(this, item, newShortName, moved);
            pushCustomValueSets(this, item, newShortName, kept, true);
        }
    }
    // A change of options alone does not ask for an engine rebuild.
    if (renaming)
        m_customPropertyDefs.engineRebuildNeeded = true;
    return true;
}

bool EditorDocument::removeCustomProperty(QString cls, QString shortName)
{
    CustomProperty* definition = getCustomProperty(cls, shortName);
    if (!definition) {
        return refuse(QObject::tr("Could not remove property '%1' from class '%2' because it does not exist")
                          .arg(shortName, cls));
    }
    NestedMacro macro(m_undo.stack(), QObject::tr("remove property '%1' from class '%2'").arg(shortName, cls),
                      g_enableCommandRecording);
    // Values are cleared before the definition's own commands are pushed, so undo brings back the
    // definition first, then its options, and the items' values last. Each clear opens its own
    // macro inside this one, and items without the name add no step.
    for (MetaItem* item : getItemsOfCustomPropertyClass(cls))
        clearCustomPropertyValue(item, shortName);
    if (g_enableCommandRecording) {
        if (definition->getNumComboboxEntries() > 0) {
            pushCommand(new CustomPropertyComboboxEntriesCommand(this, cls, shortName,
                                                                 definition->getComboboxEntries(), QStringList()));
        }
        pushCommand(new RemoveCustomPropertyCommand(this, cls, shortName, definition->getDisplayName(),
                                                    getCustomPropertyTypeStrFromType(definition->m_type)));
    }
    // The commands above read the definition's names, type and options, so it has to live until
    // they are built. Pointers to it obtained earlier from getCustomProperty dangle after the
    // delete.
    m_customPropertyDefs.byName.erase({cls, shortName});
    delete definition;
    m_customPropertyDefs.engineRebuildNeeded = true;
    return true;
}

bool EditorDocument::insertCustomPropertyComboboxEntry(QString cls, QString shortName, QString entry, int index)
{
    CustomProperty* definition = getCustomProperty(cls, shortName);
    if (!definition) {
        // The markers are filled by number, not by position: shortName is %1, cls is %2 and entry
        // is %3, though the entry is printed first.
        return refuse(QObject::tr("Could not insert combobox entry '%3' for property '%1' of class '%2': property "
                                  "not found")
                          .arg(shortName, cls, entry));
    }
    definition->insertComboboxEntry(index, entry);
    return true;
}

bool EditorDocument::setCustomPropertyComboboxEntries(QString cls, QString shortName, QStringList entries)
{
    CustomProperty* definition = getCustomProperty(cls, shortName);
    if (!definition) {
        return refuse(QObject::tr("Could not set the combobox entries of property '%1' of class '%2': property "
                                  "not found")
                          .arg(shortName, cls));
    }
    // A copy, taken before the change, that serves both as the test for an unchanged list and as
    // the state the command goes back to. An equal list counts as success and records nothing.
    const QStringList old = definition->getComboboxEntries();
    if (old == entries)
        return true;
    NestedMacro macro(m_undo.stack(),
                      QObject::tr("set options of property '%1' of class '%2'").arg(shortName, cls),
                      g_enableCommandRecording);
    if (g_enableCommandRecording)
        pushCommand(new CustomPropertyComboboxEntriesCommand(this, cls, shortName, old, entries));
    definition->setComboboxEntries(entries);
    return true;
}

void EditorDocument::clearCustomProperties()
{
    // Drops every definition without recording commands and without touching the values that items
    // hold. Pointers returned earlier by the lookups and lists are invalid afterwards.
    for (const auto& [key, definition] : m_customPropertyDefs.byName)
        delete definition;
    m_customPropertyDefs.byName.clear();
}

// The lookup by name keeps them in this order.
std::vector<CustomProperty*> EditorDocument::getAllCustomProperties() const
{
    std::vector<CustomProperty*> all;
    all.reserve(m_customPropertyDefs.byName.size());
    for (const auto& named : m_customPropertyDefs.byName)
        all.push_back(named.second);
    return all;
}

std::vector<const CustomProperty*> EditorDocument::getCustomPropertiesByClassAndName() const
{
    const std::vector<CustomProperty*> all = getAllCustomProperties();
    // A vector of plain pointers does not convert to a vector of const pointers, so the elements
    // are copied over one by one. The definitions themselves are still the table's.
    return std::vector<const CustomProperty*>(all.begin(), all.end());
}

Json::Value EditorDocument::getCustomPropertyDefinitionsJson() const
{
    // Created as an array, so that a document with no definitions yields an empty array instead of
    // null, which the loader would ignore.
    Json::Value array(Json::arrayValue);
    for (const CustomProperty* definition : getCustomPropertiesByClassAndName())
        array.append(customPropertyDefinitionToJson(*definition));
    return array;
}

QString EditorDocument::getCustomPropertyReplicationScriptString() const
{
    QString text;
    for (const CustomProperty* definition : getCustomPropertiesByClassAndName()) {
        const QString cls = definition->getNamespace();
        const QString name = definition->getShortName();
        // The add statement comes before its entries because inserting an entry into an unknown
        // property is refused. A definition with two options gives three statements in a row.
        text += addCustomPropertyStatement(cls, name, definition->getDisplayName(),
                                           getCustomPropertyTypeStrFromType(definition->m_type))
                + QLatin1Char('\n');
        for (const QString& entry : definition->getComboboxEntries())
            text += insertComboboxEntryStatement(cls, name, entry) + QLatin1Char('\n');
    }
    return text;
}

void EditorDocument::loadCustomPropertyDefinitionsFromJson(const Json::Value& array)
{
    if (!array.isArray())
        return;
    LogRepeats refusals(g_definitionRefusals);
    // Stops at the first null element: of a definition, a null and another definition, just the
    // first is loaded. A refused definition does not stop the loop, and its error text is already
    // logged. Definitions present before the call stay, and on a duplicate the earlier one wins.
    for (Json::ArrayIndex i = 0; i < array.size() && !array[i].isNull(); i++) {
        QString error;
        addCustomProperty(customPropertyDefinitionFromJson(array[i]), error);
    }
}
