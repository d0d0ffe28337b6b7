/*
 * Backs the script type "shape". A lookup by fixture id and index fills a handle through set; the
 * setters and getRadius then ask isLive first whether the handle still names a shape. Changes go
 * through the document, after which updatePODAttributes refreshes valid and type, the two fields
 * that scripts read directly. Those two are only a snapshot, so isLive works from the pointer,
 * serial and index instead.
 */
#include "scripting/script_shape.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaFixture.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_item.h"

#include <angelscript.h>

using namespace AngelScript;

redezozuvi_shape redezozuvi_shape::invalid()
{
    redezozuvi_shape shape;
    shape.index = -1;
    shape.type = -1;
    return shape;
}

void redezozuvi_shape::set(MetaFixture* f, int i)
{
    fixture = f;
    index = i;
    // The document is asked before the pointer is followed, as f may be null. The serial must be
    // stored before updatePODAttributes runs, since isLive compares it.
    serial = scriptDocument()->validateMetaFixture(f) ? f->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_shape::updatePODAttributes()
{
    // Reset first, so a handle whose shape is gone does not keep the type it had.
    type = -1;
    valid = isLive();
    if (valid)
        type = (int32_t)fixture->getShape(index)->getType();
}

bool redezozuvi_shape::isLive() const
{
    // The fixture is followed only once the document knows it.
    return scriptDocument()->validateMetaFixture(fixture) && fixture->getSerial() == serial
           && fixture->getShape(index) != nullptr;
}

void redezozuvi_shape::setType(int t)
{
    if (!isLive())
        return;
    scriptDocument()->shape_setType(fixture, index, t);
    // The cached type is out of date after the change, hence the refresh.
    updatePODAttributes();
}

void redezozuvi_shape::setRadius(float radius)
{
    if (!isLive())
        return;
    scriptDocument()->shape_setRadius(fixture, index, radius);
    updatePODAttributes();
}

float redezozuvi_shape::getRadius()
{
    return isLive() ? fixture->getShapeRadius(index) : -1.0f;
}

bool shape_opEquals_shape(const redezozuvi_shape& a, const redezozuvi_shape& b)
{
    // valid and type are left out because they are cached: copies refreshed at different times
    // still match. Two results of invalid() are equal.
    return a.fixture == b.fixture && a.serial == b.serial && a.index == b.index;
}

redezozuvi_shape redezozuvi_getShape_int(int fixtureId, int index)
{
    MetaFixture* fixture = scriptDocument()->getFixtureByID((unsigned long)fixtureId);
    if (!fixture) {
        g_log.log(LL_WARNING, "getShape failed: no fixture of id %d", fixtureId);
        return redezozuvi_shape::invalid();
    }
    // Tested before set, so a bad index gives the invalid() handle with index -1, not one that
    // keeps the bad index.
    if (!fixture->getShape(index)) {
        g_log.log(LL_WARNING, "getShape failed: no shape of index %d", index);
        return redezozuvi_shape::invalid();
    }
    redezozuvi_shape shape;
    shape.set(fixture, index);
    return shape;
}

void redezozuvi_shape::setupScripting(asIScriptEngine* engine)
{
    using S = redezozuvi_shape;
    // Scripts read the field at this offset with no call in between, so they see the state of the
    // last refresh.
    checkRegistration(engine->RegisterObjectProperty("shape", "bool valid", asOFFSET(S, valid)), "shape valid");
    checkRegistration(engine->RegisterObjectProperty("shape", "int type", asOFFSET(S, type)), "shape type");
    checkRegistration(engine->RegisterObjectMethod("shape", "bool opEquals(const shape &in) const",
                                                   GENERIC_FUNCTION_OBJFIRST(shape_opEquals_shape), asCALL_GENERIC),
                      "shape opEquals");
    checkRegistration(engine->RegisterObjectMethod("shape", "void setType(int)", GENERIC_METHOD(S, setType), asCALL_GENERIC),
                      "shape setType");
    checkRegistration(engine->RegisterObjectMethod("shape", "void setRadius(float)", GENERIC_METHOD(S, setRadius), asCALL_GENERIC),
                      "shape setRadius");
    checkRegistration(engine->RegisterObjectMethod("shape", "float getRadius()", GENERIC_METHOD(S, getRadius), asCALL_GENERIC),
                      "shape getRadius");
    checkRegistration(engine->RegisterGlobalFunction("shape getShape(int,int)", GENERIC_FUNCTION(redezozuvi_getShape_int),
                                                     asCALL_GENERIC),
                      "getShape");
}
