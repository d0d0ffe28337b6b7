#ifndef SCRIPT_FIXTURE_H
#define SCRIPT_FIXTURE_H

#include "scripting/script_customProperties.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaFixture;
class MetaItem;

// The script type "fixture": names a fixture of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_fixture : redezozuvi_customPropertyMembers<redezozuvi_fixture>
{
    MetaFixture* item = nullptr;
    bool valid = false;
    uint32_t id = 0;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    // Points the handle at the fixture (null for none) and refreshes it.
    void set(MetaFixture* fixture);
    // The cached fields from the live fixture; zeros and valid false when the
    // handle names no live fixture.
    void updatePODAttributes();
    // Whether the handle names a live fixture of the running script's document.
    bool isLive() const;
    MetaItem* valueHolder() const;
    // Deletes the fixture (one step "delete 1 fixture"); the handle keeps its cache.
    void delete_();

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_fixture) == 20, "the registered size of \"fixture\"");

// The fixture with the ID; WARNING "getFixture failed: %d" and the invalid handle when there is none.
redezozuvi_fixture redezozuvi_getFixture_int(int id);

#endif
