#ifndef SCRIPT_SHAPE_H
#define SCRIPT_SHAPE_H

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
class asIScriptGeneric;
}
class MetaFixture;

// The script type "shape": names one entry of a fixture's shape list by the
// fixture's pointer and the index. The serial is the fixture's: a deleted
// fixture's shape handle never reaches a later fixture at the same address.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_shape
{
    MetaFixture* fixture = nullptr;
    int32_t index = 0;
    bool valid = false;
    int32_t type = 0;
    uint32_t serial = 0;

    // What failed lookups return: no fixture, index -1, type -1.
    static redezozuvi_shape invalid();

    // Points the handle at the place (a null fixture for none) and refreshes it.
    void set(MetaFixture* fixture, int index);
    // type -1 and valid false unless the handle names a live shape.
    void updatePODAttributes();
    bool isLive() const;

    void setType(int type);
    void setRadius(float radius);
    // -1 for a handle that names no live shape.
    float getRadius();

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_shape) == 24, "the registered size of \"shape\"");

// Equal when both name the same fixture (pointer and serial) and index.
bool shape_opEquals_shape(const redezozuvi_shape& a, const redezozuvi_shape& b);

redezozuvi_shape redezozuvi_getShape_int(int fixtureId, int index);

#endif
