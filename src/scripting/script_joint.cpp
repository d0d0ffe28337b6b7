#include "scripting/script_joint.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaJoint.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_item.h"

#include <angelscript.h>

using namespace AngelScript;

const char* const redezozuvi_joint::s_kindWord = "joint";

void redezozuvi_joint::set(MetaJoint* joint)
{
    item = joint;
    serial = joint ? joint->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_joint::updatePODAttributes()
{
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    id = (uint32_t)scriptDocument()->getIDOfJoint(item);
}

bool redezozuvi_joint::isLive() const
{
    // The pointer is followed only once the document knows it as a joint.
    return scriptDocument()->validateMetaJoint(item) && item->getSerial() == serial;
}

MetaItem* redezozuvi_joint::valueHolder() const
{
    return item;
}

redezozuvi_joint redezozuvi_getJoint_int(int id)
{
    redezozuvi_joint joint;
    // A negative number, read as an unsigned ID, finds nothing.
    MetaJoint* found = scriptDocument()->getJointByID((unsigned long)id);
    if (!found)
        g_log.log(LL_WARNING, "getJoint failed: %d", id);
    joint.set(found);
    return joint;
}

void redezozuvi_joint::setupScripting(asIScriptEngine* engine)
{
    checkRegistration(engine->RegisterObjectProperty("joint", "bool valid", asOFFSET(redezozuvi_joint, valid)), "joint valid");
    checkRegistration(engine->RegisterObjectProperty("joint", "uint id", asOFFSET(redezozuvi_joint, id)), "joint id");
    registerCustomPropertyMethods<redezozuvi_joint>(engine, "joint");
    checkRegistration(engine->RegisterGlobalFunction("joint getJoint(int)", asFUNCTION(redezozuvi_getJoint_int), asCALL_CDECL),
                      "getJoint");
}
