#ifndef SCRIPT_WORLD_H
#define SCRIPT_WORLD_H

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaWorld;

// The script type "world": names the world of the running script's document
// by pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address.
struct redezozuvi_world
{
    MetaWorld* item = nullptr;
    bool valid = false;
    uint32_t serial = 0;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_world) == 16, "the registered size of \"world\"");

#endif
