/*
 * Gives scripts a handle to one vertex of a fixture, with functions to find, select, move, walk
 * and delete vertices. A handle is identified by fixture pointer, fixture serial and index; its
 * positions are copies, taken when it is set and refreshed after it moves the vertex. Methods that
 * act on the vertex first ask the document whether the handle is still live, and do nothing or
 * return an invalid or empty handle if not. Changes go through the scripting document rather than
 * to the fixture directly. The lookup functions build handles singly or as script arrays, and
 * registration publishes it all to the engine.
 */
#include "scripting/script_vertex.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/VertexOrder.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_fixture.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_item.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <cmath>
#include <set>
#include <vector>

using namespace AngelScript;

namespace {

// The handle's fixture may be gone: its serial is the one the handle keeps.
MetaVertex metaVertex(const redezozuvi_vertex& vertex)
{
    return MetaVertex(vertex.fixture, (int)vertex.index, vertex.serial);
}

// The transform of the fixture's body: origin and the cosine and sine of its angle.
struct BodyFrame
{
    float px, py, c, s;
};

BodyFrame bodyFrame(MetaFixture* fixture)
{
    // Reads the body through the fixture without any test, so callers must have found the handle
    // live first.
    const b2Body* body = fixture->getBody()->getB2Body();
    const float angle = body->GetAngle();
    return BodyFrame{body->GetPosition().x, body->GetPosition().y, std::cos(angle), std::sin(angle)};
}

} // namespace

redezozuvi_vertex redezozuvi_vertex::invalid()
{
    redezozuvi_vertex vertex;
    // Stored as the largest unsigned value, which reads as -1 wherever the index is cast back to
    // int.
    vertex.index = (uint32_t)-1;
    return vertex;
}

// ---- pointing, refreshing, validity

void redezozuvi_vertex::set(MetaFixture* f, int i)
{
    fixture = f;
    index = (uint32_t)i;
    // A fixture that is gone (a stale selection entry) has no serial to read.
    serial = scriptDocument()->validateMetaFixture(f) ? f->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_vertex::updatePODAttributes()
{
    // Everything is cleared before the test, so a handle that is no longer live shows zeros
    // instead of its last position.
    pos = wpos = redezozuvi_vec2(0, 0);
    x = y = wx = wy = 0;
    valid = isLive();
    if (!valid)
        return;
    const b2Vec2 local = fixture->getVertexLocalPosition((int)index);
    const BodyFrame frame = bodyFrame(fixture);
    pos = redezozuvi_vec2(local);
    x = local.x;
    y = local.y;
    // Rotates the local point by the body's angle, then adds the body's origin. With the body at
    // (10, 0) turned a quarter turn, c = 0 and s = 1, so local (1, 0) becomes world (10, 1).
    wx = frame.c * local.x - frame.s * local.y + frame.px;
    wy = frame.s * local.x + frame.c * local.y + frame.py;
    wpos = redezozuvi_vec2(wx, wy);
}

// Asks the document anew on each call instead of relying on the stored valid flag, which is only
// as recent as the last refresh. Comparing serials rejects a different fixture that now sits at
// the same address.
bool redezozuvi_vertex::isLive() const
{
    // The fixture is followed only once the document knows it.
    return scriptDocument()->validateMetaVertex(metaVertex(*this)) && fixture->getSerial() == serial;
}

// ---- selection

void redezozuvi_vertex::select()
{
    EditorDocument* doc = scriptDocument();
    // ST_TOGGLE flips the state, so a vertex that is already selected must be left out or this
    // call would deselect it.
    if (!isLive() || doc->isVertexSelected(metaVertex(*this)))
        return;
    std::set<MetaVertex> vertices{metaVertex(*this)};
    doc->selectVertices(vertices, ST_TOGGLE);
}

void redezozuvi_vertex::deselect()
{
    EditorDocument* doc = scriptDocument();
    // The mirror of select: the toggle is sent only for a selected vertex, as it would otherwise
    // select it.
    if (!isLive() || !doc->isVertexSelected(metaVertex(*this)))
        return;
    std::set<MetaVertex> vertices{metaVertex(*this)};
    doc->selectVertices(vertices, ST_TOGGLE);
}

bool redezozuvi_vertex::isSelected()
{
    return isLive() && scriptDocument()->isVertexSelected(metaVertex(*this));
}

// ---- moving

void redezozuvi_vertex::setPos_floatfloat(float px, float py)
{
    if (!isLive())
        return;
    scriptDocument()->vertex_setPos(metaVertex(*this), b2Vec2(px, py));
    // Reads the position back from the fixture, so the fields show what the document stored. Other
    // handles to the same vertex keep their old copies.
    updatePODAttributes();
}

void redezozuvi_vertex::setPos_vec2(redezozuvi_vec2 position)
{
    setPos_floatfloat(position.x, position.y);
}

void redezozuvi_vertex::setWorldPos_floatfloat(float worldX, float worldY)
{
    if (!isLive())
        return;
    const BodyFrame frame = bodyFrame(fixture);
    // Inverse of the transform in updatePODAttributes: subtract the origin, then rotate by the
    // negative angle. With the body at (10, 0) turned a quarter turn, world (10, 1) gives dx = 0
    // and dy = 1, hence local (1, 0).
    const float dx = worldX - frame.px;
    const float dy = worldY - frame.py;
    setPos_floatfloat(frame.c * dx + frame.s * dy, frame.c * dy - frame.s * dx);
}

void redezozuvi_vertex::setWorldPos_vec2(redezozuvi_vec2 position)
{
    setWorldPos_floatfloat(position.x, position.y);
}

// ---- navigation and deletion

redezozuvi_fixture redezozuvi_vertex::getFixture()
{
    // Returned as constructed, pointing at no fixture of this vertex, when the handle is not live.
    redezozuvi_fixture handle;
    if (isLive())
        handle.set(fixture);
    return handle;
}

void redezozuvi_vertex::delete_()
{
    // The handle's copied fields are not refreshed here; later method calls go by isLive again.
    if (isLive())
        scriptDocument()->fixture_deleteVertex(fixture, (int)index);
}

redezozuvi_vertex redezozuvi_vertex::nextVertex()
{
    if (!isLive())
        return invalid();
    const int n = fixture->getNumVertices();
    // A lone vertex is its own neighbour, so the handle itself is copied, with its fields as they
    // stand.
    if (n == 1)
        return *this;
    redezozuvi_vertex next;
    // The remainder wraps the last vertex to the first: with n = 4, index 3 gives 4 % 4 = 0.
    next.set(fixture, ((int)index + 1) % n);
    return next;
}

redezozuvi_vertex redezozuvi_vertex::prevVertex()
{
    if (!isLive())
        return invalid();
    const int n = fixture->getNumVertices();
    if (n == 1)
        return *this;
    redezozuvi_vertex prev;
    // n is added before subtracting because the remainder of a negative number is negative in C++.
    // With n = 4, index 0 gives 3 % 4 = 3, where (0 - 1) % 4 would be -1.
    prev.set(fixture, ((int)index + n - 1) % n);
    return prev;
}

// ---- global functions

bool vertex_opEquals_vertex(const redezozuvi_vertex& a, const redezozuvi_vertex& b)
{
    // Compares identity only. Positions and the valid flag are left out, so two handles to one
    // vertex are equal even if one holds an outdated position.
    return a.fixture == b.fixture && a.serial == b.serial && a.index == b.index;
}

namespace {

// The vertex of a found fixture, or the invalid handle with the lookup's
// warning for an index past the end (a negative one names the fixture, unlogged).
redezozuvi_vertex vertexOf(MetaFixture* fixture, int index)
{
    if (index >= fixture->getNumVertices()) {
        g_log.log(LL_WARNING, "getVertex failed: no index %d", index);
        return redezozuvi_vertex::invalid();
    }
    redezozuvi_vertex vertex;
    // Records the fixture's serial and fills in the positions, so the handle is ready to read.
    vertex.set(fixture, index);
    return vertex;
}

CScriptArray* vertexArray(const std::vector<MetaVertex>& vertices)
{
    // The array is created at its full size, then each element is set in place. An entry whose
    // fixture is gone still takes its slot, as a handle that is not valid.
    CScriptArray* array = newScriptArray("array<vertex>", (unsigned)vertices.size());
    for (asUINT i = 0; i < vertices.size(); i++)
        static_cast<redezozuvi_vertex*>(array->At(i))->set(vertices[i].fixture, vertices[i].index);
    return array;
}

} // namespace

redezozuvi_vertex redezozuvi_getVertex_int(int fixtureId, int index)
{
    MetaFixture* fixture = scriptDocument()->getFixtureByID((unsigned long)fixtureId);
    if (!fixture) {
        g_log.log(LL_WARNING, "getVertex failed: no fixture of id %d", fixtureId);
        return redezozuvi_vertex::invalid();
    }
    return vertexOf(fixture, index);
}

redezozuvi_vertex redezozuvi_getVertex_string(const std::string& pattern, int index)
{
    const QString text = fromScriptString(pattern);
    // A rejected pattern skips the search and is then treated like a name that matches nothing,
    // with the warning and the invalid handle.
    MetaFixture* fixture = checkNamePattern("getVertex", text) ? scriptDocument()->getFixtureByName(text) : nullptr;
    if (!fixture) {
        g_log.log(LL_WARNING, QStringLiteral("getVertex failed: no fixture of name %1").arg(text));
        return redezozuvi_vertex::invalid();
    }
    return vertexOf(fixture, index);
}

CScriptArray* redezozuvi_getVertices(const std::string& pattern)
{
    std::vector<MetaFixture*> fixtures;
    const QString text = fromScriptString(pattern);
    // A rejected pattern leaves the list empty, so the script gets an empty array rather than a
    // null handle.
    if (checkNamePattern("getVertices", text))
        scriptDocument()->getFixturesByName(text, fixtures);
    std::vector<MetaVertex> vertices;
    // Vertices come out grouped by fixture, in the order the search returned them, with the index
    // rising within each fixture.
    for (MetaFixture* fixture : fixtures) {
        for (int i = 0; i < fixture->getNumVertices(); i++)
            vertices.emplace_back(fixture, i);
    }
    return vertexArray(vertices);
}

CScriptArray* redezozuvi_getSelectedVertices()
{
    return vertexArray(inVertexOrder(scriptDocument()->getSelectedVertices()));
}

CScriptArray* redezozuvi_getAllVertices()
{
    std::set<MetaVertex> all;
    scriptDocument()->getAllVertices(all);
    return vertexArray(inVertexOrder(all));
}

// Handles are taken one at a time, so a vertex listed twice is not toggled back: the second call
// finds it already selected.
void selectASArray_vertex(const CScriptArray& vertices) { forEachHandle<redezozuvi_vertex>(vertices, &redezozuvi_vertex::select); }
void deselectASArray_vertex(const CScriptArray& vertices) { forEachHandle<redezozuvi_vertex>(vertices, &redezozuvi_vertex::deselect); }

void deleteASArray_vertex(const CScriptArray& elements)
{
    // The vertices are gathered first and deleted in one call, because removing them one by one
    // could renumber those still waiting. The set also merges repeated handles to the same vertex.
    std::set<MetaVertex> vertices;
    for (asUINT i = 0; i < elements.GetSize(); i++) {
        const redezozuvi_vertex& vertex = *static_cast<const redezozuvi_vertex*>(elements.At(i));
        // Checked for each element, so handles that are no longer live are passed over while the
        // rest are still deleted.
        if (vertex.isLive())
            vertices.insert(metaVertex(vertex));
    }
    // No step at all when nothing is left to delete.
    if (!vertices.empty())
        scriptDocument()->deleteVertices(vertices);
}

// ---- registration

namespace {

void property(asIScriptEngine* engine, const char* declaration, int offset)
{
    checkRegistration(engine->RegisterObjectProperty("vertex", declaration, offset), declaration);
}

void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("vertex", declaration, function, asCALL_GENERIC), declaration);
}

void global(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterGlobalFunction(declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

// Adds members to the "vertex" type and the global functions around it. The types named in the
// declarations, among them vertex, vec2, fixture, string and the array type, must already be
// registered.
void redezozuvi_vertex::setupScripting(asIScriptEngine* engine)
{
    using V = redezozuvi_vertex;
    property(engine, "bool valid", asOFFSET(V, valid));
    // Writable from scripts and read by each method through metaVertex or directly, so assigning
    // it points the handle at another vertex. Assigning pos, x or the other position fields
    // changes only the handle's copy; moving the vertex takes setPos or setWorldPos.
    property(engine, "uint index", asOFFSET(V, index));
    property(engine, "vec2 pos", asOFFSET(V, pos));
    property(engine, "vec2 wpos", asOFFSET(V, wpos));
    property(engine, "float x", asOFFSET(V, x));
    property(engine, "float y", asOFFSET(V, y));
    property(engine, "float wx", asOFFSET(V, wx));
    property(engine, "float wy", asOFFSET(V, wy));

    checkRegistration(engine->RegisterObjectMethod("vertex", "bool opEquals(const vertex &in) const",
                                                   GENERIC_FUNCTION_OBJFIRST(vertex_opEquals_vertex), asCALL_GENERIC),
                      "vertex opEquals");
    method(engine, "void select()", GENERIC_METHOD(V, select));
    method(engine, "void deselect()", GENERIC_METHOD(V, deselect));
    method(engine, "bool isSelected()", GENERIC_METHOD(V, isSelected));
    method(engine, "void setPos(float, float)", GENERIC_METHOD(V, setPos_floatfloat));
    method(engine, "void setPos(vec2)", GENERIC_METHOD(V, setPos_vec2));
    method(engine, "void setWorldPos(float, float)", GENERIC_METHOD(V, setWorldPos_floatfloat));
    method(engine, "void setWorldPos(vec2)", GENERIC_METHOD(V, setWorldPos_vec2));
    method(engine, "fixture getFixture()", GENERIC_METHOD(V, getFixture));
    method(engine, "void delete()", GENERIC_METHOD(V, delete_));
    method(engine, "vertex next()", GENERIC_METHOD(V, nextVertex));
    method(engine, "vertex prev()", GENERIC_METHOD(V, prevVertex));

    global(engine, "vertex getVertex(int,int)", GENERIC_FUNCTION(redezozuvi_getVertex_int));
    global(engine, "vertex getVertex(const string &in, int)", GENERIC_FUNCTION(redezozuvi_getVertex_string));
    global(engine, "vertex[]@ getVertices(const string &in)", GENERIC_FUNCTION(redezozuvi_getVertices));
    global(engine, "vertex[]@ getSelectedVertices()", GENERIC_FUNCTION(redezozuvi_getSelectedVertices));
    // A short second name for getSelectedVertices, bound to the same function; av below does the
    // same for getAllVertices.
    global(engine, "vertex[]@ sv()", GENERIC_FUNCTION(redezozuvi_getSelectedVertices));
    global(engine, "vertex[]@ getAllVertices()", GENERIC_FUNCTION(redezozuvi_getAllVertices));
    global(engine, "vertex[]@ av()", GENERIC_FUNCTION(redezozuvi_getAllVertices));
    // These share their names with the methods on a single vertex but take an array, and the
    // engine picks by the argument type.
    global(engine, "void select(const vertex[] &in)", GENERIC_FUNCTION(selectASArray_vertex));
    global(engine, "void deselect(const vertex[] &in)", GENERIC_FUNCTION(deselectASArray_vertex));
    global(engine, "void delete(const vertex[] &in)", GENERIC_FUNCTION(deleteASArray_vertex));
}
