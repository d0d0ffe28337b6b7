/*
 * Checks how numbers, whole JSON values and streamed objects become text. Number texts are
 * compared with a fixed table, a JSON number grammar, a float read back through the parser, and
 * printfRealText, a second way to the same text built on snprintf. ScopedJsonCompaction switches
 * the short float forms for a scope, so most number tests run once with them and once without.
 * Value tests compare writeJsonText with literal text, and its output then serves as the expected
 * text for JsonObjectTextStream. Tests that open no such scope rely on both compaction flags being
 * on, which the last test asserts.
 */
#include "serialization/jsonWriter.h"

#include "app/jsonnumbers.h"
#include "app/jsonparse.h"
#include "support/DecimalComma.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <regex>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// One row of the table: the value, its text with the short float forms on, and its text with them
// off. The two texts are equal where no short form applies.
struct RealCase
{
    double value;
    const char* compactOn;
    const char* compactOff;
};

// The number text table, with and without the short forms.
TEST(JsonRealText, ShortAndLongForms)
{
    // The short form is taken only if it reads back as the same float. 0.3f * 3 lies within
    // 0.000001 of 0.9 but is the float next to 0.9f, so both columns hold all its digits, while
    // 9.99f gives 9.99.
    const RealCase cases[] = {
        {0.0, "0.0", "0.0"},
        {-0.0, "-0.0", "-0.0"},
        {0.5, "0.5", "0.50"},
        {1.0, "1", "1.0"},
        {-2.5, "-2.5", "-2.50"},
        {double(0.3f), "0.3", "0.3000000119209290"},
        {double(9.99f), "9.99", "9.989999771118164"},
        // One ulp off a short decimal reads back as another float: kept whole.
        {double(0.3f * 3), "0.9000000357627869", "0.9000000357627869"},
        {double(std::nextafter(0.01f, 1.0f)), "0.01000000070780516", "0.01000000070780516"},
        {0.0099995, "0.00999950", "0.00999950"},
        {10.01, "10.010", "10.010"},
        {double(12.7f), "12.69999980926514", "12.69999980926514"},
        {100.0, "100.0", "100.0"},
        {123.456, "123.4560", "123.4560"},
        {0.0001, "0.00010", "0.00010"},
        {0.0000009, "9.000000000000000e-07", "9.000000000000000e-07"},
        {1e20, "1.000000000000000e+20", "1.000000000000000e+20"},
        {0.5000009, "0.50000090", "0.50000090"},
        {0.500002, "0.5000019999999999", "0.5000019999999999"},
        {10.0000009, "10.00000090", "10.00000090"},
        {-10.0, "-10", "-10.0"},
        {-0.01, "-0.01", "-0.010"},
        // Sixteen integer digits: "%#.16g" ends them with a bare point, JSON wants a digit after it.
        {1e15, "1000000000000000.0", "1000000000000000.0"},
        {double(4e15f), "3999999947964416.0", "3999999947964416.0"},
        {-9999999999999998.0, "-9999999999999998.0", "-9999999999999998.0"},
        {999999999999999.9, "999999999999999.9", "999999999999999.9"},
        {9999999999999999.0, "1.000000000000000e+16", "1.000000000000000e+16"},
    };
    for (const RealCase& c : cases) {
        {
            // The inner braces end this guard before the next one starts, so each guard saves and
            // restores the flags on its own.
            ScopedJsonCompaction on(true, true);
            EXPECT_EQ(jsonRealText(c.value), c.compactOn) << c.value;
        }
        ScopedJsonCompaction off(false, true);
        EXPECT_EQ(jsonRealText(c.value), c.compactOff) << c.value;
    }
}

// Non-finite values have no JSON number text; null at least reads back.
TEST(JsonRealText, NonFiniteIsNull)
{
    EXPECT_EQ(jsonRealText(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonRealText(INFINITY), "null");
    EXPECT_EQ(jsonRealText(-INFINITY), "null");
}

// JSON's number grammar, nothing looser: no bare or leading point, no
// exponent without digits, no leading zeros, no words.
bool isJsonNumber(const std::string& text)
{
    // Static, so the pattern is compiled once for the many thousand texts checked. regex_match
    // must cover the whole text, so "1." fails although "1" alone would match.
    static const std::regex s_number("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][-+]?[0-9]+)?");
    return std::regex_match(text, s_number);
}

// Every finite value, float or double, of every magnitude and both signs
// gets a JSON number in both forms; a float's long form reads back as the
// very float. The texts written before, a bare point ending sixteen
// integer digits included, read back as they did.
TEST(JsonRealText, EveryFiniteValueIsAJsonNumber)
{
    std::vector<double> values = {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(), double(std::numeric_limits<float>::denorm_min()),
                                  double(std::numeric_limits<float>::min()), double(std::numeric_limits<float>::max())};
    // The range runs past both ends of double: 10 to the power -324 underflows to 0, and 2.5 times
    // 1e308 is infinite and dropped by the isfinite test below.
    for (int exponent = -324; exponent <= 308; exponent++) {
        for (double mantissa : {1.0, 1.5, 2.5, 3.999999947964416, 9.999999999999998, 9.9999999}) {
            const double d = mantissa * std::pow(10.0, exponent);
            if (std::isfinite(d))
                values.push_back(d);
            const float f = float(d);
            if (std::isfinite(f))
                values.push_back(double(f));
        }
    }
    // The count is taken before the loop because the loop appends to the same vector; testing
    // values.size() instead would never end.
    const size_t count = values.size();
    for (size_t i = 0; i < count; i++)
        values.push_back(-values[i]);
    for (bool compact : {true, false}) {
        ScopedJsonCompaction scope(compact, true);
        int failures = 0;
        for (double d : values) {
            const std::string text = jsonRealText(d);
            // The increment sits behind the &&, so only failures are counted, and at most five are
            // reported for each form.
            if (!isJsonNumber(text) && failures++ < 5)
                ADD_FAILURE() << std::hexfloat << d << ": " << text;
            const float f = float(d);
            // Only a value that a float holds exactly can be expected back as that float. A double
            // such as 1.5e-5 is checked against the grammar alone.
            if (compact || double(f) != d)
                continue;
            Json::Value back;
            std::string errors;
            // Starts at 0 so that the failure message has a defined value to print when the parse
            // itself fails.
            float read = 0;
            if ((!parseJson(text, back, errors) || !jsonToNumber(back, 0, read) || read != f) && failures++ < 5)
                ADD_FAILURE() << std::hexfloat << f << ": " << text << " reads back as " << read;
        }
    }
    // The third text puts a bracket right after the bare point, so the number's end is also tested
    // inside an array.
    for (const char* old : {"3999999947964416.", "-1000000000000000.", "[1234567890123456.]"}) {
        SCOPED_TRACE(old);
        Json::Value back;
        std::string errors;
        ASSERT_TRUE(parseJson(old, back, errors)) << errors;
        const Json::Value& number = back.isArray() ? back[0] : back;
        // Skips the opening bracket of the array text; strtod accepts a bare point and stops at
        // the closing bracket by itself.
        EXPECT_EQ(std::strtod(old + (back.isArray() ? 1 : 0), nullptr), number.asDouble());
    }
}

// Byte order puts "B" (0x42) before "a" (0x61), and the accented key last, as its first byte 0xC3
// is above "u" (0x75). That key's bytes are written unchanged, while the newline, quote, backslash
// and control byte 0x01 in its value are escaped. Even the compact layout ends with a newline.
TEST(JsonText, KeysInByteOrderUtf8RawAndEscapes)
{
    Json::Value v;
    v["b"] = 1;
    v["B"] = true;
    v["a"]["z"] = Json::Value(Json::arrayValue);
    v["a"]["y"] = Json::Value(Json::objectValue);
    v["\xc3\xa9t\xc3\xa9"] = "line\n\"q\"\\\x01";
    v["u"] = Json::UInt(4294967295u);
    v["n"] = -7;
    EXPECT_EQ(writeJsonText(v, JsonLayout::Compact),
              "{\"B\":true,\"a\":{\"y\":{},\"z\":[]},\"b\":1,\"n\":-7,\"u\":4294967295,"
              "\"\xc3\xa9t\xc3\xa9\":\"line\\n\\\"q\\\"\\\\\\u0001\"}\n");
}

// An element never set reads, and is written, as null; only the elements
// set count for the one-line layout.
TEST(JsonText, ElementsNeverSetAreNull)
{
    Json::Value sparse;
    // Setting index 30 makes an array of 31 elements with one set. It stays on one line, where the
    // 30 set numbers of the IndentedLayout test are written one to a line.
    sparse["a"][Json::ArrayIndex(30)] = 1;
    std::string line = "{\n   \"a\" : [ ";
    for (int i = 0; i < 30; i++)
        line += "null, ";
    EXPECT_EQ(writeJsonText(sparse, JsonLayout::Indented), line + "1 ]\n}\n");

    Json::Value v;
    v["short"][Json::ArrayIndex(2)] = 1;
    // An object among the elements puts each element on its own line, however short the array; the
    // null for index 0 gets a line too.
    v["long"][Json::ArrayIndex(1)]["k"] = 2;
    EXPECT_EQ(writeJsonText(v, JsonLayout::Compact), "{\"long\":[null,{\"k\":2}],\"short\":[null,null,1]}\n");
    EXPECT_EQ(writeJsonText(v, JsonLayout::Indented),
              "{\n   \"long\" : [\n      null,\n      {\n         \"k\" : 2\n      }\n   ],\n"
              "   \"short\" : [ null, null, 1 ]\n}\n");
}

// A short list of numbers stays on one line, while an object and a long list are broken up. 2.5 is
// expected in its short form, so the default compaction flags matter here.
TEST(JsonText, IndentedLayout)
{
    Json::Value v;
    v["list"].append(1);
    v["list"].append(2.5);
    v["obj"]["k"] = "v";
    Json::Value& longList = v["long"];
    for (int i = 0; i < 30; i++)
        longList.append(1000 + i);
    const std::string text = writeJsonText(v, JsonLayout::Indented);
    EXPECT_NE(text.find("   \"list\" : [ 1, 2.5 ],\n"), std::string::npos) << text;
    // No comma follows the closing brace, because "obj" sorts after "list" and "long" and is the
    // last member.
    EXPECT_NE(text.find("   \"obj\" : {\n      \"k\" : \"v\"\n   }\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   \"long\" : [\n      1000,\n      1001,"), std::string::npos) << text;

    // Both layouts parse back to the same value.
    for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
        Json::Value back;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream in(writeJsonText(v, layout));
        ASSERT_TRUE(Json::parseFromStream(builder, in, &back, &errors)) << errors;
        EXPECT_EQ(back, v);
    }
}

// The number text as it was first written: printf's digits, then the
// trailing zeros trimmed to one; a point that ends it (sixteen integer
// digits) gets a zero, as JSON wants. The writer takes the digits elsewhere.
std::string printfRealText(double d)
{
    if (!std::isfinite(d))
        return "null";
    char buffer[40];
    // A short form needs a value within 0.000001 of a nonzero multiple of 0.01, up to 10 in size,
    // whose float is the same. 9.99f is 9.989999771118164: k is 999, the distance about 0.00000023
    // and the floats equal, so it becomes 9.99. For 10.0000009 the distance passes but the float
    // differs from 10, so it goes on to the long form. Zero has k 0 and goes there too, which
    // keeps the sign of -0.0.
    if (g_compactCommonFloats_rightNow && std::fabs(d) < 10.00001) {
        const long k = std::lround(d * 100);
        if (k != 0 && k <= 1000 && k >= -1000 && std::fabs(d - double(k) / 100) < 0.000001
            && float(double(k) / 100) == float(d)) {
            std::snprintf(buffer, sizeof buffer, "%.2f", double(k) / 100);
            std::string text = buffer;
            // The point stops the loop, so zeros before it survive: "10.00" becomes "10." and then
            // "10".
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
            return text;
        }
    }
    // The # flag keeps the point and the trailing zeros that %g would drop; the steps below count
    // on both.
    std::snprintf(buffer, sizeof buffer, "%#.16g", d);
    std::string text = buffer;
    if (text.back() == '.')
        return text + '0';
    if (text.back() != '0')
        return text;
    size_t last = text.size() - 1;
    // Finds the last character that is not a zero. For "0.5000000000000000" that is the 5 at index
    // 2, and keeping last + 2 characters gives "0.50"; for "1.000000000000000" it is the point,
    // giving "1.0".
    while (last > 0 && text[last] == '0')
        last--;
    // Walks back from there to see what the zeros belong to. Reaching the point first means they
    // are decimals and can be cut; meeting a sign or an e first means they end an exponent, as in
    // "1.000000000000000e+20", and must stay.
    for (size_t i = last + 1; i-- > 0;) {
        if (text[i] == '.')
            return text.substr(0, last + 2);
        if (text[i] < '0' || text[i] > '9')
            return text;
    }
    return text;
}

// The fixed seeds give the same values on each run. Raw random bits spread over all exponents and
// also hit NaN and infinity, for which both sides must say null.
TEST(JsonRealText, SameTextAsPrintfForFloatsAndDoubles)
{
    std::mt19937_64 random(7);
    std::vector<double> values;
    for (int i = 0; i < 100000; i++) {
        const uint32_t floatBits = uint32_t(random());
        float f;
        std::memcpy(&f, &floatBits, sizeof f);
        values.push_back(f);
        const uint64_t doubleBits = random();
        double d;
        std::memcpy(&d, &doubleBits, sizeof d);
        values.push_back(d);
    }
    // Around the short forms and the 16-digit and exponent boundaries.
    for (int i = -1100; i <= 1100; i++) {
        values.push_back(i / 100.0);
        values.push_back(float(i / 100.0));
        // 0.0000009 is just inside the 0.000001 limit, so the comparison as floats decides whether
        // the short form may be used.
        values.push_back(i / 100.0 + 0.0000009);
        // Reaches 1.1e16, crossing 1e15, where sixteen integer digits begin, and 1e16, where %g
        // turns to an exponent. The next line does the same around 0.0001, below which the
        // exponent form starts.
        values.push_back(i * 1e13);
        values.push_back(i * 1e-5);
    }
    for (double d : {1e16, 9999999999999998.0, 1234567890123450.0, 0.0001, 0.00009999999999999999})
        values.push_back(d);
    for (bool compact : {true, false}) {
        ScopedJsonCompaction scope(compact, true);
        int failures = 0;
        for (double d : values) {
            const std::string expected = printfRealText(d);
            if (jsonRealText(d) != expected && failures++ < 5)
                ADD_FAILURE() << std::hexfloat << d << ": " << jsonRealText(d) << " instead of " << expected;
        }
    }
}

// Under a language with a decimal comma the C library writes "9,99e-06"; the
// texts stay those printf writes under the C locale, byte for byte, and the
// document stays JSON.
TEST(JsonRealText, TheSameTextUnderADecimalCommaLocale)
{
    std::vector<double> values = {double(0.00001f), 1e-5, -3.5e-7, 1e16, -2.5e20, 0.0001, double(0.3f), 0.5,
                                  123.456,          1e15, 0.0,     -0.0};
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; i++) {
        const uint32_t bits = uint32_t(random());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            values.push_back(f);
    }
    Json::Value document;
    for (double d : values)
        document["values"].append(d);
    document["position"]["x"] = double(0.00001f);
    document["position"]["y"] = 4.0;

    // These texts must be taken before the locale changes, since printfRealText uses snprintf and
    // would then write commas itself.
    std::vector<std::string> plain;
    for (bool compact : {true, false}) {
        ScopedJsonCompaction scope(compact, true);
        for (double d : values)
            plain.push_back(printfRealText(d));
    }
    const std::string plainDocument = writeJsonText(document, JsonLayout::Indented);

    DecimalComma comma;
    SKIP_WITHOUT_DECIMAL_COMMA(comma);
    char check[16];
    // Proves that the comma is really in force; otherwise the comparisons below would pass without
    // testing anything.
    std::snprintf(check, sizeof check, "%g", 0.5);
    ASSERT_STREQ("0,5", check) << "the C library does not write the decimal comma";
    // Runs on through both passes, so the order of the loops here must match the one that filled
    // plain.
    size_t i = 0;
    for (bool compact : {true, false}) {
        ScopedJsonCompaction scope(compact, true);
        for (double d : values)
            EXPECT_EQ(plain[i++], jsonRealText(d)) << std::hexfloat << d;
    }
    const std::string commaDocument = writeJsonText(document, JsonLayout::Indented);
    EXPECT_EQ(plainDocument, commaDocument);
    EXPECT_NE(std::string::npos, commaDocument.find("\"x\" : 9.999999747378752e-06,"));
    Json::Value back;
    std::string errors;
    EXPECT_TRUE(parseJson(commaDocument, back, errors)) << errors;
}

// Streamed text is the text of the whole object, however its members and
// arrays interleave in key order.
TEST(JsonObjectTextStream, SameTextAsTheWholeObject)
{
    Json::Value record;
    record["x"] = 0.25;
    record["list"].append(1.5);
    record["list"].append("two");
    record["nested"]["deep"] = Json::Value(Json::arrayValue);
    Json::Value members;
    members["a"] = true;
    members["c"] = "between";
    members["k"]["inner"] = 1;
    members["z"] = Json::Value(Json::objectValue);

    // Each array is a key and its number of elements, listed in key order, with keys chosen to
    // fall before, between or after the members.
    const struct {
        const char* what;
        std::vector<const char*> memberKeys;
        std::vector<std::pair<const char*, int>> arrays;
    } cases[] = {
        {"nothing", {}, {}},
        {"members alone", {"a", "c", "k", "z"}, {}},
        {"arrays alone", {}, {{"b", 2}, {"j", 1}}},
        {"members before, between and after arrays", {"a", "c", "k", "z"}, {{"b", 3}, {"d", 1}, {"y", 2}}},
        {"an array before every member", {"c", "z"}, {{"b", 1}}},
    };
    for (const auto& c : cases) {
        Json::Value given(Json::objectValue);
        Json::Value whole(Json::objectValue);
        for (const char* key : c.memberKeys)
            whole[key] = given[key] = members[key];
        // Even elements are the record and odd ones an empty object. The appendElement loop below
        // must alternate the same way for the texts to agree.
        for (const auto& array : c.arrays)
            for (int i = 0; i < array.second; i++)
                whole[array.first].append(i % 2 ? Json::Value(Json::objectValue) : record);
        for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
            SCOPED_TRACE(std::string(c.what) + (layout == JsonLayout::Compact ? ", compact" : ", indented"));
            std::string text;
            JsonObjectTextStream stream(layout, [&](const char* piece, size_t size) {
                text.append(piece, size);
                return true;
            });
            // With no member keys a null value is passed instead of an empty object, and must
            // count as no members.
            stream.setMembers(c.memberKeys.empty() ? Json::Value() : given);
            for (const auto& array : c.arrays)
                for (int i = 0; i < array.second; i++)
                    stream.appendElement(array.first, i % 2 ? Json::Value(Json::objectValue) : record);
            // The text is compared only after finish, which completes the document.
            EXPECT_TRUE(stream.finish());
            EXPECT_EQ(text, writeJsonText(whole, layout));
        }
    }
}

// A long document reaches the sink in pieces, none of them the whole text;
// once the sink fails nothing more is handed over.
TEST(JsonObjectTextStream, PiecesAndAFailingSink)
{
    Json::Value record;
    record["name"] = std::string(100, 'n');
    Json::Value whole(Json::objectValue);
    for (int i = 0; i < 30000; i++)
        whole["body"].append(record);
    const std::string expected = writeJsonText(whole, JsonLayout::Indented);

    std::vector<size_t> pieces;
    std::string text;
    {
        JsonObjectTextStream stream(JsonLayout::Indented, [&](const char* piece, size_t size) {
            pieces.push_back(size);
            text.append(piece, size);
            return true;
        });
        // setMembers is not called here: a stream of array elements alone must still give the
        // whole object's text.
        for (int i = 0; i < 30000; i++)
            stream.appendElement("body", record);
        EXPECT_TRUE(stream.finish());
    }
    EXPECT_EQ(text, expected);
    EXPECT_GT(pieces.size(), 2u);
    // With over three million characters in all, a limit of half the text shows that the stream
    // hands pieces on as it goes instead of collecting everything until finish.
    EXPECT_LT(*std::max_element(pieces.begin(), pieces.end()), expected.size() / 2);

    int calls = 0;
    JsonObjectTextStream failing(JsonLayout::Compact, [&](const char*, size_t) {
        calls++;
        return false;
    });
    for (int i = 0; i < 30000; i++)
        failing.appendElement("body", record);
    EXPECT_FALSE(failing.finish());
    // The first piece is refused, and neither the remaining appends nor finish may call the sink
    // again; finish still reports the failure.
    EXPECT_EQ(calls, 1);
}

TEST(ScopedJsonCompaction, RestoresOnEveryWayOut)
{
    // Both flags must be on beforehand, or finding them on at the end would not show that the
    // guard restored them.
    ASSERT_TRUE(g_compactCommonFloats_rightNow);
    ASSERT_TRUE(g_compactZeroVecs_rightNow);
    try {
        ScopedJsonCompaction guard(false, false);
        EXPECT_FALSE(g_compactCommonFloats_rightNow);
        EXPECT_FALSE(g_compactZeroVecs_rightNow);
        // Unwinding destroys the guard before the handler is entered, so the flags are restored
        // without a normal end of the scope.
        throw std::runtime_error("write failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(g_compactCommonFloats_rightNow);
    EXPECT_TRUE(g_compactZeroVecs_rightNow);
}

} // namespace
