#ifndef SCRIPT_ITEMOPERATIONS_HANDLES_H
#define SCRIPT_ITEMOPERATIONS_HANDLES_H

#include "items/MetaBody.h"
#include "items/ItemOrder.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaVertex.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_sampler.h"
#include "scripting/script_vertex.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <set>
#include <vector>

// What the item operations share: the script array type of each handle
// kind, the handles of an array as pointers into it, and the items they name.

template <typename Handle>
struct HandleKind;
template <>
struct HandleKind<redezozuvi_body>
{
    static constexpr const char* s_array = "array<body>";
};
template <>
struct HandleKind<redezozuvi_fixture>
{
    static constexpr const char* s_array = "array<fixture>";
};
template <>
struct HandleKind<redezozuvi_joint>
{
    static constexpr const char* s_array = "array<joint>";
};
template <>
struct HandleKind<redezozuvi_image>
{
    static constexpr const char* s_array = "array<image>";
};
template <>
struct HandleKind<redezozuvi_sampler>
{
    static constexpr const char* s_array = "array<sampler>";
};
template <>
struct HandleKind<redezozuvi_object>
{
    static constexpr const char* s_array = "array<object>";
};
template <>
struct HandleKind<redezozuvi_vertex>
{
    static constexpr const char* s_array = "array<vertex>";
};

// The array's elements in index order. The array is declared read-only to
// the script, but the operations that move items refresh its handles.
template <typename Handle>
std::vector<Handle*> handlesOf(const AngelScript::CScriptArray& array)
{
    auto& elements = const_cast<AngelScript::CScriptArray&>(array);
    std::vector<Handle*> handles(elements.GetSize());
    for (AngelScript::asUINT i = 0; i < elements.GetSize(); i++)
        handles[i] = static_cast<Handle*>(elements.At(i));
    return handles;
}

// The items the live handles name, each once, in item identity order.
template <typename Handle>
ItemSet<MetaItem> liveItemsOf(const std::vector<Handle*>& handles)
{
    ItemSet<MetaItem> items;
    for (const Handle* handle : handles) {
        if (handle->isLive())
            items.insert(handle->item);
    }
    return items;
}

inline std::set<MetaVertex> liveVerticesOf(const std::vector<redezozuvi_vertex*>& handles)
{
    std::set<MetaVertex> vertices;
    for (const redezozuvi_vertex* handle : handles) {
        if (handle->isLive())
            vertices.insert(MetaVertex(handle->fixture, (int)handle->index));
    }
    return vertices;
}

template <typename Handle>
void refreshHandles(const std::vector<Handle*>& handles)
{
    for (Handle* handle : handles)
        handle->updatePODAttributes();
}

// A single-item form through its array form: the work is done on a copy,
// which is then written back into the script's handle.
template <typename Handle, typename ArrayForm>
void throughArrayForm(const Handle& handle, ArrayForm arrayForm)
{
    Handle copy = handle;
    arrayForm(std::vector<Handle*>{&copy});
    const_cast<Handle&>(handle) = copy;
}

#endif
