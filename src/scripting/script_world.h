#ifndef SCRIPT_WORLD_H
#define SCRIPT_WORLD_H

#include "scripting/script_customProperties.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaItem;
class MetaWorld;

// The script type "world": the custom property values of the running script's
// world. Its members never read the pointer: every world value reaches the
// world of whichever document's script is running, also one a script
// declared without a value. Only the property accessors test the valid flag.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_world : redezozuvi_customPropertyMembers<redezozuvi_world>
{
    MetaWorld* item = nullptr;
    bool valid = false;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    bool isLive() const { return true; }
    // Null: the document's world.
    MetaItem* valueHolder() const { return nullptr; }

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_world) == 16, "the registered size of \"world\"");

// The handle of the running script's world, valid.
redezozuvi_world redezozuvi_getWorld();

#endif
