/*
 * Defines a box type for scripts: four floats that a script reaches directly by offset, plus
 * operators and a setter called through AngelScript's generic convention. The operator wrappers
 * fetch the object and the first argument from the call, compute with the C++ struct and hand the
 * result back. Registration names the type first, because its properties and methods refer to it.
 */
#include "scripting/script_aabb.h"

#include "scripting/scriptRegistration.h"

using namespace AngelScript;

redezozuvi_aabb redezozuvi_aabb::set_float2(float lx_, float ux_, float ly_, float uy_)
{
    lx = lx_;
    ux = ux_;
    ly = ly_;
    uy = uy_;
    // The changed box comes back as a copy, so further calls chained on it leave this one alone.
    return *this;
}

namespace {

redezozuvi_aabb& self(asIScriptGeneric* gen)
{
    return *static_cast<redezozuvi_aabb*>(gen->GetObject());
}

const redezozuvi_aabb& argument(asIScriptGeneric* gen)
{
    return *static_cast<const redezozuvi_aabb*>(gen->GetArgAddress(0));
}

void aabb_opEquals_aabb(asIScriptGeneric* gen)
{
    const redezozuvi_aabb& a = self(gen);
    const redezozuvi_aabb& b = argument(gen);
    // Exact float comparison, so a NaN bound makes a box unequal even to itself.
    gen->SetReturnByte(a.lx == b.lx && a.ux == b.ux && a.ly == b.ly && a.uy == b.uy);
}

void aabb_opAdd_aabb(asIScriptGeneric* gen)
{
    redezozuvi_aabb sum = self(gen) + argument(gen);
    // The script method returns by value, for which the engine takes its own copy; a local is
    // enough.
    gen->SetReturnObject(&sum);
}

void aabb_opAddAssign_aabb(asIScriptGeneric* gen)
{
    redezozuvi_aabb sum = self(gen) += argument(gen);
    gen->SetReturnObject(&sum);
}

} // namespace

void registerScriptAabb(asIScriptEngine* engine)
{
    registerPlainValueType<redezozuvi_aabb>(engine, "aabb", asOBJ_APP_CLASS_ALLFLOATS);
    const struct {
        const char* declaration;
        int offset;
    } properties[] = {
        {"float lx", asOFFSET(redezozuvi_aabb, lx)},
        {"float ux", asOFFSET(redezozuvi_aabb, ux)},
        {"float ly", asOFFSET(redezozuvi_aabb, ly)},
        {"float uy", asOFFSET(redezozuvi_aabb, uy)},
    };
    for (const auto& p : properties)
        checkRegistration(engine->RegisterObjectProperty("aabb", p.declaration, p.offset), p.declaration);
    const struct {
        const char* declaration;
        asSFuncPtr function;
        asDWORD convention;
    } methods[] = {
        {"bool opEquals(const aabb &in) const", asFUNCTION(aabb_opEquals_aabb), asCALL_GENERIC},
        {"aabb opAdd(const aabb &in) const", asFUNCTION(aabb_opAdd_aabb), asCALL_GENERIC},
        {"aabb opAddAssign(const aabb &in) const", asFUNCTION(aabb_opAddAssign_aabb), asCALL_GENERIC},
        {"aabb set(float, float, float, float)", GENERIC_METHOD(redezozuvi_aabb, set_float2), asCALL_GENERIC},
    };
    for (const auto& m : methods)
        checkRegistration(engine->RegisterObjectMethod("aabb", m.declaration, m.function, m.convention), m.declaration);
}
