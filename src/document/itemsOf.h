#ifndef ITEMSOF_H
#define ITEMSOF_H

#include "items/MetaItem.h"

#include <QObject>

#include <set>
#include <vector>

// The items of one kind among a set of items, in the set's order.
template <typename Item>
std::vector<Item*> itemsOf(const std::set<MetaItem*>& items)
{
    std::vector<Item*> out;
    out.reserve(items.size());
    for (MetaItem* item : items) {
        if (Item* typed = qobject_cast<Item*>(item))
            out.push_back(typed);
    }
    return out;
}

#endif
