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

#include <angelscript.h>

using namespace AngelScript;

namespace {

struct GlobalFunction
{
    ScriptGlobalsRun run;
    const char* declaration;
    asSFuncPtr function;
};

// The declarations are the scripts' API and the format of every recorded
// edit: spelt exactly as scripts have always seen them, spaces included.
const GlobalFunction s_globals[] = {
    // world state
    {SGR_WORLD_STATE, "vec2 cursor()", asFUNCTION(redezozuvi_getCursor)},
    {SGR_WORLD_STATE, "vec2 getCursor()", asFUNCTION(redezozuvi_getCursor)},
    {SGR_WORLD_STATE, "void setCursor(float,float)", asFUNCTION(redezozuvi_setCursor_floatfloat)},
    {SGR_WORLD_STATE, "void setCursor(vec2)", asFUNCTION(redezozuvi_setCursor_vec2)},
    {SGR_WORLD_STATE, "vec2 getGravity()", asFUNCTION(redezozuvi_getGravity)},
    {SGR_WORLD_STATE, "void setGravity(float,float)", asFUNCTION(redezozuvi_setGravity_floatfloat)},
    {SGR_WORLD_STATE, "void setGravity(vec2)", asFUNCTION(redezozuvi_setGravity_vec2)},
    {SGR_WORLD_STATE, "void setSimulationStepsPerSecond(float)", asFUNCTION(redezozuvi_setSimulationFPS)},
    {SGR_WORLD_STATE, "void setSimulationPositionIterations(int)", asFUNCTION(redezozuvi_setPositionIterations)},
    {SGR_WORLD_STATE, "void setSimulationVelocityIterations(int)", asFUNCTION(redezozuvi_setVelocityIterations)},

    // output
    {SGR_AFTER_ITEM_KINDS, "void print(const string &in)", asFUNCTION(print_string)},
    {SGR_AFTER_ITEM_KINDS, "void print(int)", asFUNCTION(print_int)},
    {SGR_AFTER_ITEM_KINDS, "void print(bool)", asFUNCTION(print_bool)},
    {SGR_AFTER_ITEM_KINDS, "void print(float)", asFUNCTION(print_float)},
    {SGR_AFTER_ITEM_KINDS, "void print(vec2)", asFUNCTION(print_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void print(color)", asFUNCTION(print_color)},
    {SGR_AFTER_ITEM_KINDS, "void print(aabb)", asFUNCTION(print_aabb)},
    {SGR_AFTER_ITEM_KINDS, "void print(const body &in)", asFUNCTION(print_body)},
    {SGR_AFTER_ITEM_KINDS, "void print(const fixture& in)", asFUNCTION(print_fixture)},
    {SGR_AFTER_ITEM_KINDS, "void print(const shape &in)", asFUNCTION(print_shape)},
    {SGR_AFTER_ITEM_KINDS, "void print(const vertex &in)", asFUNCTION(print_vertex)},
    {SGR_AFTER_ITEM_KINDS, "void print(const joint &in)", asFUNCTION(print_joint)},
    {SGR_AFTER_ITEM_KINDS, "void print(const image &in)", asFUNCTION(print_image)},
    {SGR_AFTER_ITEM_KINDS, "void print(const sampler &in)", asFUNCTION(print_sampler)},
    {SGR_AFTER_ITEM_KINDS, "void print(const object &in)", asFUNCTION(print_object)},
    {SGR_AFTER_ITEM_KINDS, "void print(const path &in)", asFUNCTION(print_path)},
    {SGR_AFTER_ITEM_KINDS, "void print(const vec2[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const body[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const fixture[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const vertex[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const joint[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const image[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const sampler[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const object[] &in)", asFUNCTION(print_array)},
    {SGR_AFTER_ITEM_KINDS, "void print(const string[] &in)", asFUNCTION(print_array)},

    // conversions
    {SGR_AFTER_ITEM_KINDS, "int intval(const string &in)", asFUNCTION(redezozuvi_intval1)},
    {SGR_AFTER_ITEM_KINDS, "int intval(const string &in, bool &out ok)", asFUNCTION(redezozuvi_intval2)},
    {SGR_AFTER_ITEM_KINDS, "float floatval(const string &in)", asFUNCTION(redezozuvi_floatval1)},
    {SGR_AFTER_ITEM_KINDS, "float floatval(const string &in, bool &out ok)", asFUNCTION(redezozuvi_floatval2)},

    {SGR_AFTER_ITEM_KINDS, "vec2 getMousePos()", asFUNCTION(redezozuvi_getMousePosition)},

    // user queries
    {SGR_AFTER_ITEM_KINDS, "string queryOpenFile(const string &in)", asFUNCTION(redezozuvi_queryOpenFile)},
    {SGR_AFTER_ITEM_KINDS, "float queryNumericValue(const string &in)", asFUNCTION(redezozuvi_queryNumericValue)},
    {SGR_AFTER_ITEM_KINDS, "float queryNumericValue(const string &in, float)",
     asFUNCTION(redezozuvi_queryNumericValueWithInitialValue)},
    {SGR_AFTER_ITEM_KINDS, "vec2 queryVectorValue(const string &in)", asFUNCTION(redezozuvi_queryVectorValue)},
    {SGR_AFTER_ITEM_KINDS, "vec2 queryVectorValue(const string &in, float, float)",
     asFUNCTION(redezozuvi_queryVectorValueWithInitialValue)},
    {SGR_AFTER_ITEM_KINDS, "string queryStringValue(const string &in)", asFUNCTION(redezozuvi_queryStringValue)},
    {SGR_AFTER_ITEM_KINDS, "string queryStringValue(const string &in, const string &in)",
     asFUNCTION(redezozuvi_queryStringValueWithInitialValue)},
    {SGR_AFTER_ITEM_KINDS, "bool queryYesNo(const string &in)", asFUNCTION(redezozuvi_queryYesNo)},

    // editor state
    {SGR_AFTER_ITEM_KINDS, "string getSupportedImageFormatsFilter()", asFUNCTION(getSupportedImageFormatsStdString)},
    {SGR_AFTER_ITEM_KINDS, "string getCurrentActionMenuFolder()", asFUNCTION(getCurrentActionMenuFolder)},

    // custom-property queries
#define KELP_CUSTOM_QUERY_ROWS(KINDS, TYPE)                                                                           \
    {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomInt(const string &in, int )",                               \
     asFUNCTION(redezozuvi_get##KINDS##ByCustomInt)},                                                                 \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomFloat(const string &in, float )",                       \
         asFUNCTION(redezozuvi_get##KINDS##ByCustomFloat)},                                                           \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomBool(const string &in, bool )",                         \
         asFUNCTION(redezozuvi_get##KINDS##ByCustomBool)},                                                            \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomString(const string &in, const string &in)",            \
         asFUNCTION(redezozuvi_get##KINDS##ByCustomString)},                                                          \
        {SGR_AFTER_ITEM_KINDS, TYPE "[]@ get" #KINDS "ByCustomVector(const string &in, vec2 )",                       \
         asFUNCTION(redezozuvi_get##KINDS##ByCustomVector)},
    KELP_CUSTOM_QUERY_ROWS(Bodies, "body")
    KELP_CUSTOM_QUERY_ROWS(Fixtures, "fixture")
    KELP_CUSTOM_QUERY_ROWS(Joints, "joint")
    KELP_CUSTOM_QUERY_ROWS(Images, "image")
    KELP_CUSTOM_QUERY_ROWS(Samplers, "sampler")
    KELP_CUSTOM_QUERY_ROWS(Objects, "object")
#undef KELP_CUSTOM_QUERY_ROWS

    // duplicate
    {SGR_AFTER_ITEM_KINDS, "body duplicate(const body &in)", asFUNCTION(duplicate_body)},
    {SGR_AFTER_ITEM_KINDS, "body duplicate(const body &in, bool)", asFUNCTION(duplicate_body_withJoints)},
    {SGR_AFTER_ITEM_KINDS, "fixture duplicate(const fixture &in)", asFUNCTION(duplicate_fixture)},
    {SGR_AFTER_ITEM_KINDS, "joint duplicate(const joint &in)", asFUNCTION(duplicate_joint)},
    {SGR_AFTER_ITEM_KINDS, "image duplicate(const image &in)", asFUNCTION(duplicate_image)},
    {SGR_AFTER_ITEM_KINDS, "sampler duplicate(const sampler &in)", asFUNCTION(duplicate_sampler)},
    {SGR_AFTER_ITEM_KINDS, "object duplicate(const object &in)", asFUNCTION(duplicate_object)},
    {SGR_AFTER_ITEM_KINDS, "body[]@ duplicate(const body[] &in)", asFUNCTION(duplicate_bodies)},
    {SGR_AFTER_ITEM_KINDS, "body[]@ duplicate(const body[] &in, bool)", asFUNCTION(duplicate_bodies_withJoints)},
    {SGR_AFTER_ITEM_KINDS, "fixture[]@ duplicate(const fixture[] &in)", asFUNCTION(duplicate_fixtures)},
    {SGR_AFTER_ITEM_KINDS, "joint[]@ duplicate(const joint[] &in)", asFUNCTION(duplicate_joints)},
    {SGR_AFTER_ITEM_KINDS, "image[]@ duplicate(const image[] &in)", asFUNCTION(duplicate_images)},
    {SGR_AFTER_ITEM_KINDS, "sampler[]@ duplicate(const sampler[] &in)", asFUNCTION(duplicate_samplers)},
    {SGR_AFTER_ITEM_KINDS, "object[]@ duplicate(const object[] &in)", asFUNCTION(duplicate_objects)},

    // translate
    {SGR_AFTER_ITEM_KINDS, "void translate(const body &in, vec2)", asFUNCTION(translate_body_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture &in, vec2)", asFUNCTION(translate_fixture_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint &in, int, vec2)", asFUNCTION(translate_joint_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image &in, vec2)", asFUNCTION(translate_image_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler &in, vec2)", asFUNCTION(translate_sampler_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object &in, vec2)", asFUNCTION(translate_object_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex &in, vec2)", asFUNCTION(translate_vertex_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const body &in, float, float)", asFUNCTION(translate_body_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture &in, float, float)", asFUNCTION(translate_fixture_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint &in, int, float, float)", asFUNCTION(translate_joint_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image &in, float, float)", asFUNCTION(translate_image_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler &in, float, float)", asFUNCTION(translate_sampler_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object &in, float, float)", asFUNCTION(translate_object_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex &in, float, float)", asFUNCTION(translate_vertex_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const body[] &in, vec2)", asFUNCTION(translate_bodies_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture[] &in, vec2)", asFUNCTION(translate_fixtures_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint[] &in, int, vec2)", asFUNCTION(translate_joints_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image[] &in, vec2)", asFUNCTION(translate_images_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler[] &in, vec2)", asFUNCTION(translate_samplers_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object[] &in, vec2)", asFUNCTION(translate_objects_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex[] &in, vec2)", asFUNCTION(translate_vertices_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const body[] &in, float, float)", asFUNCTION(translate_bodies_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const fixture[] &in, float, float)", asFUNCTION(translate_fixtures_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const joint[] &in, int, float, float)", asFUNCTION(translate_joints_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const image[] &in, float, float)", asFUNCTION(translate_images_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const sampler[] &in, float, float)", asFUNCTION(translate_samplers_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const object[] &in, float, float)", asFUNCTION(translate_objects_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void translate(const vertex[] &in, float, float)", asFUNCTION(translate_vertices_floatfloat)},

    // rotate
    {SGR_AFTER_ITEM_KINDS, "void rotate(const body &in, int, float)", asFUNCTION(rotate_body)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const fixture &in, int, float)", asFUNCTION(rotate_fixture)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const joint &in, int, int, float)", asFUNCTION(rotate_joint)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const image &in, int, float)", asFUNCTION(rotate_image)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const sampler &in, int, float)", asFUNCTION(rotate_sampler)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const object &in, int, float)", asFUNCTION(rotate_object)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const vertex &in, int, float)", asFUNCTION(rotate_vertex)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const body[] &in, int, float)", asFUNCTION(rotate_bodies)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const fixture[] &in, int, float)", asFUNCTION(rotate_fixtures)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const joint[] &in, int, int, float)", asFUNCTION(rotate_joints)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const image[] &in, int, float)", asFUNCTION(rotate_images)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const sampler[] &in, int, float)", asFUNCTION(rotate_samplers)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const object[] &in, int, float)", asFUNCTION(rotate_objects)},
    {SGR_AFTER_ITEM_KINDS, "void rotate(const vertex[] &in, int, float)", asFUNCTION(rotate_vertices)},

    // step
    {SGR_AFTER_ITEM_KINDS, "void step(const body[] &in, int)", asFUNCTION(step_bodies)},

    // scale: the array forms first
    {SGR_AFTER_ITEM_KINDS, "void scale(const body[] &in, int, float, float)", asFUNCTION(scale_bodies)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const fixture[] &in, int, float, float)", asFUNCTION(scale_fixtures)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const vertex[] &in, int, float, float)", asFUNCTION(scale_vertices)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const image[] &in, int, float, float)", asFUNCTION(scale_images)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const sampler[] &in, int, float, float)", asFUNCTION(scale_samplers)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const object[] &in, int, float, float)", asFUNCTION(scale_objects)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const body &in, int, float, float)", asFUNCTION(scale_body)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const fixture &in, int, float, float)", asFUNCTION(scale_fixture)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const vertex &in, int, float, float)", asFUNCTION(scale_vertex)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const image &in, int, float, float)", asFUNCTION(scale_image)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const sampler &in, int, float, float)", asFUNCTION(scale_sampler)},
    {SGR_AFTER_ITEM_KINDS, "void scale(const object &in, int, float, float)", asFUNCTION(scale_object)},

    // view
    {SGR_AFTER_ITEM_KINDS, "void setViewCenter(float, float)", asFUNCTION(setViewCenter_floatfloat)},
    {SGR_AFTER_ITEM_KINDS, "void setViewCenter(vec2)", asFUNCTION(setViewCenter_vec2)},
    {SGR_AFTER_ITEM_KINDS, "void setViewHeight(float)", asFUNCTION(setViewHeight_float)},
    {SGR_AFTER_ITEM_KINDS, "vec2 getViewCenter()", asFUNCTION(getViewCenter)},
    {SGR_AFTER_ITEM_KINDS, "float getViewHeight()", asFUNCTION(getViewHeight)},
    {SGR_AFTER_ITEM_KINDS, "float getViewPixelHeight()", asFUNCTION(getViewPixelHeight)},
    {SGR_AFTER_ITEM_KINDS, "vec2 getSelectionCenter(int)", asFUNCTION(getSelectionCenter_script)},

    // sort and filter
    {SGR_SORT_AND_FILTER, "body[]@ sortBodies(const body[] &in, bodySortFunc@)", asFUNCTION(sort_bodies)},
    {SGR_SORT_AND_FILTER, "body[]@ filterBodies(const body[] &in, bodyFilterFunc@)", asFUNCTION(filter_bodies)},
    {SGR_SORT_AND_FILTER, "fixture[]@ sortFixtures(const fixture[] &in, fixtureSortFunc@)", asFUNCTION(sort_fixtures)},
    {SGR_SORT_AND_FILTER, "fixture[]@ filterFixtures(const fixture[] &in, fixtureFilterFunc@)", asFUNCTION(filter_fixtures)},
    {SGR_SORT_AND_FILTER, "joint[]@ sortJoints(const joint[] &in, jointSortFunc@)", asFUNCTION(sort_joints)},
    {SGR_SORT_AND_FILTER, "joint[]@ filterJoints(const joint[] &in, jointFilterFunc@)", asFUNCTION(filter_joints)},
    {SGR_SORT_AND_FILTER, "image[]@ sortImages(const image[] &in, imageSortFunc@)", asFUNCTION(sort_images)},
    {SGR_SORT_AND_FILTER, "image[]@ filterImages(const image[] &in, imageFilterFunc@)", asFUNCTION(filter_images)},
    {SGR_SORT_AND_FILTER, "sampler[]@ sortSamplers(const sampler[] &in, samplerSortFunc@)", asFUNCTION(sort_samplers)},
    {SGR_SORT_AND_FILTER, "sampler[]@ filterSamplers(const sampler[] &in, samplerFilterFunc@)", asFUNCTION(filter_samplers)},
    {SGR_SORT_AND_FILTER, "object[]@ sortObjects(const object[] &in, objectSortFunc@)", asFUNCTION(sort_objects)},
    {SGR_SORT_AND_FILTER, "object[]@ filterObjects(const object[] &in, objectFilterFunc@)", asFUNCTION(filter_objects)},
    {SGR_SORT_AND_FILTER, "vertex[]@ sortVertices(const vertex[] &in, vertexSortFunc@)", asFUNCTION(sort_vertices)},
    {SGR_SORT_AND_FILTER, "vertex[]@ filterVertices(const vertex[] &in, vertexFilterFunc@)", asFUNCTION(filter_vertices)},

    // collision bitplane names, JSON, value makers
    {SGR_LAST, "void setCollisionBitplaneName(int, const string &in)", asFUNCTION(set_collision_bitplane_name)},
    {SGR_LAST, "string getCollisionBitplaneName(int)", asFUNCTION(get_collision_bitplane_name)},
    {SGR_LAST, "string jsonEncode(const dictionary &in)", asFUNCTION(json_encode_dictionary)},
    {SGR_LAST, "vec2 mv(float, float)", asFUNCTION(make_vec2)},
    {SGR_LAST, "color mc1(float, float, float, float)", asFUNCTION(make_color1)},
    {SGR_LAST, "color mc255(int, int, int, int)", asFUNCTION(make_color255)},
    {SGR_LAST, "color mcHex(const string &in)", asFUNCTION(make_colorStr)},
    {SGR_LAST, "aabb maabb(float, float, float, float)", asFUNCTION(make_aabb)},

    // files and the random seed
    {SGR_LAST, "bool dirExists(const string &in)", asFUNCTION(dir_exists)},
    {SGR_LAST, "bool fileExists(const string &in)", asFUNCTION(file_exists)},
    {SGR_LAST, "string readFile(const string &in)", asFUNCTION(read_file)},
    {SGR_LAST, "bool writeFile(const string &in, const string &in)", asFUNCTION(write_file)},
    {SGR_LAST, "void srand(int)", asFUNCTION(script_srand)},

    // script hooks
    {SGR_LAST, "string getCurrentEditMode()", asFUNCTION(redezozuvi_getCurrentEditMode)},
    {SGR_LAST, "string getHookEventName()", asFUNCTION(redezozuvi_getHookEventName)},
    {SGR_LAST, "bool isCtrlKeyDown()", asFUNCTION(redezozuvi_isCtrlKeyDown)},
    {SGR_LAST, "bool isAltKeyDown()", asFUNCTION(redezozuvi_isAltKeyDown)},
    {SGR_LAST, "image[]@ getDroppedImages()", asFUNCTION(redezozuvi_getDroppedImages)},
    {SGR_LAST, "string getManipulationType()", asFUNCTION(redezozuvi_getCurrentManipulationType)},
    {SGR_LAST, "body[]@ getManipulatedBodies()", asFUNCTION(redezozuvi_getManipulatedBodies)},
    {SGR_LAST, "fixture[]@ getManipulatedFixtures()", asFUNCTION(redezozuvi_getManipulatedFixtures)},
    {SGR_LAST, "joint[]@ getManipulatedJoints()", asFUNCTION(redezozuvi_getManipulatedJoints)},
    {SGR_LAST, "vertex[]@ getManipulatedVertices()", asFUNCTION(redezozuvi_getManipulatedVertices)},
    {SGR_LAST, "image[]@ getManipulatedImages()", asFUNCTION(redezozuvi_getManipulatedImages)},
    {SGR_LAST, "sampler[]@ getManipulatedSamplers()", asFUNCTION(redezozuvi_getManipulatedSamplers)},
    {SGR_LAST, "object[]@ getManipulatedObjects()", asFUNCTION(redezozuvi_getManipulatedObjects)},
};

} // namespace

void registerScriptGlobals(asIScriptEngine* engine, ScriptGlobalsRun run)
{
    for (const GlobalFunction& f : s_globals) {
        if (f.run == run)
            checkRegistration(engine->RegisterGlobalFunction(f.declaration, f.function, asCALL_CDECL), f.declaration);
    }
}
