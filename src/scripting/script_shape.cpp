#include "scripting/script_shape.h"

#include <angelscript.h>

void redezozuvi_shape::setupScripting(AngelScript::asIScriptEngine*)
{
}
