/*
 * Gives the document its image setters, in one form for a set of items and one for a single image.
 * Each property is described once by a constant that holds its wording, setter name, the pair of
 * lambdas that read and write the item, and the rule for its values. Both forms hand that same
 * constant to a shared template, setPropertyOfItems or setPropertyOfItem, so a change to a
 * constant reaches both. The document methods hold no logic of their own, except the tint setter
 * that takes text, which must first turn it into a colour.
 */
#include "document/setterKinds.h"

#include "document/colorText.h"
#include "items/MetaImage.h"

namespace {
using ImageFloat = SetterProperty<MetaImage, float>;

const SetterProperty<MetaImage, QString> s_file{"file", "setFile", [](MetaImage* i) { return i->getFile(); },
                                                [](MetaImage* i, QString v) { i->setFile(v); }, SVR_ANY};
// Takes the coordinate rule rather than the finite one, as the joint anchors do: a position has to
// stay within a limit as well as be a number.
const SetterProperty<MetaImage, b2Vec2> s_center{"center", "setCenter", [](MetaImage* i) { return i->getCenter(); },
                                                 [](MetaImage* i, b2Vec2 v) { i->setCenter(v); }, SVR_COORDINATE};
// The angle goes to the item as it comes. No display unit is converted here, so a caller must pass
// the unit that getAngle returns.
const ImageFloat s_angle{"angle", "setAngle", [](MetaImage* i) { return i->getAngle(); },
                         [](MetaImage* i, float v) { i->setAngle(v); }, SVR_FINITE};
// The rule asks only for a finite number, not for a nonnegative one as joint lengths do, so the
// sign of a scale is left to the item.
const ImageFloat s_scale{"scale", "setScale", [](MetaImage* i) { return i->getScale(); },
                         [](MetaImage* i, float v) { i->setScale(v); }, SVR_FINITE};
const ImageFloat s_aspectScale{"aspect scale", "setAspectScale", [](MetaImage* i) { return i->getAspectScale(); },
                               [](MetaImage* i, float v) { i->setAspectScale(v); }, SVR_FINITE};
// The item keeps it within 0 to 1 as the readers do, so a value beyond is clamped, not refused.
const ImageFloat s_opacity{"opacity", "setOpacity", [](MetaImage* i) { return i->getOpacity(); },
                           [](MetaImage* i, float v) { i->setOpacity(v); }, SVR_FINITE};
// Being a float, an order such as 1.5 fits between images at 1 and 2 without renumbering them.
const ImageFloat s_renderOrder{"render order", "setRenderOrder", [](MetaImage* i) { return i->getRenderOrder(); },
                               [](MetaImage* i, float v) { i->setRenderOrder(v); }, SVR_FINITE};
const SetterProperty<MetaImage, QColor> s_colorTint{"color tint", "setColorTint",
                                                    [](MetaImage* i) { return i->getColorTint(); },
                                                    [](MetaImage* i, QColor v) { i->setColorTint(v); }, SVR_ANY};
// Their warnings name these two by older words.
const SetterProperty<MetaImage, int> s_flip{"flip", "setFlip", [](MetaImage* i) { return (int)i->getFlip(); },
                                            [](MetaImage* i, int v) { i->setFlip(v != 0); }, SVR_ANY, "mirrored"};
// Unlike flip, the number reaches the item unchanged and is not reduced to 0 or 1.
const SetterProperty<MetaImage, int> s_filter{"filter", "setFilter", [](MetaImage* i) { return i->getFilter(); },
                                              [](MetaImage* i, int v) { i->setFilter(v); }, SVR_ANY, "linear filter"};

} // namespace

bool EditorDocument::setFileOfImages(ItemSet<MetaItem>& items, QString v) { return setPropertyOfItems(this, items, s_file, v); }
bool EditorDocument::setCenterOfImages(ItemSet<MetaItem>& items, b2Vec2 v) { return setPropertyOfItems(this, items, s_center, v); }
bool EditorDocument::setAngleOfImages(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_angle, v); }
bool EditorDocument::setScaleOfImages(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_scale, v); }
bool EditorDocument::setAspectScaleOfImages(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_aspectScale, v); }
bool EditorDocument::setOpacityOfImages(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_opacity, v); }
bool EditorDocument::setRenderOrderOfImages(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_renderOrder, v); }
// Any nonzero v means flipped: 2 is written as true and reads back as 1.
bool EditorDocument::setFlipOfImages(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_flip, v); }
bool EditorDocument::setFilterOfImages(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_filter, v); }

bool EditorDocument::setColorTintOfImages(ItemSet<MetaItem>& items, QColor v)
{
    return setPropertyOfItems(this, items, s_colorTint, v);
}

// A QString argument selects this overload, though a QColor can be built from one too, so the text
// is read by colorFromTintText and not by Qt's own conversion.
bool EditorDocument::setColorTintOfImages(ItemSet<MetaItem>& items, QString text)
{
    const QColor color = colorFromTintText(text);
    // The check comes first and short-circuits: refused text returns false before any image is
    // touched.
    return acceptTintColor(color, text) && setPropertyOfItems(this, items, s_colorTint, color);
}

bool EditorDocument::image_setFile(MetaImage* i, QString v) { return setPropertyOfItem(this, i, s_file, v, true); }
bool EditorDocument::image_setCenter(MetaImage* i, b2Vec2 v) { return setPropertyOfItem(this, i, s_center, v, true); }
bool EditorDocument::image_setAngle(MetaImage* i, float v) { return setPropertyOfItem(this, i, s_angle, v, true); }
bool EditorDocument::image_setScale(MetaImage* i, float v) { return setPropertyOfItem(this, i, s_scale, v, true); }
bool EditorDocument::image_setAspectScale(MetaImage* i, float v) { return setPropertyOfItem(this, i, s_aspectScale, v, true); }
// A value of 1.5 passes the finite rule and ends as 1 in the item, so read the opacity back where
// the stored value matters.
bool EditorDocument::image_setOpacity(MetaImage* i, float v) { return setPropertyOfItem(this, i, s_opacity, v, true); }
bool EditorDocument::image_setRenderOrder(MetaImage* i, float v) { return setPropertyOfItem(this, i, s_renderOrder, v, true); }
bool EditorDocument::image_setFlip(MetaImage* i, int v) { return setPropertyOfItem(this, i, s_flip, v, true); }
bool EditorDocument::image_setFilter(MetaImage* i, int v) { return setPropertyOfItem(this, i, s_filter, v, true); }

// Takes a ready colour only; the single form has no overload for text, so a caller holding text
// must convert and check it beforehand.
bool EditorDocument::image_setColorTint(MetaImage* i, QColor v)
{
    return setPropertyOfItem(this, i, s_colorTint, v, true);
}
