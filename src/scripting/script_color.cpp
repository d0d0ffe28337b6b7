/*
 * Implements a colour of four float components, with conversions from integers and hex text,
 * arithmetic, text output, and its registration as the script type "color". The setters and the
 * operators that yield a new colour end in clampValues, which keeps components within 0 to 1,
 * while the scaling assignments *= and /= store their results as they come. The script operators
 * are thin functions that fetch the object and argument from the generic call, run the C++
 * operator and return a copy. registerScriptColor declares the type first, then its properties,
 * then its methods, and needs "string" to be registered already.
 */
#include "scripting/script_color.h"

#include "app/Log.h"
#include "scripting/scriptRegistration.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

using namespace AngelScript;

namespace {

// Both infinities end at the nearer limit: plus infinity gives 1, minus infinity 0.
float clamped(float v)
{
    // A NaN is not below 1, so it becomes 1 as the rule says.
    if (!(v < 1))
        return 1;
    if (v < 0)
        return 0;
    return v;
}

// Times 255 in extended precision, truncated toward zero.
long long scaled255(float v)
{
    // 0.5 gives 127.5 and so 127. In float arithmetic a product just below a whole number could
    // round up to it before the cut.
    return (long long)((long double)v * 255.0L);
}

// The attribute can only stand on a separate declaration, and lets the compiler check the
// arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    // Output beyond 127 characters would be cut, with the terminator kept. The longest text built
    // here, four ints of up to 11 characters with three separators, takes 50.
    std::vsnprintf(buffer, sizeof(buffer), pattern, args);
    va_end(args);
    return buffer;
}

// "%.6g" as the C locale writes it, whatever the C library's locale: a
// script that builds a number text from it needs the point.
std::string sixDigits(float v)
{
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, double(v), std::chars_format::general, 6);
    // to_chars writes no terminator, so the string's end comes from the returned pointer. Six
    // significant digits with sign and exponent, such as -1.17549e-38, fit well within the 32
    // characters.
    return std::string(buffer, written.ptr);
}

} // namespace

// Changes the object and also returns a copy, so a temporary can be clamped and returned in one
// expression.
redezozuvi_color redezozuvi_color::clampValues()
{
    r = clamped(r);
    g = clamped(g);
    b = clamped(b);
    a = clamped(a);
    return *this;
}

redezozuvi_color redezozuvi_color::set_float2(float r_, float g_, float b_, float a_)
{
    r = r_;
    g = g_;
    b = b_;
    a = a_;
    return clampValues();
}

redezozuvi_color redezozuvi_color::set_int2(int r_, int g_, int b_, int a_)
{
    // Dividing by a float avoids integer division, which would turn 51 / 255 into 0 instead of
    // 0.2. Values outside 0 to 255 are clamped afterwards: 300 becomes 1 and -5 becomes 0.
    return set_float2(r_ / 255.0f, g_ / 255.0f, b_ / 255.0f, a_ / 255.0f);
}

// Reads up to three pairs of hex digits and stops at the first that does not parse. "FF8000" gives
// 1, about 0.502 and 0; "FF" alone gives red; an empty text or one starting with "#" gives black.
// Alpha ends as 1 in each case, and text after the sixth digit is ignored.
void redezozuvi_color::set_string(std::string text)
{
    r = g = b = a = 0;
    unsigned int fields[3] = {0, 0, 0};
    // The return value counts the fields read and is negative when the text ends before the first
    // one, so the tests below use n >= 1 and not n != 0.
    const int n = std::sscanf(text.c_str(), "%02X%02X%02X", &fields[0], &fields[1], &fields[2]);
    if (n >= 1)
        r = fields[0] / 255.0f;
    if (n >= 2)
        g = fields[1] / 255.0f;
    if (n >= 3)
        b = fields[2] / 255.0f;
    a = 1;
    clampValues();
}

// The same as set_string, but returning the colour, which is the form the script's setHex is bound
// to.
redezozuvi_color redezozuvi_color::set_string2(std::string text)
{
    set_string(text);
    return *this;
}

std::string redezozuvi_color::getStr1() const
{
    return sixDigits(r) + ", " + sixDigits(g) + ", " + sixDigits(b) + ", " + sixDigits(a);
}

std::string redezozuvi_color::getStr255() const
{
    return format("%d, %d, %d, %d", int(scaled255(r)), int(scaled255(g)), int(scaled255(b)), int(scaled255(a)));
}

// Alpha is left out. A component of 3 gives 765 and prints as 2FD; one of -1 gives -255 and prints
// as FFFFFF01.
std::string redezozuvi_color::getStrHex() const
{
    // An out-of-range component shows as more digits, a negative one as its
    // 32-bit two's-complement form.
    return format("%02X%02X%02X", unsigned(int(scaled255(r))), unsigned(int(scaled255(g))),
                  unsigned(int(scaled255(b))));
}

// Alpha is added like the other components, and a sum such as 0.7 + 0.6 ends at 1.
redezozuvi_color redezozuvi_color::operator+(const redezozuvi_color& c) const
{
    return redezozuvi_color(r + c.r, g + c.g, b + c.b, a + c.a).clampValues();
}

// Alpha is subtracted too, so the difference of two opaque colours has alpha 0.
redezozuvi_color redezozuvi_color::operator-(const redezozuvi_color& c) const
{
    return redezozuvi_color(r - c.r, g - c.g, b - c.b, a - c.a).clampValues();
}

redezozuvi_color redezozuvi_color::operator+=(const redezozuvi_color& c)
{
    return *this = *this + c;
}

redezozuvi_color redezozuvi_color::operator-=(const redezozuvi_color& c)
{
    return *this = *this - c;
}

redezozuvi_color redezozuvi_color::operator*(float k) const
{
    return redezozuvi_color(r * k, g * k, b * k, a * k).clampValues();
}

redezozuvi_color redezozuvi_color::operator/(float k) const
{
    // The zero test also catches negative zero. The colour is clamped even then, through a copy
    // because this method is const.
    if (k == 0) {
        g_log.log(LL_WARNING, "Divide by zero ignored!");
        redezozuvi_color same = *this;
        return same.clampValues();
    }
    return redezozuvi_color(r / k, g / k, b / k, a / k).clampValues();
}

// Stores the products unclamped: 0.8 times 2 stays 1.6, where the binary operator gives 1.
redezozuvi_color redezozuvi_color::operator*=(float k)
{
    r *= k;
    g *= k;
    b *= k;
    a *= k;
    return *this;
}

redezozuvi_color redezozuvi_color::operator/=(float k)
{
    // A zero divisor leaves the components exactly as they were, without clamping.
    if (k == 0) {
        g_log.log(LL_WARNING, "Divide by zero ignored!");
        return *this;
    }
    r /= k;
    g /= k;
    b /= k;
    a /= k;
    return *this;
}

redezozuvi_color redezozuvi_color::operator-() const
{
    // A component of -0.5 becomes 0.5, while a positive one ends at 0.
    return redezozuvi_color(-r, -g, -b, -a).clampValues();
}

// ---- script operators (generic calling convention)

namespace {

// Returns a reference to the script's own object, so the assigning operators change the script's
// variable and not a copy.
redezozuvi_color& self(asIScriptGeneric* gen)
{
    return *static_cast<redezozuvi_color*>(gen->GetObject());
}

const redezozuvi_color& argument(asIScriptGeneric* gen)
{
    return *static_cast<const redezozuvi_color*>(gen->GetArgAddress(0));
}

void returnColor(asIScriptGeneric* gen, redezozuvi_color c)
{
    // The engine copies the value during this call, so the address of the local parameter is
    // enough.
    gen->SetReturnObject(&c);
}

void color_opEquals_color(asIScriptGeneric* gen)
{
    const redezozuvi_color& x = self(gen);
    const redezozuvi_color& y = argument(gen);
    // The comparison is exact, with no tolerance, and a NaN component makes a colour unequal even
    // to itself.
    gen->SetReturnByte(x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a);
}

void color_opAdd_color(asIScriptGeneric* gen) { returnColor(gen, self(gen) + argument(gen)); }
void color_opSub_color(asIScriptGeneric* gen) { returnColor(gen, self(gen) - argument(gen)); }
void color_opAddAssign_color(asIScriptGeneric* gen) { returnColor(gen, self(gen) += argument(gen)); }
void color_opSubAssign_color(asIScriptGeneric* gen) { returnColor(gen, self(gen) -= argument(gen)); }
void color_opMul_float(asIScriptGeneric* gen) { returnColor(gen, self(gen) * gen->GetArgFloat(0)); }

// The script's division does not test: a zero divisor turns components of 0
// or more into 1 (infinity and NaN clamp to 1) and negative ones into 0.
void color_opDiv_float(asIScriptGeneric* gen)
{
    const redezozuvi_color& c = self(gen);
    const float k = gen->GetArgFloat(0);
    returnColor(gen, redezozuvi_color(c.r / k, c.g / k, c.b / k, c.a / k).clampValues());
}

void color_opMulAssign_float(asIScriptGeneric* gen) { returnColor(gen, self(gen) *= gen->GetArgFloat(0)); }
// Division by zero differs between the script's two forms: c /= 0 reaches the C++ test, which logs
// and leaves c alone, while c / 0 gives ones and zeros.
void color_opDivAssign_float(asIScriptGeneric* gen) { returnColor(gen, self(gen) /= gen->GetArgFloat(0)); }
void color_opNeg(asIScriptGeneric* gen) { returnColor(gen, -self(gen)); }

void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function, asDWORD convention)
{
    checkRegistration(engine->RegisterObjectMethod("color", declaration, function, convention), declaration);
}

} // namespace

void registerScriptColor(asIScriptEngine* engine)
{
    // The type has to exist before anything is registered on it, and before declarations can name
    // it. The flag tells the engine that the members are all floats, which on some platforms
    // decides how native calls pass the value.
    registerPlainValueType<redezozuvi_color>(engine, "color", asOBJ_APP_CLASS_ALLFLOATS);
    // Scripts write the properties straight into memory, so c.r = 3 is not clamped until a
    // clamping operation runs.
    checkRegistration(engine->RegisterObjectProperty("color", "float r", asOFFSET(redezozuvi_color, r)), "color r");
    checkRegistration(engine->RegisterObjectProperty("color", "float g", asOFFSET(redezozuvi_color, g)), "color g");
    checkRegistration(engine->RegisterObjectProperty("color", "float b", asOFFSET(redezozuvi_color, b)), "color b");
    checkRegistration(engine->RegisterObjectProperty("color", "float a", asOFFSET(redezozuvi_color, a)), "color a");

    // opMul and opMul_r share one function: for 2 * c the engine calls opMul_r on c with 2 as the
    // argument, so the colour is the object in both.
    const struct {
        const char* declaration;
        asGENFUNC_t function;
    } operators[] = {
        {"bool opEquals(const color &in) const", color_opEquals_color},
        {"color opAdd(const color &in) const", color_opAdd_color},
        {"color opSub(const color &in) const", color_opSub_color},
        {"color opAddAssign(const color &in) const", color_opAddAssign_color},
        {"color opSubAssign(const color &in) const", color_opSubAssign_color},
        {"color opMul(const float) const", color_opMul_float},
        {"color opDiv(const float) const", color_opDiv_float},
        {"color opMulAssign(const float) const", color_opMulAssign_float},
        {"color opDivAssign(const float) const", color_opDivAssign_float},
        {"color opMul_r(const float) const", color_opMul_float},
        {"color opNeg() const", color_opNeg},
    };
    for (const auto& op : operators)
        method(engine, op.declaration, asFUNCTION(op.function), asCALL_GENERIC);

    method(engine, "color set255(int, int, int, int)", GENERIC_METHOD(redezozuvi_color, set_int2), asCALL_GENERIC);
    method(engine, "color set1(float, float, float, float)", GENERIC_METHOD(redezozuvi_color, set_float2), asCALL_GENERIC);
    method(engine, "color setHex(const string& in)", GENERIC_METHOD(redezozuvi_color, set_string2), asCALL_GENERIC);
    method(engine, "string getStr1()", GENERIC_METHOD(redezozuvi_color, getStr1), asCALL_GENERIC);
    method(engine, "string getStr255()", GENERIC_METHOD(redezozuvi_color, getStr255), asCALL_GENERIC);
    method(engine, "string getStrHex()", GENERIC_METHOD(redezozuvi_color, getStrHex), asCALL_GENERIC);
}
