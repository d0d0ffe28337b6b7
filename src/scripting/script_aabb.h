#ifndef SCRIPT_AABB_H
#define SCRIPT_AABB_H

namespace AngelScript {
class asIScriptEngine;
}

// The script type "aabb": lower x, upper x, lower y, upper y. Nothing keeps
// the lower bounds below the upper ones.
struct redezozuvi_aabb
{
    float lx = 0;
    float ux = 0;
    float ly = 0;
    float uy = 0;

    redezozuvi_aabb() = default;
    redezozuvi_aabb(float lx_, float ux_, float ly_, float uy_) : lx(lx_), ux(ux_), ly(ly_), uy(uy_) {}

    redezozuvi_aabb set_float2(float lx_, float ux_, float ly_, float uy_);
    // The sum of the bounds, not the union of the boxes.
    redezozuvi_aabb operator+(const redezozuvi_aabb& o) const { return {lx + o.lx, ux + o.ux, ly + o.ly, uy + o.uy}; }
    redezozuvi_aabb operator+=(const redezozuvi_aabb& o) { return *this = *this + o; }
};
static_assert(sizeof(redezozuvi_aabb) == 16, "registered as four floats");

void registerScriptAabb(AngelScript::asIScriptEngine* engine);

#endif
