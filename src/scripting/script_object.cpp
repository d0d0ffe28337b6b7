#include "scripting/script_object.h"

#include <angelscript.h>

void redezozuvi_object::setupScripting(AngelScript::asIScriptEngine*)
{
}
