#ifndef CUSTOMPROPERTYEDITING_H
#define CUSTOMPROPERTYEDITING_H

#include "items/ItemOrder.h"

#include <QVariant>

#include <set>
#include <string>

class EditorDocument;
class MetaItem;

// Sets the custom property of the row (the class's definition at position
// propertyId - firstCustomId) on every item as one undo step: an option
// index becomes its entry, an empty text clears the value, anything else
// goes through the definition type's input rule. False, changing nothing,
// for a position outside the definitions and when the rule refused the input.
bool setCustomPropertyValue(EditorDocument* document, ItemSet<MetaItem>& items, std::string itemClass,
                            int firstCustomId, int propertyId, const QVariant& value);

#endif
