/*
 * Builds the value types that scripts create by call and turns script text into numbers, with the
 * shorter conversions passing through those that report success.
 */
#include "scripting/script_values.h"

#include "app/numberText.h"
#include "scripting/script_item.h"

#include <cstdlib>

redezozuvi_vec2 make_vec2(float x, float y)
{
    return redezozuvi_vec2(x, y);
}

redezozuvi_color make_color1(float r, float g, float b, float a)
{
    return redezozuvi_color().set_float2(r, g, b, a);
}

redezozuvi_color make_color255(int r, int g, int b, int a)
{
    return redezozuvi_color().set_int2(r, g, b, a);
}

redezozuvi_color make_colorStr(const std::string& hex)
{
    return redezozuvi_color().set_string2(hex);
}

redezozuvi_aabb make_aabb(float lx, float ux, float ly, float uy)
{
    return redezozuvi_aabb(lx, ux, ly, uy);
}

int redezozuvi_intval2(const std::string& text, bool& ok)
{
    int value = 0;
    ok = readIntegerText(fromScriptString(text), value);
    return value;
}

int redezozuvi_intval1(const std::string& text)
{
    // The result flag is dropped here, so "0" and unreadable text both give 0; only the
    // two-argument form tells them apart.
    bool ok;
    return redezozuvi_intval2(text, ok);
}

float redezozuvi_floatval2(const std::string& text, bool& ok)
{
    float value = 0;
    ok = readRealText(fromScriptString(text), value);
    return value;
}

float redezozuvi_floatval1(const std::string& text)
{
    bool ok;
    return redezozuvi_floatval2(text, ok);
}

void script_srand(int seed)
{
    // The cast wraps a negative seed, so -1 becomes the largest unsigned value.
    std::srand(unsigned(seed));
}
