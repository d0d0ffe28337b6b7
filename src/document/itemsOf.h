#ifndef ITEMSOF_H
#define ITEMSOF_H

#include "items/ItemOrder.h"
#include "items/MetaItem.h"

#include <QObject>

#include <set>
#include <vector>

// The items of one kind among a set of live items, in item order: what is
// done to them one by one, and recorded, comes in the same order on every run.
template <typename Item>
std::vector<Item*> itemsOf(const ItemSet<MetaItem>& items)
{
    std::vector<Item*> out;
    out.reserve(items.size());
    for (MetaItem* item : items) {
        if (Item* typed = qobject_cast<Item*>(item))
            out.push_back(typed);
    }
    sortInItemOrder(out);
    return out;
}

#endif
