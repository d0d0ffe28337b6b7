#ifndef SCRIPT_OBJECT_H
#define SCRIPT_OBJECT_H

#include "scripting/script_vec2.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaObject;

// The script type "object": names an object of the running script's document
// by pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address.
struct redezozuvi_object
{
    MetaObject* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 pos;
    float angle = 0;
    uint32_t id = 0;
    uint32_t serial = 0;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_object) == 32, "the registered size of \"object\"");

#endif
