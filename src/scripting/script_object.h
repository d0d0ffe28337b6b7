#ifndef SCRIPT_OBJECT_H
#define SCRIPT_OBJECT_H

#include "scripting/script_customProperties.h"
#include "scripting/script_vec2.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaObject;
class MetaItem;

// The script type "object": names an object of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_object : redezozuvi_customPropertyMembers<redezozuvi_object>
{
    MetaObject* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 pos;
    float angle = 0;
    uint32_t id = 0;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    // Points the handle at the object (null for none) and refreshes it.
    void set(MetaObject* object);
    // The cached fields from the live object; zeros and valid false when the
    // handle names no live object.
    void updatePODAttributes();
    // Whether the handle names a live object of the running script's document.
    bool isLive() const;
    MetaItem* valueHolder() const;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_object) == 32, "the registered size of \"object\"");

// The object with the ID; WARNING "getObject failed: %d" and the invalid handle when there is none.
redezozuvi_object redezozuvi_getObject_int(int id);

#endif
