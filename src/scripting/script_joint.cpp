#include "scripting/script_joint.h"

#include <angelscript.h>

void redezozuvi_joint::setupScripting(AngelScript::asIScriptEngine*)
{
}
