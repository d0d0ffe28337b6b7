/*
 * Implements the script type "sampler" and its global functions, and binds them to the AngelScript
 * engine. Setters hand a pointer to an EditorDocument method to setThroughDocument, so changes go
 * through the document, while getters read the live item directly and fall back to zero or false.
 * Lookup, selection and deletion forward to static members of the handle. The type must already be
 * declared in the engine when setupScripting runs, since that only adds members and functions to
 * it.
 */
#include "scripting/script_sampler.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_item.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QObject>

#include <set>
#include <vector>

using namespace AngelScript;

const char* const redezozuvi_sampler::s_kindWord = "sampler";

// ---- setters: set through the document, refresh

void redezozuvi_sampler::setHeight(float h) { setThroughDocument(*this, &EditorDocument::sampler_setHeight, h); }
// Width and height set the grid that pictures and edge positions are counted in: at 1024 by 512 a
// picture takes 1024 * 512 * 4 = 2097152 bytes, and columns run from 0 to 1023.
void redezozuvi_sampler::setOutputWidth(int w) { setThroughDocument(*this, &EditorDocument::sampler_setOutputWidth, w); }
void redezozuvi_sampler::setOutputHeight(int h) { setThroughDocument(*this, &EditorDocument::sampler_setOutputHeight, h); }
void redezozuvi_sampler::setOpacity(float o) { setThroughDocument(*this, &EditorDocument::sampler_setOpacity, o); }
// Edge detection reads this value when it runs, so a script must set it before asking for edge
// pictures, the edge box or seed points.
void redezozuvi_sampler::setAlphaEdgeThreshold(float t) { setThroughDocument(*this, &EditorDocument::sampler_setAlphaEdgeThreshold, t); }
void redezozuvi_sampler::setFlip(int f) { setThroughDocument(*this, &EditorDocument::sampler_setFlip, f); }
// The separate C++ name lets the registration pick a form without spelling out overload types;
// scripts see both as setFlip. Both end in the same document call.
void redezozuvi_sampler::setFlip_bool(bool f) { setFlip(f ? 1 : 0); }
void redezozuvi_sampler::setAutoUpdate(int on) { setThroughDocument(*this, &EditorDocument::sampler_setAutoUpdate, on); }
void redezozuvi_sampler::setAutoUpdate_bool(bool on) { setAutoUpdate(on ? 1 : 0); }
void redezozuvi_sampler::setUseColor(int on) { setThroughDocument(*this, &EditorDocument::sampler_setUseColor, on); }
void redezozuvi_sampler::setUseColor_bool(bool on) { setUseColor(on ? 1 : 0); }

// ---- getters: the live sampler, or zero

float redezozuvi_sampler::getHeight() { return isLive() ? item->getHeight() : 0; }
// In all these getters isLive must be tested first, because it guards the access through item. A
// script cannot tell the 0 of a dead handle from a stored 0.
float redezozuvi_sampler::getAlphaEdgeThreshold() { return isLive() ? item->getAlphaEdgeThreshold() : 0; }
bool redezozuvi_sampler::getFlip() { return isLive() && item->m_flip; }
int redezozuvi_sampler::getOutputWidth() { return isLive() ? item->getOutputWidth() : 0; }
int redezozuvi_sampler::getOutputHeight() { return isLive() ? item->getOutputHeight() : 0; }
bool redezozuvi_sampler::getAutoUpdate() { return isLive() && item->getAutoUpdate(); }
bool redezozuvi_sampler::getUseColor() { return isLive() && item->getUseColor(); }

// ---- global functions

bool sampler_opEquals_sampler(const redezozuvi_sampler& a, const redezozuvi_sampler& b)
{
    return redezozuvi_sampler::equals(a, b);
}

redezozuvi_sampler redezozuvi_getSampler_int(int id) { return redezozuvi_sampler::byID(id); }

redezozuvi_sampler redezozuvi_getSampler_string(const std::string& pattern) { return redezozuvi_sampler::byName(pattern); }

CScriptArray* redezozuvi_getSamplers(const std::string& pattern) { return redezozuvi_sampler::byNames(pattern); }

CScriptArray* redezozuvi_getSelectedSamplers() { return redezozuvi_sampler::selected(); }

CScriptArray* redezozuvi_getAllSamplers() { return redezozuvi_sampler::all(); }

redezozuvi_sampler redezozuvi_addSampler(int id, const std::string& json)
{
    // Made before the permission test so that a refused call has a handle to return, with a null
    // item and valid false.
    redezozuvi_sampler sampler;
    if (!scriptMayAct("addSampler"))
        return sampler;
    MetaSampler* made = scriptDocument()->addSampler(id, fromScriptString(json));
    if (!made)
        g_log.log(LL_WARNING, "addSampler failed");
    // Also reached with a null after the warning, so set has to accept one.
    sampler.set(made);
    return sampler;
}

redezozuvi_sampler redezozuvi_addSampler_vec2(redezozuvi_vec2 center)
{
    redezozuvi_sampler sampler;
    if (!scriptMayAct("addSampler"))
        return sampler;
    // Neither an ID nor JSON is passed here; the document has to settle everything but the centre.
    MetaSampler* made = scriptDocument()->addSampler(center.b2());
    if (!made)
        g_log.log(LL_WARNING, "addSampler failed");
    sampler.set(made);
    return sampler;
}

// The C++ type does not tell what the array holds, so the script declarations of these three must
// admit only arrays of samplers.
void selectASArray_sampler(const CScriptArray& samplers) { redezozuvi_sampler::selectArray(samplers); }
void deselectASArray_sampler(const CScriptArray& samplers) { redezozuvi_sampler::deselectArray(samplers); }
void deleteASArray_sampler(const CScriptArray& samplers) { redezozuvi_sampler::deleteArray(samplers); }

// ---- registration

namespace {

// With asCALL_GENERIC the engine passes arguments through an asIScriptGeneric object, so function
// must be a generic wrapper and not a plain member pointer. The declaration is handed on along
// with the result code, so a failure can be tied to its line.
void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("sampler", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

void redezozuvi_sampler::setupScripting(asIScriptEngine* engine)
{
    redezozuvi_sampler::registerSharedMembers(engine, GENERIC_FUNCTION_OBJFIRST(sampler_opEquals_sampler));
    method(engine, "void setHeight(float)", GENERIC_METHOD(redezozuvi_sampler, setHeight));
    method(engine, "void setOutputWidth(int)", GENERIC_METHOD(redezozuvi_sampler, setOutputWidth));
    method(engine, "void setOutputHeight(int)", GENERIC_METHOD(redezozuvi_sampler, setOutputHeight));
    method(engine, "void setOpacity(float)", GENERIC_METHOD(redezozuvi_sampler, setOpacity));
    method(engine, "void setAlphaEdgeThreshold(float)", GENERIC_METHOD(redezozuvi_sampler, setAlphaEdgeThreshold));
    method(engine, "void setFlip(int)", GENERIC_METHOD(redezozuvi_sampler, setFlip));
    method(engine, "void setFlip(bool)", GENERIC_METHOD(redezozuvi_sampler, setFlip_bool));
    // setColorTint is inherited from a base template but wrapped through redezozuvi_sampler, the
    // type of the object that scripts call it on.
    method(engine, "void setColorTint(int,int,int,int)", GENERIC_METHOD(redezozuvi_sampler, setColorTint));
    method(engine, "void setColorTint(color)", GENERIC_METHOD(redezozuvi_sampler, setColorTint_color));
    method(engine, "void setAutoUpdate(int)", GENERIC_METHOD(redezozuvi_sampler, setAutoUpdate));
    method(engine, "void setAutoUpdate(bool)", GENERIC_METHOD(redezozuvi_sampler, setAutoUpdate_bool));
    method(engine, "void setUseColor(int)", GENERIC_METHOD(redezozuvi_sampler, setUseColor));
    method(engine, "void setUseColor(bool)", GENERIC_METHOD(redezozuvi_sampler, setUseColor_bool));

    method(engine, "vec2 getCenter()", GENERIC_METHOD(redezozuvi_sampler, getCenter));
    method(engine, "float getAngle()", GENERIC_METHOD(redezozuvi_sampler, getAngle));
    method(engine, "float getHeight()", GENERIC_METHOD(redezozuvi_sampler, getHeight));
    method(engine, "float getOpacity()", GENERIC_METHOD(redezozuvi_sampler, getOpacity));
    method(engine, "float getAlphaEdgeThreshold()", GENERIC_METHOD(redezozuvi_sampler, getAlphaEdgeThreshold));
    method(engine, "bool getFlip()", GENERIC_METHOD(redezozuvi_sampler, getFlip));
    method(engine, "int getOutputWidth()", GENERIC_METHOD(redezozuvi_sampler, getOutputWidth));
    method(engine, "int getOutputHeight()", GENERIC_METHOD(redezozuvi_sampler, getOutputHeight));
    method(engine, "color getColorTint()", GENERIC_METHOD(redezozuvi_sampler, getColorTint));
    method(engine, "bool getAutoUpdate()", GENERIC_METHOD(redezozuvi_sampler, getAutoUpdate));
    method(engine, "bool getUseColor()", GENERIC_METHOD(redezozuvi_sampler, getUseColor));

    method(engine, "void writeToFile()", GENERIC_METHOD(redezozuvi_sampler, writeToFile_RGBA));
    method(engine, "void writeToFile(const string &in)", GENERIC_METHOD(redezozuvi_sampler, writeToFile_RGBA_string));
    method(engine, "void writeToFile_alpha()", GENERIC_METHOD(redezozuvi_sampler, writeToFile_alphaValues));
    method(engine, "void writeToFile_alpha(const string &in)", GENERIC_METHOD(redezozuvi_sampler, writeToFile_alphaValues_string));
    method(engine, "void writeToFile_alphaEdge()", GENERIC_METHOD(redezozuvi_sampler, writeToFile_alphaEdgeValues));
    method(engine, "void writeToFile_alphaEdge(const string &in)",
           GENERIC_METHOD(redezozuvi_sampler, writeToFile_alphaEdgeValues_string));
    // Uses a colour weight of 1 where the alphaEdge pictures use 0, so differences in colour count
    // as well as those in alpha.
    method(engine, "void writeToFile_colorEdgeSobel()", GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesSobel));
    method(engine, "void writeToFile_colorEdgeSobel(const string &in)",
           GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesSobel_string));
    // Starts from the same strengths as the Sobel picture, then blurs them before keeping the
    // local maxima.
    method(engine, "void writeToFile_colorEdgeLocalMaxima()",
           GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesLocalMaxima));
    method(engine, "void writeToFile_colorEdgeLocalMaxima(const string &in)",
           GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesLocalMaxima_string));
    // Buffer rows run from the top, so they are turned over: with a height of 100, edges in buffer
    // rows 10 to 29 give a lower bound of 99 - 29 = 70 and an upper one of 99 - 10 = 89.
    method(engine, "aabb getAlphaEdgeAABB()", GENERIC_METHOD(redezozuvi_sampler, getAlphaEdgeValuesAABB));
    // The @ passes the array's reference to the script, which releases it. Seed columns are a
    // fifth of the edge width apart, in whole pixels: edges from column 10 to 64 give a step of 54
    // / 5 = 10, hence columns 10 to 50 at the bottom and 64 down to 24 at the top. The seeds are
    // stored in reverse order.
    method(engine, "vec2[]@ getAlphaEdgePathSeedPoints()", GENERIC_METHOD(redezozuvi_sampler, getAlphaEdgePathSeedPoints));

    // "delete" is a C++ keyword, hence the underscore on the C++ side only.
    method(engine, "void delete()", GENERIC_METHOD(redezozuvi_sampler, delete_));
    registerCustomPropertyMethods<redezozuvi_sampler>(engine, "sampler");

    // The values are matched by position, and the wrappers look alike to the compiler: swapping
    // two, such as select and deselect, would bind the wrong function without an error.
    redezozuvi_sampler::registerSharedGlobals(engine, {"ss", "as",
        GENERIC_FUNCTION(redezozuvi_getSampler_int), GENERIC_FUNCTION(redezozuvi_getSampler_string),
        GENERIC_FUNCTION(redezozuvi_getSamplers), GENERIC_FUNCTION(redezozuvi_getSelectedSamplers),
        GENERIC_FUNCTION(redezozuvi_getAllSamplers),
        {
            {"sampler addSampler(int, const string &in)", GENERIC_FUNCTION(redezozuvi_addSampler)},
            {"sampler addSampler(vec2)", GENERIC_FUNCTION(redezozuvi_addSampler_vec2)},
        },
        GENERIC_FUNCTION(selectASArray_sampler), GENERIC_FUNCTION(deselectASArray_sampler),
        GENERIC_FUNCTION(deleteASArray_sampler)});
}
