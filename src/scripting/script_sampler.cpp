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

// ---- pointing, refreshing, validity

void redezozuvi_sampler::updatePODAttributes()
{
    center = redezozuvi_vec2(0, 0);
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    center = redezozuvi_vec2(item->getCenter());
    id = (uint32_t)scriptDocument()->getIDOfSampler(item);
}

MetaItem* redezozuvi_sampler::valueHolder() const
{
    return item;
}

// ---- body and file

redezozuvi_body redezozuvi_sampler::getBody()
{
    redezozuvi_body body;
    body.set(isLive() ? item->getBody() : nullptr);
    return body;
}

void redezozuvi_sampler::setBody(int bodyId)
{
    if (!isLive() || !scriptMayAct("setBody"))
        return;
    scriptDocument()->sampler_setBody(item, bodyId);
    updatePODAttributes();
}

void redezozuvi_sampler::setBody_body(const redezozuvi_body& body)
{
    if (!body.isLive()) {
        g_log.log(LL_WARNING, QObject::tr("Invalid body passed to setBody (sampler id %1)").arg(id));
        return;
    }
    setBody((int)scriptDocument()->getIDOfBody(body.item));
}

std::string redezozuvi_sampler::getFile()
{
    return isLive() ? toScriptString(item->getFile()) : std::string("(null)");
}

void redezozuvi_sampler::setFile(const std::string& file)
{
    if (!isLive())
        return;
    std::set<MetaItem*> items{item};
    scriptDocument()->setFileOfSamplers(items, sceneFilePath(file));
}

// ---- setters: validate, set through the document, refresh

namespace {
template <typename Value>
void setThroughDocument(redezozuvi_sampler& handle, bool (EditorDocument::*setter)(MetaSampler*, Value), Value value)
{
    if (!handle.isLive())
        return;
    (scriptDocument()->*setter)(handle.item, value);
    handle.updatePODAttributes();
}
} // namespace

void redezozuvi_sampler::setCenter_floatfloat(float x, float y) { setThroughDocument(*this, &EditorDocument::sampler_setCenter, b2Vec2(x, y)); }
void redezozuvi_sampler::setCenter_vec2(redezozuvi_vec2 c) { setCenter_floatfloat(c.x, c.y); }
void redezozuvi_sampler::setAngle(float a) { setThroughDocument(*this, &EditorDocument::sampler_setAngle, a); }
void redezozuvi_sampler::setHeight(float h) { setThroughDocument(*this, &EditorDocument::sampler_setHeight, h); }
void redezozuvi_sampler::setOutputWidth(int w) { setThroughDocument(*this, &EditorDocument::sampler_setOutputWidth, w); }
void redezozuvi_sampler::setOutputHeight(int h) { setThroughDocument(*this, &EditorDocument::sampler_setOutputHeight, h); }
void redezozuvi_sampler::setOpacity(float o) { setThroughDocument(*this, &EditorDocument::sampler_setOpacity, o); }
void redezozuvi_sampler::setAlphaEdgeThreshold(float t) { setThroughDocument(*this, &EditorDocument::sampler_setAlphaEdgeThreshold, t); }
void redezozuvi_sampler::setFlip(int f) { setThroughDocument(*this, &EditorDocument::sampler_setFlip, f); }
void redezozuvi_sampler::setFlip_bool(bool f) { setFlip(f ? 1 : 0); }
void redezozuvi_sampler::setAutoUpdate(int on) { setThroughDocument(*this, &EditorDocument::sampler_setAutoUpdate, on); }
void redezozuvi_sampler::setAutoUpdate_bool(bool on) { setAutoUpdate(on ? 1 : 0); }
void redezozuvi_sampler::setUseColor(int on) { setThroughDocument(*this, &EditorDocument::sampler_setUseColor, on); }
void redezozuvi_sampler::setUseColor_bool(bool on) { setUseColor(on ? 1 : 0); }

void redezozuvi_sampler::setColorTint(int r, int g, int b, int a)
{
    setThroughDocument(*this, &EditorDocument::sampler_setColorTint, colorFrom255(r, g, b, a));
}

void redezozuvi_sampler::setColorTint_color(redezozuvi_color tint)
{
    setThroughDocument(*this, &EditorDocument::sampler_setColorTint, colorFromScript(tint));
}

// ---- getters: the live sampler, or zero

redezozuvi_vec2 redezozuvi_sampler::getCenter() { return isLive() ? redezozuvi_vec2(item->getCenter()) : redezozuvi_vec2(0, 0); }
float redezozuvi_sampler::getAngle() { return isLive() ? item->getAngle() : 0; }
float redezozuvi_sampler::getHeight() { return isLive() ? item->getHeight() : 0; }
float redezozuvi_sampler::getOpacity() { return isLive() ? item->getOpacity() : 0; }
float redezozuvi_sampler::getAlphaEdgeThreshold() { return isLive() ? item->getAlphaEdgeThreshold() : 0; }
bool redezozuvi_sampler::getFlip() { return isLive() && item->m_flip; }
int redezozuvi_sampler::getOutputWidth() { return isLive() ? item->getOutputWidth() : 0; }
int redezozuvi_sampler::getOutputHeight() { return isLive() ? item->getOutputHeight() : 0; }
bool redezozuvi_sampler::getAutoUpdate() { return isLive() && item->getAutoUpdate(); }
bool redezozuvi_sampler::getUseColor() { return isLive() && item->getUseColor(); }

redezozuvi_color redezozuvi_sampler::getColorTint()
{
    return isLive() ? colorToScript(item->getColorTint()) : redezozuvi_color(0, 0, 0, 0);
}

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
    redezozuvi_sampler sampler;
    if (!scriptMayAct("addSampler"))
        return sampler;
    MetaSampler* made = scriptDocument()->addSampler(id, fromScriptString(json));
    if (!made)
        g_log.log(LL_WARNING, "addSampler failed");
    sampler.set(made);
    return sampler;
}

redezozuvi_sampler redezozuvi_addSampler_vec2(redezozuvi_vec2 center)
{
    redezozuvi_sampler sampler;
    if (!scriptMayAct("addSampler"))
        return sampler;
    MetaSampler* made = scriptDocument()->addSampler(center.b2());
    if (!made)
        g_log.log(LL_WARNING, "addSampler failed");
    sampler.set(made);
    return sampler;
}

void selectASArray_sampler(const CScriptArray& samplers) { redezozuvi_sampler::selectArray(samplers); }
void deselectASArray_sampler(const CScriptArray& samplers) { redezozuvi_sampler::deselectArray(samplers); }
void deleteASArray_sampler(const CScriptArray& samplers) { redezozuvi_sampler::deleteArray(samplers); }

// ---- registration

namespace {

void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("sampler", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

void redezozuvi_sampler::setupScripting(asIScriptEngine* engine)
{
    checkRegistration(engine->RegisterObjectProperty("sampler", "bool valid", asOFFSET(redezozuvi_sampler, valid)), "sampler valid");
    checkRegistration(engine->RegisterObjectProperty("sampler", "vec2 center", asOFFSET(redezozuvi_sampler, center)), "sampler center");
    checkRegistration(engine->RegisterObjectProperty("sampler", "uint id", asOFFSET(redezozuvi_sampler, id)), "sampler id");

    redezozuvi_sampler::registerSharedMethods(engine, GENERIC_FUNCTION_OBJFIRST(sampler_opEquals_sampler));
    method(engine, "body getBody()", GENERIC_METHOD(redezozuvi_sampler, getBody));
    method(engine, "void setBody(int)", GENERIC_METHOD(redezozuvi_sampler, setBody));
    method(engine, "void setBody(const body& in)", GENERIC_METHOD(redezozuvi_sampler, setBody_body));
    method(engine, "string getFile()", GENERIC_METHOD(redezozuvi_sampler, getFile));
    method(engine, "void setFile(const string &in)", GENERIC_METHOD(redezozuvi_sampler, setFile));

    method(engine, "void setCenter(float, float)", GENERIC_METHOD(redezozuvi_sampler, setCenter_floatfloat));
    method(engine, "void setCenter(vec2)", GENERIC_METHOD(redezozuvi_sampler, setCenter_vec2));
    method(engine, "void setAngle(float)", GENERIC_METHOD(redezozuvi_sampler, setAngle));
    method(engine, "void setHeight(float)", GENERIC_METHOD(redezozuvi_sampler, setHeight));
    method(engine, "void setOutputWidth(int)", GENERIC_METHOD(redezozuvi_sampler, setOutputWidth));
    method(engine, "void setOutputHeight(int)", GENERIC_METHOD(redezozuvi_sampler, setOutputHeight));
    method(engine, "void setOpacity(float)", GENERIC_METHOD(redezozuvi_sampler, setOpacity));
    method(engine, "void setAlphaEdgeThreshold(float)", GENERIC_METHOD(redezozuvi_sampler, setAlphaEdgeThreshold));
    method(engine, "void setFlip(int)", GENERIC_METHOD(redezozuvi_sampler, setFlip));
    method(engine, "void setFlip(bool)", GENERIC_METHOD(redezozuvi_sampler, setFlip_bool));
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
    method(engine, "void writeToFile_colorEdgeSobel()", GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesSobel));
    method(engine, "void writeToFile_colorEdgeSobel(const string &in)",
           GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesSobel_string));
    method(engine, "void writeToFile_colorEdgeLocalMaxima()",
           GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesLocalMaxima));
    method(engine, "void writeToFile_colorEdgeLocalMaxima(const string &in)",
           GENERIC_METHOD(redezozuvi_sampler, writeToFile_colorEdgeValuesLocalMaxima_string));
    method(engine, "aabb getAlphaEdgeAABB()", GENERIC_METHOD(redezozuvi_sampler, getAlphaEdgeValuesAABB));
    method(engine, "vec2[]@ getAlphaEdgePathSeedPoints()", GENERIC_METHOD(redezozuvi_sampler, getAlphaEdgePathSeedPoints));

    method(engine, "void delete()", GENERIC_METHOD(redezozuvi_sampler, delete_));
    registerCustomPropertyMethods<redezozuvi_sampler>(engine, "sampler");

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
