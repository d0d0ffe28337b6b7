/*
 * Implements the script type "image" on top of the shared handle templates. Setters pass a
 * document member function to setThroughDocument, so changes are made by the document, while
 * getters read the item directly once isLive has agreed. Lookups, selection and deletion of arrays
 * forward to the handle's static functions, and the two addImage functions let the document make
 * the image and then wrap the result in a handle. The free functions exist so that setupScripting
 * can bind them as script globals, next to the methods it binds to the type.
 */
#include "scripting/script_image.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "items/MetaImage.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_item.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QObject>

#include <set>
#include <vector>

using namespace AngelScript;

const char* const redezozuvi_image::s_kindWord = "image";

// ---- setters: set through the document, refresh

void redezozuvi_image::setScale(float s) { setThroughDocument(*this, &EditorDocument::image_setScale, s); }
void redezozuvi_image::setAspectScale(float s) { setThroughDocument(*this, &EditorDocument::image_setAspectScale, s); }
void redezozuvi_image::setOpacity(float o) { setThroughDocument(*this, &EditorDocument::image_setOpacity, o); }
void redezozuvi_image::setFlip(int f) { setThroughDocument(*this, &EditorDocument::image_setFlip, f); }
// Becomes 1 or 0 and takes the same route as the int version, so both script overloads make the
// same kind of change.
void redezozuvi_image::setFlip_bool(bool f) { setFlip(f ? 1 : 0); }
void redezozuvi_image::setFilter(int f) { setThroughDocument(*this, &EditorDocument::image_setFilter, f); }
void redezozuvi_image::setRenderOrder(float r) { setThroughDocument(*this, &EditorDocument::image_setRenderOrder, r); }

// ---- getters: the live image, or zero

float redezozuvi_image::getScale() { return isLive() ? item->getScale() : 0; }
// isLive has to be asked before item is touched, since the handle may outlive its image.
float redezozuvi_image::getAspectScale() { return isLive() ? item->getAspectScale() : 0; }
// False for a dead handle as well as for an image that is not flipped, so the result alone does
// not tell the two apart.
bool redezozuvi_image::getFlip() { return isLive() && item->getFlip(); }
int redezozuvi_image::getFilter() { return isLive() ? item->getFilter() : 0; }
float redezozuvi_image::getRenderOrder() { return isLive() ? item->getRenderOrder() : 0; }
int redezozuvi_image::getPixelWidth() { return isLive() ? item->getPixelWidth() : 0; }
int redezozuvi_image::getPixelHeight() { return isLive() ? item->getPixelHeight() : 0; }

// ---- global functions

bool image_opEquals_image(const redezozuvi_image& a, const redezozuvi_image& b)
{
    // A free function taking the object as its first parameter, which is the form
    // GENERIC_FUNCTION_OBJFIRST binds in setupScripting.
    return redezozuvi_image::equals(a, b);
}

redezozuvi_image redezozuvi_getImage_int(int id) { return redezozuvi_image::byID(id); }

redezozuvi_image redezozuvi_getImage_string(const std::string& pattern) { return redezozuvi_image::byName(pattern); }

CScriptArray* redezozuvi_getImages(const std::string& pattern) { return redezozuvi_image::byNames(pattern); }

CScriptArray* redezozuvi_getSelectedImages() { return redezozuvi_image::selected(); }

CScriptArray* redezozuvi_getAllImages() { return redezozuvi_image::all(); }

redezozuvi_image redezozuvi_addImage(int id, const std::string& json)
{
    // Starts out as the invalid handle (null item, valid false, serial 0), which is what the
    // script gets when the action is not allowed.
    redezozuvi_image image;
    if (!scriptMayAct("addImage"))
        return image;
    MetaImage* made = scriptDocument()->addImage(id, fromScriptString(json));
    // A failure is only logged; the script runs on and has to look at the returned handle.
    if (!made)
        g_log.log(LL_WARNING, "addImage failed");
    image.set(made);
    return image;
}

redezozuvi_image redezozuvi_addImage_filename(const std::string& file, redezozuvi_vec2 center)
{
    redezozuvi_image image;
    // Asks under the same name as the overload taking JSON, because scripts see both as addImage.
    if (!scriptMayAct("addImage"))
        return image;
    // sceneFilePath hands an empty name back unchanged, so without this test the document would be
    // asked to add an image with an empty path.
    if (file.empty()) {
        g_log.log(LL_WARNING, "Ignoring addImage (empty file name given)");
        return image;
    }
    // With the scene in "/w/s", the file "img/a.png" is passed on as "/w/s/img/a.png"; an absolute
    // path does not get the folder put in front.
    MetaImage* made = scriptDocument()->addImage(sceneFilePath(file), center.b2());
    if (!made)
        g_log.log(LL_WARNING, "addImage failed");
    image.set(made);
    return image;
}

void selectASArray_image(const CScriptArray& images) { redezozuvi_image::selectArray(images); }
void deselectASArray_image(const CScriptArray& images) { redezozuvi_image::deselectArray(images); }
void deleteASArray_image(const CScriptArray& images) { redezozuvi_image::deleteArray(images); }

// ---- registration

namespace {

// asCALL_GENERIC expects functions that take the engine's generic call object, so the pointer must
// come from one of the GENERIC_ wrappers and not be a plain method pointer. The declaration goes
// to checkRegistration along with the engine's result code.
void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("image", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

void redezozuvi_image::setupScripting(asIScriptEngine* engine)
{
    redezozuvi_image::registerSharedMembers(engine, GENERIC_FUNCTION_OBJFIRST(image_opEquals_image));
    method(engine, "void setScale(float)", GENERIC_METHOD(redezozuvi_image, setScale));
    // Height and scale are two script names for one C++ method, here and in the getters below, so
    // they cannot drift apart.
    method(engine, "void setHeight(float)", GENERIC_METHOD(redezozuvi_image, setScale));
    method(engine, "void setAspectScale(float)", GENERIC_METHOD(redezozuvi_image, setAspectScale));
    method(engine, "void setOpacity(float)", GENERIC_METHOD(redezozuvi_image, setOpacity));
    method(engine, "void setFlip(int)", GENERIC_METHOD(redezozuvi_image, setFlip));
    // Scripts see one overloaded setFlip, but the C++ methods have different names, so each can be
    // named in the macro without ambiguity. setColorTint is split in the same way.
    method(engine, "void setFlip(bool)", GENERIC_METHOD(redezozuvi_image, setFlip_bool));
    method(engine, "void setFilter(int)", GENERIC_METHOD(redezozuvi_image, setFilter));
    method(engine, "void setRenderOrder(float)", GENERIC_METHOD(redezozuvi_image, setRenderOrder));
    // The tint, centre, angle and opacity-reading methods are not declared in redezozuvi_image
    // itself but inherited from its base templates.
    method(engine, "void setColorTint(int,int,int,int)", GENERIC_METHOD(redezozuvi_image, setColorTint));
    method(engine, "void setColorTint(color)", GENERIC_METHOD(redezozuvi_image, setColorTint_color));
    method(engine, "vec2 getCenter()", GENERIC_METHOD(redezozuvi_image, getCenter));
    method(engine, "float getAngle()", GENERIC_METHOD(redezozuvi_image, getAngle));
    method(engine, "float getScale()", GENERIC_METHOD(redezozuvi_image, getScale));
    method(engine, "float getHeight()", GENERIC_METHOD(redezozuvi_image, getScale));
    method(engine, "float getAspectScale()", GENERIC_METHOD(redezozuvi_image, getAspectScale));
    method(engine, "float getOpacity()", GENERIC_METHOD(redezozuvi_image, getOpacity));
    method(engine, "bool getFlip()", GENERIC_METHOD(redezozuvi_image, getFlip));
    method(engine, "int getFilter()", GENERIC_METHOD(redezozuvi_image, getFilter));
    method(engine, "float getRenderOrder()", GENERIC_METHOD(redezozuvi_image, getRenderOrder));
    method(engine, "int getPixelWidth()", GENERIC_METHOD(redezozuvi_image, getPixelWidth));
    method(engine, "int getPixelHeight()", GENERIC_METHOD(redezozuvi_image, getPixelHeight));
    method(engine, "color getColorTint()", GENERIC_METHOD(redezozuvi_image, getColorTint));
    // delete is a keyword in C++, hence the underscore there; the script name has none.
    method(engine, "void delete()", GENERIC_METHOD(redezozuvi_image, delete_));
    registerCustomPropertyMethods<redezozuvi_image>(engine, "image");

    // These values are matched by position. The wrappers share one type, so swapping two of them
    // would still compile and bind a script function to the wrong code.
    redezozuvi_image::registerSharedGlobals(engine, {"si", "ai",
        GENERIC_FUNCTION(redezozuvi_getImage_int), GENERIC_FUNCTION(redezozuvi_getImage_string),
        GENERIC_FUNCTION(redezozuvi_getImages), GENERIC_FUNCTION(redezozuvi_getSelectedImages),
        GENERIC_FUNCTION(redezozuvi_getAllImages),
        {
            {"image addImage(int, const string &in)", GENERIC_FUNCTION(redezozuvi_addImage)},
            {"image addImage(const string &in, vec2)", GENERIC_FUNCTION(redezozuvi_addImage_filename)},
        },
        GENERIC_FUNCTION(selectASArray_image), GENERIC_FUNCTION(deselectASArray_image),
        GENERIC_FUNCTION(deleteASArray_image)});
}
