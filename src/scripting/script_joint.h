#ifndef SCRIPT_JOINT_H
#define SCRIPT_JOINT_H

#include "scripting/script_customProperties.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaJoint;
class MetaItem;

// The script type "joint": names a joint of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_joint : redezozuvi_customPropertyMembers<redezozuvi_joint>
{
    MetaJoint* item = nullptr;
    bool valid = false;
    uint32_t id = 0;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    // Points the handle at the joint (null for none) and refreshes it.
    void set(MetaJoint* joint);
    // The cached fields from the live joint; zeros and valid false when the
    // handle names no live joint.
    void updatePODAttributes();
    // Whether the handle names a live joint of the running script's document.
    bool isLive() const;
    MetaItem* valueHolder() const;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_joint) == 20, "the registered size of \"joint\"");

// The joint with the ID; WARNING "getJoint failed: %d" and the invalid handle when there is none.
redezozuvi_joint redezozuvi_getJoint_int(int id);

#endif
