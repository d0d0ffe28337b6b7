#ifndef SCRIPT_IMAGE_H
#define SCRIPT_IMAGE_H

#include "scripting/script_vec2.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaImage;

// The script type "image": names an image of the running script's document
// by pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address.
struct redezozuvi_image
{
    MetaImage* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 center;
    uint32_t serial = 0;  // the word the handle layout keeps free
    uint32_t id = 0;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_image) == 32, "the registered size of \"image\"");

#endif
