#ifndef SCRIPT_CUSTOMQUERIES_H
#define SCRIPT_CUSTOMQUERIES_H

#include "scripting/script_vec2.h"

#include <string>

namespace AngelScript {
class CScriptArray;
}

// Handles of every item of a kind whose custom value of the given name and
// type equals the given value (exactly), as a new array the script owns.
#define KELP_DECLARE_CUSTOM_QUERIES(KINDS)                                                                      \
    AngelScript::CScriptArray* redezozuvi_get##KINDS##ByCustomInt(const std::string& name, int value);          \
    AngelScript::CScriptArray* redezozuvi_get##KINDS##ByCustomFloat(const std::string& name, float value);      \
    AngelScript::CScriptArray* redezozuvi_get##KINDS##ByCustomBool(const std::string& name, bool value);        \
    AngelScript::CScriptArray* redezozuvi_get##KINDS##ByCustomString(const std::string& name,                   \
                                                                      const std::string& value);                 \
    AngelScript::CScriptArray* redezozuvi_get##KINDS##ByCustomVector(const std::string& name, redezozuvi_vec2 value);

KELP_DECLARE_CUSTOM_QUERIES(Bodies)
KELP_DECLARE_CUSTOM_QUERIES(Fixtures)
KELP_DECLARE_CUSTOM_QUERIES(Joints)
KELP_DECLARE_CUSTOM_QUERIES(Images)
KELP_DECLARE_CUSTOM_QUERIES(Samplers)
KELP_DECLARE_CUSTOM_QUERIES(Objects)

#undef KELP_DECLARE_CUSTOM_QUERIES

#endif
