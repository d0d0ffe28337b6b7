#include "serialization/jsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

struct RealCase
{
    double value;
    const char* compactOn;
    const char* compactOff;
};

// The number text table, with and without the short forms.
TEST(JsonRealText, ShortAndLongForms)
{
    const RealCase cases[] = {
        {0.0, "0.0", "0.0"},
        {-0.0, "-0.0", "-0.0"},
        {0.5, "0.5", "0.50"},
        {1.0, "1", "1.0"},
        {-2.5, "-2.5", "-2.50"},
        {double(0.3f), "0.3", "0.3000000119209290"},
        {double(9.99f), "9.99", "9.989999771118164"},
        {0.0099995, "0.01", "0.00999950"},
        {10.01, "10.010", "10.010"},
        {double(12.7f), "12.69999980926514", "12.69999980926514"},
        {100.0, "100.0", "100.0"},
        {123.456, "123.4560", "123.4560"},
        {0.0001, "0.00010", "0.00010"},
        {0.0000009, "9.000000000000000e-07", "9.000000000000000e-07"},
        {1e20, "1.000000000000000e+20", "1.000000000000000e+20"},
        {0.5000009, "0.5", "0.50000090"},
        {0.500002, "0.5000019999999999", "0.5000019999999999"},
        {10.0000009, "10", "10.00000090"},
        {-10.0, "-10", "-10.0"},
        {-0.01, "-0.01", "-0.010"},
        {1e15, "1000000000000000.", "1000000000000000."},
    };
    for (const RealCase& c : cases) {
        {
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

TEST(ScopedJsonCompaction, RestoresOnEveryWayOut)
{
    ASSERT_TRUE(g_compactCommonFloats_rightNow);
    ASSERT_TRUE(g_compactZeroVecs_rightNow);
    try {
        ScopedJsonCompaction guard(false, false);
        EXPECT_FALSE(g_compactCommonFloats_rightNow);
        EXPECT_FALSE(g_compactZeroVecs_rightNow);
        throw std::runtime_error("write failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(g_compactCommonFloats_rightNow);
    EXPECT_TRUE(g_compactZeroVecs_rightNow);
}

} // namespace
