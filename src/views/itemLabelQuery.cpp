/*
 * Fetches the label text and colours for one scene item, refusing items of kinds that carry no
 * label.
 */
#include "views/itemLabelQuery.h"

#include "document/EditorDocument.h"
#include "items/MetaItem.h"
#include "scripting/filterQueries.h"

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
    // The scene's labels script answers; without one, the name in the preset colours.
    const ItemLabel label = itemLabel(document, item);
    // An empty text means no label. The output arguments are written only past this point, so on
    // false the caller's values are untouched.
    if (label.text.isEmpty())
        return false;
    text = label.text;
    background = label.background;
    textColor = label.foreground;
    return true;
}
