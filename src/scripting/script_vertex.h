#ifndef SCRIPT_VERTEX_H
#define SCRIPT_VERTEX_H

#include "scripting/script_vec2.h"

#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptEngine;
class asIScriptGeneric;
class CScriptArray;
}
class MetaFixture;
struct redezozuvi_fixture;

// The script type "vertex": names a place in a fixture's vertex list by the
// fixture's pointer and an index, with the vertex's positions as of the last
// refresh. The serial is the fixture's: a deleted fixture's vertex handle
// never reaches a later fixture at the same address. The index is a script
// property, so a script may point the handle at another vertex.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_vertex
{
    MetaFixture* fixture = nullptr;
    uint32_t index = 0;
    bool valid = false;
    redezozuvi_vec2 pos;  // body-local
    redezozuvi_vec2 wpos;  // world
    float x = 0;
    float y = 0;
    float wx = 0;
    float wy = 0;
    uint32_t serial = 0;

    // What failed lookups, next and prev return: no fixture, index -1.
    static redezozuvi_vertex invalid();

    // Points the handle at the place (a null fixture for none) and refreshes it.
    void set(MetaFixture* fixture, int index);
    // The cached fields from the live vertex; zeros and valid false when the
    // handle names none.
    void updatePODAttributes();
    // Whether the fixture is live and the index (signed) lies in its list.
    bool isLive() const;

    void select();
    void deselect();
    bool isSelected();
    void setPos_floatfloat(float x, float y);
    void setPos_vec2(redezozuvi_vec2 position);
    // Carried into the body frame by the body's current transform; the step
    // records the body-local position.
    void setWorldPos_floatfloat(float x, float y);
    void setWorldPos_vec2(redezozuvi_vec2 position);
    redezozuvi_fixture getFixture();
    // The only vertex takes the fixture with it. The handle is not refreshed.
    void delete_();
    // Round the closed outline; a copy of this handle on a one-vertex fixture.
    redezozuvi_vertex nextVertex();
    redezozuvi_vertex prevVertex();

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_vertex) == 52, "the registered size of \"vertex\"");

// Equal when both name the same fixture (pointer and serial) and index.
bool vertex_opEquals_vertex(const redezozuvi_vertex& a, const redezozuvi_vertex& b);

redezozuvi_vertex redezozuvi_getVertex_int(int fixtureId, int index);
redezozuvi_vertex redezozuvi_getVertex_string(const std::string& pattern, int index);
AngelScript::CScriptArray* redezozuvi_getVertices(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getSelectedVertices();
AngelScript::CScriptArray* redezozuvi_getAllVertices();
void selectASArray_vertex(const AngelScript::CScriptArray& vertices);
void deselectASArray_vertex(const AngelScript::CScriptArray& vertices);
// All live elements as one step; the same vertex twice counts once.
void deleteASArray_vertex(const AngelScript::CScriptArray& vertices);

#endif
