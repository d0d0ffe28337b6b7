#ifndef SCRIPT_COLOR_H
#define SCRIPT_COLOR_H

#include <string>

namespace AngelScript {
class asIScriptEngine;
}

// The script type "color": RGBA with components from 0 to 1. Operations that
// build a colour from numbers or text, and the clamping operators, end with
// clampValues; the script properties stay writable with any float.
struct redezozuvi_color
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    redezozuvi_color() = default;
    redezozuvi_color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    // 1 at or above 1 and for NaN, 0 below 0.
    redezozuvi_color clampValues();
    redezozuvi_color set_float2(float r_, float g_, float b_, float a_);
    redezozuvi_color set_int2(int r_, int g_, int b_, int a_);
    // Up to three two-digit hexadecimal fields for r, g and b; alpha 1.
    void set_string(std::string text);
    redezozuvi_color set_string2(std::string text);
    std::string getStr1() const;
    std::string getStr255() const;
    std::string getStrHex() const;

    redezozuvi_color operator+(const redezozuvi_color& c) const;
    redezozuvi_color operator-(const redezozuvi_color& c) const;
    redezozuvi_color operator+=(const redezozuvi_color& c);
    redezozuvi_color operator-=(const redezozuvi_color& c);
    redezozuvi_color operator*(float k) const;
    // Exactly 0: WARNING "Divide by zero ignored!", the colour unchanged (clamped).
    redezozuvi_color operator/(float k) const;
    // In place, not clamped.
    redezozuvi_color operator*=(float k);
    redezozuvi_color operator/=(float k);
    redezozuvi_color operator-() const;
};
static_assert(sizeof(redezozuvi_color) == 16, "registered as four floats");

void registerScriptColor(AngelScript::asIScriptEngine* engine);

#endif
