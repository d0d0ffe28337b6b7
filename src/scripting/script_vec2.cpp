/*
 * Implements the arithmetic of the script's 2-D vector and exposes it to AngelScript. The compound
 * operators are built on the plain ones, and small generic-convention wrappers fetch the object
 * and argument from the call, run the operator and hand back a copy. Free functions turn a vector
 * into text so that it can be assigned or joined to script strings. Registration depends on order:
 * the vec2 type comes before its members, and the string methods can be added only once vec2 and
 * string both exist, because their declarations name both.
 */
#include "scripting/script_vec2.h"

#include "app/Log.h"
#include "scripting/scriptRegistration.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

using namespace AngelScript;

namespace {
const char* const s_divideByZero = "Divide by zero ignored!";
} // namespace

redezozuvi_vec2 redezozuvi_vec2::set_floatfloat(float x_, float y_)
{
    x = x_;
    y = y_;
    return *this;
}

float redezozuvi_vec2::length() const
{
    return std::sqrt(x * x + y * y);
}

float redezozuvi_vec2::normalize()
{
    // Kept from before the divisions, because both components need the old length: (3, 4) returns
    // 5 and becomes (0.6, 0.8).
    const float l = length();
    if (l == 0)
        return 0;
    x /= l;
    y /= l;
    return l;
}

redezozuvi_vec2 redezozuvi_vec2::normalized() const
{
    // Works on a copy so that this vector keeps its value.
    redezozuvi_vec2 v = *this;
    v.normalize();
    return v;
}

float redezozuvi_vec2::distTo(const redezozuvi_vec2& v) const
{
    return (*this - v).length();
}

redezozuvi_vec2 redezozuvi_vec2::projectOnto(const redezozuvi_vec2& v)
{
    // With v at unit length, the dot product is the signed length of the projection: (3, 4) onto
    // (2, 0) gives u = (1, 0), dot 3 and the result (3, 0). u is a copy, so v may be this same
    // vector.
    const redezozuvi_vec2 u = v.normalized();
    *this = u * u.dot(*this);
    return *this;
}

redezozuvi_vec2 redezozuvi_vec2::projectedOnto(const redezozuvi_vec2& v) const
{
    redezozuvi_vec2 copy = *this;
    return copy.projectOnto(v);
}

float redezozuvi_vec2::dot(const redezozuvi_vec2& v) const
{
    return x * v.x + y * v.y;
}

float redezozuvi_vec2::cross(const redezozuvi_vec2& v) const
{
    // The sign tells the side: positive when v lies counter-clockwise from this vector. (1, 0)
    // with (0, 1) gives 1, and the reverse order gives -1.
    return x * v.y - y * v.x;
}

redezozuvi_vec2 redezozuvi_vec2::rotatedBy(float angle) const
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both components use the old x and y. A quarter turn has c about 0 and s = 1, so (1, 0)
    // becomes about (0, 1).
    return {c * x - s * y, s * x + c * y};
}

redezozuvi_vec2 redezozuvi_vec2::operator+=(const redezozuvi_vec2& v)
{
    return *this = *this + v;
}

redezozuvi_vec2 redezozuvi_vec2::operator-=(const redezozuvi_vec2& v)
{
    return *this = *this - v;
}

redezozuvi_vec2 redezozuvi_vec2::operator*=(float k)
{
    return *this = *this * k;
}

redezozuvi_vec2 redezozuvi_vec2::operator/(float k) const
{
    if (k == 0) {
        g_log.log(LL_WARNING, "%s", s_divideByZero);
        return *this;
    }
    return {x / k, y / k};
}

redezozuvi_vec2 redezozuvi_vec2::operator/=(float k)
{
    // The zero test sits in operator/, so a zero divisor assigns the vector to itself after the
    // warning.
    return *this = *this / k;
}

// ---- script operators (generic calling convention)

namespace {

redezozuvi_vec2& self(asIScriptGeneric* gen)
{
    // A reference to the script's own object, so the compound operators change it in place.
    return *static_cast<redezozuvi_vec2*>(gen->GetObject());
}

const redezozuvi_vec2& argument(asIScriptGeneric* gen)
{
    // Only for operators whose first parameter is a vec2 reference; those taking a float read it
    // with GetArgFloat.
    return *static_cast<const redezozuvi_vec2*>(gen->GetArgAddress(0));
}

void returnVec2(asIScriptGeneric* gen, redezozuvi_vec2 v)
{
    // The engine copies the object during this call, so the address of the local parameter is
    // enough.
    gen->SetReturnObject(&v);
}

void vec2_opEquals_vec2(asIScriptGeneric* gen)
{
    const redezozuvi_vec2& a = self(gen);
    const redezozuvi_vec2& b = argument(gen);
    // Exact comparison without tolerance: values that differ by rounding are unequal, and a NaN
    // component makes a vector unequal even to itself. A script bool is returned as one byte.
    gen->SetReturnByte(a.x == b.x && a.y == b.y);
}

void vec2_opAdd_vec2(asIScriptGeneric* gen) { returnVec2(gen, self(gen) + argument(gen)); }
void vec2_opSub_vec2(asIScriptGeneric* gen) { returnVec2(gen, self(gen) - argument(gen)); }
void vec2_opAddAssign_vec2(asIScriptGeneric* gen) { returnVec2(gen, self(gen) += argument(gen)); }
void vec2_opSubAssign_vec2(asIScriptGeneric* gen) { returnVec2(gen, self(gen) -= argument(gen)); }
void vec2_opMul_float(asIScriptGeneric* gen) { returnVec2(gen, self(gen) * gen->GetArgFloat(0)); }

// The script's division does not test: a zero divisor gives infinite or NaN components.
void vec2_opDiv_float(asIScriptGeneric* gen)
{
    const redezozuvi_vec2& v = self(gen);
    const float k = gen->GetArgFloat(0);
    returnVec2(gen, redezozuvi_vec2(v.x / k, v.y / k));
}

void vec2_opMulAssign_float(asIScriptGeneric* gen) { returnVec2(gen, self(gen) *= gen->GetArgFloat(0)); }
// Goes through operator/=, so a zero divisor logs the warning and keeps the vector, unlike
// vec2_opDiv_float.
void vec2_opDivAssign_float(asIScriptGeneric* gen) { returnVec2(gen, self(gen) /= gen->GetArgFloat(0)); }
void vec2_opNeg(asIScriptGeneric* gen) { returnVec2(gen, -self(gen)); }

// x, ",", y, each as a standard stream writes a double by default, in the
// classic locale whatever the program's global one.
std::string vec2Text(const redezozuvi_vec2& v)
{
    std::ostringstream out;
    // Keeps the decimal sign a point; a locale with a decimal comma would make it look like the
    // separator between x and y.
    out.imbue(std::locale::classic());
    // Default precision is six significant digits, so (0.1, 2.5) is written as "0.1,2.5" and
    // further digits are lost.
    out << double(v.x) << "," << double(v.y);
    return out.str();
}

std::string& string_AssignVec2(std::string& s, redezozuvi_vec2 v)
{
    s = vec2Text(v);
    return s;
}

std::string& string_AddAssignVec2(std::string& s, redezozuvi_vec2 v)
{
    s += vec2Text(v);
    return s;
}

std::string string_AddString2Vec2(const std::string& s, redezozuvi_vec2 v) { return s + vec2Text(v); }

// Serves opAdd_r, where the string is the right operand but still arrives first as the object. The
// vector's text therefore goes in front: vec2(1, 2) + "m" gives "1,2m".
std::string string_AddVec22String(const std::string& s, redezozuvi_vec2 v) { return vec2Text(v) + s; }

void method(asIScriptEngine* engine, const char* type, const char* declaration, const asSFuncPtr& function,
            asDWORD convention)
{
    checkRegistration(engine->RegisterObjectMethod(type, declaration, function, convention), declaration);
}

} // namespace

void registerScriptVec2(asIScriptEngine* engine)
{
    // Must come first, since the engine refuses properties and methods for a type it does not
    // know.
    registerPlainValueType<redezozuvi_vec2>(engine, "vec2", asOBJ_APP_CLASS_ALLFLOATS);
    checkRegistration(engine->RegisterObjectProperty("vec2", "float x", asOFFSET(redezozuvi_vec2, x)), "vec2 x");
    checkRegistration(engine->RegisterObjectProperty("vec2", "float y", asOFFSET(redezozuvi_vec2, y)), "vec2 y");

    // opMul_r handles float * vec2 with the same wrapper as opMul: in both forms the vector is the
    // object and the float is argument 0, and the order of the factors does not matter.
    const struct {
        const char* declaration;
        asGENFUNC_t function;
    } operators[] = {
        {"bool opEquals(const vec2 &in) const", vec2_opEquals_vec2},
        {"vec2 opAdd(const vec2 &in) const", vec2_opAdd_vec2},
        {"vec2 opSub(const vec2 &in) const", vec2_opSub_vec2},
        {"vec2 opAddAssign(const vec2 &in) const", vec2_opAddAssign_vec2},
        {"vec2 opSubAssign(const vec2 &in) const", vec2_opSubAssign_vec2},
        {"vec2 opMul(const float) const", vec2_opMul_float},
        {"vec2 opDiv(const float) const", vec2_opDiv_float},
        {"vec2 opMulAssign(const float) const", vec2_opMulAssign_float},
        {"vec2 opDivAssign(const float) const", vec2_opDivAssign_float},
        {"vec2 opMul_r(const float) const", vec2_opMul_float},
        {"vec2 opNeg() const", vec2_opNeg},
    };
    for (const auto& op : operators)
        method(engine, "vec2", op.declaration, asFUNCTION(op.function), asCALL_GENERIC);

    // GENERIC_METHOD adapts these member functions to the generic convention, so they need no
    // handwritten wrapper. Script names may differ from the C++ ones, as with distanceTo and
    // distTo.
    method(engine, "vec2", "vec2 set(float, float)", GENERIC_METHOD(redezozuvi_vec2, set_floatfloat), asCALL_GENERIC);
    method(engine, "vec2", "float length()", GENERIC_METHOD(redezozuvi_vec2, length), asCALL_GENERIC);
    method(engine, "vec2", "float normalize()", GENERIC_METHOD(redezozuvi_vec2, normalize), asCALL_GENERIC);
    method(engine, "vec2", "vec2 normalized()", GENERIC_METHOD(redezozuvi_vec2, normalized), asCALL_GENERIC);
    method(engine, "vec2", "float distanceTo(const vec2 &in)", GENERIC_METHOD(redezozuvi_vec2, distTo), asCALL_GENERIC);
    method(engine, "vec2", "vec2 projectOnto(const vec2 &in)", GENERIC_METHOD(redezozuvi_vec2, projectOnto),
           asCALL_GENERIC);
    method(engine, "vec2", "vec2 projectedOnto(const vec2 &in)", GENERIC_METHOD(redezozuvi_vec2, projectedOnto),
           asCALL_GENERIC);
    method(engine, "vec2", "float dot(const vec2 &in)", GENERIC_METHOD(redezozuvi_vec2, dot), asCALL_GENERIC);
    method(engine, "vec2", "float cross(const vec2 &in)", GENERIC_METHOD(redezozuvi_vec2, cross), asCALL_GENERIC);
    method(engine, "vec2", "vec2 rotatedBy(float)", GENERIC_METHOD(redezozuvi_vec2, rotatedBy), asCALL_GENERIC);
}

void registerScriptVec2StringMethods(asIScriptEngine* engine)
{
    // Each function takes the string as its first parameter, which OBJFIRST fills with the object
    // the method is called on.
    method(engine, "string", "string &opAssign(vec2)", GENERIC_FUNCTION_OBJFIRST(string_AssignVec2), asCALL_GENERIC);
    method(engine, "string", "string &opAddAssign(vec2)", GENERIC_FUNCTION_OBJFIRST(string_AddAssignVec2), asCALL_GENERIC);
    method(engine, "string", "string opAdd(vec2) const", GENERIC_FUNCTION_OBJFIRST(string_AddString2Vec2), asCALL_GENERIC);
    method(engine, "string", "string opAdd_r(vec2) const", GENERIC_FUNCTION_OBJFIRST(string_AddVec22String), asCALL_GENERIC);
}
