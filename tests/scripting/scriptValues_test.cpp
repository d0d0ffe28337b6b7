/*
 * Runs short script snippets in a document's script engine and checks the values they hand back.
 * Snippets call overloads of keep(), natives that append to vectors shared by the whole test
 * program, so a test runs a script first and then reads those vectors in the order of the calls. A
 * second group of templates registers natives for one value type at a time, sends a known pattern
 * from C++ through script variables and back, and compares every field. Arithmetic, texts,
 * comparison and division by zero are checked through the first route, calling conventions through
 * the second.
 */
#include "scriptRunner.h"

#include "document/EditorDocument.h"
#include "scripting/script_aabb.h"
#include "scripting/scriptGenericCall.h"
#include "scripting/script_body.h"
#include "scripting/script_color.h"
#include "scripting/script_fixture.h"
#include "scripting/script_image.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_path.h"
#include "scripting/script_sampler.h"
#include "scripting/script_shape.h"
#include "scripting/script_vec2.h"
#include "scripting/script_vertex.h"
#include "scripting/script_world.h"
#include "support/DecimalComma.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace AngelScript;

namespace {

// What the scripts of a test hand back through the natives below.
std::vector<redezozuvi_vec2> s_vec2s;
std::vector<redezozuvi_color> s_colors;
std::vector<redezozuvi_aabb> s_aabbs;
std::vector<float> s_floats;
std::vector<std::string> s_strings;

void keepVec2(redezozuvi_vec2 v) { s_vec2s.push_back(v); }
void keepColor(redezozuvi_color c) { s_colors.push_back(c); }
void keepAabb(redezozuvi_aabb b) { s_aabbs.push_back(b); }
void keepFloat(float f) { s_floats.push_back(f); }
void keepString(const std::string& s) { s_strings.push_back(s); }

// A document's engine with the natives the tests report through.
struct ScriptScene : ::testing::Test
{
    // The vectors are globals that outlive a test, so they are emptied here, while the natives
    // have to be registered again because each test's document is a new one. The member doc is
    // already constructed when this body runs.
    ScriptScene()
    {
        s_vec2s.clear();
        s_colors.clear();
        s_aabbs.clear();
        s_floats.clear();
        s_strings.clear();
        asIScriptEngine* engine = doc.getScriptEngine();
        engine->RegisterGlobalFunction("void keep(vec2)", asFUNCTION(keepVec2), asCALL_CDECL);
        engine->RegisterGlobalFunction("void keep(color)", asFUNCTION(keepColor), asCALL_CDECL);
        engine->RegisterGlobalFunction("void keep(aabb)", asFUNCTION(keepAabb), asCALL_CDECL);
        engine->RegisterGlobalFunction("void keep(float)", asFUNCTION(keepFloat), asCALL_CDECL);
        // The reference parameter goes through the generic adapter, while the four overloads above
        // use the native C convention with structs passed by value.
        engine->RegisterGlobalFunction("void keep(const string &in)", GENERIC_FUNCTION(keepString), asCALL_GENERIC);
    }
    // The body lands inside main(), so a snippet can hold statements but no functions of its own.
    // A snippet that does not build gives -1, so comparing the result with asEXECUTION_FINISHED
    // catches build errors and script exceptions alike.
    int run(const std::string& body) { return runScriptText(doc.getScriptEngine(), "void main() {\n" + body + "\n}"); }

    EditorDocument doc;
};

::testing::AssertionResult near(redezozuvi_vec2 v, float x, float y)
{
    // An absolute tolerance is needed for results such as the quarter turn, where the cosine of a
    // float pi / 2 is not exactly 0. A NaN component fails, since comparisons with NaN are false.
    if (std::fabs(v.x - x) < 1e-5f && std::fabs(v.y - y) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}

bool same(const redezozuvi_color& c, float r, float g, float b, float a)
{
    // Exact comparison: expected values must be computed as the code under test does, for example
    // 127 / 255.0f and not a rounded 0.498f.
    return c.r == r && c.g == g && c.b == b && c.a == a;
}

TEST_F(ScriptScene, VectorOperationsInScripts)
{
    const struct {
        const char* script;
        // Expected for every vector the snippet keeps: the row with a * 2 and 2 * a keeps two, and
        // both must be (2, 4).
        float x, y;
    } cases[] = {
        {"vec2 v; keep(v);", 0, 0},
        {"vec2 v; v.set(3, 4); keep(v.normalized());", 0.6f, 0.8f},
        {"vec2 v; keep(v.normalized());", 0, 0},
        {"vec2 v; v.set(3, 4); v.normalize(); keep(v);", 0.6f, 0.8f},
        {"vec2 v; v.set(2, 0); vec2 z; v.projectOnto(z); keep(v);", 0, 0},
        {"vec2 v; v.set(2, 3); vec2 w; w.set(5, 0); keep(v.projectedOnto(w));", 2, 0},
        {"vec2 v; v.set(2, 3); vec2 w; w.set(5, 0); v.projectedOnto(w); keep(v);", 2, 3},
        {"vec2 v; v.set(1, 0); keep(v.rotatedBy(3.14159265f / 2));", 0, 1},
        {"vec2 a; a.set(1, 2); vec2 b; b.set(3, 4); keep(a + b);", 4, 6},
        {"vec2 a; a.set(1, 2); vec2 b; b.set(3, 4); keep(a - b);", -2, -2},
        {"vec2 a; a.set(1, 2); keep(a * 2); keep(2 * a);", 2, 4},
        {"vec2 a; a.set(1, 2); a *= 3; keep(a);", 3, 6},
        {"vec2 a; a.set(1, 2); vec2 b; b.set(3, 4); a += b; a -= b; keep(a);", 1, 2},
        {"vec2 a; a.set(4, 2); keep(a / 2);", 2, 1},
        {"vec2 a; a.set(1, 2); vec2 b = -a; keep(a);", 1, 2},
        {"vec2 a; a.set(1, 2); keep(-a);", -1, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The rows share one vector, so without this a row would also be checked against what
        // earlier rows kept.
        s_vec2s.clear();
        ASSERT_EQ(asEXECUTION_FINISHED, run(c.script));
        // A snippet that kept nothing would otherwise pass, because the loop below would have
        // nothing to check.
        ASSERT_FALSE(s_vec2s.empty());
        for (const redezozuvi_vec2& v : s_vec2s)
            EXPECT_TRUE(near(v, c.x, c.y));
    }

    ASSERT_EQ(asEXECUTION_FINISHED, run("vec2 a; a.set(1, 2); vec2 b; b.set(3, 4); keep(a.cross(b)); keep(a.dot(b));"
                                        "vec2 v; v.set(3, 4); keep(v.normalize()); vec2 z; keep(z.normalize());"
                                        "keep(v.length()); keep(a.distanceTo(b));"));
    // In order: the cross product 1*4 - 2*3 = -2, the dot product 1*3 + 2*4 = 11, the length 5
    // that (3, 4) had before normalize() changed it, 0 for a zero vector, the length 1 afterwards,
    // and the distance between (1, 2) and (3, 4), the root of 4 + 4.
    EXPECT_EQ((std::vector<float>{-2, 11, 5, 0, 1, std::sqrt(8.0f)}), s_floats);
}

TEST_F(ScriptScene, DividingAVectorByZero)
{
    LogCapture log;
    // The operator "/" does not test; "/=" refuses with a warning.
    ASSERT_EQ(asEXECUTION_FINISHED, run("vec2 a; a.set(1, 0); keep(a / 0); a /= 0; keep(a);"));
    ASSERT_EQ(2u, s_vec2s.size());
    // In floating point 1 / 0 is infinite and 0 / 0 is NaN, so the two components of (1, 0) show
    // both outcomes.
    EXPECT_TRUE(std::isinf(s_vec2s[0].x));
    EXPECT_TRUE(std::isnan(s_vec2s[0].y));
    EXPECT_TRUE(near(s_vec2s[1], 1, 0));
    // Exactly one warning shows that "/=" logged and "/" stayed silent. The count is taken before
    // the native division below, so that cannot add to it.
    EXPECT_EQ(1, log.text().count("WARNING]: Divide by zero ignored!"));
    // Negative zero compares equal to zero, so this divisor is refused as well and the vector
    // comes back unchanged.
    EXPECT_TRUE(near(redezozuvi_vec2(1, 0) / -0.0f, 1, 0)); // the native division tests too
}

TEST_F(ScriptScene, ColourArithmeticClampsWhereItShould)
{
    LogCapture log;
    ASSERT_EQ(asEXECUTION_FINISHED,
              run("color c; c.set1(2, -1, 0.5, 1); keep(c);"              // clamped on making
                  "color d; d.set1(0.5, 0.5, 0.5, 1); d *= 3; keep(d);"   // in place: not clamped
                  "color e; e.set1(0.5, 0.5, 0.5, 1); keep(e * 3);"       // the operator clamps
                  "color f; f.set1(0.5, 0, 1, 1); keep(f / 0);"           // inf and NaN clamp to 1
                  "color g; g.set1(0.5, 0, 1, 1); g /= 0; keep(g);"       // refused with a warning
                  "color h; h.set1(0.25, 0.5, 0, 1); color i = -h; keep(h); keep(i);"
                  "color j; j.set255(255, 127, 0, 255); keep(j);"
                  "color k; k.set1(0.5, 0.5, 0.5, 0.5); color l; l.set1(0.75, 0.75, 0.75, 0.75); keep(k + l); keep(k - l);"));
    // The indexes follow the keep() calls: c to g give 0 to 4, h and its negation 5 and 6, j 7,
    // and the sum and difference 8 and 9. A keep() added in the middle shifts all that follow.
    ASSERT_EQ(10u, s_colors.size());
    EXPECT_TRUE(same(s_colors[0], 1, 0, 0.5f, 1));
    // Alpha is scaled like the other components: 1 * 3 = 3.
    EXPECT_TRUE(same(s_colors[1], 1.5f, 1.5f, 1.5f, 3));
    EXPECT_TRUE(same(s_colors[2], 1, 1, 1, 1));
    EXPECT_TRUE(same(s_colors[3], 1, 1, 1, 1));
    EXPECT_TRUE(same(s_colors[4], 0.5f, 0, 1, 1));
    EXPECT_TRUE(same(s_colors[5], 0.25f, 0.5f, 0, 1));
    // Negating gives values of 0 or below, which clamp to 0. The entry before it shows that h
    // itself was not changed.
    EXPECT_TRUE(same(s_colors[6], 0, 0, 0, 0));
    EXPECT_TRUE(same(s_colors[7], 1, 127 / 255.0f, 0, 1));
    // 0.5 + 0.75 = 1.25 clamps to 1, and 0.5 - 0.75 = -0.25 in the next entry clamps to 0.
    EXPECT_TRUE(same(s_colors[8], 1, 1, 1, 1));
    EXPECT_TRUE(same(s_colors[9], 0, 0, 0, 0));
    EXPECT_EQ(1, log.text().count("WARNING]: Divide by zero ignored!"));

    // A NaN never survives clamping.
    redezozuvi_color nan(std::nanf(""), -0.5f, 0.5f, 7);
    // NaN goes to the upper bound 1, not to 0, which is also why 0 / 0 came out as 1 in the script
    // above.
    EXPECT_TRUE(same(nan.clampValues(), 1, 0, 0.5f, 1));
}

TEST_F(ScriptScene, ColourTextsBothWays)
{
    const struct {
        const char* text;
        // Pairs of digits are read from the left and missing ones count as 0: "00FF" is red 0 and
        // green 255. A lone "F" is 15, not 255. Spaces are skipped over and lower case is
        // accepted, but a leading "#" gives black.
        float r, g, b;
    } hex[] = {
        {"FF8000", 1, 128 / 255.0f, 0}, {"00FF", 0, 1, 0}, {"F", 15 / 255.0f, 0, 0},
        {"#00FF00", 0, 0, 0},           {"", 0, 0, 0},     {" ff 80", 1, 128 / 255.0f, 0},
    };
    for (const auto& c : hex) {
        SCOPED_TRACE(c.text);
        // No row expects 0.3, so a component that set_string() left unwritten would show. Alpha
        // must become 1 in every row, even for a text that gives black.
        redezozuvi_color colour(0.3f, 0.3f, 0.3f, 0.3f);
        colour.set_string(c.text);
        EXPECT_TRUE(same(colour, c.r, c.g, c.b, 1)) << colour.r << " " << colour.g << " " << colour.b << " " << colour.a;
    }

    ASSERT_EQ(asEXECUTION_FINISHED,
              run("color c; c.set1(1, 0.5, 0, 1); keep(c.getStr1()); keep(c.getStr255()); keep(c.getStrHex());"
                  "c.setHex('FF8000'); keep(c.getStrHex());"
                  "color big; big.r = 2; big.g = -1; keep(big.getStrHex());"));
    // 0.5 * 255 = 127.5 is cut to 127, or 7F, not rounded. Fields assigned directly are not
    // clamped: 2 becomes 510, hex 1FE, and -1 becomes -255, printed as the 32-bit FFFFFF01, so the
    // text grows beyond six digits.
    EXPECT_EQ((std::vector<std::string>{"1, 0.5, 0, 1", "255, 127, 0, 255", "FF7F00", "FF8000", "1FEFFFFFF0100"}),
              s_strings);
}

TEST_F(ScriptScene, VectorsInStrings)
{
    ASSERT_EQ(asEXECUTION_FINISHED,
              run("vec2 v; v.set(1.5, 2); string s = 'at '; s += v; keep(s);"
                  "keep('p' + v); keep(v + 'q'); string t; t = v; keep(t);"
                  "vec2 w; w.set(0.1, -3e-7); string u; u = w; keep(u);"));
    // A vector is written as x, comma, y with no space, unlike the colour texts. It joins a string
    // from either side, and small numbers use a two-digit exponent.
    EXPECT_EQ((std::vector<std::string>{"at 1.5,2", "p1.5,2", "1.5,2q", "1.5,2", "0.1,-3e-07"}), s_strings);
}

// Every number kelp's own calls turn into text for a script keeps the point
// under a language with a decimal comma: the same texts, byte for byte.
TEST_F(ScriptScene, TextConversionsKeepThePointUnderADecimalComma)
{
    const char* const script = "color c; c.set1(0.5, 0.25, 0.125, 1); keep(c.getStr1());"
                               "vec2 v; v.set(1.5, -2.5e-5); string s = 'at '; s += v; keep(s); keep('p' + v);"
                               "keep('' + 0.75); keep('' + 1.5e-5f); keep(formatInt(-7));"
                               "keep('' + parseFloat('0.25'));";
    ASSERT_EQ(asEXECUTION_FINISHED, run(script));
    // A copy, because s_strings is emptied and filled again by the second run.
    const std::vector<std::string> plain = s_strings;
    // Two texts are pinned to literals, so that the comparison at the end cannot pass with both
    // runs wrong in the same way.
    ASSERT_EQ("0.5, 0.25, 0.125, 1", plain.at(0));
    ASSERT_EQ("at 1.5,-2.5e-05", plain.at(1));

    // The reference run has to come before this, since its texts stand for the ones without a
    // decimal comma.
    DecimalComma comma;
    SKIP_WITHOUT_DECIMAL_COMMA(comma);
    s_strings.clear();
    ASSERT_EQ(asEXECUTION_FINISHED, run(script));
    EXPECT_EQ(plain, s_strings);
}

TEST_F(ScriptScene, BoxesAddBoundByBound)
{
    ASSERT_EQ(asEXECUTION_FINISHED, run("aabb a; a.set(0, 1, 0, 1); aabb b; b.set(1, 2, 1, 2); keep(a + b);"
                                        "a += b; a += b; keep(a); aabb z; keep(z);"
                                        "if (a == a && !(a == z)) keep(1.0f);"));
    ASSERT_EQ(3u, s_aabbs.size());
    // set() takes lower x, upper x, lower y, upper y, and "+" adds each bound to its counterpart:
    // lower 0 + 1 = 1, upper 1 + 2 = 3. A union of the boxes would have given 0 and 2 instead.
    EXPECT_EQ(1, s_aabbs[0].lx);
    EXPECT_EQ(3, s_aabbs[0].ux);
    EXPECT_EQ(1, s_aabbs[0].ly);
    EXPECT_EQ(3, s_aabbs[0].uy);
    // After adding b twice the lower x is 0 + 1 + 1 = 2, and the upper y below is 1 + 2 + 2 = 5.
    EXPECT_EQ(2, s_aabbs[1].lx);
    EXPECT_EQ(5, s_aabbs[1].uy);
    EXPECT_EQ(0, s_aabbs[2].lx + s_aabbs[2].ux + s_aabbs[2].ly + s_aabbs[2].uy);
    EXPECT_EQ(std::vector<float>{1}, s_floats);
}

TEST_F(ScriptScene, ComparingValues)
{
    ASSERT_EQ(asEXECUTION_FINISHED,
              run("vec2 a; a.set(1, 2); vec2 b; b.set(1, 2); vec2 n; n.set(0, 0); n = n / 0;"
                  "keep(a == b ? 1.0f : 0.0f); keep(a == n ? 1.0f : 0.0f); keep(n == n ? 1.0f : 0.0f);"
                  "color c; c.set1(1, 0, 0, 1); color d; d.set255(255, 0, 0, 255); keep(c == d ? 1.0f : 0.0f);"));
    // Dividing (0, 0) by 0 makes n NaN in both components, so it equals nothing, itself included.
    // The last 1 shows that set1 and set255 arrive at the same floats for full red.
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1}), s_floats);
}

// ---- every value type through natives that take and return it by value:
// a wrong calling-convention flag shows as garbage components.

template <typename T>
T echo(T value)
{
    return value;
}

template <typename T>
std::vector<T>& kept()
{
    // One vector for each type T, living until the program ends, so registerRoundTrip() empties it
    // before use.
    static std::vector<T> values;
    return values;
}

template <typename T>
void keepValue(T value)
{
    // Takes its argument by value, as opposed to keepReference(), so both ways of passing a T end
    // in the same vector.
    kept<T>().push_back(value);
}

// Distinct values in every field, so a lost or shifted word shows.
template <typename T>
T patterned()
{
    T value;
    // Treats T as a plain run of floats: a vec2 becomes 1.25, 2.25. This holds only for types made
    // of floats alone, so types with pointers or flags need a specialization like those below.
    float* floats = reinterpret_cast<float*>(&value);
    for (size_t i = 0; i < sizeof(T) / sizeof(float); i++)
        floats[i] = 1.25f + float(i);
    return value;
}

template <>
redezozuvi_body patterned()
{
    redezozuvi_body body;
    // An invented address that this file only compares. It needs more than 32 bits, so a pointer
    // cut to half its width would show.
    body.item = reinterpret_cast<MetaBody*>(0x1234567890ab);
    body.valid = true;
    body.pos = redezozuvi_vec2(1.5f, -2.5f);
    body.angle = 3.25f;
    body.id = 77;
    // The top bit is set, so a serial that was changed on its way through a narrower or
    // differently extended register would not match.
    body.serial = 0xdeadbeef;
    return body;
}

template <>
redezozuvi_fixture patterned()
{
    redezozuvi_fixture fixture;
    fixture.item = reinterpret_cast<MetaFixture*>(0x1234567890ab);
    fixture.valid = true;
    fixture.id = 77;
    fixture.serial = 0xdeadbeef;
    return fixture;
}

template <>
redezozuvi_world patterned()
{
    redezozuvi_world world;
    world.item = reinterpret_cast<MetaWorld*>(0x1234567890ab);
    world.valid = true;
    world.serial = 0xdeadbeef;
    return world;
}

template <typename T>
void keepReference(const T& value)
{
    kept<T>().push_back(value);
}

// Natives return every type by value (what the API's lookups do), registered
// through the adapter the API uses; only the
// types flagged as all-float or all-integer may also be passed by value to a
// native on this platform, which the API never does with the others.
template <typename T>
void registerRoundTrip(asIScriptEngine* engine, const std::string& type, bool byValue)
{
    // The function must return void, because the ASSERT macros leave it with a plain return.
    kept<T>().clear();
    // For "vec2" this declares "vec2 made_vec2()". Registration returns a negative code on
    // failure, such as for a declaration the engine cannot parse.
    ASSERT_GE(engine->RegisterGlobalFunction((type + " made_" + type + "()").c_str(), GENERIC_FUNCTION(patterned<T>),
                                             asCALL_GENERIC),
              0);
    ASSERT_GE(engine->RegisterGlobalFunction(("void keepRef(const " + type + " &in)").c_str(),
                                             GENERIC_FUNCTION(keepReference<T>), asCALL_GENERIC),
              0);
    if (!byValue)
        return;
    ASSERT_GE(engine->RegisterGlobalFunction((type + " echo(" + type + ")").c_str(), GENERIC_FUNCTION(echo<T>), asCALL_GENERIC), 0);
    ASSERT_GE(engine->RegisterGlobalFunction(("void keepValue(" + type + ")").c_str(), GENERIC_FUNCTION(keepValue<T>), asCALL_GENERIC),
              0);
}

template <typename T>
bool sameFields(const T& a, const T& b)
{
    // The plain overloads below win over this template for body, fixture and world, whose mixed
    // fields may leave padding bytes with arbitrary contents.
    return std::memcmp(&a, &b, sizeof(T)) == 0; // the float types have no padding
}

bool sameFields(const redezozuvi_body& a, const redezozuvi_body& b)
{
    return a.item == b.item && a.valid == b.valid && a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.angle == b.angle
           && a.id == b.id && a.serial == b.serial;
}

bool sameFields(const redezozuvi_fixture& a, const redezozuvi_fixture& b)
{
    return a.item == b.item && a.valid == b.valid && a.id == b.id && a.serial == b.serial;
}

bool sameFields(const redezozuvi_world& a, const redezozuvi_world& b)
{
    return a.item == b.item && a.valid == b.valid && a.serial == b.serial;
}

template <typename T>
void expectRoundTrip(ScriptScene& scene, const std::string& type, bool byValue)
{
    SCOPED_TRACE(type);
    registerRoundTrip<T>(scene.doc.getScriptEngine(), type, byValue);
    // By value, the script keeps v itself, v after one echo and v after two, so three values.
    // Otherwise it keeps v and a script-side copy of it, so two.
    const std::string script = byValue ? type + " v = made_" + type + "(); keepRef(v); keepValue(echo(v)); keepValue(echo(echo(v)));"
                                       : type + " v = made_" + type + "(); keepRef(v); " + type + " w = v; keepRef(w);";
    ASSERT_EQ(asEXECUTION_FINISHED, scene.run(script));
    ASSERT_EQ(byValue ? 3u : 2u, kept<T>().size());
    // Made directly in C++, without passing through the engine, so it is a reference the script
    // side cannot have altered.
    const T expected = patterned<T>();
    for (const T& value : kept<T>())
        EXPECT_TRUE(sameFields(expected, value));
}

} // namespace

TEST_F(ScriptScene, EveryValueTypeCrossesTheNativeBoundaryIntact)
{
    expectRoundTrip<redezozuvi_vec2>(*this, "vec2", true);
    expectRoundTrip<redezozuvi_color>(*this, "color", true);
    expectRoundTrip<redezozuvi_aabb>(*this, "aabb", true);
    // The world handle holds no floats, only a pointer, a flag and a serial, and so goes by value.
    // Fixture and body below are only returned by value and passed by reference.
    expectRoundTrip<redezozuvi_world>(*this, "world", true);
    expectRoundTrip<redezozuvi_fixture>(*this, "fixture", false);
    expectRoundTrip<redezozuvi_body>(*this, "body", false);
}
