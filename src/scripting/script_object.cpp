/*
 * Gives scripts a handle to an object of the document, together with the global functions that
 * find, add, select and delete objects. A handle's reads and writes test that it is live before
 * they follow its pointer, and changes go through the document, not straight to the item. Much of
 * the work common to several kinds of item, such as look-up and equality, is taken from the shared
 * handle base. The last part registers it under the script type's name, tying script declarations
 * to these functions.
 */
#include "scripting/script_object.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "items/MetaObject.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_item.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <set>
#include <vector>

using namespace AngelScript;

const char* const redezozuvi_object::s_kindWord = "object";

// ---- pointing, refreshing, validity

void redezozuvi_object::updatePODAttributes()
{
    // The zeros are written before the test, so that the early return leaves nothing over from an
    // object that has since gone.
    pos = redezozuvi_vec2(0, 0);
    angle = 0;
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    // These are copies taken at this moment. A later change to the object made elsewhere shows in
    // them after the next refresh, not before.
    pos = redezozuvi_vec2(item->getPosition());
    angle = item->getAngle();
    id = (uint32_t)scriptDocument()->getIDOfObject(item);
}

MetaItem* redezozuvi_object::valueHolder() const
{
    // The pointer is returned without a test and may be null or stale, so the caller has to know
    // that the handle is live before following it.
    return item;
}

// ---- file

std::string redezozuvi_object::getFile()
{
    return isLive() ? toScriptString(item->getFile()) : std::string("(null)");
}

void redezozuvi_object::setFile(const std::string& file)
{
    if (!isLive())
        return;
    // The document takes a set of items for this change, hence the set of one. No refresh follows,
    // since the file is not among the cached fields.
    ItemSet<MetaItem> items{item};
    scriptDocument()->setFileOfObjects(items, sceneFilePath(file));
}

// ---- placement: validate, set through the document, refresh

void redezozuvi_object::setPosition_floatfloat(float x, float y) { setThroughDocument(*this, &EditorDocument::object_setPosition, b2Vec2(x, y)); }
// Forwards to the pair of floats, so both script overloads share one route into the document.
void redezozuvi_object::setPosition_vec2(redezozuvi_vec2 p) { setPosition_floatfloat(p.x, p.y); }
void redezozuvi_object::setAngle(float a) { setThroughDocument(*this, &EditorDocument::object_setAngle, a); }
void redezozuvi_object::setScale(float s) { setThroughDocument(*this, &EditorDocument::object_setScale, s); }
void redezozuvi_object::setFlip(int f) { setThroughDocument(*this, &EditorDocument::object_setFlip, f); }
// True becomes 1 and false 0, while the int overload hands its number on as it is.
void redezozuvi_object::setFlip_bool(bool f) { setFlip(f ? 1 : 0); }

// The getters read the item and not the cached fields. Their 0 or false for a dead handle is also
// a possible real value, so a script that must tell the two apart has to look at valid.
float redezozuvi_object::getAngle() { return isLive() ? item->getAngle() : 0; }
float redezozuvi_object::getScale() { return isLive() ? item->getScale() : 0; }
bool redezozuvi_object::getFlip() { return isLive() && item->getFlip(); }

// ---- global functions

bool object_opEquals_object(const redezozuvi_object& a, const redezozuvi_object& b)
{
    return redezozuvi_object::equals(a, b);
}

// This function and the four after it give the look-ups of the handle base plain function
// addresses, which the registration below needs.
redezozuvi_object redezozuvi_getObject_int(int id) { return redezozuvi_object::byID(id); }

redezozuvi_object redezozuvi_getObject_string(const std::string& pattern) { return redezozuvi_object::byName(pattern); }

CScriptArray* redezozuvi_getObjects(const std::string& pattern) { return redezozuvi_object::byNames(pattern); }

CScriptArray* redezozuvi_getSelectedObjects() { return redezozuvi_object::selected(); }

CScriptArray* redezozuvi_getAllObjects() { return redezozuvi_object::all(); }

redezozuvi_object redezozuvi_addObject(int id, const std::string& json)
{
    redezozuvi_object object;
    // Permission is asked before the document is touched; a refusal returns the default handle,
    // whose item is null and whose valid is false.
    if (!scriptMayAct("addObject"))
        return object;
    MetaObject* made = scriptDocument()->addObject(id, fromScriptString(json));
    if (!made)
        g_log.log(LL_WARNING, "addObject failed");
    // Also reached with the null of a failed call, so set() has to accept a null pointer.
    object.set(made);
    return object;
}

redezozuvi_object redezozuvi_addObject_filename(const std::string& file, redezozuvi_vec2 position)
{
    redezozuvi_object object;
    if (!scriptMayAct("addObject"))
        return object;
    // An empty name is refused before sceneFilePath() can make a path out of it.
    if (file.empty()) {
        g_log.log(LL_WARNING, "Ignoring addObject (empty file name given)");
        return object;
    }
    MetaObject* made = scriptDocument()->addObject(sceneFilePath(file), position.b2());
    if (!made)
        g_log.log(LL_WARNING, "addObject failed");
    object.set(made);
    return object;
}

void selectASArray_object(const CScriptArray& objects) { redezozuvi_object::selectArray(objects); }
void deselectASArray_object(const CScriptArray& objects) { redezozuvi_object::deselectArray(objects); }
void deleteASArray_object(const CScriptArray& objects) { redezozuvi_object::deleteArray(objects); }

// ---- registration

namespace {

// The declaration serves twice, as what the engine parses and as the name handed to the check of
// the result. The calling convention is fixed to generic, so the function must be a generic
// wrapper.
void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("object", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

void redezozuvi_object::setupScripting(asIScriptEngine* engine)
{
    // The engine reaches these fields directly by offset, and scripts can write them. Setting
    // angle on a handle changes that copy alone; setAngle() is what turns the object.
    checkRegistration(engine->RegisterObjectProperty("object", "bool valid", asOFFSET(redezozuvi_object, valid)), "object valid");
    checkRegistration(engine->RegisterObjectProperty("object", "vec2 pos", asOFFSET(redezozuvi_object, pos)), "object pos");
    checkRegistration(engine->RegisterObjectProperty("object", "uint id", asOFFSET(redezozuvi_object, id)), "object id");
    checkRegistration(engine->RegisterObjectProperty("object", "float angle", asOFFSET(redezozuvi_object, angle)), "object angle");

    redezozuvi_object::registerSharedMethods(engine, GENERIC_FUNCTION_OBJFIRST(object_opEquals_object));
    method(engine, "string getFile()", GENERIC_METHOD(redezozuvi_object, getFile));
    method(engine, "void setFile(const string &in)", GENERIC_METHOD(redezozuvi_object, setFile));
    method(engine, "void setPosition(float, float)", GENERIC_METHOD(redezozuvi_object, setPosition_floatfloat));
    method(engine, "void setPos(float, float)", GENERIC_METHOD(redezozuvi_object, setPosition_floatfloat));
    method(engine, "void setPosition(vec2)", GENERIC_METHOD(redezozuvi_object, setPosition_vec2));
    method(engine, "void setPos(vec2)", GENERIC_METHOD(redezozuvi_object, setPosition_vec2));
    method(engine, "void setAngle(float)", GENERIC_METHOD(redezozuvi_object, setAngle));
    method(engine, "void setScale(float)", GENERIC_METHOD(redezozuvi_object, setScale));
    method(engine, "bool getFlip()", GENERIC_METHOD(redezozuvi_object, getFlip));
    // The C++ name has an underscore because delete is a keyword there.
    method(engine, "void delete()", GENERIC_METHOD(redezozuvi_object, delete_));
    registerCustomPropertyMethods<redezozuvi_object>(engine, "object");
    method(engine, "float getAngle()", GENERIC_METHOD(redezozuvi_object, getAngle));
    method(engine, "float getScale()", GENERIC_METHOD(redezozuvi_object, getScale));
    // AngelScript does not convert between bool and int by itself, so each gets its own overload.
    method(engine, "void setFlip(int)", GENERIC_METHOD(redezozuvi_object, setFlip));
    method(engine, "void setFlip(bool)", GENERIC_METHOD(redezozuvi_object, setFlip_bool));

    // The entries are matched by position, and the function pointers share one type, so two
    // swapped ones would still compile and bind the wrong function.
    redezozuvi_object::registerSharedGlobals(engine, {"so", "ao",
        GENERIC_FUNCTION(redezozuvi_getObject_int), GENERIC_FUNCTION(redezozuvi_getObject_string),
        GENERIC_FUNCTION(redezozuvi_getObjects), GENERIC_FUNCTION(redezozuvi_getSelectedObjects),
        GENERIC_FUNCTION(redezozuvi_getAllObjects),
        {
            {"object addObject(int, const string &in)", GENERIC_FUNCTION(redezozuvi_addObject)},
            {"object addObject(const string &in, vec2)", GENERIC_FUNCTION(redezozuvi_addObject_filename)},
        },
        GENERIC_FUNCTION(selectASArray_object), GENERIC_FUNCTION(deselectASArray_object),
        GENERIC_FUNCTION(deleteASArray_object)});
}
