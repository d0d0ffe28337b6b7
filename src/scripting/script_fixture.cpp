#include "scripting/script_fixture.h"

#include <angelscript.h>

void redezozuvi_fixture::setupScripting(AngelScript::asIScriptEngine*)
{
}
