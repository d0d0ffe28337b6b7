#ifndef SCRIPT_HANDLEARRAYS_H
#define SCRIPT_HANDLEARRAYS_H

#include "scripting/script_item.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

// A new script array of the declared type ("array<fixture>") with one handle
// per item, in the items' order, each pointed at its item with set().
template <typename Handle, typename Items>
AngelScript::CScriptArray* handleArray(const char* declaration, const Items& items)
{
    AngelScript::CScriptArray* array = newScriptArray(declaration, (unsigned)items.size());
    unsigned i = 0;
    for (auto* item : items)
        static_cast<Handle*>(array->At(i++))->set(item);
    return array;
}

// Calls the method on a copy of each element in index order. The size is
// read anew each time: the array is the script's.
template <typename Handle, typename Method>
void forEachHandle(const AngelScript::CScriptArray& handles, Method method)
{
    for (AngelScript::asUINT i = 0; i < handles.GetSize(); i++) {
        Handle handle = *static_cast<const Handle*>(handles.At(i));
        (handle.*method)();
    }
}

#endif
