#include "scripting/script_fixture.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "items/MetaFixture.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_item.h"

#include <angelscript.h>

using namespace AngelScript;

const char* const redezozuvi_fixture::s_kindWord = "fixture";

void redezozuvi_fixture::set(MetaFixture* fixture)
{
    item = fixture;
    serial = fixture ? fixture->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_fixture::updatePODAttributes()
{
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    id = (uint32_t)scriptDocument()->getIDOfFixture(item);
}

bool redezozuvi_fixture::isLive() const
{
    // The pointer is followed only once the document knows it as a fixture.
    return scriptDocument()->validateMetaFixture(item) && item->getSerial() == serial;
}

MetaItem* redezozuvi_fixture::valueHolder() const
{
    return item;
}

void redezozuvi_fixture::delete_()
{
    if (isLive() && scriptMayAct("delete"))
        scriptDocument()->fixture_delete(item);
}

redezozuvi_fixture redezozuvi_getFixture_int(int id)
{
    redezozuvi_fixture fixture;
    // A negative number, read as an unsigned ID, finds nothing.
    MetaFixture* found = scriptDocument()->getFixtureByID((unsigned long)id);
    if (!found)
        g_log.log(LL_WARNING, "getFixture failed: %d", id);
    fixture.set(found);
    return fixture;
}

void redezozuvi_fixture::setupScripting(asIScriptEngine* engine)
{
    checkRegistration(engine->RegisterObjectProperty("fixture", "bool valid", asOFFSET(redezozuvi_fixture, valid)), "fixture valid");
    checkRegistration(engine->RegisterObjectProperty("fixture", "uint id", asOFFSET(redezozuvi_fixture, id)), "fixture id");
    checkRegistration(engine->RegisterObjectMethod("fixture", "void delete()", asMETHOD(redezozuvi_fixture, delete_),
                                                   asCALL_THISCALL),
                      "fixture delete");
    registerCustomPropertyMethods<redezozuvi_fixture>(engine, "fixture");
    checkRegistration(engine->RegisterGlobalFunction("fixture getFixture(int)", asFUNCTION(redezozuvi_getFixture_int), asCALL_CDECL),
                      "getFixture");
}
