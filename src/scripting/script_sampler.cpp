#include "scripting/script_sampler.h"

#include <angelscript.h>

void redezozuvi_sampler::setupScripting(AngelScript::asIScriptEngine*)
{
}
