#ifndef VALUEDISPLAY_H
#define VALUEDISPLAY_H

// What the inspector's value cells show for a set of items: common values
// compared exactly across the items, "(multiple)" where they differ, and the
// rules of custom and joint rows.

#include "app/kelpmath.h"
#include "items/ItemOrder.h"

#include <box2d/box2d.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <set>
#include <string>

class CustomProperty;
class EditorDocument;
class MetaItem;

// General format, 6 significant digits.
QString realText(float value);
// "x, y".
QString pairText(b2Vec2 value);
// Check state 2 or 0.
QVariant checkState(bool on);
// Radians (per second) in the unit of display.
float angleForDisplay(float radians);

// Exact comparison: reals with == (a NaN equals nothing, not even itself),
// vectors component by component, everything else with ==.
inline bool sameValue(float a, float b) { return a == b; }
inline bool sameValue(b2Vec2 a, b2Vec2 b) { return areVecsEqual(a, b); }
template <typename T>
bool sameValue(const T& a, const T& b)
{
    return a == b;
}

// The value of the first item in first; false when any item's value differs
// from it (the first item compared too). The items must not be empty.
template <typename T, typename Get>
bool commonValue(const ItemSet<MetaItem>& items, Get get, T& first)
{
    first = get(*items.begin());
    for (MetaItem* item : items) {
        if (!sameValue(get(item), first))
            return false;
    }
    return true;
}

// The definition of a custom row: the class's definition at position
// propertyId - firstCustomId in display-name order; null outside the list.
CustomProperty* customPropertyOfRow(EditorDocument* document, const std::string& itemClass, int firstCustomId,
                                    int propertyId);

QVariant getCustomPropertyValueDisplay(EditorDocument* document, const ItemSet<MetaItem>& items,
                                       const std::string& itemClass, int firstCustomId, int propertyId,
                                       bool forEditing);
QVariant getJointPropertyValueDisplay_bool(const ItemSet<MetaItem>& joints, int propertyId);
QVariant getJointPropertyValueDisplay_vec(const ItemSet<MetaItem>& joints, int propertyId);
QVariant getJointPropertyValueDisplay_float(const ItemSet<MetaItem>& joints, int propertyId, bool forEditing);
QVariant getJointPropertyValueDisplay_float_angle(const ItemSet<MetaItem>& joints, int propertyId,
                                                  bool forEditing);
// The anchor rows 4 to 7.
QVariant getJointAnchorValueDisplay(const ItemSet<MetaItem>& joints, int propertyId);

// Custom rows in the Property column and their editors: the display name
// ("Error - no such custom property" without a definition), the help text,
// the editor kind (bool 2, color 4, with options 5, else 0), the option
// entries, and whether none of the items holds a value.
QString getCustomPropertyNameDisplay(EditorDocument* document, std::string itemClass, int firstCustomId, int propertyId);
QString getCustomPropertyNameTooltip(EditorDocument* document, std::string itemClass, int firstCustomId, int propertyId);
int getWidgetTypeForEditingCustomProperty(EditorDocument* document, std::string itemClass, int firstCustomId,
                                          int propertyId);
QStringList getCustomPropertyComboboxContents(EditorDocument* document, const ItemSet<MetaItem>& items,
                                              std::string itemClass, int firstCustomId, int propertyId);
bool propertyIsUnsetCustomProperty_sub(EditorDocument* document, std::string itemClass,
                                       const ItemSet<MetaItem>& items, int firstCustomId, int propertyId);

#endif
