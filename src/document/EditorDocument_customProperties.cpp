/*
 * Reads, writes and clears the custom values of an item, where a null item stands for the world.
 * Getters pass the caller's default on to the item, while the setters for the six value types
 * share one template that checks the name, records undo commands and then writes the value. A
 * descriptor for each type tells that template which accessors to use. Commands are pushed before
 * the item is changed, because the old values are read from the item itself.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/util.h"
#include "document/CustomPropertyCommands.h"
#include "document/ScriptCommand.h"
#include "document/customValueSnapshot.h"
#include "items/MetaWorld.h"
#include "items/customPropertyJson.h"

namespace {
// One value type: its word, the item's accessors and the old-value default.
template <typename V>
struct ValueType {
    // Has to be spelled as customValueTypesHeld spells it, because setValue compares the two.
    const char* word;
    V (MetaItem::*get)(QString, V);
    void (MetaItem::*set)(QString, V);
    // Passed to the getter as its default, so it is also the old value recorded for an item that
    // does not hold the name.
    V fallback;
};

const ValueType<int> s_int{"int", &MetaItem::getCustomProperty_int, &MetaItem::setCustomProperty_int, 0};
const ValueType<float> s_float{"float", &MetaItem::getCustomProperty_float, &MetaItem::setCustomProperty_float, 0};
const ValueType<QString> s_string{"string", &MetaItem::getCustomProperty_string,
                                  &MetaItem::setCustomProperty_string, QString()};
const ValueType<b2Vec2> s_vec2{"vec2", &MetaItem::getCustomProperty_vec2, &MetaItem::setCustomProperty_vec2,
                               b2Vec2(0, 0)};
const ValueType<bool> s_bool{"bool", &MetaItem::getCustomProperty_bool, &MetaItem::setCustomProperty_bool, false};
// Opaque white, unlike a default-constructed QColor, which is an invalid colour.
const ValueType<QColor> s_color{"color", &MetaItem::getCustomProperty_color, &MetaItem::setCustomProperty_color,
                                QColor(255, 255, 255, 255)};

// The value and the descriptor both fix V, so an int passed with the float descriptor does not
// compile. No definition is required: an item may be given a value under a name that its class
// does not define.
template <typename V>
void setValue(EditorDocument* doc, MetaItem* item, const QString& name, V value, const ValueType<V>& type)
{
    // The readers drop a value of such a name: it would be lost at reopening.
    if (!isValidCustomPropertyShortName(name)) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring custom %1 value with invalid name '%2': a name is a letter or "
                                          "underscore followed by letters, digits and underscores")
                                  .arg(QLatin1String(type.word), name));
        return;
    }
    NestedMacro macro(doc->getUndoStack(), QObject::tr("set custom property '%1'").arg(name),
                      g_enableCommandRecording);
    if (g_enableCommandRecording) {
        const QStringList held = customValueTypesHeld(item, name);
        // One command is enough when the name is new to the item or is held as this type alone.
        // Writing int 7 over int 5 records true, 5 and 7; on an item without the name it records
        // false, 0 and 7.
        if (held.isEmpty() || held == QStringList(QLatin1String(type.word))) {
            const V old = (item->*type.get)(name, type.fallback);
            doc->pushCommand(new SetCustomPropertyValueCommand(doc, item, name, !held.isEmpty(), old, value));
        } else {
            // Other maps hold the name too: undo clears it, then writes back
            // every value it had, instead of leaving a default behind.
            pushCustomValueSets(doc, item, name, held);
            // Reached, for example, when int 7 is written to an item that holds the name as a
            // string. The false marks the name as not held before, which leaves bringing back the
            // string to the set command pushed ahead of this one.
            doc->pushCommand(new SetCustomPropertyValueCommand(doc, item, name, false, type.fallback, value));
        }
    }
    (item->*type.set)(name, value);
}
} // namespace

MetaItem* EditorDocument::customValueHolder(MetaItem* item)
{
    // Each public method here that takes an item goes through this, so m_metaworld must be set
    // before a null item is passed.
    return item ? item : m_metaworld;
}

int EditorDocument::getCustomPropertyValue_int(MetaItem* item, QString name, int defaultValue)
{
    return customValueHolder(item)->getCustomProperty_int(name, defaultValue);
}

float EditorDocument::getCustomPropertyValue_float(MetaItem* item, QString name, float defaultValue)
{
    return customValueHolder(item)->getCustomProperty_float(name, defaultValue);
}

std::string EditorDocument::getCustomPropertyValue_string(MetaItem* item, QString name, std::string defaultValue)
{
    // The default makes the same trip through QString and back as a stored value, so bytes in it
    // that are not UTF-8 do not come back unchanged.
    const QString value = customValueHolder(item)->getCustomProperty_string(name, QString::fromStdString(defaultValue));
    return convertQStringToUTF8String(value);
}

b2Vec2 EditorDocument::getCustomPropertyValue_vec2(MetaItem* item, QString name, b2Vec2 defaultValue)
{
    return customValueHolder(item)->getCustomProperty_vec2(name, defaultValue);
}

bool EditorDocument::getCustomPropertyValue_bool(MetaItem* item, QString name, bool defaultValue)
{
    return customValueHolder(item)->getCustomProperty_bool(name, defaultValue);
}

QColor EditorDocument::getCustomPropertyValue_color(MetaItem* item, QString name, QColor defaultValue)
{
    return customValueHolder(item)->getCustomProperty_color(name, defaultValue);
}

void EditorDocument::setCustomPropertyValue_int(MetaItem* item, QString name, int value)
{
    setValue(this, customValueHolder(item), name, value, s_int);
}

void EditorDocument::setCustomPropertyValue_float(MetaItem* item, QString name, float value)
{
    setValue(this, customValueHolder(item), name, value, s_float);
}

void EditorDocument::setCustomPropertyValue_string(MetaItem* item, QString name, std::string value)
{
    // Converted first because the string accessors and their descriptor work on QString; the text
    // is taken as UTF-8.
    setValue(this, customValueHolder(item), name, QString::fromStdString(value), s_string);
}

void EditorDocument::setCustomPropertyValue_vec2(MetaItem* item, QString name, b2Vec2 value)
{
    setValue(this, customValueHolder(item), name, value, s_vec2);
}

void EditorDocument::setCustomPropertyValue_bool(MetaItem* item, QString name, bool value)
{
    setValue(this, customValueHolder(item), name, value, s_bool);
}

void EditorDocument::setCustomPropertyValue_color(MetaItem* item, QString name, QColor value)
{
    setValue(this, customValueHolder(item), name, value, s_color);
}

bool EditorDocument::itemHasCustomProperty(MetaItem* item, QString name)
{
    return customValueHolder(item)->hasCustomProperty(name);
}

std::string EditorDocument::getCustomPropertyTypeStr(MetaItem* item, QString name)
{
    return customValueHolder(item)->getCustomPropertyTypeStr(name).toStdString();
}

void EditorDocument::clearCustomPropertyValue(MetaItem* item, QString name)
{
    // Replaced at once, so that the commands below refer to the world object and not to null.
    item = customValueHolder(item);
    // Leaves before the macro is opened, so removeCustomProperty can call this for each item of a
    // class without recording anything for those that lack the name.
    if (!item->hasCustomProperty(name))
        return;
    NestedMacro macro(m_undo.stack(), QObject::tr("clear custom property '%1'").arg(name), g_enableCommandRecording);
    if (g_enableCommandRecording) {
        // The clear command's undo writes back the first map's value; the
        // others are kept by set commands before it.
        pushCustomValueSets(this, item, name, customValueTypesHeld(item, name).mid(1));
        // The command is given no old value, so it is pushed while the item still holds it.
        pushCommand(new ClearCustomPropertyValueCommand(this, item, name));
    }
    item->clearCustomPropertyValue(name);
}

int EditorDocument::getCustomPropertyNamesForItem(MetaItem* item, std::vector<std::string>& names)
{
    for (const QString& name : customValueHolder(item)->getAllCustomPropertyNames())
        names.push_back(convertQStringToUTF8String(name));
    // Counts the whole vector, including names that the caller had in it before the call.
    return (int)names.size();
}
