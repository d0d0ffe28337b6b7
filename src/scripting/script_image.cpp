#include "scripting/script_image.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaImage.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_item.h"

#include <angelscript.h>

using namespace AngelScript;

const char* const redezozuvi_image::s_kindWord = "image";

void redezozuvi_image::set(MetaImage* image)
{
    item = image;
    serial = image ? image->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_image::updatePODAttributes()
{
    center = redezozuvi_vec2(0, 0);
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    center = redezozuvi_vec2(item->getCenter());
    id = (uint32_t)scriptDocument()->getIDOfImage(item);
}

bool redezozuvi_image::isLive() const
{
    // The pointer is followed only once the document knows it as a image.
    return scriptDocument()->validateMetaImage(item) && item->getSerial() == serial;
}

MetaItem* redezozuvi_image::valueHolder() const
{
    return item;
}

redezozuvi_image redezozuvi_getImage_int(int id)
{
    redezozuvi_image image;
    // A negative number, read as an unsigned ID, finds nothing.
    MetaImage* found = scriptDocument()->getImageByID((unsigned long)id);
    if (!found)
        g_log.log(LL_WARNING, "getImage failed: %d", id);
    image.set(found);
    return image;
}

void redezozuvi_image::setupScripting(asIScriptEngine* engine)
{
    checkRegistration(engine->RegisterObjectProperty("image", "bool valid", asOFFSET(redezozuvi_image, valid)), "image valid");
    checkRegistration(engine->RegisterObjectProperty("image", "vec2 center", asOFFSET(redezozuvi_image, center)), "image center");
    checkRegistration(engine->RegisterObjectProperty("image", "uint id", asOFFSET(redezozuvi_image, id)), "image id");
    registerCustomPropertyMethods<redezozuvi_image>(engine, "image");
    checkRegistration(engine->RegisterGlobalFunction("image getImage(int)", asFUNCTION(redezozuvi_getImage_int), asCALL_CDECL),
                      "getImage");
}
