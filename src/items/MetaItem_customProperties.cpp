/*
 * Stores custom property values in one map per type, so a name alone does not identify a value:
 * the same name may sit in several maps at once. Setters and getters touch just the map of their
 * own type, while moving and clearing go through all six. Type lookup and the combined name list
 * visit the maps in the fixed type order, which decides what callers see when a name is shared.
 */
#include "items/MetaItem.h"

// QMap keeps its keys ordered by QString's operator<, which compares UTF-16
// code units: the order every name list must have.

bool MetaItem::hasCustomProperty(QString name)
{
    return !getCustomPropertyTypeStr(name).isEmpty();
}

// The first map holding the name wins: if "speed" is set as int and as float, the answer is "int".
// An empty string means no map has it, which hasCustomProperty relies on.
QString MetaItem::getCustomPropertyTypeStr(QString name)
{
    if (m_customPropertyValues_int.contains(name))
        return QStringLiteral("int");
    if (m_customPropertyValues_float.contains(name))
        return QStringLiteral("float");
    if (m_customPropertyValues_string.contains(name))
        return QStringLiteral("string");
    if (m_customPropertyValues_vec2.contains(name))
        return QStringLiteral("vec2");
    if (m_customPropertyValues_bool.contains(name))
        return QStringLiteral("bool");
    if (m_customPropertyValues_color.contains(name))
        return QStringLiteral("color");
    return QString();
}

namespace {
// Does nothing when the old name is absent, so no default value appears under the new name. An
// existing value under the new name is replaced.
template <typename V>
void moveValue(QMap<QString, V>& map, const QString& oldName, const QString& newName)
{
    auto it = map.find(oldName);
    if (it == map.end())
        return;
    // Copied before the erase, which destroys the stored value. Erasing before inserting also
    // keeps the value when both names are equal.
    const V value = it.value();
    map.erase(it);
    map.insert(newName, value);
}
} // namespace

void MetaItem::moveCustomPropertyValue(QString oldName, QString newName)
{
    moveValue(m_customPropertyValues_int, oldName, newName);
    moveValue(m_customPropertyValues_float, oldName, newName);
    moveValue(m_customPropertyValues_string, oldName, newName);
    moveValue(m_customPropertyValues_vec2, oldName, newName);
    moveValue(m_customPropertyValues_bool, oldName, newName);
    moveValue(m_customPropertyValues_color, oldName, newName);
}

void MetaItem::clearCustomPropertyValue(QString name)
{
    m_customPropertyValues_int.remove(name);
    m_customPropertyValues_float.remove(name);
    m_customPropertyValues_string.remove(name);
    m_customPropertyValues_vec2.remove(name);
    m_customPropertyValues_bool.remove(name);
    m_customPropertyValues_color.remove(name);
}

// Names are sorted within each type, not across the whole list, and a name held by two maps
// appears twice.
QStringList MetaItem::getAllCustomPropertyNames()
{
    return getCustomPropertyNames_int() + getCustomPropertyNames_float() + getCustomPropertyNames_string()
           + getCustomPropertyNames_vec2() + getCustomPropertyNames_bool() + getCustomPropertyNames_color();
}

// TYPE is pasted into both the method and the map names, so it must match the suffix declared in
// the header. Reading a missing name returns the default without storing it.
#define KELP_CUSTOM_PROPERTY_ACCESSORS(TYPE, VALUE_TYPE)                                  \
    void MetaItem::setCustomProperty_##TYPE(QString name, VALUE_TYPE value)               \
    {                                                                                     \
        m_customPropertyValues_##TYPE.insert(name, value);                                \
    }                                                                                     \
    VALUE_TYPE MetaItem::getCustomProperty_##TYPE(QString name, VALUE_TYPE defaultValue)  \
    {                                                                                     \
        return m_customPropertyValues_##TYPE.value(name, defaultValue);                   \
    }                                                                                     \
    QStringList MetaItem::getCustomPropertyNames_##TYPE()                                 \
    {                                                                                     \
        return m_customPropertyValues_##TYPE.keys();                                      \
    }

KELP_CUSTOM_PROPERTY_ACCESSORS(int, int)
KELP_CUSTOM_PROPERTY_ACCESSORS(float, float)
KELP_CUSTOM_PROPERTY_ACCESSORS(string, QString)
KELP_CUSTOM_PROPERTY_ACCESSORS(vec2, b2Vec2)
KELP_CUSTOM_PROPERTY_ACCESSORS(bool, bool)
KELP_CUSTOM_PROPERTY_ACCESSORS(color, QColor)
