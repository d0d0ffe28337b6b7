/*
 * Looks up items by a custom value for scripts: for six item kinds and five value types, a
 * generated function asks the running script's document for the matches and returns them as a new
 * script array of handles. The generated functions only pick the query, the handle type and the
 * array declaration and convert the value; itemsWith does the shared work, carrying the document's
 * item set through a vector of handles into the array.
 */
#include "scripting/script_customQueries.h"

#include "document/EditorDocument.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_sampler.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace AngelScript;

namespace {
// The document answers in item identity order, which differs from run to
// run: scripts get the handles in ascending ID order instead.
template <typename Handle, typename Item, typename Value>
CScriptArray* itemsWith(const char* arrayDeclaration, int (EditorDocument::*query)(std::string, Value, ItemSet<Item>&),
                        const std::string& name, Value value)
{
    // Item and Value are deduced from the query's signature, so the value passed in must have
    // exactly the query's parameter type; only Handle is named by the caller.
    ItemSet<Item> found;
    (scriptDocument()->*query)(name, value, found);
    std::vector<Handle> handles(found.size());
    auto handle = handles.begin();
    for (Item* item : found)
        (handle++)->set(item);
    // The sort reads id, so it must come after set() has pointed each handle at its item: items
    // with IDs 7, 2 and 5 reach the script as 2, 5, 7.
    std::sort(handles.begin(), handles.end(), [](const Handle& a, const Handle& b) { return a.id < b.id; });
    CScriptArray* array = newScriptArray(arrayDeclaration, (unsigned)handles.size());
    // With no match this loop does not run and the script gets an array of length 0.
    for (asUINT i = 0; i < handles.size(); i++)
        *static_cast<Handle*>(array->At(i)) = handles[i];
    return array;
}
} // namespace

// The string form passes its value through fromScriptString and the vector form through b2(), to
// reach the types the document's queries take; the int, float and bool forms pass theirs as they
// are.
#define KELP_CUSTOM_QUERIES(KINDS, HANDLE, ARRAY)                                                                      \
    CScriptArray* redezozuvi_get##KINDS##ByCustomInt(const std::string& name, int value)                               \
    {                                                                                                                  \
        return itemsWith<HANDLE>(ARRAY, &EditorDocument::get##KINDS##ByCustomInt, name, value);                        \
    }                                                                                                                  \
    CScriptArray* redezozuvi_get##KINDS##ByCustomFloat(const std::string& name, float value)                           \
    {                                                                                                                  \
        return itemsWith<HANDLE>(ARRAY, &EditorDocument::get##KINDS##ByCustomFloat, name, value);                      \
    }                                                                                                                  \
    CScriptArray* redezozuvi_get##KINDS##ByCustomBool(const std::string& name, bool value)                             \
    {                                                                                                                  \
        return itemsWith<HANDLE>(ARRAY, &EditorDocument::get##KINDS##ByCustomBool, name, value);                       \
    }                                                                                                                  \
    CScriptArray* redezozuvi_get##KINDS##ByCustomString(const std::string& name, const std::string& value)             \
    {                                                                                                                  \
        return itemsWith<HANDLE>(ARRAY, &EditorDocument::get##KINDS##ByCustomString, name, fromScriptString(value));   \
    }                                                                                                                  \
    CScriptArray* redezozuvi_get##KINDS##ByCustomVector(const std::string& name, redezozuvi_vec2 value)                \
    {                                                                                                                  \
        return itemsWith<HANDLE>(ARRAY, &EditorDocument::get##KINDS##ByCustomVector, name, value.b2());                \
    }

// The handle type and the array declaration must name the same script type. The compiler does not
// tie them together, and itemsWith casts each raw array element to the handle, so a mismatched
// pair would write through the wrong type.
KELP_CUSTOM_QUERIES(Bodies, redezozuvi_body, "array<body>")
KELP_CUSTOM_QUERIES(Fixtures, redezozuvi_fixture, "array<fixture>")
KELP_CUSTOM_QUERIES(Joints, redezozuvi_joint, "array<joint>")
KELP_CUSTOM_QUERIES(Images, redezozuvi_image, "array<image>")
KELP_CUSTOM_QUERIES(Samplers, redezozuvi_sampler, "array<sampler>")
KELP_CUSTOM_QUERIES(Objects, redezozuvi_object, "array<object>")
