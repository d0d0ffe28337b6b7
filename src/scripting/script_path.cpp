#include "scripting/script_path.h"

#include <angelscript.h>

void redezozuvi_path::setupScripting(AngelScript::asIScriptEngine*)
{
}
