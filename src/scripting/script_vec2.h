#ifndef SCRIPT_VEC2_H
#define SCRIPT_VEC2_H

#include <box2d/box2d.h>

namespace AngelScript {
class asIScriptEngine;
}

// The script type "vec2": a 2-D vector or point, the script form of b2Vec2.
struct redezozuvi_vec2
{
    float x = 0;
    float y = 0;

    redezozuvi_vec2() = default;
    redezozuvi_vec2(float x_, float y_) : x(x_), y(y_) {}
    explicit redezozuvi_vec2(const b2Vec2& v) : x(v.x), y(v.y) {}
    b2Vec2 b2() const { return b2Vec2(x, y); }

    redezozuvi_vec2 set_floatfloat(float x_, float y_);
    float length() const;
    // Divides by the length and returns it; a vector of length exactly 0 stays.
    float normalize();
    redezozuvi_vec2 normalized() const;
    float distTo(const redezozuvi_vec2& v) const;
    // This becomes its projection onto v; (0, 0) for v = (0, 0).
    redezozuvi_vec2 projectOnto(const redezozuvi_vec2& v);
    redezozuvi_vec2 projectedOnto(const redezozuvi_vec2& v) const;
    float dot(const redezozuvi_vec2& v) const;
    float cross(const redezozuvi_vec2& v) const;
    // Counter-clockwise, in radians.
    redezozuvi_vec2 rotatedBy(float angle) const;

    redezozuvi_vec2 operator+(const redezozuvi_vec2& v) const { return {x + v.x, y + v.y}; }
    redezozuvi_vec2 operator-(const redezozuvi_vec2& v) const { return {x - v.x, y - v.y}; }
    redezozuvi_vec2 operator+=(const redezozuvi_vec2& v);
    redezozuvi_vec2 operator-=(const redezozuvi_vec2& v);
    redezozuvi_vec2 operator*(float k) const { return {x * k, y * k}; }
    redezozuvi_vec2 operator*=(float k);
    // Exactly 0 (either sign): WARNING "Divide by zero ignored!", unchanged.
    redezozuvi_vec2 operator/(float k) const;
    redezozuvi_vec2 operator/=(float k);
    redezozuvi_vec2 operator-() const { return {-x, -y}; }
};
static_assert(sizeof(redezozuvi_vec2) == 8, "registered as two floats");

// The type, its properties, operators and methods, then its four methods on "string".
void registerScriptVec2(AngelScript::asIScriptEngine* engine);
void registerScriptVec2StringMethods(AngelScript::asIScriptEngine* engine);

#endif
