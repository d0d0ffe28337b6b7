#include "scripting/script_body.h"

#include <angelscript.h>

void redezozuvi_body::setupScripting(AngelScript::asIScriptEngine*)
{
}
