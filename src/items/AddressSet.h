#ifndef ADDRESSSET_H
#define ADDRESSSET_H

#include <cstddef>
#include <unordered_set>

// A set of items that may hold the address of one that is gone, so it is
// keyed by the address alone and never reads through it. Its order would be
// the allocator's, so it has none to give: it is only searched, never walked
// (a walk for output goes through an ItemSet, items/ItemOrder.h).
template <typename T>
class AddressSet
{
public:
    bool insert(const T* item) { return m_items.insert(item).second; }
    bool erase(const T* item) { return m_items.erase(item) != 0; }
    bool contains(const T* item) const { return m_items.count(item) != 0; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

private:
    std::unordered_set<const T*> m_items;
};

#endif
