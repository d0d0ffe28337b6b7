#include "scripting/script_object.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaObject.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_item.h"

#include <angelscript.h>

using namespace AngelScript;

const char* const redezozuvi_object::s_kindWord = "object";

void redezozuvi_object::set(MetaObject* object)
{
    item = object;
    serial = object ? object->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_object::updatePODAttributes()
{
    pos = redezozuvi_vec2(0, 0);
    angle = 0;
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    pos = redezozuvi_vec2(item->getPosition());
    angle = item->getAngle();
    id = (uint32_t)scriptDocument()->getIDOfObject(item);
}

bool redezozuvi_object::isLive() const
{
    // The pointer is followed only once the document knows it as a object.
    return scriptDocument()->validateMetaObject(item) && item->getSerial() == serial;
}

MetaItem* redezozuvi_object::valueHolder() const
{
    return item;
}

redezozuvi_object redezozuvi_getObject_int(int id)
{
    redezozuvi_object object;
    // A negative number, read as an unsigned ID, finds nothing.
    MetaObject* found = scriptDocument()->getObjectByID((unsigned long)id);
    if (!found)
        g_log.log(LL_WARNING, "getObject failed: %d", id);
    object.set(found);
    return object;
}

void redezozuvi_object::setupScripting(asIScriptEngine* engine)
{
    checkRegistration(engine->RegisterObjectProperty("object", "bool valid", asOFFSET(redezozuvi_object, valid)), "object valid");
    checkRegistration(engine->RegisterObjectProperty("object", "vec2 pos", asOFFSET(redezozuvi_object, pos)), "object pos");
    checkRegistration(engine->RegisterObjectProperty("object", "uint id", asOFFSET(redezozuvi_object, id)), "object id");
    checkRegistration(engine->RegisterObjectProperty("object", "float angle", asOFFSET(redezozuvi_object, angle)), "object angle");
    registerCustomPropertyMethods<redezozuvi_object>(engine, "object");
    checkRegistration(engine->RegisterGlobalFunction("object getObject(int)", asFUNCTION(redezozuvi_getObject_int), asCALL_CDECL),
                      "getObject");
}
