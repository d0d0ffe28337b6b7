#ifndef SCRIPT_SAMPLER_H
#define SCRIPT_SAMPLER_H

#include "scripting/script_customProperties.h"
#include "scripting/script_vec2.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaSampler;
class MetaItem;

// The script type "sampler": names a sampler of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_sampler : redezozuvi_customPropertyMembers<redezozuvi_sampler>
{
    MetaSampler* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 center;
    uint32_t serial = 0;  // the word the handle layout keeps free
    uint32_t id = 0;

    static const char* const s_kindWord;

    // Points the handle at the sampler (null for none) and refreshes it.
    void set(MetaSampler* sampler);
    // The cached fields from the live sampler; zeros and valid false when the
    // handle names no live sampler.
    void updatePODAttributes();
    // Whether the handle names a live sampler of the running script's document.
    bool isLive() const;
    MetaItem* valueHolder() const;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_sampler) == 28, "the registered size of \"sampler\"");

// The sampler with the ID; WARNING "getSampler failed: %d" and the invalid handle when there is none.
redezozuvi_sampler redezozuvi_getSampler_int(int id);

#endif
