#ifndef KEPTITEMNAME_H
#define KEPTITEMNAME_H

#include "items/ItemOrder.h"

#include <QString>

class MetaItem;

// Whether the scene readers keep the name as written for an item of the kind
// (MetaItem::type): only an image may be without a name; any other item's
// name that is empty or blanks alone is read as a name made for it. Every
// rename (the panels, a script's setName) refuses the others.
bool isKeptItemName(int kind, const QString& name);

// The first item of the set, in item order, that could not keep the name, or null.
MetaItem* itemRefusingName(const ItemSet<MetaItem>& items, const QString& name);

// A panel's refusal of a name the item could not keep: the "Invalid input"
// box saying why, and its ERROR line.
void refuseNameInPanel(MetaItem* item, const QString& name);

#endif
