/*
 * Implements the members that image and sampler handles share, as templates over the handle class
 * and its item class. Getters read the live item and fall back to a fixed value when the handle is
 * not live; setters hand the change to the EditorDocument member that bodyFileDocumentOf names for
 * the kind. registerSharedMembers binds the common part to the script engine, and needs the kind's
 * type and the types its declarations name to be registered before it. The explicit instantiations
 * at the end produce the code for both kinds.
 */
#include "scripting/script_bodyFileHandle.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "items/MetaImage.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_sampler.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace AngelScript;

namespace {

// What tells the two kinds apart in the document.
template <typename Item>
struct bodyFileDocumentOf;

// The specializations use the same member names, so one template body compiles for either kind.
// The primary template has no definition, so another item type fails at compile time. The auto
// constants can take an EditorDocument member only while its name is not overloaded.
template <>
struct bodyFileDocumentOf<MetaImage>
{
    static unsigned long idOf(EditorDocument* doc, MetaImage* item) { return doc->getIDOfImage(item); }
    static constexpr auto setBody = &EditorDocument::image_setBody;
    static constexpr auto setFiles = &EditorDocument::setFileOfImages;
    static constexpr auto setCenter = &EditorDocument::image_setCenter;
    static constexpr auto setAngle = &EditorDocument::image_setAngle;
    static constexpr auto setColorTint = &EditorDocument::image_setColorTint;
};

template <>
struct bodyFileDocumentOf<MetaSampler>
{
    static unsigned long idOf(EditorDocument* doc, MetaSampler* item) { return doc->getIDOfSampler(item); }
    static constexpr auto setBody = &EditorDocument::sampler_setBody;
    static constexpr auto setFiles = &EditorDocument::setFileOfSamplers;
    static constexpr auto setCenter = &EditorDocument::sampler_setCenter;
    static constexpr auto setAngle = &EditorDocument::sampler_setAngle;
    static constexpr auto setColorTint = &EditorDocument::sampler_setColorTint;
};

} // namespace

// ---- refreshing

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::updatePODAttributes()
{
    // The fields are reset before the live test, so a stale handle shows zeros and not its last
    // values.
    Handle& h = handle();
    h.center = redezozuvi_vec2(0, 0);
    h.id = 0;
    h.valid = h.isLive();
    if (!h.valid)
        return;
    // Reading through item is allowed only from here on, after isLive has passed.
    h.center = redezozuvi_vec2(h.item->getCenter());
    // The document's ID is an unsigned long, which may be wider than the 32-bit field scripts
    // read, hence the cast.
    h.id = (uint32_t)bodyFileDocumentOf<Item>::idOf(scriptDocument(), h.item);
}

template <typename Handle, typename Item>
MetaItem* redezozuvi_bodyFileHandle<Handle, Item>::valueHolder() const
{
    // Returns the pointer as stored, with no live test, so the caller has to test before reading
    // through it.
    return handle().item;
}

// ---- body and file

template <typename Handle, typename Item>
redezozuvi_body redezozuvi_bodyFileHandle<Handle, Item>::getBody()
{
    // A stale handle passes null to set, and item is not read in that case.
    redezozuvi_body body;
    body.set(handle().isLive() ? handle().item->getBody() : nullptr);
    return body;
}

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setBody(int bodyId)
{
    // The live test comes first, so a stale handle returns before scriptMayAct is asked.
    if (!handle().isLive() || !scriptMayAct("setBody"))
        return;
    (scriptDocument()->*bodyFileDocumentOf<Item>::setBody)(handle().item, bodyId);
    // The cached fields are copies, so they are read again after the document has changed the
    // item.
    updatePODAttributes();
}

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setBody_body(const redezozuvi_body& body)
{
    // Tests only the body argument. This handle is tested by setBody below, so a bad body is
    // reported even when the handle itself is stale. The message uses the cached id, which can be
    // read without touching the item.
    if (!body.isLive()) {
        g_log.log(LL_WARNING, QObject::tr("Invalid body passed to setBody (%1 id %2)")
                                  .arg(QLatin1String(Handle::s_kindWord))
                                  .arg(handle().id));
        return;
    }
    setBody((int)scriptDocument()->getIDOfBody(body.item));
}

template <typename Handle, typename Item>
std::string redezozuvi_bodyFileHandle<Handle, Item>::getFile()
{
    return handle().isLive() ? toScriptString(handle().item->getFile()) : std::string("(null)");
}

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setFile(const std::string& file)
{
    if (!handle().isLive())
        return;
    // The document takes a set of items for file changes, so the single item is wrapped in one.
    ItemSet<MetaItem> items{handle().item};
    (scriptDocument()->*bodyFileDocumentOf<Item>::setFiles)(items, sceneFilePath(file));
}

// ---- place and tint

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setCenter_floatfloat(float x, float y)
{
    // The handle itself is passed, together with the kind's document member, so the item pointer
    // is not read here.
    setThroughDocument(handle(), bodyFileDocumentOf<Item>::setCenter, b2Vec2(x, y));
}

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setCenter_vec2(redezozuvi_vec2 c)
{
    setCenter_floatfloat(c.x, c.y);
}

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setAngle(float a)
{
    setThroughDocument(handle(), bodyFileDocumentOf<Item>::setAngle, a);
}

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setColorTint(int r, int g, int b, int a)
{
    setThroughDocument(handle(), bodyFileDocumentOf<Item>::setColorTint, colorFrom255(r, g, b, a));
}

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::setColorTint_color(redezozuvi_color tint)
{
    // Each component times 255, truncated toward zero (a NaN as 0), then as the four-number form.
    const auto component = [](float c) {
        // A component of 0.5 gives 127.5, and the conversion below cuts it to 127.
        const float scaled = c * 255.0f;
        // Converting a NaN or a float beyond int's range is undefined, so NaN is caught first and
        // the rest is limited. The limits lie one step outside 0 to 255, so a wrong component
        // stays wrong for the int form: 2.0 gives 510 and then 256, while -0.5 gives -127.5 and
        // then -1.
        return std::isnan(scaled) ? 0 : int(std::clamp(scaled, -1.0f, 256.0f));
    };
    setColorTint(component(tint.r), component(tint.g), component(tint.b), component(tint.a));
}

template <typename Handle, typename Item>
redezozuvi_vec2 redezozuvi_bodyFileHandle<Handle, Item>::getCenter()
{
    // Reads the item and not the cached center field, which is only as recent as the last
    // updatePODAttributes.
    return handle().isLive() ? redezozuvi_vec2(handle().item->getCenter()) : redezozuvi_vec2(0, 0);
}

template <typename Handle, typename Item>
float redezozuvi_bodyFileHandle<Handle, Item>::getAngle()
{
    return handle().isLive() ? handle().item->getAngle() : 0;
}

template <typename Handle, typename Item>
float redezozuvi_bodyFileHandle<Handle, Item>::getOpacity()
{
    return handle().isLive() ? handle().item->getOpacity() : 0;
}

template <typename Handle, typename Item>
redezozuvi_color redezozuvi_bodyFileHandle<Handle, Item>::getColorTint()
{
    return handle().isLive() ? colorToScript(handle().item->getColorTint()) : redezozuvi_color(0, 0, 0, 0);
}

// ---- registration

template <typename Handle, typename Item>
void redezozuvi_bodyFileHandle<Handle, Item>::registerSharedMembers(asIScriptEngine* engine,
                                                                    const asSFuncPtr& opEqualsNative)
{
    const std::string kind = Handle::s_kindWord;
    // The offsets are taken from Handle because the fields lie in each kind's own class, where
    // their places may differ. The engine reads the fields directly at these offsets.
    const struct {
        const char* declaration;
        int offset;
    } properties[] = {
        {"bool valid", asOFFSET(Handle, valid)},
        {"vec2 center", asOFFSET(Handle, center)},
        {"uint id", asOFFSET(Handle, id)},
    };
    // The label for checkRegistration is the kind and the text after the first space of the
    // declaration: "vec2 center" on an image gives "image center".
    for (const auto& p : properties)
        checkRegistration(engine->RegisterObjectProperty(kind.c_str(), p.declaration, p.offset),
                          (kind + " " + (std::strchr(p.declaration, ' ') + 1)).c_str());

    Handle::registerSharedMethods(engine, opEqualsNative);
    // The two setBody entries differ only in their parameter, and the script compiler picks
    // between them by argument type. Each declaration must match its C++ method, since the generic
    // wrapper takes its arguments by the C++ signature.
    const struct {
        const char* declaration;
        asSFuncPtr function;
    } methods[] = {
        {"body getBody()", GENERIC_METHOD(Handle, getBody)},
        {"void setBody(int)", GENERIC_METHOD(Handle, setBody)},
        {"void setBody(const body& in)", GENERIC_METHOD(Handle, setBody_body)},
        {"string getFile()", GENERIC_METHOD(Handle, getFile)},
        {"void setFile(const string &in)", GENERIC_METHOD(Handle, setFile)},
        {"void setCenter(float, float)", GENERIC_METHOD(Handle, setCenter_floatfloat)},
        {"void setCenter(vec2)", GENERIC_METHOD(Handle, setCenter_vec2)},
        {"void setAngle(float)", GENERIC_METHOD(Handle, setAngle)},
    };
    for (const auto& m : methods)
        checkRegistration(engine->RegisterObjectMethod(kind.c_str(), m.declaration, m.function, asCALL_GENERIC), m.declaration);
}

// The member definitions are in this source file and not in the header, so other files link
// against these instantiations. A further kind needs its own line here and its own
// bodyFileDocumentOf specialization.
template struct redezozuvi_bodyFileHandle<redezozuvi_image, MetaImage>;
template struct redezozuvi_bodyFileHandle<redezozuvi_sampler, MetaSampler>;
