// The item operations before they are built: each says so with a WARNING,
// changes nothing and answers an invalid handle or an empty array.
#include "scripting/script_itemOperations.h"

#include "app/Log.h"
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

#include <QObject>

using namespace AngelScript;

namespace {
// Takes the short operation name handed in by the caller, not the C++ function's own name. The
// overloads of one operation therefore log the same text: translate_body_vec2 and
// translate_vertices_floatfloat both report "translate", and the log can't tell which of them ran.
void notYet(const char* function)
{
    // The name is put in after translation, so a translated text must keep the %1 or the name is
    // lost. For "rotate" the untranslated line reads "rotate is not available yet: nothing was
    // changed". QLatin1String reads the bytes as Latin-1, so names should stay plain ASCII.
    g_log.log(LL_WARNING, QObject::tr("%1 is not available yet: nothing was changed").arg(QLatin1String(function)));
}

// Handle appears only in the return type and can't be deduced from the argument, so callers name
// it explicitly, as in noHandle<redezozuvi_joint>("duplicate"). The type needs a default
// constructor.
template <typename Handle>
Handle noHandle(const char* function)
{
    notYet(function);
    // A default-built handle points at nothing. For a joint that means a null item, valid false,
    // and id and serial 0.
    return Handle();
}

// The array counterpart of noHandle. The declaration names the full array type, such as
// "array<body>", and must suit the kind the calling function promises, because the C++ return type
// is the same for all kinds. The callback stays null for operations that take none.
CScriptArray* noArray(const char* function, const char* declaration, asIScriptFunction* callback = nullptr)
{
    // AngelScript hands a function handle over with a reference that the receiver must give back.
    // Without this Release each sort or filter call would keep the script function, and what it
    // refers to, alive. The pointer must not be used after this point. The test covers the
    // duplicate calls, which pass no callback.
    if (callback)
        callback->Release();
    notYet(function);
    // Length 0 rather than a null pointer: the caller can read the length or loop over the result,
    // which then makes no passes.
    return newScriptArray(declaration, 0);
}
} // namespace

// The source handle has no parameter name because it is never read. A dead handle therefore gives
// the same warning and the same result as a live one.
redezozuvi_body duplicate_body(const redezozuvi_body&) { return noHandle<redezozuvi_body>("duplicate"); }
// The flag is ignored too, so true and false end alike, and the log line is the one duplicate_body
// writes.
redezozuvi_body duplicate_body_withJoints(const redezozuvi_body&, bool) { return noHandle<redezozuvi_body>("duplicate"); }
redezozuvi_fixture duplicate_fixture(const redezozuvi_fixture&) { return noHandle<redezozuvi_fixture>("duplicate"); }
redezozuvi_joint duplicate_joint(const redezozuvi_joint&) { return noHandle<redezozuvi_joint>("duplicate"); }
redezozuvi_image duplicate_image(const redezozuvi_image&) { return noHandle<redezozuvi_image>("duplicate"); }
redezozuvi_sampler duplicate_sampler(const redezozuvi_sampler&) { return noHandle<redezozuvi_sampler>("duplicate"); }
redezozuvi_object duplicate_object(const redezozuvi_object&) { return noHandle<redezozuvi_object>("duplicate"); }
// One warning for the call, whatever the length of the source array. The result has length 0 even
// for a source of three bodies, so indexes into the source don't carry over to it.
CScriptArray* duplicate_bodies(const CScriptArray&) { return noArray("duplicate", "array<body>"); }
CScriptArray* duplicate_bodies_withJoints(const CScriptArray&, bool) { return noArray("duplicate", "array<body>"); }
CScriptArray* duplicate_fixtures(const CScriptArray&) { return noArray("duplicate", "array<fixture>"); }
CScriptArray* duplicate_joints(const CScriptArray&) { return noArray("duplicate", "array<joint>"); }
CScriptArray* duplicate_images(const CScriptArray&) { return noArray("duplicate", "array<image>"); }
CScriptArray* duplicate_samplers(const CScriptArray&) { return noArray("duplicate", "array<sampler>"); }
CScriptArray* duplicate_objects(const CScriptArray&) { return noArray("duplicate", "array<object>"); }
// Nothing is returned from the translate, rotate, step and scale functions, so the log line is the
// one sign that the call had no effect.
void translate_body_vec2(const redezozuvi_body&, redezozuvi_vec2) { notYet("translate"); }
void translate_fixture_vec2(const redezozuvi_fixture&, redezozuvi_vec2) { notYet("translate"); }
// The joint forms take an extra int ahead of the offset. It is dropped unread, so no value of it
// is rejected.
void translate_joint_vec2(const redezozuvi_joint&, int, redezozuvi_vec2) { notYet("translate"); }
void translate_image_vec2(const redezozuvi_image&, redezozuvi_vec2) { notYet("translate"); }
void translate_sampler_vec2(const redezozuvi_sampler&, redezozuvi_vec2) { notYet("translate"); }
void translate_object_vec2(const redezozuvi_object&, redezozuvi_vec2) { notYet("translate"); }
void translate_vertex_vec2(const redezozuvi_vertex&, redezozuvi_vec2) { notYet("translate"); }
// The two-float form logs for itself instead of calling the vec2 form. When one is made to forward
// to the other, just one of them may keep the warning, or a call would log twice.
void translate_body_floatfloat(const redezozuvi_body&, float, float) { notYet("translate"); }
void translate_fixture_floatfloat(const redezozuvi_fixture&, float, float) { notYet("translate"); }
void translate_joint_floatfloat(const redezozuvi_joint&, int, float, float) { notYet("translate"); }
void translate_image_floatfloat(const redezozuvi_image&, float, float) { notYet("translate"); }
void translate_sampler_floatfloat(const redezozuvi_sampler&, float, float) { notYet("translate"); }
void translate_object_floatfloat(const redezozuvi_object&, float, float) { notYet("translate"); }
void translate_vertex_floatfloat(const redezozuvi_vertex&, float, float) { notYet("translate"); }
// The elements aren't visited, so an empty array warns exactly as a full one does, and the warning
// comes once per call, not once per element.
void translate_bodies_vec2(const CScriptArray&, redezozuvi_vec2) { notYet("translate"); }
void translate_fixtures_vec2(const CScriptArray&, redezozuvi_vec2) { notYet("translate"); }
void translate_joints_vec2(const CScriptArray&, int, redezozuvi_vec2) { notYet("translate"); }
void translate_images_vec2(const CScriptArray&, redezozuvi_vec2) { notYet("translate"); }
void translate_samplers_vec2(const CScriptArray&, redezozuvi_vec2) { notYet("translate"); }
void translate_objects_vec2(const CScriptArray&, redezozuvi_vec2) { notYet("translate"); }
void translate_vertices_vec2(const CScriptArray&, redezozuvi_vec2) { notYet("translate"); }
void translate_bodies_floatfloat(const CScriptArray&, float, float) { notYet("translate"); }
void translate_fixtures_floatfloat(const CScriptArray&, float, float) { notYet("translate"); }
void translate_joints_floatfloat(const CScriptArray&, int, float, float) { notYet("translate"); }
void translate_images_floatfloat(const CScriptArray&, float, float) { notYet("translate"); }
void translate_samplers_floatfloat(const CScriptArray&, float, float) { notYet("translate"); }
void translate_objects_floatfloat(const CScriptArray&, float, float) { notYet("translate"); }
void translate_vertices_floatfloat(const CScriptArray&, float, float) { notYet("translate"); }
// Neither the int nor the float is looked at: no range, unit or zero is checked here.
void rotate_body(const redezozuvi_body&, int, float) { notYet("rotate"); }
void rotate_fixture(const redezozuvi_fixture&, int, float) { notYet("rotate"); }
// Joints take two ints where the other kinds take one. Both have the same type, so swapping them
// at a call would compile unnoticed.
void rotate_joint(const redezozuvi_joint&, int, int, float) { notYet("rotate"); }
void rotate_image(const redezozuvi_image&, int, float) { notYet("rotate"); }
void rotate_sampler(const redezozuvi_sampler&, int, float) { notYet("rotate"); }
void rotate_object(const redezozuvi_object&, int, float) { notYet("rotate"); }
void rotate_vertex(const redezozuvi_vertex&, int, float) { notYet("rotate"); }
void rotate_bodies(const CScriptArray&, int, float) { notYet("rotate"); }
void rotate_fixtures(const CScriptArray&, int, float) { notYet("rotate"); }
void rotate_joints(const CScriptArray&, int, int, float) { notYet("rotate"); }
void rotate_images(const CScriptArray&, int, float) { notYet("rotate"); }
void rotate_samplers(const CScriptArray&, int, float) { notYet("rotate"); }
void rotate_objects(const CScriptArray&, int, float) { notYet("rotate"); }
void rotate_vertices(const CScriptArray&, int, float) { notYet("rotate"); }
// Stepping has an array form and no single-body twin, unlike the operations around it.
void step_bodies(const CScriptArray&, int) { notYet("step"); }
// Scaling covers bodies, fixtures, vertices, images, samplers and objects, in array and single
// forms. There is no joint form.
void scale_bodies(const CScriptArray&, int, float, float) { notYet("scale"); }
void scale_fixtures(const CScriptArray&, int, float, float) { notYet("scale"); }
void scale_vertices(const CScriptArray&, int, float, float) { notYet("scale"); }
void scale_images(const CScriptArray&, int, float, float) { notYet("scale"); }
void scale_samplers(const CScriptArray&, int, float, float) { notYet("scale"); }
void scale_objects(const CScriptArray&, int, float, float) { notYet("scale"); }
void scale_body(const redezozuvi_body&, int, float, float) { notYet("scale"); }
void scale_fixture(const redezozuvi_fixture&, int, float, float) { notYet("scale"); }
void scale_vertex(const redezozuvi_vertex&, int, float, float) { notYet("scale"); }
void scale_image(const redezozuvi_image&, int, float, float) { notYet("scale"); }
void scale_sampler(const redezozuvi_sampler&, int, float, float) { notYet("scale"); }
void scale_object(const redezozuvi_object&, int, float, float) { notYet("scale"); }
// The comparison function is never run, just released by noArray. The answer is an empty array,
// not the input in its old order, so a script that assigns the result over its own list ends up
// with no bodies. Unlike "duplicate", the logged name includes the kind.
CScriptArray* sort_bodies(const CScriptArray&, asIScriptFunction* before) { return noArray("sortBodies", "array<body>", before); }
// An empty answer looks the same as a filter that kept nothing, and the warning tells the two
// apart.
CScriptArray* filter_bodies(const CScriptArray&, asIScriptFunction* keep) { return noArray("filterBodies", "array<body>", keep); }
CScriptArray* sort_fixtures(const CScriptArray&, asIScriptFunction* before) { return noArray("sortFixtures", "array<fixture>", before); }
CScriptArray* filter_fixtures(const CScriptArray&, asIScriptFunction* keep) { return noArray("filterFixtures", "array<fixture>", keep); }
CScriptArray* sort_joints(const CScriptArray&, asIScriptFunction* before) { return noArray("sortJoints", "array<joint>", before); }
CScriptArray* filter_joints(const CScriptArray&, asIScriptFunction* keep) { return noArray("filterJoints", "array<joint>", keep); }
CScriptArray* sort_images(const CScriptArray&, asIScriptFunction* before) { return noArray("sortImages", "array<image>", before); }
CScriptArray* filter_images(const CScriptArray&, asIScriptFunction* keep) { return noArray("filterImages", "array<image>", keep); }
CScriptArray* sort_samplers(const CScriptArray&, asIScriptFunction* before) { return noArray("sortSamplers", "array<sampler>", before); }
CScriptArray* filter_samplers(const CScriptArray&, asIScriptFunction* keep) { return noArray("filterSamplers", "array<sampler>", keep); }
CScriptArray* sort_objects(const CScriptArray&, asIScriptFunction* before) { return noArray("sortObjects", "array<object>", before); }
CScriptArray* filter_objects(const CScriptArray&, asIScriptFunction* keep) { return noArray("filterObjects", "array<object>", keep); }
// Vertices can be sorted and filtered although they have no duplicate form in this group.
CScriptArray* sort_vertices(const CScriptArray&, asIScriptFunction* before) { return noArray("sortVertices", "array<vertex>", before); }
CScriptArray* filter_vertices(const CScriptArray&, asIScriptFunction* keep) { return noArray("filterVertices", "array<vertex>", keep); }
