#include "scripting/script_sampler.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_item.h"

#include <angelscript.h>

using namespace AngelScript;

const char* const redezozuvi_sampler::s_kindWord = "sampler";

void redezozuvi_sampler::set(MetaSampler* sampler)
{
    item = sampler;
    serial = sampler ? sampler->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_sampler::updatePODAttributes()
{
    center = redezozuvi_vec2(0, 0);
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    center = redezozuvi_vec2(item->getCenter());
    id = (uint32_t)scriptDocument()->getIDOfSampler(item);
}

bool redezozuvi_sampler::isLive() const
{
    // The pointer is followed only once the document knows it as a sampler.
    return scriptDocument()->validateMetaSampler(item) && item->getSerial() == serial;
}

MetaItem* redezozuvi_sampler::valueHolder() const
{
    return item;
}

redezozuvi_sampler redezozuvi_getSampler_int(int id)
{
    redezozuvi_sampler sampler;
    // A negative number, read as an unsigned ID, finds nothing.
    MetaSampler* found = scriptDocument()->getSamplerByID((unsigned long)id);
    if (!found)
        g_log.log(LL_WARNING, "getSampler failed: %d", id);
    sampler.set(found);
    return sampler;
}

void redezozuvi_sampler::setupScripting(asIScriptEngine* engine)
{
    checkRegistration(engine->RegisterObjectProperty("sampler", "bool valid", asOFFSET(redezozuvi_sampler, valid)), "sampler valid");
    checkRegistration(engine->RegisterObjectProperty("sampler", "vec2 center", asOFFSET(redezozuvi_sampler, center)), "sampler center");
    checkRegistration(engine->RegisterObjectProperty("sampler", "uint id", asOFFSET(redezozuvi_sampler, id)), "sampler id");
    registerCustomPropertyMethods<redezozuvi_sampler>(engine, "sampler");
    checkRegistration(engine->RegisterGlobalFunction("sampler getSampler(int)", asFUNCTION(redezozuvi_getSampler_int), asCALL_CDECL),
                      "getSampler");
}
