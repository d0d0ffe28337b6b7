#include "items/MetaItem.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<MetaItem::DestroyListener>& destroyListeners()
{
    static std::vector<MetaItem::DestroyListener> s_listeners;
    return s_listeners;
}
} // namespace

void MetaItem::addDestroyListener(DestroyListener listener)
{
    auto& listeners = destroyListeners();
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void MetaItem::removeDestroyListener(DestroyListener listener)
{
    auto& listeners = destroyListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

MetaItem::MetaItem() : QObject(nullptr), m_document(nullptr)
{
}

MetaItem::~MetaItem()
{
    // Views remember hovered items; none of them may outlive the item.
    for (DestroyListener listener : destroyListeners())
        listener(this);
}

void MetaItem::setDocument(EditorDocument* doc)
{
    m_document = doc;
}

EditorDocument* MetaItem::getDocument()
{
    return m_document;
}
