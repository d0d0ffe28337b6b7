#include "scripting/script_itemHandle.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_sampler.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

using namespace AngelScript;

template <typename Handle>
void redezozuvi_itemHandle<Handle>::select()
{
    Handle& h = handle();
    if (h.isLive())
        redezozuvi_item::generic_select(h.item, h.item->itemType());
}

template <typename Handle>
void redezozuvi_itemHandle<Handle>::deselect()
{
    Handle& h = handle();
    if (h.isLive())
        redezozuvi_item::generic_deselect(h.item, h.item->itemType());
}

template <typename Handle>
bool redezozuvi_itemHandle<Handle>::isSelected()
{
    Handle& h = handle();
    return h.isLive() && redezozuvi_item::generic_isSelected(h.item);
}

template <typename Handle>
std::string redezozuvi_itemHandle<Handle>::getName()
{
    Handle& h = handle();
    return redezozuvi_item::generic_getName(h.item, h.isLive());
}

template <typename Handle>
void redezozuvi_itemHandle<Handle>::setName(const std::string& name)
{
    Handle& h = handle();
    if (h.isLive())
        redezozuvi_item::generic_setName(h.item, name);
    h.updatePODAttributes();
}

template <typename Handle>
void redezozuvi_itemHandle<Handle>::opEquals(asIScriptGeneric* gen)
{
    const Handle& a = *static_cast<const Handle*>(gen->GetObject());
    const Handle& b = *static_cast<const Handle*>(gen->GetArgObject(0));
    gen->SetReturnByte(a.item == b.item && a.serial == b.serial);
}

template <typename Handle>
void redezozuvi_itemHandle<Handle>::selectArray(const CScriptArray& handles)
{
    forEachHandle<Handle>(handles, &Handle::select);
}

template <typename Handle>
void redezozuvi_itemHandle<Handle>::deselectArray(const CScriptArray& handles)
{
    forEachHandle<Handle>(handles, &Handle::deselect);
}

template <typename Handle>
void redezozuvi_itemHandle<Handle>::deleteArray(const CScriptArray& handles)
{
    forEachHandle<Handle>(handles, &Handle::delete_);
}

template <typename Handle>
void redezozuvi_itemHandle<Handle>::registerSharedMethods(asIScriptEngine* engine, void (*opEqualsNative)(asIScriptGeneric*))
{
    const std::string kind = Handle::s_kindWord;
    const std::string equals = "bool opEquals(const " + kind + " &in) const";
    checkRegistration(engine->RegisterObjectMethod(kind.c_str(), equals.c_str(), asFUNCTION(opEqualsNative), asCALL_GENERIC),
                      (kind + " opEquals").c_str());
    const struct {
        const char* declaration;
        asSFuncPtr function;
    } methods[] = {
        {"void select()", asMETHOD(Handle, select)},
        {"void deselect()", asMETHOD(Handle, deselect)},
        {"bool isSelected()", asMETHOD(Handle, isSelected)},
        {"string getName()", asMETHOD(Handle, getName)},
        {"void setName(const string &in)", asMETHOD(Handle, setName)},
    };
    for (const auto& m : methods)
        checkRegistration(engine->RegisterObjectMethod(kind.c_str(), m.declaration, m.function, asCALL_THISCALL), m.declaration);
}

template struct redezozuvi_itemHandle<redezozuvi_body>;
template struct redezozuvi_itemHandle<redezozuvi_fixture>;
template struct redezozuvi_itemHandle<redezozuvi_joint>;
template struct redezozuvi_itemHandle<redezozuvi_image>;
template struct redezozuvi_itemHandle<redezozuvi_sampler>;
template struct redezozuvi_itemHandle<redezozuvi_object>;
