#ifndef SCRIPT_SAMPLER_H
#define SCRIPT_SAMPLER_H

#include "scripting/script_aabb.h"
#include "scripting/script_bodyFileHandle.h"
#include "scripting/script_color.h"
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
class MetaSampler;
class MetaItem;
struct redezozuvi_body;

// The script type "sampler": names a sampler of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_sampler : redezozuvi_customPropertyMembers<redezozuvi_sampler>,
                        redezozuvi_itemHandle<redezozuvi_sampler, MetaSampler>,
                        redezozuvi_bodyFileHandle<redezozuvi_sampler, MetaSampler>
{
    MetaSampler* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 center;
    uint32_t serial = 0;  // the word the handle layout keeps free
    uint32_t id = 0;

    static const char* const s_kindWord;

    void setHeight(float height);
    // Sizes outside 1 to 8192 are refused by the document.
    void setOutputWidth(int width);
    void setOutputHeight(int height);
    // Both stored clamped to 0 to 1.
    void setOpacity(float opacity);
    void setAlphaEdgeThreshold(float threshold);
    void setFlip(int flip);
    void setFlip_bool(bool flip);
    void setAutoUpdate(int on);
    void setAutoUpdate_bool(bool on);
    void setUseColor(int on);
    void setUseColor_bool(bool on);

    float getHeight();
    float getAlphaEdgeThreshold();
    bool getFlip();
    int getOutputWidth();
    int getOutputHeight();
    bool getAutoUpdate();
    bool getUseColor();

    // Pictures of the sampler's output grid (script_samplerOutput.cpp), to
    // the sampler's own file or to the one given. The top row is the
    // sampler's top edge, its bottom edge when flipped. A file is replaced
    // only once the whole picture is written.
    void writeToFile_RGBA();
    void writeToFile_RGBA_string(const std::string& file);
    void writeToFile_alphaValues();
    void writeToFile_alphaValues_string(const std::string& file);
    void writeToFile_alphaEdgeValues();
    void writeToFile_alphaEdgeValues_string(const std::string& file);
    void writeToFile_colorEdgeValuesSobel();
    void writeToFile_colorEdgeValuesSobel_string(const std::string& file);
    void writeToFile_colorEdgeValuesLocalMaxima();
    void writeToFile_colorEdgeValuesLocalMaxima_string(const std::string& file);
    // The outermost alpha edge pixels: columns from the left, rows up from
    // the bottom edge, inclusive; all zero without edges.
    redezozuvi_aabb getAlphaEdgeValuesAABB();
    // Ten points on the alpha edges in the sampler's unit frame (the frame of
    // control points), or none without edges.
    AngelScript::CScriptArray* getAlphaEdgePathSeedPoints();


    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_sampler) == 28, "the registered size of \"sampler\"");

// Equal when both name the same item (pointer and serial).
bool sampler_opEquals_sampler(const redezozuvi_sampler& a, const redezozuvi_sampler& b);

// The sampler with the ID; WARNING "getSampler failed: %d" and the invalid handle when there is none.
redezozuvi_sampler redezozuvi_getSampler_int(int id);
redezozuvi_sampler redezozuvi_getSampler_string(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getSamplers(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getSelectedSamplers();
AngelScript::CScriptArray* redezozuvi_getAllSamplers();
redezozuvi_sampler redezozuvi_addSampler(int id, const std::string& json);
redezozuvi_sampler redezozuvi_addSampler_vec2(redezozuvi_vec2 center);
void selectASArray_sampler(const AngelScript::CScriptArray& samplers);
void deselectASArray_sampler(const AngelScript::CScriptArray& samplers);
void deleteASArray_sampler(const AngelScript::CScriptArray& samplers);

#endif
