#ifndef ITEMORDER_H
#define ITEMORDER_H

#include "items/MetaItem.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// The one order in which a document's items are listed, on every run: the
// order they were made in. A scene file's reader makes them in the file's
// order (IDs ascending, kind by kind) and a new item goes after them, as its
// new ID does; so scripts, the item list and the view see a scene as its file
// lists it, whatever addresses the items happen to get. The key is the item's
// serial, which is fixed for its life, so a container ordered this way stays
// sound while the item is in it; the address only settles the tie a wrapped
// counter could make. Both items must be alive (null comes first), so a set
// that may hold a deleted item's address is an AddressSet (items/AddressSet.h),
// which is only searched. tools/check_item_order.py holds the sources to this.
struct ItemOrder
{
    // A template, so that a set of a kind only declared where it is named
    // needs the kind's class only where it is filled or searched.
    template <typename A, typename B>
    bool operator()(const A* itemA, const B* itemB) const
    {
        const MetaItem* a = itemA;
        const MetaItem* b = itemB;
        if (!a || !b)
            return !a && b;
        const quint32 sa = a->getSerial();
        const quint32 sb = b->getSerial();
        return sa != sb ? sa < sb : std::less<const MetaItem*>()(a, b);
    }
};

// The document's item sets.
template <typename T>
using ItemSet = std::set<T*, ItemOrder>;

// Puts a list of items in item order. Each item is read once, for its key,
// and the sort compares the keys, not the items.
template <typename T>
void sortInItemOrder(std::vector<T*>& items)
{
    std::vector<std::pair<quint32, T*>> keyed;
    keyed.reserve(items.size());
    for (T* item : items)
        keyed.emplace_back(item ? static_cast<const MetaItem*>(item)->getSerial() : 0, item);
    std::sort(keyed.begin(), keyed.end(), [](const std::pair<quint32, T*>& a, const std::pair<quint32, T*>& b) {
        return a.first != b.first ? a.first < b.first : std::less<T*>()(a.second, b.second);
    });
    for (size_t i = 0; i < keyed.size(); i++)
        items[i] = keyed[i].second;
}

// The items of any container of item pointers, in item order.
template <typename Items>
std::vector<typename Items::value_type> inItemOrder(const Items& items)
{
    std::vector<typename Items::value_type> list(items.begin(), items.end());
    sortInItemOrder(list);
    return list;
}

#endif
