#ifndef SCRIPT_OBJECT_H
#define SCRIPT_OBJECT_H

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
class MetaObject;
class MetaItem;

// The script type "object": names an object of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_object : redezozuvi_customPropertyMembers<redezozuvi_object>, redezozuvi_itemHandle<redezozuvi_object, MetaObject>
{
    MetaObject* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 pos;
    float angle = 0;
    uint32_t id = 0;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    // The cached fields from the live object; zeros and valid false when the
    // handle names no live object.
    void updatePODAttributes();
    MetaItem* valueHolder() const;

    // "(null)" for a handle that names no live object.
    std::string getFile();
    // A relative name belongs to the scene's folder.
    void setFile(const std::string& file);

    // Also "setPos". Records even an unchanged position.
    void setPosition_floatfloat(float x, float y);
    void setPosition_vec2(redezozuvi_vec2 position);
    void setAngle(float angle);
    void setScale(float scale);
    void setFlip(int flip);
    void setFlip_bool(bool flip);

    float getAngle();
    float getScale();
    bool getFlip();


    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_object) == 32, "the registered size of \"object\"");

// Equal when both name the same item (pointer and serial).
bool object_opEquals_object(const redezozuvi_object& a, const redezozuvi_object& b);

// The object with the ID; WARNING "getObject failed: %d" and the invalid handle when there is none.
redezozuvi_object redezozuvi_getObject_int(int id);
redezozuvi_object redezozuvi_getObject_string(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getObjects(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getSelectedObjects();
AngelScript::CScriptArray* redezozuvi_getAllObjects();
redezozuvi_object redezozuvi_addObject(int id, const std::string& json);
// A relative file name belongs to the scene's folder; an empty one makes nothing.
redezozuvi_object redezozuvi_addObject_filename(const std::string& file, redezozuvi_vec2 position);
void selectASArray_object(const AngelScript::CScriptArray& objects);
void deselectASArray_object(const AngelScript::CScriptArray& objects);
void deleteASArray_object(const AngelScript::CScriptArray& objects);

#endif
