#ifndef SCRIPT_FIXTURE_H
#define SCRIPT_FIXTURE_H

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaFixture;

// The script type "fixture": names a fixture of the running script's document
// by pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address.
struct redezozuvi_fixture
{
    MetaFixture* item = nullptr;
    bool valid = false;
    uint32_t id = 0;
    uint32_t serial = 0;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_fixture) == 24, "the registered size of \"fixture\"");

#endif
