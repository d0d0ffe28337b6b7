#ifndef SCRIPT_IMAGE_H
#define SCRIPT_IMAGE_H

#include "scripting/script_bodyFileHandle.h"
#include "scripting/script_color.h"
#include "scripting/script_customProperties.h"
#include "scripting/script_itemHandle.h"
#include "scripting/script_vec2.h"

#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptEngine;
class asIScriptGeneric;
class CScriptArray;
}
class MetaImage;
class MetaItem;
struct redezozuvi_body;

// The script type "image": names an image of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_image : redezozuvi_customPropertyMembers<redezozuvi_image>,
                        redezozuvi_itemHandle<redezozuvi_image, MetaImage>,
                        redezozuvi_bodyFileHandle<redezozuvi_image, MetaImage>
{
    MetaImage* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 center;
    uint32_t serial = 0;  // the word the handle layout keeps free
    uint32_t id = 0;

    static const char* const s_kindWord;

    // Also "setHeight": the drawn height.
    void setScale(float scale);
    void setAspectScale(float aspectScale);
    // Stored clamped to 0 to 1; the step records the value as given.
    void setOpacity(float opacity);
    void setFlip(int flip);
    void setFlip_bool(bool flip);
    void setFilter(int filter);
    void setRenderOrder(float renderOrder);

    float getScale();
    float getAspectScale();
    bool getFlip();
    int getFilter();
    float getRenderOrder();
    int getPixelWidth();
    int getPixelHeight();


    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_image) == 28, "the registered size of \"image\"");

// Equal when both name the same item (pointer and serial).
bool image_opEquals_image(const redezozuvi_image& a, const redezozuvi_image& b);

// The image with the ID; WARNING "getImage failed: %d" and the invalid handle when there is none.
redezozuvi_image redezozuvi_getImage_int(int id);
redezozuvi_image redezozuvi_getImage_string(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getImages(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getSelectedImages();
AngelScript::CScriptArray* redezozuvi_getAllImages();
redezozuvi_image redezozuvi_addImage(int id, const std::string& json);
// A relative file name belongs to the scene's folder; an empty one makes nothing.
redezozuvi_image redezozuvi_addImage_filename(const std::string& file, redezozuvi_vec2 center);
void selectASArray_image(const AngelScript::CScriptArray& images);
void deselectASArray_image(const AngelScript::CScriptArray& images);
void deleteASArray_image(const AngelScript::CScriptArray& images);

#endif
