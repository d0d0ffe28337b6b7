#include "views/itemLabelQuery.h"

#include "document/EditorDocument.h"
#include "items/MetaItem.h"

bool queryItemLabel(EditorDocument* document, MetaItem* item, QString& text, QColor& background,
                    QColor& textColor)
{
    if (!document || !item)
        return false;
    switch (item->itemType()) {
    case MetaItem::MIT_BODY:
    case MetaItem::MIT_FIXTURE:
    case MetaItem::MIT_JOINT:
    case MetaItem::MIT_IMAGE:
    case MetaItem::MIT_SAMPLER:
    case MetaItem::MIT_OBJECT: break;
    default: return false;
    }
    const QString name = document->getNameOfItem(item);
    if (name.isEmpty())
        return false;
    text = name;
    background = QColor::fromRgbF(0, 0, 0, 0.25);
    textColor = QColor::fromRgbF(1, 1, 1, 1);
    return true;
}
