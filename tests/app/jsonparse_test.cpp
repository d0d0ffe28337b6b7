#include "app/jsonparse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; i++)
        text += open;
    text += inner;
    for (int i = 0; i < depth; i++)
        text += close;
    return text;
}

// Every way a text can fail ends in false, a message and a null root, never
// in an exception or a stack overflow.
TEST(ParseJson, RefusedTextsGiveAnErrorAndANullRoot)
{
    const struct {
        const char* name;
        std::string text;
        const char* errorPart;
    } cases[] = {
        {"syntax", "{\"a\": ", "Syntax error"},
        {"arrays too deep", nested(100000, "[", "", "]"), "stackLimit"},
        {"objects too deep", nested(100000, "{\"a\":", "1", "}"), "stackLimit"},
        {"unclosed and deep", nested(100000, "[", "", ""), "stackLimit"},
        {"one past the limit", nested(g_jsonNestingLimit + 1, "[", "", "]"), "stackLimit"},
        {"a value one past the limit", nested(g_jsonNestingLimit, "{\"a\":", "null", "}"), "stackLimit"},
        {"lone surrogate escape", "[\"\\ud800x\"]", "surrogate"},
        {"bad escape", "[\"\\q\"]", "escape"},
        {"empty", "", "Syntax error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value root(5);
        std::string errors;
        bool ok = true;
        EXPECT_NO_THROW(ok = parseJson(c.text, root, errors));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(root.isNull());
        EXPECT_NE(errors.find(c.errorPart), std::string::npos) << errors;
    }
}

TEST(ParseJson, AcceptedTexts)
{
    Json::Value root;
    std::string errors = "stale";
    // A value at the deepest level allowed is read.
    ASSERT_TRUE(parseJson(nested(g_jsonNestingLimit - 1, "[", "7", "]"), root, errors)) << errors;
    EXPECT_TRUE(errors.empty());
    const Json::Value* inner = &root;
    for (int i = 1; i < g_jsonNestingLimit; i++)
        inner = &(*inner)[0];
    EXPECT_EQ(7, inner->asInt());
    EXPECT_FALSE(parseJson(nested(g_jsonNestingLimit, "[", "7", "]"), root, errors));

    // Bytes that are no UTF-8 are kept as they are: text is decoded where it is used.
    ASSERT_TRUE(parseJson(std::string("{\"name\": \"a\xff\xfe" "b\"}"), root, errors)) << errors;
    EXPECT_EQ(std::string("a\xff\xfe" "b"), root["name"].asString());

    const std::string commented = "// scene\n{\"a\": 1 /* one */}";
    ASSERT_TRUE(parseJson(commented, root, errors, true));
    EXPECT_TRUE(root.hasComment(Json::commentBefore));
    ASSERT_TRUE(parseJson(commented, root, errors, false));
    EXPECT_FALSE(root.hasComment(Json::commentBefore));
    EXPECT_EQ(1, root["a"].asInt());
}

} // namespace
