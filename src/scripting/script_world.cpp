#include "scripting/script_world.h"

#include <angelscript.h>

void redezozuvi_world::setupScripting(AngelScript::asIScriptEngine*)
{
}
