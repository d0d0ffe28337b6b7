#ifndef SCRIPT_BODYFILEHANDLE_H
#define SCRIPT_BODYFILEHANDLE_H

#include "scripting/script_color.h"
#include "scripting/script_vec2.h"

#include <angelscript.h>

#include <string>

class MetaItem;
struct redezozuvi_body;

// The members of the kinds that carry a body and a file (images and
// samplers), written once beside the handle base. Handle is the kind's
// handle class, which derives from this and from redezozuvi_itemHandle, and
// provides
//   Item* item; bool valid; redezozuvi_vec2 center; uint32_t id;
//   static const char* const s_kindWord; ("image")
// No data: the handle's fields, its size and their offsets stay the kind's.
template <typename Handle, typename Item>
struct redezozuvi_bodyFileHandle
{
    // The cached fields from the live item; zeros and valid false when the
    // handle names no live item.
    void updatePODAttributes();
    MetaItem* valueHolder() const;

    redezozuvi_body getBody();
    // 0 or below frees the item; it keeps its place in the world.
    void setBody(int bodyId);
    // The body's own ID, never the handle's cached one.
    void setBody_body(const redezozuvi_body& body);
    // "(null)" for a handle that names no live item.
    std::string getFile();
    // A relative name belongs to the scene's folder.
    void setFile(const std::string& file);

    void setCenter_floatfloat(float x, float y);
    void setCenter_vec2(redezozuvi_vec2 center);
    void setAngle(float angle);
    // Components outside 0 to 255 make no colour, which the document refuses.
    void setColorTint(int r, int g, int b, int a);
    // Each component times 255, truncated toward zero, as the int form takes it.
    void setColorTint_color(redezozuvi_color tint);

    // The live item's, or zero.
    redezozuvi_vec2 getCenter();
    float getAngle();
    float getOpacity();
    redezozuvi_color getColorTint();

    // Registers what both kinds begin with, in this order: the properties
    // valid, center and id; opEquals (the kind's named native) and the
    // handle base's methods; getBody, setBody (by ID and by body), getFile,
    // setFile, setCenter (two numbers, a vec2) and setAngle.
    static void registerSharedMembers(AngelScript::asIScriptEngine* engine, const AngelScript::asSFuncPtr& opEqualsNative);

private:
    Handle& handle() { return *static_cast<Handle*>(this); }
    const Handle& handle() const { return *static_cast<const Handle*>(this); }
};

#endif
