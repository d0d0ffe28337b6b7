#ifndef SCRIPT_IMAGE_H
#define SCRIPT_IMAGE_H

#include "scripting/script_customProperties.h"
#include "scripting/script_vec2.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class MetaImage;
class MetaItem;

// The script type "image": names an image of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_image : redezozuvi_customPropertyMembers<redezozuvi_image>
{
    MetaImage* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 center;
    uint32_t serial = 0;  // the word the handle layout keeps free
    uint32_t id = 0;

    static const char* const s_kindWord;

    // Points the handle at the image (null for none) and refreshes it.
    void set(MetaImage* image);
    // The cached fields from the live image; zeros and valid false when the
    // handle names no live image.
    void updatePODAttributes();
    // Whether the handle names a live image of the running script's document.
    bool isLive() const;
    MetaItem* valueHolder() const;

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_image) == 28, "the registered size of \"image\"");

// The image with the ID; WARNING "getImage failed: %d" and the invalid handle when there is none.
redezozuvi_image redezozuvi_getImage_int(int id);

#endif
