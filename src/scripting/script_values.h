#ifndef SCRIPT_VALUES_H
#define SCRIPT_VALUES_H

#include "scripting/script_aabb.h"
#include "scripting/script_color.h"
#include "scripting/script_vec2.h"

#include <string>

// The makers of the value types and the text-to-number conversions.

redezozuvi_vec2 make_vec2(float x, float y);
// Each component clamped to 0..1.
redezozuvi_color make_color1(float r, float g, float b, float a);
// Each component divided by 255, then clamped to 0..1.
redezozuvi_color make_color255(int r, int g, int b, int a);
// As color's setHex: up to three two-digit hexadecimal fields for r, g and b; alpha 1.
redezozuvi_color make_colorStr(const std::string& hex);
// (lx, ux, ly, uy), as given.
redezozuvi_aabb make_aabb(float lx, float ux, float ly, float uy);

// The UTF-8 text as a number, as readIntegerText and readRealText read it
// (the user's locale first, then the plain notation); 0 when it is none.
int redezozuvi_intval1(const std::string& text);
int redezozuvi_intval2(const std::string& text, bool& ok);
float redezozuvi_floatval1(const std::string& text);
float redezozuvi_floatval2(const std::string& text, bool& ok);

// Seeds the generator behind rnd().
void script_srand(int seed);

#endif
