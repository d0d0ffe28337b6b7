/*
 * Gives scripts a handle to the running document's world and registers the type's custom property
 * accessors together with the global getWorld function.
 */
#include "scripting/script_world.h"

#include "document/EditorDocument.h"
#include "items/MetaWorld.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_item.h"

#include <angelscript.h>

using namespace AngelScript;

const char* const redezozuvi_world::s_kindWord = "world";

redezozuvi_world redezozuvi_getWorld()
{
    MetaWorld* world = scriptDocument()->getWorldForScript();
    redezozuvi_world handle;
    handle.item = world;
    handle.valid = true;
    handle.serial = world->getSerial();
    return handle;
}

void redezozuvi_world::setupScripting(asIScriptEngine* engine)
{
    registerCustomPropertyMethods<redezozuvi_world>(engine, "world");
    // Under asCALL_GENERIC the engine calls functions that take an asIScriptGeneric, so the macro
    // has to supply such a wrapper round the plain getter.
    checkRegistration(engine->RegisterGlobalFunction("world getWorld()", GENERIC_FUNCTION(redezozuvi_getWorld), asCALL_GENERIC),
                      "getWorld");
}
