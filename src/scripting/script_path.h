#ifndef SCRIPT_PATH_H
#define SCRIPT_PATH_H

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaSampler;

// The script type "path": names a path of a sampler of the running script's document
// by pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_path
{
    MetaSampler* sampler = nullptr;
    int32_t index = 0;
    bool valid = false;
    int32_t type = 0;
    uint32_t serial = 0;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_path) == 24, "the registered size of \"path\"");

#endif
