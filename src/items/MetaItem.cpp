#include "items/MetaItem.h"

#include "app/UserInterface.h"
#include <algorithm>
#include <vector>

MetaItem::MetaItem() : QObject(nullptr), m_document(nullptr)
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
