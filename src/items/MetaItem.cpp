#include "items/MetaItem.h"

#include "app/UserInterface.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
std::atomic<quint32> s_nextSerial{1};

quint32 takeSerial()
{
    // Items are made on worker threads too (script jobs, file opening).
    quint32 serial = s_nextSerial.fetch_add(1, std::memory_order_relaxed);
    while (serial == 0)
        serial = s_nextSerial.fetch_add(1, std::memory_order_relaxed);
    return serial;
}
} // namespace

MetaItem::MetaItem() : QObject(nullptr), m_serial(takeSerial()), m_document(nullptr)
{
}

MetaItem::~MetaItem()
{
    // Views remember hovered items; none of them may outlive the item.
    userInterface().itemDestroyed(this);
}

void MetaItem::setDocument(EditorDocument* doc)
{
    m_document = doc;
}

EditorDocument* MetaItem::getDocument()
{
    return m_document;
}
