#include "scripting/script_image.h"

#include <angelscript.h>

void redezozuvi_image::setupScripting(AngelScript::asIScriptEngine*)
{
}
