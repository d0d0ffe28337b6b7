#ifndef SCRIPT_SAMPLER_H
#define SCRIPT_SAMPLER_H

#include "scripting/script_vec2.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaSampler;

// The script type "sampler": names a sampler of the running script's document
// by pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address.
struct redezozuvi_sampler
{
    MetaSampler* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 center;
    uint32_t serial = 0;  // the word the handle layout keeps free
    uint32_t id = 0;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_sampler) == 32, "the registered size of \"sampler\"");

#endif
