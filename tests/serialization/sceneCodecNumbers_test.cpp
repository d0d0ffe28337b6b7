/*
 * Pins down how single floats and vectors become JSON and come back. One group of tests writes
 * through floatToJson or vecToJson, compares the exact text and, for floats, reads it back and
 * compares bits. The other feeds handwritten JSON to the static decoders, which need no codec, to
 * fix what they accept and when they fall back to the caller's default. An index of -1 addresses
 * the value under the key itself, while 0 and up address an element of a list.
 */
#include "serialization/SceneCodec.h"
#include "serialization/jsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Comparing bits tells +0 from -0 and lets a NaN equal itself, neither of which == on floats can
// do. The copy through memcpy is the defined way to look at a float's bytes.
uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

Json::Value parse(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &v, &errors)) << errors;
    return v;
}

// A float written under a key, turned into text and read back.
float throughText(const SceneCodec& codec, float f, std::string& text)
{
    Json::Value v;
    codec.floatToJson("f", f, v);
    text = writeJsonText(v, JsonLayout::Compact);
    // The default of 123 is not among the tested values, so a failed read shows up as a mismatch.
    return SceneCodec::jsonToFloat("f", parse(text), -1, 123);
}

struct FormCase
{
    float value;
    bool readable;
    const char* text;
};

// Every form reads back to the same float bits (the two zeros both to +0).
TEST(SceneCodecNumbers, FormsReadBackToTheSameBits)
{
    // Without readable floats, 0 and 1 are written as plain integers and other values as the eight
    // uppercase hex digits of their bits: 0.5 has exponent field 126 and an empty mantissa, which
    // gives 3F000000. JSON has no literal for NaN or infinity, so those stay hex in readable mode
    // too.
    const FormCase cases[] = {
        {0.0f, false, "{\"f\":0}\n"},
        {-0.0f, false, "{\"f\":0}\n"},
        {1.0f, false, "{\"f\":1}\n"},
        {1.0f, true, "{\"f\":1}\n"},
        {0.5f, false, "{\"f\":\"3F000000\"}\n"},
        {-2.5f, false, "{\"f\":\"C0200000\"}\n"},
        {0.1f, false, "{\"f\":\"3DCCCCCD\"}\n"},
        {12.7f, false, "{\"f\":\"414B3333\"}\n"},
        {0.5f, true, "{\"f\":0.5}\n"},
        {0.3f, true, "{\"f\":0.3}\n"},
        {-7.5f, true, "{\"f\":-7.5}\n"},
        {12.7f, true, "{\"f\":12.69999980926514}\n"},
        {123456.789f, true, "{\"f\":123456.78906250}\n"},
        {1e-30f, true, "{\"f\":1.000000003171077e-30}\n"},
        {std::numeric_limits<float>::quiet_NaN(), true, "{\"f\":\"7FC00000\"}\n"},
        {INFINITY, true, "{\"f\":\"7F800000\"}\n"},
        {-INFINITY, false, "{\"f\":\"FF800000\"}\n"},
    };
    for (const FormCase& c : cases) {
        SceneCodec codec(c.readable, false);
        std::string text;
        const float back = throughText(codec, c.value, text);
        EXPECT_EQ(text, c.text) << c.value;
        // Negative zero also equals 0, so both zeros expect +0; a NaN fails the comparison and is
        // expected back unchanged.
        const float expected = c.value == 0 ? 0.0f : c.value;
        EXPECT_EQ(bitsOf(back), bitsOf(expected)) << c.text;
    }
}

// Short forms are within 1e-6 of the float, so they read back to it.
TEST(SceneCodecNumbers, ShortFormsReadBackToTheFloat)
{
    SceneCodec codec(true, false);
    for (int k = -1000; k <= 1000; k++) {
        const float f = float(k) / 100;
        std::string text;
        EXPECT_EQ(bitsOf(throughText(codec, f, text)), bitsOf(f == 0 ? 0.0f : f)) << text;
    }
}

TEST(SceneCodecNumbers, ListElementsAndVectors)
{
    SceneCodec hex(false, false);
    Json::Value v;
    // A list of vectors is stored by component, so (0, 0) and (1, 2.5) become x of [0, 1] and y of
    // [0, 2.5]. A zero vector still fills its slot in both arrays, which keeps the indices of x
    // and y aligned.
    hex.vecToJson("list", b2Vec2(0, 0), v, 0);
    hex.vecToJson("list", b2Vec2(1, 2.5f), v, 1);
    EXPECT_EQ(writeJsonText(v, JsonLayout::Compact), "{\"list\":{\"x\":[0,1],\"y\":[0,\"40200000\"]}}\n");

    SceneCodec readable(true, false);
    Json::Value r;
    readable.vecToJson("flat", 1.0f, r, 0);
    readable.vecToJson("flat", 0.0f, r, 1);
    EXPECT_EQ(writeJsonText(r, JsonLayout::Compact), "{\"flat\":[1,0.0]}\n");
    {
        // The same Json::Value prints 1 before and 1.0 here, so this setting acts when the text is
        // written and not when the value is stored.
        ScopedJsonCompaction off(false, true);
        EXPECT_EQ(writeJsonText(r, JsonLayout::Compact), "{\"flat\":[1.0,0.0]}\n");
    }

    Json::Value zero;
    hex.vecToJson("v", b2Vec2(0, 0), zero, -1);
    EXPECT_EQ(writeJsonText(zero, JsonLayout::Compact), "{\"v\":0}\n");
    ScopedJsonCompaction keepZeros(true, false);
    hex.vecToJson("v", b2Vec2(-0.0f, 0), zero, -1);
    EXPECT_EQ(writeJsonText(zero, JsonLayout::Compact), "{\"v\":{\"x\":0,\"y\":0}}\n");
}

TEST(SceneCodecNumbers, Decoders)
{
    const Json::Value v = parse(R"({"one":"3F800000","seven":7,"nul":null,"real":2.25,"t":true,
        "p":{"x":2},"five":5,"list":{"x":[1,"40200000"],"y":[0.5]},"long":"3F800000FFFF"})");
    EXPECT_EQ(SceneCodec::jsonToFloat("one", v, -1, 9), 1.0f);
    EXPECT_EQ(SceneCodec::jsonToFloat("seven", v, -1, 9), 7.0f);
    EXPECT_EQ(SceneCodec::jsonToFloat("nul", v, -1, 9), 9.0f);
    EXPECT_EQ(SceneCodec::jsonToFloat("absent", v, -1, 9), 9.0f);
    EXPECT_EQ(SceneCodec::jsonToFloat("real", v, -1, 9), 2.25f);
    EXPECT_EQ(SceneCodec::jsonToFloat("t", v, -1, 9), 9.0f); // a boolean is no number
    EXPECT_EQ(SceneCodec::jsonToFloat("long", v, -1, 9), 1.0f); // characters after the eighth ignored

    const b2Vec2 d(8, 9);
    EXPECT_EQ(SceneCodec::jsonToVec("p", v, -1, d), b2Vec2(2, 0));
    EXPECT_EQ(SceneCodec::jsonToVec("five", v, -1, d), d); // only the number 0 is the zero vector
    EXPECT_EQ(SceneCodec::jsonToVec("absent", v, -1, d), d);
    // Element 1 takes x from the hex text 40200000, which is 2.5. The y list has only one element,
    // so y becomes 0 and not the 9 of the default vector.
    EXPECT_EQ(SceneCodec::jsonToVec("list", v, 1, d), b2Vec2(2.5f, 0)); // missing element reads 0
    EXPECT_EQ(SceneCodec::jsonToVec("list", v, 0, d), b2Vec2(1, 0.5f));
}

// Wrong types and bad hex text give the default (never a throw, never a read
// past the text) and are told apart by the checked form.
TEST(SceneCodecNumbers, MalformedValuesGiveTheDefault)
{
    const Json::Value v = parse(R"({"short":"3F8","lower":"3f800000","bad":"3F80000G","arr":[1],"obj":{"a":1},
        "s":"x","vlist":{"x":"nope"}})");
    for (const char* key : {"short", "lower", "bad", "arr", "obj"}) {
        // Starting from 0 proves that the output is set to the default even when the call reports
        // failure.
        float f = 0;
        EXPECT_FALSE(SceneCodec::jsonToFloatChecked(key, v, -1, 4, f)) << key;
        EXPECT_EQ(f, 4.0f) << key;
        EXPECT_EQ(SceneCodec::jsonToFloat(key, v, -1, 4), 4.0f) << key;
    }
    b2Vec2 out;
    EXPECT_FALSE(SceneCodec::jsonToVecChecked("s", v, -1, b2Vec2(3, 3), out));
    EXPECT_EQ(out, b2Vec2(3, 3));
    EXPECT_FALSE(SceneCodec::jsonToVecChecked("vlist", v, 0, b2Vec2(3, 3), out));
    EXPECT_EQ(SceneCodec::jsonToFloat("x", Json::Value(5), -1, 2), 2.0f); // source is no object
    // There is no default to pass here, so text shorter than eight digits gives 0, the same as a
    // real zero.
    EXPECT_EQ(SceneCodec::hexToFloat("3F8"), 0.0f);
    EXPECT_EQ(SceneCodec::hexToFloat(""), 0.0f);
}

} // namespace
