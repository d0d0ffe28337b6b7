/*
 * Sets the properties of samplers, on a set of items or on one sampler. A constant for each
 * property holds its names, its reader and writer and the rule for its values, and both forms of a
 * setter pass it to the shared setPropertyOfItems or setPropertyOfItem. Two kinds of value need
 * checks that the constants do not express: output sizes go through acceptOutputSize first, and a
 * tint given as text is turned into a colour and checked before it is set.
 */
#include "document/setterKinds.h"

#include "document/colorText.h"
#include "items/MetaSampler.h"

namespace {
using SamplerFloat = SetterProperty<MetaSampler, float>;
using SamplerInt = SetterProperty<MetaSampler, int>;

// The reader and the writer must use the same unit and meaning, because what the reader gives is
// what a new value is compared with and what undo returns to.
const SetterProperty<MetaSampler, QString> s_file{"file", "setFile", [](MetaSampler* s) { return s->getFile(); },
                                                  [](MetaSampler* s, QString v) { s->setFile(v); }, SVR_ANY};
const SetterProperty<MetaSampler, b2Vec2> s_center{"center", "setCenter",
                                                   [](MetaSampler* s) { return s->getCenter(); },
                                                   [](MetaSampler* s, b2Vec2 v) { s->setCenter(v); }, SVR_COORDINATE};
// An angle is held to being finite and not to the coordinate limit, since it is no distance in the
// world.
const SamplerFloat s_angle{"angle", "setAngle", [](MetaSampler* s) { return s->getAngle(); },
                           [](MetaSampler* s, float v) { s->setAngle(v); }, SVR_FINITE};
// The height is a length in the world, so it has the same limit as the coordinates of the centre.
const SamplerFloat s_height{"world height", "setHeight", [](MetaSampler* s) { return s->getHeight(); },
                            [](MetaSampler* s, float v) { s->setHeight(v); }, SVR_COORDINATE};
// SVR_ANY puts no limit on the width here. The limit is acceptOutputSize, which both width setters
// call first; another caller that uses this constant has to do the same.
const SamplerInt s_outputWidth{"output width", "setOutputWidth", [](MetaSampler* s) { return s->getOutputWidth(); },
                               [](MetaSampler* s, int v) { s->setOutputWidth(v); }, SVR_ANY};
// As with the width, the range is checked by the setters and not by this entry.
const SamplerInt s_outputHeight{"output height", "setOutputHeight",
                                [](MetaSampler* s) { return s->getOutputHeight(); },
                                [](MetaSampler* s, int v) { s->setOutputHeight(v); }, SVR_ANY};
// The item keeps these two within 0 to 1 as the readers do, so a value beyond is clamped, not refused.
const SamplerFloat s_opacity{"opacity", "setOpacity", [](MetaSampler* s) { return s->getOpacity(); },
                             [](MetaSampler* s, float v) { s->setOpacity(v); }, SVR_FINITE};
const SamplerFloat s_alphaEdgeThreshold{"alpha edge threshold", "setAlphaEdgeThreshold",
                                        [](MetaSampler* s) { return s->getAlphaEdgeThreshold(); },
                                        [](MetaSampler* s, float v) { s->setAlphaEdgeThreshold(v); }, SVR_FINITE};
// The switch is a bool in the sampler and an int in the setter. Any value other than 0 turns it
// on, so a 2 is stored as true and reads back as 1.
const SamplerInt s_autoUpdate{"auto update edges", "setAutoUpdate",
                              [](MetaSampler* s) { return (int)s->getAutoUpdate(); },
                              [](MetaSampler* s, int v) { s->setAutoUpdate(v != 0); }, SVR_ANY};
const SamplerInt s_useColor{"use color edges", "setUseColor", [](MetaSampler* s) { return (int)s->getUseColor(); },
                            [](MetaSampler* s, int v) { s->setUseColor(v != 0); }, SVR_ANY};
// Flip is read and written straight in the member, with the same conversion between int and bool.
// It also has a last entry, "mirrored", which the other sampler properties leave at its default.
const SamplerInt s_flip{"flip", "setFlip", [](MetaSampler* s) { return (int)s->m_flip; },
                        [](MetaSampler* s, int v) { s->m_flip = v != 0; }, SVR_ANY, "mirrored"};
const SetterProperty<MetaSampler, QColor> s_colorTint{"color tint", "setColorTint",
                                                      [](MetaSampler* s) { return s->getColorTint(); },
                                                      [](MetaSampler* s, QColor v) { s->setColorTint(v); }, SVR_ANY};

// The analysis allocates width times height samples: sizes are refused, not clamped.
bool acceptOutputSize(int size)
{
    // Both ends are allowed. Each side is checked on its own, so the number of samples is bounded
    // by the square of s_maxOutputSize and not by a limit on the product.
    if (size >= 1 && size <= MetaSampler::s_maxOutputSize)
        return true;
    g_log.log(LL_WARNING, QObject::tr("Ignoring invalid sampler output size: %1 (allowed 1 to %2)")
                              .arg(size)
                              .arg(MetaSampler::s_maxOutputSize));
    return false;
}

} // namespace

bool EditorDocument::setFileOfSamplers(ItemSet<MetaItem>& items, QString v) { return setPropertyOfItems(this, items, s_file, v); }
bool EditorDocument::setCenterOfSamplers(ItemSet<MetaItem>& items, b2Vec2 v) { return setPropertyOfItems(this, items, s_center, v); }
bool EditorDocument::setAngleOfSamplers(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_angle, v); }
bool EditorDocument::setHeightOfSamplers(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_height, v); }
bool EditorDocument::setOpacityOfSamplers(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_opacity, v); }
// An opacity or threshold beyond 0 to 1 passes the finite rule and is clamped by the sampler, so
// the value held afterwards can differ from v.
bool EditorDocument::setAlphaEdgeThresholdOfSamplers(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_alphaEdgeThreshold, v); }
bool EditorDocument::setAutoUpdateOfSamplers(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_autoUpdate, v); }
bool EditorDocument::setUseColorOfSamplers(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_useColor, v); }
// The int setters for switches take any number, and the writer of the constant reduces it to on or
// off.
bool EditorDocument::setFlipOfSamplers(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_flip, v); }

bool EditorDocument::setOutputWidthOfSamplers(ItemSet<MetaItem>& items, int v)
{
    // An empty set ends the call before the size is judged, so no warning appears when there is
    // nothing to change.
    return !items.empty() && acceptOutputSize(v) && setPropertyOfItems(this, items, s_outputWidth, v);
}
bool EditorDocument::setOutputHeightOfSamplers(ItemSet<MetaItem>& items, int v)
{
    // The order matters as for the width: nothing to set, then the size, then the change.
    return !items.empty() && acceptOutputSize(v) && setPropertyOfItems(this, items, s_outputHeight, v);
}
bool EditorDocument::setColorTintOfSamplers(ItemSet<MetaItem>& items, QColor v)
{
    // A QColor is passed on as it is; the check with acceptTintColor belongs to the overload that
    // takes text.
    return setPropertyOfItems(this, items, s_colorTint, v);
}
bool EditorDocument::setColorTintOfSamplers(ItemSet<MetaItem>& items, QString text)
{
    // The text is converted once for the whole set, so all samplers get the same colour. The
    // original text goes along to acceptTintColor together with the result, as the colour alone no
    // longer tells what was written.
    const QColor color = colorFromTintText(text);
    return acceptTintColor(color, text) && setPropertyOfItems(this, items, s_colorTint, color);
}

// The last argument, true, makes an unchanged value record nothing. Every setter for one sampler
// passes it, the centre included, while object_setPosition leaves it out.
bool EditorDocument::sampler_setFile(MetaSampler* s, QString v) { return setPropertyOfItem(this, s, s_file, v, true); }
bool EditorDocument::sampler_setCenter(MetaSampler* s, b2Vec2 v) { return setPropertyOfItem(this, s, s_center, v, true); }
bool EditorDocument::sampler_setAngle(MetaSampler* s, float v) { return setPropertyOfItem(this, s, s_angle, v, true); }
bool EditorDocument::sampler_setHeight(MetaSampler* s, float v) { return setPropertyOfItem(this, s, s_height, v, true); }
bool EditorDocument::sampler_setOpacity(MetaSampler* s, float v) { return setPropertyOfItem(this, s, s_opacity, v, true); }
bool EditorDocument::sampler_setAlphaEdgeThreshold(MetaSampler* s, float v) { return setPropertyOfItem(this, s, s_alphaEdgeThreshold, v, true); }
bool EditorDocument::sampler_setAutoUpdate(MetaSampler* s, int v) { return setPropertyOfItem(this, s, s_autoUpdate, v, true); }
bool EditorDocument::sampler_setUseColor(MetaSampler* s, int v) { return setPropertyOfItem(this, s, s_useColor, v, true); }
bool EditorDocument::sampler_setFlip(MetaSampler* s, int v) { return setPropertyOfItem(this, s, s_flip, v, true); }
// The size is judged before the sampler is looked at, so a size out of range is logged even if s
// is null.
bool EditorDocument::sampler_setOutputWidth(MetaSampler* s, int v) { return acceptOutputSize(v) && setPropertyOfItem(this, s, s_outputWidth, v, true); }
// A height outside the range stops here, before the shared setter reads or records anything.
bool EditorDocument::sampler_setOutputHeight(MetaSampler* s, int v) { return acceptOutputSize(v) && setPropertyOfItem(this, s, s_outputHeight, v, true); }
bool EditorDocument::sampler_setColorTint(MetaSampler* s, QColor v)
{
    return setPropertyOfItem(this, s, s_colorTint, v, true);
}
