// The label of an item as the scene views show it. The defaults are here; the
// scene's custom labels script, once the script host loads it, answers first.
#include "document/EditorDocument.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QColor>

namespace {
// Guards both label functions: null is mapped to MIT_NONE and so refused like any kind without a
// label.
bool isLabelledKind(MetaItem* item)
{
    switch (item ? item->itemType() : MetaItem::MIT_NONE) {
    case MetaItem::MIT_BODY:
    case MetaItem::MIT_FIXTURE:
    case MetaItem::MIT_JOINT:
    case MetaItem::MIT_IMAGE:
    case MetaItem::MIT_SAMPLER:
    case MetaItem::MIT_OBJECT: return true;
    default: return false;
    }
}
} // namespace

bool EditorDocument::setLabelText_item(MetaItem* item, QString& text)
{
    // On false the caller's text is left as it was.
    if (!isLabelledKind(item))
        return false;
    // The static casts are unchecked and trust the reported kind. The default branch means an
    // object only because the guard lets six kinds through; a kind added there needs its own case
    // here.
    switch (item->itemType()) {
    case MetaItem::MIT_BODY: text = getNameOfBody(static_cast<MetaBody*>(item)); break;
    case MetaItem::MIT_FIXTURE: text = getNameOfFixture(static_cast<MetaFixture*>(item)); break;
    case MetaItem::MIT_JOINT: text = getNameOfJoint(static_cast<MetaJoint*>(item)); break;
    case MetaItem::MIT_IMAGE: text = getNameOfImage(static_cast<MetaImage*>(item)); break;
    case MetaItem::MIT_SAMPLER: text = getNameOfSampler(static_cast<MetaSampler*>(item)); break;
    default: text = getNameOfObject(static_cast<MetaObject*>(item)); break;
    }
    return true;
}

bool EditorDocument::setLabelColors_item(MetaItem* item, QColor& background, QColor& text)
{
    if (!isLabelledKind(item))
        return false;
    // Black at a quarter opacity lets the scene show through behind fully opaque white text. Every
    // kind gets the same pair.
    background = QColor::fromRgbF(0, 0, 0, 0.25);
    text = QColor::fromRgbF(1, 1, 1, 1);
    return true;
}
