#ifndef SCRIPT_FIXTURE_H
#define SCRIPT_FIXTURE_H

#include "scripting/script_customProperties.h"
#include "scripting/script_itemHandle.h"
#include "scripting/script_vec2.h"

#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptEngine;
class asIScriptGeneric;
class CScriptArray;
}
class MetaFixture;
class MetaItem;
struct redezozuvi_body;
struct redezozuvi_shape;
struct redezozuvi_vertex;

// The script type "fixture": names a fixture of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_fixture : redezozuvi_customPropertyMembers<redezozuvi_fixture>, redezozuvi_itemHandle<redezozuvi_fixture, MetaFixture>
{
    MetaFixture* item = nullptr;
    bool valid = false;
    uint32_t id = 0;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    // The cached fields from the live fixture; zeros and valid false when the
    // handle names no live fixture.
    void updatePODAttributes();
    MetaItem* valueHolder() const;

    void setFriction(float friction);
    void setRestitution(float restitution);
    void setDensity(float density);
    void setSensor(int flag);
    // The int's bit pattern: -1 is all 32 bits.
    void setFilterCategoryBits(int bits);
    void setFilterMaskBits(int bits);
    void setFilterGroupIndex(int group);
    // Scales the density by mass / the current mass; WARNING for a fixture
    // without mass. The handle is not refreshed.
    void setMass(float mass);

    // Body-local positions throughout.
    redezozuvi_vertex getVertex(int index);
    redezozuvi_body getBody();
    void setVertex_floatfloat(int index, float x, float y);
    void setVertex_vec2(int index, redezozuvi_vec2 position);
    // The handle names index as passed, which is the new vertex only for
    // 0 <= index <= the old count (a negative index appends).
    redezozuvi_vertex addVertex_floatfloat(int index, float x, float y);
    redezozuvi_vertex addVertex_vec2(int index, redezozuvi_vec2 position);
    // -1 is the last vertex; the only vertex takes the fixture with it.
    void deleteVertex(int index);
    int getNumVertices();
    AngelScript::CScriptArray* getVertices();
    // An empty list deletes the fixture. The handle is not refreshed.
    void setVertices_vec2(const AngelScript::CScriptArray& positions);
    // The live positions of the named vertices, in their own bodies' frames;
    // an element that names no live vertex refuses the whole list (WARNING).
    void setVertices_vertex(const AngelScript::CScriptArray& vertices);
    // Deletes the fixture (one step "delete 1 fixture"); the handle keeps its cache.
    void reverseWinding();

    float getFriction();
    float getRestitution();
    float getDensity();
    bool isSensor();
    int getFilterCategoryBits();
    int getFilterMaskBits();
    int getFilterGroupIndex();
    float getMass();

    AngelScript::CScriptArray* getShapes();
    redezozuvi_shape getShape(int index);

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_fixture) == 20, "the registered size of \"fixture\"");

// Equal when both name the same item (pointer and serial).
bool fixture_opEquals_fixture(const redezozuvi_fixture& a, const redezozuvi_fixture& b);

// The fixture with the ID; WARNING "getFixture failed: %d" and the invalid handle when there is none.
redezozuvi_fixture redezozuvi_getFixture_int(int id);
redezozuvi_fixture redezozuvi_getFixture_string(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getFixtures(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getSelectedFixtures();
AngelScript::CScriptArray* redezozuvi_getAllFixtures();
void selectASArray_fixture(const AngelScript::CScriptArray& fixtures);
void deselectASArray_fixture(const AngelScript::CScriptArray& fixtures);
void deleteASArray_fixture(const AngelScript::CScriptArray& fixtures);

#endif
