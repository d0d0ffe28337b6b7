#ifndef SCRIPT_PATH_H
#define SCRIPT_PATH_H

#include "scripting/script_vec2.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
class asIScriptGeneric;
}
class MetaSampler;
class SamplerPath;
struct redezozuvi_body;
struct redezozuvi_fixture;

// The script type "path": names a path of a sampler of the running script's
// document by the sampler's pointer and the path's index, with a few cached
// fields scripts read as properties. The serial is the sampler's: it tells
// a live sampler from a later one at the same address. Methods never trust
// the cached fields: each finds the path first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_path
{
    MetaSampler* sampler = nullptr;
    int32_t index = 0;
    bool valid = false;
    int32_t type = 0;
    uint32_t serial = 0;

    // Points the handle at the sampler's path (a null sampler for none) and refreshes it.
    void set(MetaSampler* pathSampler, int pathIndex);
    // type -1 and valid false when the path is not there.
    void updatePODAttributes();
    // The path, when the sampler is live and has it; index 0 of a sampler
    // without paths makes its first path, which changes nothing written.
    SamplerPath* path() const;

    // Read from the path, never from the cached field; -1 without a path.
    int getType();
    float getRadius();
    int getMaxPoints();
    int getMinAngle();
    void setType(int type);
    void setRadius(float radius);
    // Not recorded for undo, as the inspector's sliders are not.
    void setMaxPoints(int maxPoints);
    // Clamped to 0 to 90 whole degrees; not recorded for undo.
    void setMinAngle(int degrees);

    // Control points in the sampler's unit frame, recorded on this path.
    void addControlPoint_floatfloat(int i, float x, float y);
    void addControlPoint_vec2(int i, redezozuvi_vec2 point);
    void setControlPoint_floatfloat(int i, float x, float y);
    void setControlPoint_vec2(int i, redezozuvi_vec2 point);
    void deleteControlPoint(int i);
    int getNumControlPoints();
    redezozuvi_vec2 getControlPoint(int i);
    redezozuvi_vec2 getControlPoint_world(int i);

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_path) == 24, "the registered size of \"path\"");

// Equal when both name the same sampler (pointer and serial) and index.
bool path_opEquals_path(const redezozuvi_path& a, const redezozuvi_path& b);

// The path of the sampler with the ID; WARNING and the invalid handle (index
// -1) for an unknown sampler or an index past the paths other than 0.
redezozuvi_path redezozuvi_getPath_int(int samplerId, int index);
// A new fixture on the body from the path's traced points, reversed, in the
// body's frame (one recorded addFixture with a fresh ID); the invalid
// fixture handle, with a WARNING, for an invalid body or path.
redezozuvi_fixture redezozuvi_createFixture_body_path(const redezozuvi_body& body, const redezozuvi_path& path);

#endif
