/*
 * Checks how floats and b2Vec2 values are written to JSON and read back, in a compact form (eight
 * hex digits of the float's bits) and a readable one (plain numbers). The hex functions are tested
 * first, then the writers built on that form, then the readers, partly by sending values through
 * JSON text and comparing bits. The later tests feed the readers absent, null and wrongly typed
 * members: they must fall back to a known value, log or report the fault, and neither throw nor
 * alter the document.
 */
#include "support/LogCapture.h"
#include "app/jsonnumbers.h"

#include "app/Log.h"
#include "app/kelpmath.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Float comparison cannot judge a round trip: NaN differs from itself and -0 equals +0. Comparing
// the copied bits tells all of these apart.
uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float floatOfBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A syntax error is recorded as a test failure but does not stop the test, which goes on with
// whatever value the reader left.
Json::Value parse(const char* text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text, text + std::strlen(text), &value, &errors)) << errors;
    return value;
}

// Bit patterns that must survive the compact form unchanged.
const uint32_t s_specialBits[] = {
    0x00000000, // +0
    0x80000000, // -0
    0x7F800000, // +inf
    0xFF800000, // -inf
    0x7FC00000, // quiet NaN
    0xFFC00001, // negative NaN with a payload
    0x7F800001, // signalling NaN
    0x00000001, // smallest denormal
    0x807FFFFF, // largest negative denormal
    0x00800000, // smallest normal
    0x7F7FFFFF, // largest finite
    0x3F800000, // 1
    0x3DCCCCCD, // 0.1
};

TEST(HexForm, WorkedExamples)
{
    // The digits are the IEEE 754 bits, highest first. 1.5 has sign 0, exponent field 127 and only
    // the top fraction bit set: 3F800000 + 00400000 = 3FC00000. For -2 the sign bit is set and the
    // exponent field is 128, which gives C0000000.
    EXPECT_EQ("3FC00000", floatToHex(1.5f));
    EXPECT_EQ("C0000000", floatToHex(-2.0f));
    EXPECT_EQ("3DCCCCCD", floatToHex(0.1f));
    EXPECT_EQ("7F800000", floatToHex(std::numeric_limits<float>::infinity()));
    EXPECT_EQ("00000001", floatToHex(floatOfBits(1)));
    EXPECT_EQ(1.5f, hexToFloat("3FC00000"));
    EXPECT_EQ(-2.0f, hexToFloat("C0000000"));
    EXPECT_EQ(0.1f, hexToFloat("3DCCCCCD"));
    // Characters after the eighth are ignored.
    EXPECT_EQ(1.5f, hexToFloat("3FC00000 and more"));
}

TEST(HexForm, RoundTripsEveryBitPattern)
{
    for (uint32_t bits : s_specialBits)
        EXPECT_EQ(bits, bitsOf(hexToFloat(floatToHex(floatOfBits(bits))))) << std::hex << bits;
}

TEST(HexForm, RejectsTextThatIsNoHexForm)
{
    // In order: empty, too few digits twice, lower-case digits, a letter past F, a space inside,
    // and a sign. The last three have eight characters, so length alone does not decide.
    const char* invalid[] = { "", "3FC0", "3FC0000", "3f800000", "3FC0000G", "3FC 0000", "-3FC0000" };
    for (const char* text : invalid) {
        // A value no parse here would give: parseHexFloat must leave its output untouched on
        // failure, while hexToFloat has no way to tell and returns 0.
        float f = 42;
        EXPECT_FALSE(parseHexFloat(text, f)) << text;
        EXPECT_EQ(42, f) << text;
        EXPECT_EQ(0, hexToFloat(text)) << text;
    }
    // A short string with a NUL inside is still short: nothing beyond its end is read.
    float f = 42;
    EXPECT_FALSE(parseHexFloat(std::string("3F80\0", 5), f));
    // The lower-case text is refused and gives 0, the upper-case one gives 1.
    EXPECT_NE(hexToFloat("3f800000"), hexToFloat("3F800000"));
}

TEST(FloatToJson, WritesIntegersForZeroAndOneAndOtherwiseTheChosenForm)
{
    for (bool readable : { false, true }) {
        SCOPED_TRACE(readable ? "readable" : "compact");
        Json::Value v;
        floatToJson(readable, "zero", 0.0f, v);
        // -0 equals 0, so it takes the integer form and loses its sign; the round-trip test below
        // allows for that.
        floatToJson(readable, "minusZero", -0.0f, v);
        floatToJson(readable, "one", 1.0f, v);
        floatToJson(readable, "two", 2.0f, v);
        EXPECT_TRUE(v["zero"].isInt());
        EXPECT_EQ(0, v["zero"].asInt());
        EXPECT_TRUE(v["minusZero"].isInt());
        EXPECT_EQ(0, v["minusZero"].asInt());
        EXPECT_TRUE(v["one"].isInt());
        EXPECT_EQ(1, v["one"].asInt());
        if (readable) {
            EXPECT_EQ(Json::realValue, v["two"].type());
            EXPECT_EQ(2.0, v["two"].asDouble());
        } else {
            EXPECT_EQ(Json::Value("40000000"), v["two"]);
        }
    }
}

TEST(FloatToJson, RoundTripsThroughJsonTextInBothForms)
{
    Json::StreamWriterBuilder writer;
    for (bool readable : { false, true }) {
        for (uint32_t bits : s_specialBits) {
            const float f = floatOfBits(bits);
            Json::Value v;
            floatToJson(readable, "n", f, v);
            // Goes through real text rather than comparing Json values, so infinities and NaN must
            // also survive the writer and the parser in the readable form.
            Json::Value back = parse(Json::writeString(writer, v).c_str());
            // The default matches none of the patterns, so a member that could not be read would
            // show up as a mismatch.
            const float read = jsonToFloat("n", back, 12345);
            // Both zeros are written as the integer 0; every other pattern,
            // NaN included, comes back unchanged.
            EXPECT_EQ(f == 0 ? 0u : bits, bitsOf(read)) << std::hex << bits << " readable " << readable;
        }
    }
}

TEST(VecToJson, SingleVectorForms)
{
    Json::Value v;
    // Index -1 means a single vector, not an element of a list. A zero vector shrinks to the
    // integer 0; any other becomes an object with "x" and "y".
    vecToJson(false, "zero", b2Vec2(0, 0), v, -1);
    vecToJson(false, "up", b2Vec2(0, 1), v, -1);
    vecToJson(false, "right", b2Vec2(1.5f, 0), v, -1);
    vecToJson(true, "readable", b2Vec2(1.5f, 0), v, -1);
    EXPECT_EQ(Json::Value(0), v["zero"]);
    EXPECT_EQ(parse(R"({"x": 0, "y": 1})"), v["up"]);
    EXPECT_EQ(parse(R"({"x": "3FC00000", "y": 0})"), v["right"]);
    EXPECT_EQ(parse(R"({"x": 1.5, "y": 0})"), v["readable"]);
    EXPECT_EQ(Json::realValue, v["readable"]["x"].type());
}

TEST(VecToJson, ListForms)
{
    const b2Vec2 points[] = { b2Vec2(0, 1), b2Vec2(1.5f, -2), b2Vec2(0.1f, 0) };
    Json::Value compact, readable;
    for (int i = 0; i < 3; i++) {
        // The index is the element's place in two parallel lists: vector i is x[i] with y[i].
        vecToJson(false, "vertices", points[i], compact, i);
        vecToJson(true, "vertices", points[i], readable, i);
    }
    // List elements differ from single values: 1 is written as "3F800000" here, not as the integer
    // 1, while 0 stays an integer.
    EXPECT_EQ(parse(R"({"x": [0, "3FC00000", "3DCCCCCD"], "y": ["3F800000", "C0000000", 0]})"),
              compact["vertices"]);
    // In the readable form even 0 and 1 are reals inside a list, unlike the integers a single
    // vector gets.
    for (const char* c : { "x", "y" })
        for (const Json::Value& element : readable["vertices"][c])
            EXPECT_EQ(Json::realValue, element.type());
    for (int i = 0; i < 3; i++) {
        // (9, 9) is none of the points, so falling back to the default cannot pass for a correct
        // read.
        EXPECT_TRUE(areVecsEqual(points[i], jsonToVec("vertices", compact, i, b2Vec2(9, 9))));
        EXPECT_TRUE(areVecsEqual(points[i], jsonToVec("vertices", readable, i, b2Vec2(9, 9))));
    }
}

TEST(JsonToFloat, AbsentOrNullTakeTheDefault)
{
    const Json::Value v = parse(R"({"nothing": null, "int": 3, "big": 3000000000, "real": 2.5, "hex": "3FC00000",
                                    "yes": true})");
    EXPECT_EQ(7, jsonToFloat("missing", v, 7));
    {
        // A present null is no number: the default, told.
        LogCapture log;
        EXPECT_EQ(7, jsonToFloat("nothing", v, 7));
        EXPECT_TRUE(log.text().contains("\"nothing\" is not a number")) << log.text().toStdString();
    }
    EXPECT_EQ(3, jsonToFloat("int", v, 7));
    // 3000000000 is above the largest signed 32-bit integer, 2147483647, so reading it as an int
    // would fail.
    EXPECT_EQ(3e9f, jsonToFloat("big", v, 7));
    EXPECT_EQ(2.5f, jsonToFloat("real", v, 7));
    EXPECT_EQ(1.5f, jsonToFloat("hex", v, 7));
    EXPECT_EQ(7, jsonToFloat("yes", v, 7)); // a boolean is no number
    // A null value in place of the object counts as lacking the member.
    EXPECT_EQ(7, jsonToFloat("x", Json::Value(), 7));
}

TEST(JsonToVec, AbsentNullAndIntegerMembers)
{
    const Json::Value v = parse(R"({"nothing": null, "zero": 0, "five": 5, "half": {"x": "3F000000"},
                                    "list": {"x": [0, 1], "y": [2]}})");
    const b2Vec2 def(7, 8);
    EXPECT_TRUE(areVecsEqual(def, jsonToVec("missing", v, -1, def)));
    // The integer 0 is the short form vecToJson writes for a zero vector. No other integer stands
    // for a vector: "five" is refused below.
    EXPECT_TRUE(areVecsEqual(b2Vec2(0, 0), jsonToVec("zero", v, -1, def)));
    EXPECT_TRUE(areVecsEqual(b2Vec2(0.5f, 0), jsonToVec("half", v, -1, def))); // an absent component is 0
    EXPECT_TRUE(areVecsEqual(b2Vec2(0, 2), jsonToVec("list", v, 0, def)));
    EXPECT_TRUE(areVecsEqual(def, jsonToVec("missing", v, 0, def)));
    // A null member, and a list element the list lacks, cannot be read: told.
    b2Vec2 out;
    // The output is set even when the read fails. For "list" at index 1, x[1] is 1 and y has no
    // such element, so the result is (1, 0); at index 5 both are lacking and give 0, not the
    // default's 7 and 8.
    for (const auto& [key, index, expected] : {std::tuple("nothing", -1, def), std::tuple("five", -1, def),
                                               std::tuple("list", 1, b2Vec2(1, 0)),
                                               std::tuple("list", 5, b2Vec2(0, 0))}) {
        LogCapture log;
        EXPECT_FALSE(jsonToVec(key, v, index, def, out, jsonWarningRule())) << key << index;
        EXPECT_TRUE(areVecsEqual(expected, out)) << key << index;
        EXPECT_TRUE(log.text().contains("WARNING")) << key << index;
    }
}

// A list holds as many vectors as its "x" list has elements; "y" elements
// past them are told once, naming them.
TEST(JsonToVec, ListSizeTellsUnpairedElements)
{
    const Json::Value v = parse(R"({"even": {"x": [1, 2], "y": [3, 4]}, "shortY": {"x": [1, 2], "y": [3]},
                                    "oneOver": {"x": [1, 2], "y": [3, 4, 5]}, "twoOver": {"x": [], "y": [3, 4]},
                                    "noX": {"y": [3]}, "text": "abc"})");
    const struct {
        const char* key;
        int size;
        const char* told;
    } cases[] = {
        {"even", 2, ""},
        {"shortY", 2, ""}, // the vector lacking a component is told when read
        {"oneOver", 2, "oneOver.y[2]"},
        {"twoOver", 0, "twoOver.y[0..1]"},
        {"noX", 0, ""}, // no list: the caller says so
        {"text", 0, ""},
        {"absent", 0, ""},
    };
    for (const auto& c : cases) {
        QStringList told;
        JsonReadRule rule;
        // Collects the places reported. They are joined with ";" below, so a second report for one
        // list would break the comparison.
        rule.report = [&told](const JsonIssue& issue) {
            EXPECT_EQ(JsonFault::Unpaired, issue.fault);
            told << issue.where;
        };
        // Only the "x" list sets the size. For "twoOver" it is empty, so the size is 0 and both
        // "y" elements, 0 and 1, are unpaired and told as one range.
        EXPECT_EQ(c.size, jsonVecListSize(c.key, v, rule)) << c.key;
        EXPECT_EQ(c.told, told.join(QLatin1Char(';')).toStdString()) << c.key;
    }
}

TEST(JsonReaders, ReadingNeverChangesTheValue)
{
    Json::Value v = parse(R"({"list": {"x": [1], "y": [1]}})");
    const Json::Value before = v;
    // Index 4 is past the list's end and "other" is absent. JsonCpp's non-const operator[] would
    // add such entries, which the comparison with the copy would reveal.
    jsonToVec("list", v, 4, b2Vec2(0, 0));
    jsonToFloat("other", v, 0);
    EXPECT_EQ(before, v);
}

TEST(JsonReaders, WrongTypesTakeTheDefaultWithAWarning)
{
    const Json::Value v = parse(R"({"text": "abc", "array": [1, 2], "object": {"a": 1}, "short": "3F8",
                                    "position": "abc", "real": 2.5, "flags": [1],
                                    "badX": {"x": [1, 2], "y": "3F800000"},
                                    "listNotArray": {"x": 5, "y": ["40000000", {"a": 1}, "zz"]}})");
    struct FloatCase { const char* name; const Json::Value* value; };
    // Roots that are not objects: JsonCpp throws when asked for a named member of these, so the
    // readers have to check the type first.
    const Json::Value notAnObject = parse("[1, 2, 3]");
    const Json::Value aString("abc");
    const FloatCase floats[] = {
        { "text", &v }, { "array", &v }, { "object", &v }, { "short", &v }, { "x", &notAnObject }, { "x", &aString },
    };
    for (const FloatCase& c : floats) {
        // One capture for each case, so a warning from an earlier case cannot satisfy this one.
        LogCapture log;
        float f = 0;
        EXPECT_NO_THROW(f = jsonToFloat(c.name, *c.value, 7)) << c.name;
        EXPECT_EQ(7, f) << c.name;
        EXPECT_TRUE(log.text().contains("WARNING")) << c.name;
        EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.name))) << c.name;
    }

    struct VecCase { const char* name; const Json::Value* value; int index; b2Vec2 expected; };
    const b2Vec2 def(7, 8);
    // A single vector with an unreadable component takes that component from the default, but a
    // list element takes 0. For "listNotArray" at index 0, x is no list and gives 0, while y[0] is
    // "40000000", which is 2.
    const VecCase vectors[] = {
        { "position", &v, -1, def },
        { "real", &v, -1, def },
        { "flags", &v, -1, def },
        { "flags", &v, 0, def },
        { "position", &notAnObject, -1, def },
        { "position", &aString, 2, def },
        { "badX", &v, -1, b2Vec2(7, 1) },   // the wrong component reads as the default's
        { "listNotArray", &v, 0, b2Vec2(0, 2) },
        { "listNotArray", &v, 1, b2Vec2(0, 0) },
        { "listNotArray", &v, 2, b2Vec2(0, 0) },
    };
    for (const VecCase& c : vectors) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        LogCapture log;
        // Matches no expected vector, so a read that threw and assigned nothing fails here too.
        b2Vec2 r(-1, -1);
        EXPECT_NO_THROW(r = jsonToVec(c.name, *c.value, c.index, def));
        EXPECT_TRUE(areVecsEqual(c.expected, r)) << r.x << "," << r.y;
        EXPECT_TRUE(log.text().contains("WARNING"));
    }
}

} // namespace
