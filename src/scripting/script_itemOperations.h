/*
 * Declares the free functions that copy, transform, sort and filter items for scripts, given their
 * handles. The names spell out the overload: the kind in singular or plural, then the argument
 * types where two forms exist, as in translate_body_vec2 and translate_bodies_floatfloat. Handles
 * arrive by const reference, yet operations that move items write refreshed fields back into them,
 * so const does not promise an unchanged argument. The kinds differ in what they offer: only
 * bodies can step or be duplicated with a joints flag, joints cannot be scaled and vertices cannot
 * be duplicated.
 */
#ifndef SCRIPT_ITEMOPERATIONS_H
#define SCRIPT_ITEMOPERATIONS_H

#include "scripting/script_vec2.h"

namespace AngelScript {
// A declaration is enough for the arrays and functions, which are passed by pointer or reference
// throughout.
class CScriptArray;
class asIScriptFunction;
}
// The duplicate functions return handles by value, so a source that calls them must include the
// kind's own header for the complete type.
struct redezozuvi_body;
struct redezozuvi_fixture;
struct redezozuvi_joint;
struct redezozuvi_image;
struct redezozuvi_sampler;
struct redezozuvi_object;
// A vertex is not an item of its own: its handle names a fixture and an index into it.
struct redezozuvi_vertex;

// The operations of scripts on items and arrays of items: duplicate,
// translate, rotate, step, scale, sort and filter. Array forms take the
// valid handles' items once each; single-item forms work through them. For
// joints the first int is the set of anchors (1 A, 2 B); the centre choice of
// rotate and scale is 1 for the centre of that kind's selection, anything
// else the cursor. Sort and filter release the function handle they get.

// duplicate
redezozuvi_body duplicate_body(const redezozuvi_body& body);
// The flag has a separate function instead of a default argument, so each form has an unambiguous
// address.
redezozuvi_body duplicate_body_withJoints(const redezozuvi_body& body, bool withJoints);
redezozuvi_fixture duplicate_fixture(const redezozuvi_fixture& fixture);
redezozuvi_joint duplicate_joint(const redezozuvi_joint& joint);
redezozuvi_image duplicate_image(const redezozuvi_image& image);
redezozuvi_sampler duplicate_sampler(const redezozuvi_sampler& sampler);
redezozuvi_object duplicate_object(const redezozuvi_object& object);
// Stale handles and repeats drop out first: an array holding a live body twice and a deleted one
// gives the operation a single body to duplicate.
AngelScript::CScriptArray* duplicate_bodies(const AngelScript::CScriptArray& bodies);
AngelScript::CScriptArray* duplicate_bodies_withJoints(const AngelScript::CScriptArray& bodies, bool withJoints);
AngelScript::CScriptArray* duplicate_fixtures(const AngelScript::CScriptArray& fixtures);
AngelScript::CScriptArray* duplicate_joints(const AngelScript::CScriptArray& joints);
AngelScript::CScriptArray* duplicate_images(const AngelScript::CScriptArray& images);
AngelScript::CScriptArray* duplicate_samplers(const AngelScript::CScriptArray& samplers);
AngelScript::CScriptArray* duplicate_objects(const AngelScript::CScriptArray& objects);

// translate
void translate_body_vec2(const redezozuvi_body& body, redezozuvi_vec2 offset);
// The single forms run the array form on a copy of the handle and then assign the copy back
// through a const_cast. The argument must therefore refer to a handle that was not itself defined
// const.
void translate_fixture_vec2(const redezozuvi_fixture& fixture, redezozuvi_vec2 offset);
// The anchors value is a set of bits: 1 moves A, 2 moves B and 3 (1 + 2) moves both.
void translate_joint_vec2(const redezozuvi_joint& joint, int anchors, redezozuvi_vec2 offset);
void translate_image_vec2(const redezozuvi_image& image, redezozuvi_vec2 offset);
void translate_sampler_vec2(const redezozuvi_sampler& sampler, redezozuvi_vec2 offset);
void translate_object_vec2(const redezozuvi_object& object, redezozuvi_vec2 offset);
void translate_vertex_vec2(const redezozuvi_vertex& vertex, redezozuvi_vec2 offset);
// The floatfloat forms take the offset as two numbers, so 2 and -1 here stand for the vector (2,
// -1) of the vec2 form.
void translate_body_floatfloat(const redezozuvi_body& body, float dx, float dy);
void translate_fixture_floatfloat(const redezozuvi_fixture& fixture, float dx, float dy);
void translate_joint_floatfloat(const redezozuvi_joint& joint, int anchors, float dx, float dy);
void translate_image_floatfloat(const redezozuvi_image& image, float dx, float dy);
void translate_sampler_floatfloat(const redezozuvi_sampler& sampler, float dx, float dy);
void translate_object_floatfloat(const redezozuvi_object& object, float dx, float dy);
void translate_vertex_floatfloat(const redezozuvi_vertex& vertex, float dx, float dy);
// An item moves once however often the array names it: with the offset (3, 0), a body listed twice
// moves by 3 and not by 6. Both of its handles still need refreshing, because the cached fields
// belong to the handle and not to the item.
void translate_bodies_vec2(const AngelScript::CScriptArray& bodies, redezozuvi_vec2 offset);
void translate_fixtures_vec2(const AngelScript::CScriptArray& fixtures, redezozuvi_vec2 offset);
// One anchors value applies to every joint of the array.
void translate_joints_vec2(const AngelScript::CScriptArray& joints, int anchors, redezozuvi_vec2 offset);
void translate_images_vec2(const AngelScript::CScriptArray& images, redezozuvi_vec2 offset);
void translate_samplers_vec2(const AngelScript::CScriptArray& samplers, redezozuvi_vec2 offset);
void translate_objects_vec2(const AngelScript::CScriptArray& objects, redezozuvi_vec2 offset);
// Vertices count as the same when fixture and index both match, so several vertices of one fixture
// are separate entries.
void translate_vertices_vec2(const AngelScript::CScriptArray& vertices, redezozuvi_vec2 offset);
void translate_bodies_floatfloat(const AngelScript::CScriptArray& bodies, float dx, float dy);
void translate_fixtures_floatfloat(const AngelScript::CScriptArray& fixtures, float dx, float dy);
void translate_joints_floatfloat(const AngelScript::CScriptArray& joints, int anchors, float dx, float dy);
void translate_images_floatfloat(const AngelScript::CScriptArray& images, float dx, float dy);
void translate_samplers_floatfloat(const AngelScript::CScriptArray& samplers, float dx, float dy);
void translate_objects_floatfloat(const AngelScript::CScriptArray& objects, float dx, float dy);
void translate_vertices_floatfloat(const AngelScript::CScriptArray& vertices, float dx, float dy);

// rotate
void rotate_body(const redezozuvi_body& body, int centre, float angle);
// With centre 1 the pivot comes from the selected fixtures, whether or not the fixture passed is
// among them. Any other value, such as 0 or 2, means the cursor.
void rotate_fixture(const redezozuvi_fixture& fixture, int centre, float angle);
// Both choices are plain ints, so swapping them still compiles. The values 1, 2 turn anchor A
// about the cursor, while 2, 1 turn anchor B about the centre of the joint selection.
void rotate_joint(const redezozuvi_joint& joint, int anchors, int centre, float angle);
void rotate_image(const redezozuvi_image& image, int centre, float angle);
void rotate_sampler(const redezozuvi_sampler& sampler, int centre, float angle);
void rotate_object(const redezozuvi_object& object, int centre, float angle);
void rotate_vertex(const redezozuvi_vertex& vertex, int centre, float angle);
// The whole array turns about one common point, so the bodies also change place relative to it
// instead of each spinning where it stands.
void rotate_bodies(const AngelScript::CScriptArray& bodies, int centre, float angle);
void rotate_fixtures(const AngelScript::CScriptArray& fixtures, int centre, float angle);
void rotate_joints(const AngelScript::CScriptArray& joints, int anchors, int centre, float angle);
void rotate_images(const AngelScript::CScriptArray& images, int centre, float angle);
void rotate_samplers(const AngelScript::CScriptArray& samplers, int centre, float angle);
void rotate_objects(const AngelScript::CScriptArray& objects, int centre, float angle);
void rotate_vertices(const AngelScript::CScriptArray& vertices, int centre, float angle);

// step
void step_bodies(const AngelScript::CScriptArray& bodies, int steps);

// scale
void scale_bodies(const AngelScript::CScriptArray& bodies, int centre, float sx, float sy);
// The centre follows the rule of the rotate functions, taken from the selection of the kind being
// scaled: fixtures here, vertices in the next form.
void scale_fixtures(const AngelScript::CScriptArray& fixtures, int centre, float sx, float sy);
void scale_vertices(const AngelScript::CScriptArray& vertices, int centre, float sx, float sy);
void scale_images(const AngelScript::CScriptArray& images, int centre, float sx, float sy);
void scale_samplers(const AngelScript::CScriptArray& samplers, int centre, float sx, float sy);
void scale_objects(const AngelScript::CScriptArray& objects, int centre, float sx, float sy);
// Like the other single forms, this writes the refreshed copy back into the caller's handle.
void scale_body(const redezozuvi_body& body, int centre, float sx, float sy);
void scale_fixture(const redezozuvi_fixture& fixture, int centre, float sx, float sy);
void scale_vertex(const redezozuvi_vertex& vertex, int centre, float sx, float sy);
void scale_image(const redezozuvi_image& image, int centre, float sx, float sy);
void scale_sampler(const redezozuvi_sampler& sampler, int centre, float sx, float sy);
void scale_object(const redezozuvi_object& object, int centre, float sx, float sy);

// sort and filter
AngelScript::CScriptArray* sort_bodies(const AngelScript::CScriptArray& bodies, AngelScript::asIScriptFunction* before);
// The call uses up the reference to keep that it receives. C++ code that needs the function
// afterwards must hold a reference of its own, and must not release the passed one again.
AngelScript::CScriptArray* filter_bodies(const AngelScript::CScriptArray& bodies, AngelScript::asIScriptFunction* keep);
AngelScript::CScriptArray* sort_fixtures(const AngelScript::CScriptArray& fixtures, AngelScript::asIScriptFunction* before);
AngelScript::CScriptArray* filter_fixtures(const AngelScript::CScriptArray& fixtures, AngelScript::asIScriptFunction* keep);
AngelScript::CScriptArray* sort_joints(const AngelScript::CScriptArray& joints, AngelScript::asIScriptFunction* before);
AngelScript::CScriptArray* filter_joints(const AngelScript::CScriptArray& joints, AngelScript::asIScriptFunction* keep);
AngelScript::CScriptArray* sort_images(const AngelScript::CScriptArray& images, AngelScript::asIScriptFunction* before);
AngelScript::CScriptArray* filter_images(const AngelScript::CScriptArray& images, AngelScript::asIScriptFunction* keep);
AngelScript::CScriptArray* sort_samplers(const AngelScript::CScriptArray& samplers, AngelScript::asIScriptFunction* before);
AngelScript::CScriptArray* filter_samplers(const AngelScript::CScriptArray& samplers, AngelScript::asIScriptFunction* keep);
AngelScript::CScriptArray* sort_objects(const AngelScript::CScriptArray& objects, AngelScript::asIScriptFunction* before);
AngelScript::CScriptArray* filter_objects(const AngelScript::CScriptArray& objects, AngelScript::asIScriptFunction* keep);
// Works on vertex handles, so entries are told apart by fixture and index; before is released here
// as in the item forms.
AngelScript::CScriptArray* sort_vertices(const AngelScript::CScriptArray& vertices, AngelScript::asIScriptFunction* before);
AngelScript::CScriptArray* filter_vertices(const AngelScript::CScriptArray& vertices, AngelScript::asIScriptFunction* keep);

#endif
