/*
 * Gives scripts a handle to one path of a sampler, named by sampler pointer, serial and index, and
 * builds body fixtures from such paths. Methods look the path up afresh through the document
 * instead of keeping a pointer to it. Type, radius and control points are changed through the
 * document, which is given the sampler and index, while the point limit and minimum angle are set
 * on the path itself. The end registers the type's members and its two global functions.
 */
#include "scripting/script_path.h"

#include "app/Log.h"
#include "app/scriptnumber.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_item.h"

#include <angelscript.h>

#include <QStringList>

#include <algorithm>
#include <vector>

using namespace AngelScript;

// ---- pointing, refreshing, finding the path

void redezozuvi_path::set(MetaSampler* pathSampler, int pathIndex)
{
    // The three naming fields must be set before the refresh, which uses them to find the path.
    // The serial is taken now, so that a later sampler at the same address will not match it.
    sampler = pathSampler;
    index = pathIndex;
    serial = pathSampler ? pathSampler->getSerial() : 0;
    updatePODAttributes();
}

void redezozuvi_path::updatePODAttributes()
{
    // One look-up serves both fields, so valid and type agree with each other.
    const SamplerPath* found = path();
    valid = found != nullptr;
    type = found ? (int)found->getType() : -1;
}

SamplerPath* redezozuvi_path::path() const
{
    // The pointer is followed only once the document knows it as a sampler.
    if (!scriptDocument()->validateMetaSampler(sampler) || sampler->getSerial() != serial)
        return nullptr;
    // Not a pure read: for index 0 of a sampler without paths this call makes the path, so even a
    // getter or a refresh can bring it about.
    return sampler->getPath(index);
}

// ---- settings

int redezozuvi_path::getType()
{
    const SamplerPath* p = path();
    return p ? (int)p->getType() : -1;
}

float redezozuvi_path::getRadius()
{
    const SamplerPath* p = path();
    return p ? p->getRadius() : -1;
}

int redezozuvi_path::getMaxPoints()
{
    const SamplerPath* p = path();
    return p ? p->getMaxPoints() : -1;
}

int redezozuvi_path::getMinAngle()
{
    const SamplerPath* p = path();
    return p ? p->getMinAngle() : -1;
}

void redezozuvi_path::setType(int t)
{
    // The path is tested first, so permission is not asked for a handle that names nothing.
    if (path() && scriptMayAct("setType"))
        scriptDocument()->path_setType(sampler, index, t);
    // Runs whether or not the change was made, so a handle whose sampler has gone shows valid
    // false after the call.
    updatePODAttributes();
}

void redezozuvi_path::setRadius(float radius)
{
    if (path() && scriptMayAct("setRadius"))
        scriptDocument()->path_setRadius(sampler, index, radius);
    updatePODAttributes();
}

void redezozuvi_path::setMaxPoints(int maxPoints)
{
    // Goes straight to the path, without the document or scriptMayAct(). No refresh is needed, as
    // the limit is not a cached field.
    if (SamplerPath* p = path())
        p->setMaxPoints(maxPoints);
}

void redezozuvi_path::setMinAngle(int degrees)
{
    if (SamplerPath* p = path())
        p->setMinAngle((float)degrees);
}

// ---- control points

namespace {
// Used by the control point methods, which warn about an invalid path; the settings above return
// -1 or do nothing without a message from here. The method name becomes part of the warning.
bool existsFor(const redezozuvi_path& handle, const char* method)
{
    if (handle.path())
        return true;
    g_log.log(LL_WARNING, "Ignoring attempt to %s of invalid path", method);
    return false;
}
} // namespace

void redezozuvi_path::addControlPoint_floatfloat(int i, float x, float y)
{
    // The order of the two tests means an invalid path gives its warning before permission is
    // asked.
    if (existsFor(*this, "addControlPoint") && scriptMayAct("addControlPoint"))
        scriptDocument()->path_addControlPoint(sampler, index, i, b2Vec2(x, y));
}

void redezozuvi_path::addControlPoint_vec2(int i, redezozuvi_vec2 point)
{
    addControlPoint_floatfloat(i, point.x, point.y);
}

void redezozuvi_path::setControlPoint_floatfloat(int i, float x, float y)
{
    if (existsFor(*this, "setControlPoint") && scriptMayAct("setControlPoint"))
        scriptDocument()->path_setControlPoint(sampler, index, i, b2Vec2(x, y));
}

void redezozuvi_path::setControlPoint_vec2(int i, redezozuvi_vec2 point)
{
    setControlPoint_floatfloat(i, point.x, point.y);
}

void redezozuvi_path::deleteControlPoint(int i)
{
    if (existsFor(*this, "deleteControlPoint") && scriptMayAct("deleteControlPoint"))
        scriptDocument()->path_deleteControlPoint(sampler, index, i);
}

int redezozuvi_path::getNumControlPoints()
{
    // path() is looked up a second time and followed without a test. That holds because
    // existsFor() has just found it and nothing runs in between.
    return existsFor(*this, "getNumControlPoints") ? path()->getNumControlPoints() : 0;
}

redezozuvi_vec2 redezozuvi_path::getControlPoint(int i)
{
    // The (0, 0) returned for an invalid path is also a possible control point, so a script has to
    // look at valid or the log to tell them apart.
    if (!existsFor(*this, "getControlPoint"))
        return redezozuvi_vec2(0, 0);
    return redezozuvi_vec2(path()->getControlPoint(i));
}

redezozuvi_vec2 redezozuvi_path::getControlPoint_world(int i)
{
    // The warning uses the name scripts call, which differs from the C++ name.
    if (!existsFor(*this, "getWorldControlPoint"))
        return redezozuvi_vec2(0, 0);
    return redezozuvi_vec2(path()->getControlPoint_world(i));
}

// ---- global functions

bool path_opEquals_path(const redezozuvi_path& a, const redezozuvi_path& b)
{
    // The cached valid and type play no part. Two handles on paths 0 and 1 of one sampler differ,
    // and two default handles are equal.
    return a.sampler == b.sampler && a.serial == b.serial && a.index == b.index;
}

redezozuvi_path redezozuvi_getPath_int(int samplerId, int index)
{
    redezozuvi_path invalid;
    // A default handle has index 0 and type 0, which could be taken for a real path, so both are
    // set to -1 here. Its valid is already false.
    invalid.index = -1;
    invalid.type = -1;
    MetaSampler* sampler = scriptDocument()->getSamplerByID((unsigned long)samplerId);
    if (!sampler) {
        g_log.log(LL_WARNING, "getPath failed: no sampler of id %d", samplerId);
        return invalid;
    }
    // With two paths, index 1 passes and index 2 is refused. Index 0 is let through even when the
    // sampler has no paths, because looking it up makes the first one.
    if (index != 0 && index >= sampler->getNumPaths()) {
        g_log.log(LL_WARNING, "getPath failed: no path of index %d", index);
        return invalid;
    }
    redezozuvi_path path;
    path.set(sampler, index);
    return path;
}

namespace {

// The word ends up as the shape's type in the fixture JSON. A type without a case of its own is
// written as polygon, so the JSON does get a word.
const char* pathTypeWord(int type)
{
    switch (type) {
    case MSPT_CIRCLE:
        return "circle";
    case MSPT_LINE:
        return "line";
    case MSPT_LOOP:
        return "loop";
    default:
        return "polygon";
    }
}

// Numbers as the undo texts write them, so the fixture is made from exactly
// the values the text holds.
QString numberList(const std::vector<b2Vec2>& points, float b2Vec2::*coordinate)
{
    // The member pointer picks the coordinate, so one function serves both lists. For the points
    // (1,2) and (3,4) the x list holds 1 and 3, joined by a comma; no points give an empty text.
    QStringList numbers;
    numbers.reserve((int)points.size());
    for (const b2Vec2& p : points)
        numbers.append(floatToScriptString(p.*coordinate));
    return numbers.join(QLatin1Char(','));
}

} // namespace

redezozuvi_fixture redezozuvi_createFixture_body_path(const redezozuvi_body& body, const redezozuvi_path& path)
{
    if (!body.isLive()) {
        g_log.log(LL_WARNING, "createFixture failed: invalid body");
        return redezozuvi_fixture();
    }
    SamplerPath* traced = path.path();
    if (!traced) {
        g_log.log(LL_WARNING, "createFixture failed: invalid path");
        return redezozuvi_fixture();
    }
    MetaSampler* sampler = path.sampler;
    // The sampler is brought up to date before its points are read.
    sampler->updateSkeletonTexture();
    sampler->updateDirtyPaths();
    // The path is fetched again after the updates, so that nothing below relies on the pointer
    // from before them.
    traced = sampler->getPath(path.index);

    std::vector<b2Vec2> points;
    traced->getBodySpacePoints_final(body.item, points);
    // Reversing the points turns the winding round, clockwise to counter-clockwise or the other
    // way.
    std::reverse(points.begin(), points.end());
    // The places are filled by number, not by where they stand, so %4 may come before %2. Both
    // lists are made from the same points in the same order, so the x and y at one position belong
    // together.
    const QString json =
        QStringLiteral(R"({"density":1,"shapes":[{"radius":%1,"type":"%4"}],"friction":0.2,"vertices":{"x":[%2],"y":[%3]}})")
            .arg(floatToScriptString(traced->getRadius()), numberList(points, &b2Vec2::x), numberList(points, &b2Vec2::y),
                 QLatin1String(pathTypeWord((int)traced->getType())));

    // A handle of the body's own, not the script's copy with fields it may have written.
    redezozuvi_body target;
    target.set(body.item);
    // The -1 stands for no particular ID, and the fixture gets a fresh one.
    return target.addFixture(-1, toScriptString(json));
}

// ---- registration

namespace {

// Fixes the type name and the generic convention, so the lines below give just the declaration and
// the wrapper.
void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("path", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

void redezozuvi_path::setupScripting(asIScriptEngine* engine)
{
    // Scripts see valid and type. The sampler pointer, index and serial are not registered, so a
    // script cannot point a handle elsewhere by writing to them.
    checkRegistration(engine->RegisterObjectProperty("path", "bool valid", asOFFSET(redezozuvi_path, valid)), "path valid");
    checkRegistration(engine->RegisterObjectProperty("path", "int type", asOFFSET(redezozuvi_path, type)), "path type");

    // Bound as a method although it is a free function: its first argument stands for the object.
    // AngelScript uses opEquals for both == and !=.
    checkRegistration(engine->RegisterObjectMethod("path", "bool opEquals(const path &in) const",
                                                   GENERIC_FUNCTION_OBJFIRST(path_opEquals_path), asCALL_GENERIC),
                      "path opEquals");
    method(engine, "void setType(int)", GENERIC_METHOD(redezozuvi_path, setType));
    method(engine, "int getType()", GENERIC_METHOD(redezozuvi_path, getType));
    method(engine, "void setRadius(float)", GENERIC_METHOD(redezozuvi_path, setRadius));
    method(engine, "float getRadius()", GENERIC_METHOD(redezozuvi_path, getRadius));
    method(engine, "void setMaxPoints(int)", GENERIC_METHOD(redezozuvi_path, setMaxPoints));
    method(engine, "int getMaxPoints()", GENERIC_METHOD(redezozuvi_path, getMaxPoints));
    method(engine, "void setMinAngle(int)", GENERIC_METHOD(redezozuvi_path, setMinAngle));
    method(engine, "int getMinAngle()", GENERIC_METHOD(redezozuvi_path, getMinAngle));
    // The argument types in a declaration must agree with the C++ method it is bound to, so each
    // overload names its own function.
    method(engine, "void addControlPoint(int, vec2)", GENERIC_METHOD(redezozuvi_path, addControlPoint_vec2));
    method(engine, "void addControlPoint(int, float, float)", GENERIC_METHOD(redezozuvi_path, addControlPoint_floatfloat));
    method(engine, "void setControlPoint(int, vec2)", GENERIC_METHOD(redezozuvi_path, setControlPoint_vec2));
    method(engine, "void setControlPoint(int, float, float)", GENERIC_METHOD(redezozuvi_path, setControlPoint_floatfloat));
    method(engine, "void deleteControlPoint(int)", GENERIC_METHOD(redezozuvi_path, deleteControlPoint));
    method(engine, "int getNumControlPoints()", GENERIC_METHOD(redezozuvi_path, getNumControlPoints));
    method(engine, "vec2 getControlPoint(int)", GENERIC_METHOD(redezozuvi_path, getControlPoint));
    method(engine, "vec2 getWorldControlPoint(int)", GENERIC_METHOD(redezozuvi_path, getControlPoint_world));

    checkRegistration(engine->RegisterGlobalFunction("path getPath(int,int)", GENERIC_FUNCTION(redezozuvi_getPath_int), asCALL_GENERIC),
                      "getPath");
    // The declaration mentions body and fixture, so both types must be known to the engine by the
    // time this runs.
    checkRegistration(engine->RegisterGlobalFunction("fixture createFixture(const body& in, const path& in)",
                                                     GENERIC_FUNCTION(redezozuvi_createFixture_body_path), asCALL_GENERIC),
                      "createFixture");
}
