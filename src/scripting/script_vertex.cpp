#include "scripting/script_vertex.h"

#include <angelscript.h>

void redezozuvi_vertex::setupScripting(AngelScript::asIScriptEngine*)
{
}
