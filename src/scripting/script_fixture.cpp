/*
 * Implements the script type for fixtures, a small value that points at an item of the running
 * script's document. Reads go to the item and edits go through the document, behind an isLive()
 * test. Edits such as setVertex then refresh the cached valid and id fields, while setMass and
 * both setVertices forms leave them as they were. Vertices, shapes and the owning body are handed
 * out as further handles. The free functions near the end forward to inherited static members, and
 * setupScripting() binds everything to an engine that already knows the type.
 */
#include "scripting/script_fixture.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "document/PairsLimitedEdit.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_item.h"
#include "scripting/script_shape.h"
#include "scripting/script_vertex.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QObject>

#include <set>
#include <vector>

using namespace AngelScript;

const char* const redezozuvi_fixture::s_kindWord = "fixture";

// ---- pointing, refreshing, validity

void redezozuvi_fixture::updatePODAttributes()
{
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    id = (uint32_t)scriptDocument()->getIDOfFixture(item);
}

// Hands the item over as a MetaItem without a live test of its own. The conversion to the base
// class needs MetaFixture's full definition, which the header only forward-declares, so the body
// has to stay here.
MetaItem* redezozuvi_fixture::valueHolder() const
{
    return item;
}

// ---- property setters: validate, set through the document, refresh

void redezozuvi_fixture::setFriction(float v) { setThroughDocument(*this, &EditorDocument::fixture_setFriction, v); }
void redezozuvi_fixture::setRestitution(float v) { setThroughDocument(*this, &EditorDocument::fixture_setRestitution, v); }
void redezozuvi_fixture::setDensity(float v) { setThroughDocument(*this, &EditorDocument::fixture_setDensity, v); }
void redezozuvi_fixture::setSensor(int v) { setThroughDocument(*this, &EditorDocument::fixture_setSensor, v); }
void redezozuvi_fixture::setFilterCategoryBits(int v) { setThroughDocument(*this, &EditorDocument::fixture_setFilterCategoryBits, v); }
void redezozuvi_fixture::setFilterMaskBits(int v) { setThroughDocument(*this, &EditorDocument::fixture_setFilterMaskBits, v); }
void redezozuvi_fixture::setFilterGroupIndex(int v) { setThroughDocument(*this, &EditorDocument::fixture_setFilterGroupIndex, v); }

void redezozuvi_fixture::setMass(float mass)
{
    if (!isLive())
        return;
    // This comes before the mass is read, as in getMass(), so that the mass is that of the built
    // fixtures.
    EditorDocument* doc = scriptDocumentWithFixturesBuilt();
    const float current = item->getMass();
    // The new density is found by dividing by the current mass, so a mass of 0 has to be stopped
    // here.
    if (current == 0) {
        g_log.log(LL_WARNING, QStringLiteral("fixture::setMass cannot adjust mass of non-solid fixture (%1)")
                                  .arg(doc->getNameOfFixture(item)));
        return;
    }
    // The density setter refuses a negative or non-finite result, and the
    // fixture's shapes give the body its new mass data.
    ItemSet<MetaItem> one{item};
    // Mass grows in proportion to density while the outline stays the same: density 2 and mass 4,
    // asked for mass 6, give 2 * (6 / 4) = 3.
    doc->setDensityOfFixtures(one, item->getDensity() * (mass / current));
}

// ---- vertex list

redezozuvi_vertex redezozuvi_fixture::getVertex(int index)
{
    if (!isLive()) {
        g_log.log(LL_WARNING, "getVertex called on invalid fixture");
        return redezozuvi_vertex::invalid();
    }
    // The last index is the count minus 1: with 4 vertices, 3 gives a handle, and 4 gives the
    // warning and the invalid vertex.
    if (index >= item->getNumVertices()) {
        g_log.log(LL_WARNING, "fixture::getVertex failed: no index %d", index);
        return redezozuvi_vertex::invalid();
    }
    redezozuvi_vertex vertex;
    vertex.set(item, index);
    return vertex;
}

void redezozuvi_fixture::setVertex_floatfloat(int index, float x, float y)
{
    if (!isLive())
        return;
    scriptDocument()->fixture_setVertex(item, index, b2Vec2(x, y));
    updatePODAttributes();
}

void redezozuvi_fixture::setVertex_vec2(int index, redezozuvi_vec2 position)
{
    setVertex_floatfloat(index, position.x, position.y);
}

redezozuvi_vertex redezozuvi_fixture::addVertex_floatfloat(int index, float x, float y)
{
    // The failed form keeps index 0, unlike the lookups' -1.
    redezozuvi_vertex vertex;
    if (!isLive())
        return vertex;
    const bool added = scriptDocument()->fixture_addVertex(item, index, b2Vec2(x, y));
    updatePODAttributes();
    // A refused insertion returns the vertex unset, the same result as for a fixture that is no
    // longer live.
    if (added)
        vertex.set(item, index);
    return vertex;
}

redezozuvi_vertex redezozuvi_fixture::addVertex_vec2(int index, redezozuvi_vec2 position)
{
    return addVertex_floatfloat(index, position.x, position.y);
}

void redezozuvi_fixture::deleteVertex(int index)
{
    if (!isLive())
        return;
    scriptDocument()->fixture_deleteVertex(item, index);
    // Deleting the only vertex removes the fixture as well; the refresh then finds the handle no
    // longer live and sets valid to false and id to 0.
    updatePODAttributes();
}

int redezozuvi_fixture::getNumVertices()
{
    return isLive() ? item->getNumVertices() : 0;
}

CScriptArray* redezozuvi_fixture::getVertices()
{
    const int n = isLive() ? item->getNumVertices() : 0;
    CScriptArray* array = newScriptArray("array<vertex>", (unsigned)n);
    for (int i = 0; i < n; i++)
        static_cast<redezozuvi_vertex*>(array->At((asUINT)i))->set(item, i);
    return array;
}

void redezozuvi_fixture::setVertices_vec2(const CScriptArray& positions)
{
    if (!isLive())
        return;
    std::vector<b2Vec2> vertices(positions.GetSize());
    for (asUINT i = 0; i < positions.GetSize(); i++)
        vertices[i] = static_cast<const redezozuvi_vec2*>(positions.At(i))->b2();
    // The edit object is made before the change and lives until the function returns, so the whole
    // replacement falls within it.
    PairsLimitedEdit edit(scriptDocument(), QStringLiteral("setVertices"));
    scriptDocument()->fixture_setVertices(item, vertices);
}

void redezozuvi_fixture::setVertices_vertex(const CScriptArray& elements)
{
    if (!isLive())
        return;
    // All positions are read before anything changes, because the list may name this fixture's own
    // vertices: given its vertices 2, 1, 0, the three old positions are collected first and then
    // written back in that order.
    std::vector<b2Vec2> vertices(elements.GetSize());
    for (asUINT i = 0; i < elements.GetSize(); i++) {
        const redezozuvi_vertex& vertex = *static_cast<const redezozuvi_vertex*>(elements.At(i));
        // A hole in the list would silently change the outline's shape.
        if (!vertex.isLive()) {
            g_log.log(LL_WARNING, QObject::tr("fixture::setVertices: element %1 names no vertex; nothing changed").arg(i));
            // The return comes before the edit is opened, so one bad element leaves the fixture as
            // it was, even when earlier elements were already read.
            return;
        }
        // The position is taken over unconverted: a vertex at (1, 0) in a body placed at (10, 0)
        // arrives as (1, 0), not as (11, 0).
        vertices[i] = vertex.fixture->getVertexLocalPosition((int)vertex.index);
    }
    PairsLimitedEdit edit(scriptDocument(), QStringLiteral("setVertices"));
    scriptDocument()->fixture_setVertices(item, vertices);
}

void redezozuvi_fixture::reverseWinding()
{
    if (!isLive())
        return;
    scriptDocument()->fixture_reverseWinding(item);
    updatePODAttributes();
}

// ---- body

redezozuvi_body redezozuvi_fixture::getBody()
{
    redezozuvi_body body;
    if (!isLive()) {
        g_log.log(LL_WARNING, "getBody called on invalid fixture");
        return body;
    }
    body.set(item->getBody());
    return body;
}

// ---- getters: the live fixture, or zero

float redezozuvi_fixture::getFriction() { return isLive() ? item->getFriction() : 0; }
// These getters read the item at each call and not the cached fields. A 0 can mean a stored 0 as
// well as a handle that names no live fixture.
float redezozuvi_fixture::getRestitution() { return isLive() ? item->getRestitution() : 0; }
float redezozuvi_fixture::getDensity() { return isLive() ? item->getDensity() : 0; }
bool redezozuvi_fixture::isSensor() { return isLive() && item->isSensor(); }
int redezozuvi_fixture::getFilterCategoryBits() { return isLive() ? (int)item->getFilterData().categoryBits : 0; }
int redezozuvi_fixture::getFilterMaskBits() { return isLive() ? (int)item->getFilterData().maskBits : 0; }
int redezozuvi_fixture::getFilterGroupIndex() { return isLive() ? (int)item->getFilterData().groupIndex : 0; }
float redezozuvi_fixture::getMass()
{
    if (!isLive())
        return 0;
    scriptDocumentWithFixturesBuilt();
    return item->getMass();
}

// ---- shapes

CScriptArray* redezozuvi_fixture::getShapes()
{
    const int n = isLive() ? item->getNumShapes() : 0;
    CScriptArray* array = newScriptArray("array<shape>", (unsigned)n);
    for (int i = 0; i < n; i++) {
        if (!item->getShape(i)) {
            g_log.log(LL_FATAL, "Problem in redezozuvi_fixture::getShapes()");
            // If logging returns, the loop goes on and element i keeps its default value, so the
            // later shapes still stand at their own indexes.
            continue;
        }
        static_cast<redezozuvi_shape*>(array->At((asUINT)i))->set(item, i);
    }
    return array;
}

redezozuvi_shape redezozuvi_fixture::getShape(int index)
{
    if (!isLive())
        return redezozuvi_shape::invalid();
    redezozuvi_shape shape;
    shape.set(item, index);
    return shape;
}

// ---- global functions

bool fixture_opEquals_fixture(const redezozuvi_fixture& a, const redezozuvi_fixture& b)
{
    return redezozuvi_fixture::equals(a, b);
}

redezozuvi_fixture redezozuvi_getFixture_int(int id) { return redezozuvi_fixture::byID(id); }

redezozuvi_fixture redezozuvi_getFixture_string(const std::string& pattern) { return redezozuvi_fixture::byName(pattern); }

CScriptArray* redezozuvi_getFixtures(const std::string& pattern) { return redezozuvi_fixture::byNames(pattern); }

CScriptArray* redezozuvi_getSelectedFixtures() { return redezozuvi_fixture::selected(); }

CScriptArray* redezozuvi_getAllFixtures() { return redezozuvi_fixture::all(); }

void selectASArray_fixture(const CScriptArray& fixtures) { redezozuvi_fixture::selectArray(fixtures); }
void deselectASArray_fixture(const CScriptArray& fixtures) { redezozuvi_fixture::deselectArray(fixtures); }
void deleteASArray_fixture(const CScriptArray& fixtures) { redezozuvi_fixture::deleteArray(fixtures); }

// ---- registration

namespace {

// Registers one method on the script type. Under asCALL_GENERIC the engine calls a wrapper that
// takes the generic interface, so the function must come from one of the GENERIC_ macros and not
// from a raw method pointer. The declaration also serves as the label for checkRegistration().
void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("fixture", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

void redezozuvi_fixture::setupScripting(asIScriptEngine* engine)
{
    using F = redezozuvi_fixture;
    // Scripts read these two directly at their offsets in the struct, with no call in which to
    // refresh them, so they show the state at the last refresh. With 8-byte pointers, item takes
    // bytes 0 to 7, valid sits at 8 and id at 12.
    checkRegistration(engine->RegisterObjectProperty("fixture", "bool valid", asOFFSET(F, valid)), "fixture valid");
    checkRegistration(engine->RegisterObjectProperty("fixture", "uint id", asOFFSET(F, id)), "fixture id");

    redezozuvi_fixture::registerSharedMethods(engine, GENERIC_FUNCTION_OBJFIRST(fixture_opEquals_fixture));
    method(engine, "void setFriction(float)", GENERIC_METHOD(F, setFriction));
    method(engine, "void setRestitution(float)", GENERIC_METHOD(F, setRestitution));
    method(engine, "void setDensity(float)", GENERIC_METHOD(F, setDensity));
    method(engine, "void setSensor(int)", GENERIC_METHOD(F, setSensor));
    method(engine, "void setFilterCategoryBits(int)", GENERIC_METHOD(F, setFilterCategoryBits));
    method(engine, "void setFilterMaskBits(int)", GENERIC_METHOD(F, setFilterMaskBits));
    method(engine, "void setFilterGroupIndex(int)", GENERIC_METHOD(F, setFilterGroupIndex));
    method(engine, "void setMass(float)", GENERIC_METHOD(F, setMass));
    method(engine, "vertex getVertex(int)", GENERIC_METHOD(F, getVertex));
    method(engine, "body getBody()", GENERIC_METHOD(F, getBody));
    // Script overloads share one name, while each C++ form has its own suffix, so GENERIC_METHOD
    // can name it without choosing between overloads.
    method(engine, "void setVertex(int,float,float)", GENERIC_METHOD(F, setVertex_floatfloat));
    method(engine, "void setVertex(int,vec2)", GENERIC_METHOD(F, setVertex_vec2));
    method(engine, "vertex addVertex(int,float,float)", GENERIC_METHOD(F, addVertex_floatfloat));
    method(engine, "vertex addVertex(int,vec2)", GENERIC_METHOD(F, addVertex_vec2));
    method(engine, "void deleteVertex(int)", GENERIC_METHOD(F, deleteVertex));
    method(engine, "int getNumVertices()", GENERIC_METHOD(F, getNumVertices));
    // The @ in the return type passes the reference to the new array to the script, so the method
    // itself does not release it.
    method(engine, "vertex[]@ getVertices()", GENERIC_METHOD(F, getVertices));
    method(engine, "void setVertices(const vec2[] &in)", GENERIC_METHOD(F, setVertices_vec2));
    method(engine, "void setVertices(const vertex[] &in)", GENERIC_METHOD(F, setVertices_vertex));
    method(engine, "void delete()", GENERIC_METHOD(F, delete_));
    method(engine, "void reverseWinding()", GENERIC_METHOD(F, reverseWinding));
    method(engine, "float getFriction()", GENERIC_METHOD(F, getFriction));
    method(engine, "float getRestitution()", GENERIC_METHOD(F, getRestitution));
    method(engine, "float getDensity()", GENERIC_METHOD(F, getDensity));
    method(engine, "bool isSensor()", GENERIC_METHOD(F, isSensor));
    method(engine, "int getFilterCategoryBits()", GENERIC_METHOD(F, getFilterCategoryBits));
    method(engine, "int getFilterMaskBits()", GENERIC_METHOD(F, getFilterMaskBits));
    method(engine, "int getFilterGroupIndex()", GENERIC_METHOD(F, getFilterGroupIndex));
    method(engine, "float getMass()", GENERIC_METHOD(F, getMass));
    method(engine, "shape[]@ getShapes()", GENERIC_METHOD(F, getShapes));
    method(engine, "shape getShape(int)", GENERIC_METHOD(F, getShape));
    registerCustomPropertyMethods<redezozuvi_fixture>(engine, "fixture");

    // The list is matched by position. The wrapped functions share one type, so two swapped
    // entries would still compile and bind a script function to the wrong code; the empty braces
    // keep the place of an entry that fixtures leave unfilled.
    redezozuvi_fixture::registerSharedGlobals(engine, {"sf", "af",
        GENERIC_FUNCTION(redezozuvi_getFixture_int), GENERIC_FUNCTION(redezozuvi_getFixture_string),
        GENERIC_FUNCTION(redezozuvi_getFixtures), GENERIC_FUNCTION(redezozuvi_getSelectedFixtures),
        GENERIC_FUNCTION(redezozuvi_getAllFixtures),
        {},
        GENERIC_FUNCTION(selectASArray_fixture), GENERIC_FUNCTION(deselectASArray_fixture),
        GENERIC_FUNCTION(deleteASArray_fixture)});
}
