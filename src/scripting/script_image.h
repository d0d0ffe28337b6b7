#ifndef SCRIPT_IMAGE_H
#define SCRIPT_IMAGE_H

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
struct redezozuvi_image : redezozuvi_customPropertyMembers<redezozuvi_image>, redezozuvi_itemHandle<redezozuvi_image, MetaImage>
{
    MetaImage* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 center;
    uint32_t serial = 0;  // the word the handle layout keeps free
    uint32_t id = 0;

    static const char* const s_kindWord;

    // The cached fields from the live image; zeros and valid false when the
    // handle names no live image.
    void updatePODAttributes();
    MetaItem* valueHolder() const;

    redezozuvi_body getBody();
    // 0 or below frees the image; it keeps its place in the world.
    void setBody(int bodyId);
    // The body's own ID, never the handle's cached one.
    void setBody_body(const redezozuvi_body& body);
    // "(null)" for a handle that names no live image.
    std::string getFile();
    // A relative name belongs to the scene's folder.
    void setFile(const std::string& file);

    void setCenter_floatfloat(float x, float y);
    void setCenter_vec2(redezozuvi_vec2 center);
    void setAngle(float angle);
    // Also "setHeight": the drawn height.
    void setScale(float scale);
    void setAspectScale(float aspectScale);
    // Stored clamped to 0 to 1; the step records the value as given.
    void setOpacity(float opacity);
    void setFlip(int flip);
    void setFlip_bool(bool flip);
    void setFilter(int filter);
    void setRenderOrder(float renderOrder);
    // Components outside 0 to 255 make no colour, which the document refuses.
    void setColorTint(int r, int g, int b, int a);
    // Each component times 255, truncated toward zero, as the int form takes it.
    void setColorTint_color(redezozuvi_color tint);

    redezozuvi_vec2 getCenter();
    float getAngle();
    float getScale();
    float getAspectScale();
    float getOpacity();
    bool getFlip();
    int getFilter();
    float getRenderOrder();
    int getPixelWidth();
    int getPixelHeight();
    redezozuvi_color getColorTint();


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
