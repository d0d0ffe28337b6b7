/*
 * Holds the table of global functions that scripts can call and registers it with an engine in
 * stages. Each row joins a script declaration to the C++ function behind it and names the stage it
 * belongs to. registerScriptGlobals is called with one stage at a time, walks the whole table and
 * hands the matching rows to the engine, checking each result. The stages exist because a
 * declaration can only be registered once the types it names are known to that engine. The table
 * is constant and shared by all engines, so the caller alone keeps the order of the stages.
 */
#include "scripting/script_globals.h"

#include "scripting/scriptRegistration.h"
#include "scripting/script_customQueries.h"
#include "scripting/script_files.h"
#include "scripting/script_hookdata.h"
#include "scripting/script_itemOperations.h"
#include "scripting/script_json.h"
#include "scripting/script_print.h"
#include "scripting/script_queries.h"
#include "scripting/script_values.h"
#include "scripting/script_view.h"
#include "scripting/script_worldState.h"
// The adapters copy the handles, so they need them whole.
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_image.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_path.h"
#include "scripting/script_sampler.h"
#include "scripting/script_shape.h"
#include "scripting/script_vertex.h"
#include "scripting/script_world.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>

using namespace AngelScript;

namespace {

// One row of the table, filled by position, so the order of the fields must stay as the rows write
// it. The row is the only link between the script signature and the C++ function: with the generic
// calling convention the engine cannot compare the two, so a mismatch in number, order or type of
// the parameters shows only when a script makes the call. The joint rows need care here: translate
// takes an int before the vec2 for a joint but not for a body, and rotate takes two ints for a
// joint where the other kinds take one.
struct GlobalFunction
{
    // The stage that picks up this row. It must come late enough for every type in the
    // declaration: getGravity needs only vec2 and can go in SGR_WORLD_STATE, while sortBodies
    // names bodySortFunc, so it has to wait for SGR_SORT_AND_FILTER, after registerScriptFuncdefs.
    // If that row were moved to SGR_AFTER_ITEM_KINDS, the engine would not know the function type
    // yet and would refuse the declaration. The field, not the place in the table, decides the
    // stage; the place decides only the order within it.
    ScriptGlobalsRun run;
    // AngelScript parses this text at registration, and checkRegistration gets the same text as
    // its label. Overloads share a name and must differ in their parameters: print(int) and
    // print(float) can stand together, but a second print(int) would be refused. An &in parameter
    // is input, an &out parameter such as ok in intval carries a second result back, and []@
    // returns a handle to an array. The custom query rows are pasted together from literals:
    // Bodies and "body" give "body[]@ getBodiesByCustomInt(const string &in, int )", where the
    // space before the bracket belongs to the text.
    const char* declaration;
    // The adapter made by GENERIC_FUNCTION, not the bare C++ function, since the rows are
    // registered as asCALL_GENERIC and the engine then calls with a single asIScriptGeneric
    // pointer. A plain asFUNCTION here would still compile but be called with the wrong arguments.
    // Several rows may share one function: cursor and getCursor both lead to redezozuvi_getCursor,
    // and the nine array forms of print all lead to print_array. In the custom query rows the
    // macro builds the name by token pasting, so Bodies selects redezozuvi_getBodiesByCustomInt; a
    // new kind needs all five such functions to exist.
    asSFuncPtr function;
};

// The declarations are the scripts' API and the format of every recorded
// edit: spelt exactly as scripts have always seen them, spaces included.
const GlobalFunction s_globals[] = {
    // world state
    {SGR_WORLD_STATE, "vec2 cursor()", GENERIC_FUNCTION(redezozuvi_getCursor)},
    {SGR_WORLD_STATE, "vec2 getCursor()", GENERIC_FUNCTION(redezozuvi_getCursor)},
    {SGR_WORLD_STATE, "void setCursor(float,float)", GENERIC_FUNCTION(redezozuvi_setCursor_floatfloat)},
    {SGR_WORLD_STATE, "void setCursor(vec2)", GENERIC_FUNCTION(redezozuvi_setCursor_vec2)},
    {SGR_WORLD_STATE, "vec2 getGravity()", GENERIC_FUNCTION(redezozuvi_getGravity)},
    {SGR_WORLD_STATE, "void setGravity(float,float)", GENERIC_FUNCTION(redezozuvi_setGravity_floatfloat)},
    {SGR_WORLD_STATE, "void setGravity(vec2)", GENERIC_FUNCTION(redezozuvi_setGravity_vec2)},
    {SGR_WORLD_STATE, "void setSimulationStepsPerSecond(float)", GENERIC_FUNCTION(redezozuvi_setSimulationFPS)},
    {SGR_WORLD_STATE, "void setSimulationPositionIterations(int)", GENERIC_FUNCTION(redezozuvi_setPositionIterations)},
    {SGR_WORLD_STATE, "void setSimulationVelocityIterations(int)", GENERIC_FUNCTION(redezozuvi_setVelocityIterations)},

    // output
    {SGR_AFTER_ITEM_KINDS, "void print(const string &in)", GENERIC_FUNCTION(print_string)},
    {SGR_AFTER_ITEM_KINDS, "void print(int)", GENERIC_FUNCTION(print_int)},
    {SGR_AFTER_ITEM_KINDS, "void print(bool)", GENERIC_FUNCTION(print_bool)},
    {SGR_AFTER_ITEM_KINDS, "void print(float)", GENERIC_FUNCTION(print_float)},
    {SGR_AFTER_ITEM_KINDS, "void print(vec2)", GENERIC_FUNCTION(print_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void print(color)", GENERIC_FUNCTION(print_color)},
    {SGR_AFTER_ITEM_KINDS, "void print(aabb)", GENERIC_FUNCTION(print_aabb)},
    {SGR_AFTER_ITEM_KINDS, "void print(const body &in)", GENERIC_FUNCTION(print_body)},
    {SGR_AFTER_ITEM_KINDS, "void print(const fixture& in)", GENERIC_FUNCTION(print_fixture)},
    {SGR_AFTER_ITEM_KINDS, "void print(const shape &in)", GENERIC_FUNCTION(print_shape)},
    {SGR_AFTER_ITEM_KINDS, "void print(const vertex &in)", GENERIC_FUNCTION(print_vertex)},
    {SGR_AFTER_ITEM_KINDS, "void print(const joint &in)", GENERIC_FUNCTION(print_joint)},
    {SGR_AFTER_ITEM_KINDS, "void print(const image &in)", GENERIC_FUNCTION(print_image)},
    {SGR_AFTER_ITEM_KINDS, "void print(const sampler &in)", GENERIC_FUNCTION(print_sampler)},
    {SGR_AFTER_ITEM_KINDS, "void print(const object &in)", GENERIC_FUNCTION(print_object)},
    {SGR_AFTER_ITEM_KINDS, "void print(const path &in)", GENERIC_FUNCTION(print_path)},
    {SGR_AFTER_ITEM_KINDS, "void print(const vec2[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const body[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const fixture[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const vertex[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const joint[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const image[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const sampler[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const object[] &in)", GENERIC_FUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const string[] &in)", GENERIC_FUNCTION(print_array)},

    // conversions
    {SGR_AFTER_ITEM_KINDS, "int intval(const string &in)", GENERIC_FUNCTION(redezozuvi_intval1)},
    {SGR_AFTER_ITEM_KINDS, "int intval(const string &in, bool &out ok)", GENERIC_FUNCTION(redezozuvi_intval2)},
    {SGR_AFTER_ITEM_KINDS, "float floatval(const string &in)", GENERIC_FUNCTION(redezozuvi_floatval1)},
    {SGR_AFTER_ITEM_KINDS, "float floatval(const string &in, bool &out ok)", GENERIC_FUNCTION(redezozuvi_floatval2)},

    {SGR_AFTER_ITEM_KINDS, "vec2 getMousePos()", GENERIC_FUNCTION(redezozuvi_getMousePosition)},

    // user queries
    {SGR_AFTER_ITEM_KINDS, "string queryOpenFile(const string &in)", GENERIC_FUNCTION(redezozuvi_queryOpenFile)},
    {SGR_AFTER_ITEM_KINDS, "float queryNumericValue(const string &in)", GENERIC_FUNCTION(redezozuvi_queryNumericValue)},
    {SGR_AFTER_ITEM_KINDS, "float queryNumericValue(const string &in, float)",
     GENERIC_FUNCTION(redezozuvi_queryNumericValueWithInitialValue)},
    {SGR_AFTER_ITEM_KINDS, "vec2 queryVectorValue(const string &in)", GENERIC_FUNCTION(redezozuvi_queryVectorValue)},
    {SGR_AFTER_ITEM_KINDS, "vec2 queryVectorValue(const string &in, float, float)",
     GENERIC_FUNCTION(redezozuvi_queryVectorValueWithInitialValue)},
    {SGR_AFTER_ITEM_KINDS, "string queryStringValue(const string &in)", GENERIC_FUNCTION(redezozuvi_queryStringValue)},
    {SGR_AFTER_ITEM_KINDS, "string queryStringValue(const string &in, const string &in)",
     GENERIC_FUNCTION(redezozuvi_queryStringValueWithInitialValue)},
    {SGR_AFTER_ITEM_KINDS, "bool queryYesNo(const string &in)", GENERIC_FUNCTION(redezozuvi_queryYesNo)},

    // editor state
    {SGR_AFTER_ITEM_KINDS, "string getSupportedImageFormatsFilter()", GENERIC_FUNCTION(getSupportedImageFormatsStdString)},
    {SGR_AFTER_ITEM_KINDS, "string getCurrentActionMenuFolder()", GENERIC_FUNCTION(getCurrentActionMenuFolder)},

    // custom-property queries
#define KELP_CUSTOM_QUERY_ROWS(KINDS, TYPE)                                                                           \
    {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomInt(const string &in, int )",                               \
     GENERIC_FUNCTION(redezozuvi_get##KINDS##ByCustomInt)},                                                                 \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomFloat(const string &in, float )",                       \
         GENERIC_FUNCTION(redezozuvi_get##KINDS##ByCustomFloat)},                                                           \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomBool(const string &in, bool )",                         \
         GENERIC_FUNCTION(redezozuvi_get##KINDS##ByCustomBool)},                                                            \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomString(const string &in, const string &in)",            \
         GENERIC_FUNCTION(redezozuvi_get##KINDS##ByCustomString)},                                                          \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomVector(const string &in, vec2 )",                       \
         GENERIC_FUNCTION(redezozuvi_get##KINDS##ByCustomVector)},
    KELP_CUSTOM_QUERY_ROWS(Bodies, "body")
    KELP_CUSTOM_QUERY_ROWS(Fixtures, "fixture")
    KELP_CUSTOM_QUERY_ROWS(Joints, "joint")
    KELP_CUSTOM_QUERY_ROWS(Images, "image")
    KELP_CUSTOM_QUERY_ROWS(Samplers, "sampler")
    KELP_CUSTOM_QUERY_ROWS(Objects, "object")
#undef KELP_CUSTOM_QUERY_ROWS

    // duplicate
    {SGR_AFTER_ITEM_KINDS, "body duplicate(const body &in)", GENERIC_FUNCTION(duplicate_body)},
    {SGR_AFTER_ITEM_KINDS, "body duplicate(const body &in, bool)", GENERIC_FUNCTION(duplicate_body_withJoints)},
    {SGR_AFTER_ITEM_KINDS, "fixture duplicate(const fixture &in)", GENERIC_FUNCTION(duplicate_fixture)},
    {SGR_AFTER_ITEM_KINDS, "joint duplicate(const joint &in)", GENERIC_FUNCTION(duplicate_joint)},
    {SGR_AFTER_ITEM_KINDS, "image duplicate(const image &in)", GENERIC_FUNCTION(duplicate_image)},
    {SGR_AFTER_ITEM_KINDS, "sampler duplicate(const sampler &in)", GENERIC_FUNCTION(duplicate_sampler)},
    {SGR_AFTER_ITEM_KINDS, "object duplicate(const object &in)", GENERIC_FUNCTION(duplicate_object)},
    {SGR_AFTER_ITEM_KINDS, "body[]@ duplicate(const body[] &in)", GENERIC_FUNCTION(duplicate_bodies)},
    {SGR_AFTER_ITEM_KINDS, "body[]@ duplicate(const body[] &in, bool)", GENERIC_FUNCTION(duplicate_bodies_withJoints)},
    {SGR_AFTER_ITEM_KINDS, "fixture[]@ duplicate(const fixture[] &in)", GENERIC_FUNCTION(duplicate_fixtures)},
    {SGR_AFTER_ITEM_KINDS, "joint[]@ duplicate(const joint[] &in)", GENERIC_FUNCTION(duplicate_joints)},
    {SGR_AFTER_ITEM_KINDS, "image[]@ duplicate(const image[] &in)", GENERIC_FUNCTION(duplicate_images)},
    {SGR_AFTER_ITEM_KINDS, "sampler[]@ duplicate(const sampler[] &in)", GENERIC_FUNCTION(duplicate_samplers)},
    {SGR_AFTER_ITEM_KINDS, "object[]@ duplicate(const object[] &in)", GENERIC_FUNCTION(duplicate_objects)},

    // translate
    {SGR_AFTER_ITEM_KINDS, "void translate(const body &in, vec2)", GENERIC_FUNCTION(translate_body_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture &in, vec2)", GENERIC_FUNCTION(translate_fixture_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint &in, int, vec2)", GENERIC_FUNCTION(translate_joint_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image &in, vec2)", GENERIC_FUNCTION(translate_image_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler &in, vec2)", GENERIC_FUNCTION(translate_sampler_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object &in, vec2)", GENERIC_FUNCTION(translate_object_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex &in, vec2)", GENERIC_FUNCTION(translate_vertex_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const body &in, float, float)", GENERIC_FUNCTION(translate_body_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture &in, float, float)", GENERIC_FUNCTION(translate_fixture_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint &in, int, float, float)", GENERIC_FUNCTION(translate_joint_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image &in, float, float)", GENERIC_FUNCTION(translate_image_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler &in, float, float)", GENERIC_FUNCTION(translate_sampler_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object &in, float, float)", GENERIC_FUNCTION(translate_object_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex &in, float, float)", GENERIC_FUNCTION(translate_vertex_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const body[] &in, vec2)", GENERIC_FUNCTION(translate_bodies_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture[] &in, vec2)", GENERIC_FUNCTION(translate_fixtures_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint[] &in, int, vec2)", GENERIC_FUNCTION(translate_joints_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image[] &in, vec2)", GENERIC_FUNCTION(translate_images_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler[] &in, vec2)", GENERIC_FUNCTION(translate_samplers_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object[] &in, vec2)", GENERIC_FUNCTION(translate_objects_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex[] &in, vec2)", GENERIC_FUNCTION(translate_vertices_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const body[] &in, float, float)", GENERIC_FUNCTION(translate_bodies_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture[] &in, float, float)", GENERIC_FUNCTION(translate_fixtures_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint[] &in, int, float, float)", GENERIC_FUNCTION(translate_joints_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image[] &in, float, float)", GENERIC_FUNCTION(translate_images_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler[] &in, float, float)", GENERIC_FUNCTION(translate_samplers_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object[] &in, float, float)", GENERIC_FUNCTION(translate_objects_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex[] &in, float, float)", GENERIC_FUNCTION(translate_vertices_floatfloat)},

    // rotate
    {SGR_AFTER_ITEM_KINDS, "void rotate(const body &in, int, float)", GENERIC_FUNCTION(rotate_body)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const fixture &in, int, float)", GENERIC_FUNCTION(rotate_fixture)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const joint &in, int, int, float)", GENERIC_FUNCTION(rotate_joint)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const image &in, int, float)", GENERIC_FUNCTION(rotate_image)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const sampler &in, int, float)", GENERIC_FUNCTION(rotate_sampler)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const object &in, int, float)", GENERIC_FUNCTION(rotate_object)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const vertex &in, int, float)", GENERIC_FUNCTION(rotate_vertex)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const body[] &in, int, float)", GENERIC_FUNCTION(rotate_bodies)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const fixture[] &in, int, float)", GENERIC_FUNCTION(rotate_fixtures)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const joint[] &in, int, int, float)", GENERIC_FUNCTION(rotate_joints)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const image[] &in, int, float)", GENERIC_FUNCTION(rotate_images)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const sampler[] &in, int, float)", GENERIC_FUNCTION(rotate_samplers)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const object[] &in, int, float)", GENERIC_FUNCTION(rotate_objects)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const vertex[] &in, int, float)", GENERIC_FUNCTION(rotate_vertices)},

    // step
    {SGR_AFTER_ITEM_KINDS, "void step(const body[] &in, int)", GENERIC_FUNCTION(step_bodies)},

    // scale: the array forms first
    {SGR_AFTER_ITEM_KINDS, "void scale(const body[] &in, int, float, float)", GENERIC_FUNCTION(scale_bodies)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const fixture[] &in, int, float, float)", GENERIC_FUNCTION(scale_fixtures)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const vertex[] &in, int, float, float)", GENERIC_FUNCTION(scale_vertices)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const image[] &in, int, float, float)", GENERIC_FUNCTION(scale_images)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const sampler[] &in, int, float, float)", GENERIC_FUNCTION(scale_samplers)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const object[] &in, int, float, float)", GENERIC_FUNCTION(scale_objects)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const body &in, int, float, float)", GENERIC_FUNCTION(scale_body)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const fixture &in, int, float, float)", GENERIC_FUNCTION(scale_fixture)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const vertex &in, int, float, float)", GENERIC_FUNCTION(scale_vertex)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const image &in, int, float, float)", GENERIC_FUNCTION(scale_image)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const sampler &in, int, float, float)", GENERIC_FUNCTION(scale_sampler)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const object &in, int, float, float)", GENERIC_FUNCTION(scale_object)},

    // view
    {SGR_AFTER_ITEM_KINDS, "void setViewCenter(float, float)", GENERIC_FUNCTION(setViewCenter_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void setViewCenter(vec2)", GENERIC_FUNCTION(setViewCenter_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void setViewHeight(float)", GENERIC_FUNCTION(setViewHeight_float)},
    {SGR_AFTER_ITEM_KINDS, "vec2 getViewCenter()", GENERIC_FUNCTION(getViewCenter)},
    {SGR_AFTER_ITEM_KINDS, "float getViewHeight()", GENERIC_FUNCTION(getViewHeight)},
    {SGR_AFTER_ITEM_KINDS, "float getViewPixelHeight()", GENERIC_FUNCTION(getViewPixelHeight)},
    {SGR_AFTER_ITEM_KINDS, "vec2 getSelectionCenter(int)", GENERIC_FUNCTION(getSelectionCenter_script)},

    // sort and filter
    {SGR_SORT_AND_FILTER, "body[]@ sortBodies(const body[] &in, bodySortFunc@)", GENERIC_FUNCTION(sort_bodies)},
    {SGR_SORT_AND_FILTER, "body[]@ filterBodies(const body[] &in, bodyFilterFunc@)", GENERIC_FUNCTION(filter_bodies)},
    {SGR_SORT_AND_FILTER, "fixture[]@ sortFixtures(const fixture[] &in, fixtureSortFunc@)", GENERIC_FUNCTION(sort_fixtures)},
    {SGR_SORT_AND_FILTER, "fixture[]@ filterFixtures(const fixture[] &in, fixtureFilterFunc@)", GENERIC_FUNCTION(filter_fixtures)},
    {SGR_SORT_AND_FILTER, "joint[]@ sortJoints(const joint[] &in, jointSortFunc@)", GENERIC_FUNCTION(sort_joints)},
    {SGR_SORT_AND_FILTER, "joint[]@ filterJoints(const joint[] &in, jointFilterFunc@)", GENERIC_FUNCTION(filter_joints)},
    {SGR_SORT_AND_FILTER, "image[]@ sortImages(const image[] &in, imageSortFunc@)", GENERIC_FUNCTION(sort_images)},
    {SGR_SORT_AND_FILTER, "image[]@ filterImages(const image[] &in, imageFilterFunc@)", GENERIC_FUNCTION(filter_images)},
    {SGR_SORT_AND_FILTER, "sampler[]@ sortSamplers(const sampler[] &in, samplerSortFunc@)", GENERIC_FUNCTION(sort_samplers)},
    {SGR_SORT_AND_FILTER, "sampler[]@ filterSamplers(const sampler[] &in, samplerFilterFunc@)", GENERIC_FUNCTION(filter_samplers)},
    {SGR_SORT_AND_FILTER, "object[]@ sortObjects(const object[] &in, objectSortFunc@)", GENERIC_FUNCTION(sort_objects)},
    {SGR_SORT_AND_FILTER, "object[]@ filterObjects(const object[] &in, objectFilterFunc@)", GENERIC_FUNCTION(filter_objects)},
    {SGR_SORT_AND_FILTER, "vertex[]@ sortVertices(const vertex[] &in, vertexSortFunc@)", GENERIC_FUNCTION(sort_vertices)},
    {SGR_SORT_AND_FILTER, "vertex[]@ filterVertices(const vertex[] &in, vertexFilterFunc@)", GENERIC_FUNCTION(filter_vertices)},

    // collision bitplane names, JSON, value makers
    {SGR_LAST, "void setCollisionBitplaneName(int, const string &in)", GENERIC_FUNCTION(set_collision_bitplane_name)},
    {SGR_LAST, "string getCollisionBitplaneName(int)", GENERIC_FUNCTION(get_collision_bitplane_name)},
    {SGR_LAST, "string jsonEncode(const dictionary &in)", GENERIC_FUNCTION(json_encode_dictionary)},
    {SGR_LAST, "vec2 mv(float, float)", GENERIC_FUNCTION(make_vec2)},
    {SGR_LAST, "color mc1(float, float, float, float)", GENERIC_FUNCTION(make_color1)},
    {SGR_LAST, "color mc255(int, int, int, int)", GENERIC_FUNCTION(make_color255)},
    {SGR_LAST, "color mcHex(const string &in)", GENERIC_FUNCTION(make_colorStr)},
    {SGR_LAST, "aabb maabb(float, float, float, float)", GENERIC_FUNCTION(make_aabb)},

    // files and the random seed
    {SGR_LAST, "bool dirExists(const string &in)", GENERIC_FUNCTION(dir_exists)},
    {SGR_LAST, "bool fileExists(const string &in)", GENERIC_FUNCTION(file_exists)},
    {SGR_LAST, "string readFile(const string &in)", GENERIC_FUNCTION(read_file)},
    {SGR_LAST, "bool writeFile(const string &in, const string &in)", GENERIC_FUNCTION(write_file)},
    {SGR_LAST, "void srand(int)", GENERIC_FUNCTION(script_srand)},

    // script hooks
    {SGR_LAST, "string getCurrentEditMode()", GENERIC_FUNCTION(redezozuvi_getCurrentEditMode)},
    {SGR_LAST, "string getHookEventName()", GENERIC_FUNCTION(redezozuvi_getHookEventName)},
    {SGR_LAST, "bool isCtrlKeyDown()", GENERIC_FUNCTION(redezozuvi_isCtrlKeyDown)},
    {SGR_LAST, "bool isAltKeyDown()", GENERIC_FUNCTION(redezozuvi_isAltKeyDown)},
    {SGR_LAST, "image[]@ getDroppedImages()", GENERIC_FUNCTION(redezozuvi_getDroppedImages)},
    {SGR_LAST, "string getManipulationType()", GENERIC_FUNCTION(redezozuvi_getCurrentManipulationType)},
    {SGR_LAST, "body[]@ getManipulatedBodies()", GENERIC_FUNCTION(redezozuvi_getManipulatedBodies)},
    {SGR_LAST, "fixture[]@ getManipulatedFixtures()", GENERIC_FUNCTION(redezozuvi_getManipulatedFixtures)},
    {SGR_LAST, "joint[]@ getManipulatedJoints()", GENERIC_FUNCTION(redezozuvi_getManipulatedJoints)},
    {SGR_LAST, "vertex[]@ getManipulatedVertices()", GENERIC_FUNCTION(redezozuvi_getManipulatedVertices)},
    {SGR_LAST, "image[]@ getManipulatedImages()", GENERIC_FUNCTION(redezozuvi_getManipulatedImages)},
    {SGR_LAST, "sampler[]@ getManipulatedSamplers()", GENERIC_FUNCTION(redezozuvi_getManipulatedSamplers)},
    {SGR_LAST, "object[]@ getManipulatedObjects()", GENERIC_FUNCTION(redezozuvi_getManipulatedObjects)},
};

} // namespace

// Registrations belong to one engine, so every new engine needs its own calls, one for each run.
// The function keeps no record of what it has done: it does not notice a run that is skipped or
// called too early, and a run repeated on the same engine offers declarations the engine already
// has, which it refuses. Nothing is returned; the engine's result codes go to checkRegistration.
// The caller makes the other registrations between the runs, for example the function types before
// SGR_SORT_AND_FILTER, which is why the table is not registered in one go.
void registerScriptGlobals(asIScriptEngine* engine, ScriptGlobalsRun run)
{
    // Each call goes through the whole table and skips the rows of other runs, so rows of one run
    // need not stand together, and a new row needs no index or count to be updated. Within a run
    // the engine receives the functions in table order: for scale, for instance, the array forms
    // come before the single items. A run without rows would simply register nothing.
    for (const GlobalFunction& f : s_globals) {
        // For SGR_WORLD_STATE this lets through the ten rows from cursor to
        // setSimulationVelocityIterations and passes over the rest. The calling convention is the
        // same for all rows, so a function that is not wrapped for generic calls cannot be added
        // to this table.
        if (f.run == run)
            checkRegistration(engine->RegisterGlobalFunction(f.declaration, f.function, asCALL_GENERIC), f.declaration);
    }
}
