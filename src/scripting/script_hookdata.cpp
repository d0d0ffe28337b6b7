/*
 * Answers a script's questions about the event that is running it. The texts and flags are read
 * straight from the shared g_scriptHookData, so they mean something only between the filling and
 * the resetting of that record. Item lists go through hookItems, which checks each recorded
 * pointer and serial against the running script's document before a handle is made; vertices go
 * through vertexHandle, because a vertex is named by fixture and index. The edit mode alone
 * bypasses the record and is asked of the user interface at the moment of the call.
 */
#include "scripting/script_hookdata.h"

#include "app/UserInterface.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_sampler.h"
#include "scripting/script_vertex.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

using namespace AngelScript;

ScriptHookData g_scriptHookData;

// Reads the serial through the fixture pointer, so a listed fixture must still exist at this
// point. A vertex without a fixture gets serial 0.
HookVertex::HookVertex(const MetaVertex& listed)
    : vertex(listed), serial(listed.fixture ? listed.fixture->getSerial() : 0)
{
}

namespace {

// The items still live as handles; the others (deleted by an earlier script
// of the same hook) as invalid handles, never followed.
template <typename Handle, typename Item>
CScriptArray* hookItems(const char* arrayDeclaration, const std::vector<HookItem<Item>>& items,
                        bool (EditorDocument::*isLive)(Item*) const)
{
    EditorDocument* doc = scriptDocument();
    std::vector<Item*> live;
    live.reserve(items.size());
    for (const HookItem<Item>& listed : items) {
        // The liveness test must stay on the left: the pointer may dangle, and getSerial reads
        // through it. The serial then catches a reused address: listed with 7, found with 12, the
        // entry counts as gone.
        const bool same = (doc->*isLive)(listed.item) && listed.item->getSerial() == listed.serial;
        // A lost item leaves a null in its place, so positions still match the recorded list: a,
        // b, c with b deleted becomes a, null, c.
        live.push_back(same ? listed.item : nullptr);
    }
    return handleArray<Handle>(arrayDeclaration, live);
}

// A vertex handle as the vertex lookups make one: the fixture's serial, and
// the positions while the vertex is live.
redezozuvi_vertex vertexHandle(EditorDocument* doc, const HookVertex& listed)
{
    const MetaVertex& vertex = listed.vertex;
    redezozuvi_vertex handle;
    // Fixture and index are filled in before the check, so an invalid handle still carries them,
    // while its serial and positions keep their defaults.
    handle.fixture = vertex.fixture;
    handle.index = uint32_t(vertex.index);
    handle.valid = doc->validateMetaVertex(vertex) && vertex.fixture->getSerial() == listed.serial;
    if (!handle.valid)
        return handle;
    handle.serial = vertex.fixture->getSerial();
    const b2Vec2 local = vertex.fixture->getVertexLocalPosition(vertex.index);
    const b2Vec2 world = vertex.fixture->getVertexWorldPosition_simple(vertex.index);
    // The positions are copies taken now, given both as vectors and as single numbers; moving the
    // vertex later does not change them in this handle.
    handle.pos = redezozuvi_vec2(local);
    handle.wpos = redezozuvi_vec2(world);
    handle.x = local.x;
    handle.y = local.y;
    handle.wx = world.x;
    handle.wy = world.y;
    return handle;
}

} // namespace

std::string redezozuvi_getCurrentEditMode()
{
    return toScriptString(userInterface().getCurrentEditMode());
}

std::string redezozuvi_getHookEventName()
{
    return toScriptString(g_scriptHookData.eventName);
}

bool redezozuvi_isCtrlKeyDown()
{
    // The state recorded with the event, not the keyboard's present state.
    return g_scriptHookData.ctrlKeyDown;
}

bool redezozuvi_isAltKeyDown()
{
    return g_scriptHookData.altKeyDown;
}

CScriptArray* redezozuvi_getDroppedImages()
{
    return hookItems<redezozuvi_image>("array<image>", g_scriptHookData.droppedImages, &EditorDocument::validateMetaImage);
}

std::string redezozuvi_getCurrentManipulationType()
{
    return toScriptString(g_scriptHookData.manipulationType);
}

CScriptArray* redezozuvi_getManipulatedBodies()
{
    return hookItems<redezozuvi_body>("array<body>", g_scriptHookData.manipulatedBodies, &EditorDocument::validateMetaBody);
}

CScriptArray* redezozuvi_getManipulatedFixtures()
{
    return hookItems<redezozuvi_fixture>("array<fixture>", g_scriptHookData.manipulatedFixtures,
                                          &EditorDocument::validateMetaFixture);
}

CScriptArray* redezozuvi_getManipulatedJoints()
{
    return hookItems<redezozuvi_joint>("array<joint>", g_scriptHookData.manipulatedJoints, &EditorDocument::validateMetaJoint);
}

CScriptArray* redezozuvi_getManipulatedVertices()
{
    EditorDocument* doc = scriptDocument();
    const std::vector<HookVertex>& vertices = g_scriptHookData.manipulatedVertices;
    // Created at full length so that each element already exists and can be assigned in place.
    CScriptArray* array = newScriptArray("array<vertex>", unsigned(vertices.size()));
    for (unsigned i = 0; i < vertices.size(); i++)
        *static_cast<redezozuvi_vertex*>(array->At(i)) = vertexHandle(doc, vertices[i]);
    return array;
}

CScriptArray* redezozuvi_getManipulatedImages()
{
    return hookItems<redezozuvi_image>("array<image>", g_scriptHookData.manipulatedImages, &EditorDocument::validateMetaImage);
}

CScriptArray* redezozuvi_getManipulatedSamplers()
{
    return hookItems<redezozuvi_sampler>("array<sampler>", g_scriptHookData.manipulatedSamplers,
                                          &EditorDocument::validateMetaSampler);
}

CScriptArray* redezozuvi_getManipulatedObjects()
{
    return hookItems<redezozuvi_object>("array<object>", g_scriptHookData.manipulatedObjects,
                                         &EditorDocument::validateMetaObject);
}
