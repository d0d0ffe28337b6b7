#include "support/LogCapture.h"
#include "app/jsonnumbers.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The rules the program's readers use, each telling its issues into a list.
enum RuleId { Items, Codec, Values, Custom };

struct Recorder
{
    QStringList issues;

    JsonReadRule rule(RuleId id)
    {
        JsonReadRule rule;
        switch (id) {
        case Items: break; // only the member's own type
        case Codec: rule.wholeValues = true; break;
        case Values: rule.converting = true; break;
        case Custom: rule.anyColorForm = true; break;
        }
        rule.report = [this](const JsonIssue& issue) {
            static const char* const s_faults[] = {"wrong", "infinite", "range", "bits", "unpaired"};
            QString text = QStringLiteral("%1 %2 %3")
                               .arg(QLatin1String(s_faults[int(issue.fault)]), issue.where, issue.used);
            if (!issue.found.isEmpty())
                text += QStringLiteral(" found ") + issue.found;
            issues << text;
        };
        return rule;
    }
};

// The object {"k": member}, or {} for a null pointer (the member absent).
Json::Value source(const char* member)
{
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(parseJson(member ? std::string("{\"k\": ") + member + "}" : std::string("{}"), root, errors)) << errors;
    return root;
}

template <typename T>
struct Case
{
    RuleId rule;
    const char* member;
    T expected;
    const char* issue; // "" for none
};

template <typename T, typename Read>
void check(const std::vector<Case<T>>& cases, Read read)
{
    for (const Case<T>& c : cases) {
        SCOPED_TRACE("rule " + std::to_string(int(c.rule)) + ", member " + (c.member ? c.member : "absent"));
        Recorder recorder;
        const JsonReadRule rule = recorder.rule(c.rule);
        T got{};
        EXPECT_NO_THROW(got = read(source(c.member), rule));
        EXPECT_EQ(c.expected, got);
        EXPECT_EQ(std::string(c.issue), recorder.issues.join(QStringLiteral("; ")).toStdString());
    }
}

TEST(JsonRead, Booleans)
{
    check<bool>({
        // Absent is the default, silently; a present null is a value of the
        // wrong type under every rule.
        {Items, nullptr, true, ""},
        {Items, "null", true, "wrong k true"},
        {Items, "false", false, ""},
        {Items, "0", false, ""}, // a number is a boolean under every rule
        {Items, "\"false\"", true, "wrong k true"},
        {Codec, "null", true, "wrong k true"},
        {Codec, "0", false, ""},
        {Codec, "2.5", true, ""},
        {Codec, "[]", true, "wrong k true"},
        {Values, "null", true, "wrong k true"},
        {Values, "0.0", false, ""},
        {Values, "{}", true, "wrong k true"},
        {Custom, "null", true, "wrong k true"},
        {Custom, "false", false, ""},
    }, [](const Json::Value& v, const JsonReadRule& rule) { return readJsonBool(v, "k", true, rule); });
}

TEST(JsonRead, Integers)
{
    check<int>({
        {Items, nullptr, 7, ""},
        {Items, "null", 7, "wrong k 7"},
        {Items, "-3", -3, ""},
        {Items, "4.0", 4, ""}, // an integral real is an integer
        {Items, "4.5", 7, "wrong k 7"},
        {Items, "2147483648", 2147483647, "range k 2147483647 found 2147483648"}, // beyond 32 bits
        {Items, "-1e300", -2147483647 - 1, "range k -2147483648 found -1e+300"},
        {Items, "true", 7, "wrong k 7"},
        {Items, "\"5\"", 7, "wrong k 7"},
        {Values, "null", 7, "wrong k 7"},
        {Values, "true", 7, "wrong k 7"}, // a boolean is never a number
        {Values, "4.9", 4, ""},
        {Values, "1e10", 2147483647, "range k 2147483647 found 1e+10"},
        {Values, "\"5\"", 7, "wrong k 7"},
        {Custom, "null", 7, "wrong k 7"},
    }, [](const Json::Value& v, const JsonReadRule& rule) { return readJsonInt(v, "k", 7, rule); });
}

TEST(JsonRead, UnsignedIntegers)
{
    check<uint32_t>({
        {Items, nullptr, 9, ""},
        {Items, "null", 9, "wrong k 9"},
        {Items, "4294967295", 4294967295u, ""},
        {Items, "4294967296", 9, "wrong k 9"},
        // A negative 32-bit integer gives its bits, told, under every rule.
        {Items, "-1", 0xFFFFFFFFu, "bits k 4294967295 found -1"},
        {Codec, "-2147483648", 0x80000000u, "bits k 2147483648 found -2147483648"},
        {Codec, "-2147483649", 9, "wrong k 9"},
        {Codec, "\"1\"", 9, "wrong k 9"},
    }, [](const Json::Value& v, const JsonReadRule& rule) { return readJsonUInt(v, "k", 9, rule); });
}

TEST(JsonRead, Floats)
{
    // Bounds [-10, 10]; a rule of parts tells a wrong type from the number forms.
    check<float>({
        {Items, nullptr, 2, ""},
        {Items, "null", 2, "wrong k 2"},
        {Items, "1.5", 1.5f, ""},
        {Items, "\"3FC00000\"", 1.5f, ""},
        {Items, "true", 2, "wrong k 2"},
        {Items, "\"3fc00000\"", 2, "wrong k 2"},
        {Items, "[1]", 2, "wrong k 2"},
        {Items, "\"7F800000\"", 2, "infinite k 2"},
        {Items, "\"7FC00000\"", 2, "infinite k 2"},
        {Items, "25", 10, "range k 10 found 25"},
        {Items, "-1e30", -10, "range k -10 found -1.00000002e+30"},
        {Codec, "{}", 2, "wrong k 2"},
        {Codec, "\"FF800000\"", 2, "infinite k 2"},
        {Codec, "3", 3, ""},
        {Codec, "false", 2, "wrong k 2"},
        {Codec, "null", 2, "wrong k 2"},
        {Values, "null", 2, "wrong k 2"},
        {Custom, "null", 2, "wrong k 2"},
    }, [](const Json::Value& v, const JsonReadRule& rule) { return readJsonFloat(v, "k", 2, rule, -10, 10); });
}

TEST(JsonRead, Vectors)
{
    // Limit 100. Parts: each component on its own; whole: the vector stands or falls.
    check<b2Vec2>({
        {Items, nullptr, b2Vec2(1, 2), ""},
        {Items, "null", b2Vec2(1, 2), "wrong k (1, 2)"},
        // The number 0 alone is the compact zero vector, and an object needs a component.
        {Items, "0", b2Vec2(0, 0), ""},
        {Items, "-0.0", b2Vec2(0, 0), ""},
        {Items, "5.0", b2Vec2(1, 2), "wrong k (1, 2)"},
        {Items, "3000000000", b2Vec2(1, 2), "wrong k (1, 2)"},
        {Items, "{}", b2Vec2(1, 2), "wrong k (1, 2)"},
        {Items, "{\"x\": 3, \"y\": \"40000000\"}", b2Vec2(3, 2), ""},
        {Items, "{\"x\": [], \"y\": 4}", b2Vec2(1, 4), "wrong k.x 1"},
        // A null component is as unusable as text; an absent one is 0.
        {Items, "{\"x\": null, \"y\": 4}", b2Vec2(1, 4), "wrong k.x 1"},
        {Items, "{\"y\": 4}", b2Vec2(0, 4), ""},
        {Items, "{\"x\": \"7F800000\", \"y\": 4}", b2Vec2(1, 4), "infinite k.x 1"},
        {Items, "{\"x\": 500, \"y\": 4}", b2Vec2(100, 4), "range k.x 100 found 500"},
        {Items, "{\"x\": 5, \"y\": -500}", b2Vec2(5, -100), "range k.y -100 found -500"},
        {Items, "[1, 2]", b2Vec2(1, 2), "wrong k (1, 2)"},
        {Codec, "null", b2Vec2(1, 2), "wrong k (1, 2)"},
        {Codec, "3000000000", b2Vec2(1, 2), "wrong k (1, 2)"},
        {Codec, "5", b2Vec2(1, 2), "wrong k (1, 2)"},
        {Codec, "{\"w\": 1}", b2Vec2(1, 2), "wrong k (1, 2)"},
        // Component by component under every rule: a bad one costs only itself.
        {Codec, "{\"x\": [], \"y\": 4}", b2Vec2(1, 4), "wrong k.x 1"},
        {Codec, "{\"x\": 3, \"y\": true}", b2Vec2(3, 2), "wrong k.y 2"},
        {Codec, "{\"x\": \"7F800000\", \"y\": 4}", b2Vec2(1, 4), "infinite k.x 1"},
        {Codec, "{\"x\": 500, \"y\": 4}", b2Vec2(100, 4), "range k.x 100 found 500"},
    }, [](const Json::Value& v, const JsonReadRule& rule) { return readJsonVec(v, "k", b2Vec2(1, 2), rule, 100); });
}

TEST(JsonRead, Colours)
{
    const QColor def(1, 2, 3, 4);
    check<QColor>({
        {Items, nullptr, def, ""},
        {Items, "null", def, "wrong k #04010203"},
        {Items, "[10, 20, 30, 40]", QColor(10, 20, 30, 40), ""},
        {Items, "[300, -5]", QColor(255, 0, 3, 4), ""},        // clamped; missing ones kept
        {Items, "[10.5, \"x\", 30]", QColor(1, 2, 30, 4), ""}, // non-integers keep the default's
        {Items, "\"red\"", def, "wrong k #04010203"},
        {Custom, "\"#ff0000\"", QColor(255, 0, 0), ""},
        {Custom, "\"no colour\"", def, "wrong k #04010203"},
        {Custom, "[10, 20.7, 1e9]", QColor(10, 20, 255, 255), ""},
        {Custom, "[10, 20]", def, "wrong k #04010203"},
        {Custom, "[10, 20, true]", def, "wrong k #04010203"},
        {Custom, "null", def, "wrong k #04010203"},
    }, [def](const Json::Value& v, const JsonReadRule& rule) { return readJsonColor(v, "k", def, rule); });
}

TEST(JsonRead, Strings)
{
    check<std::string>({
        {Items, nullptr, "d", ""},
        {Items, "null", "d", "wrong k d"},
        {Items, "\"text\"", "text", ""},
        {Items, "5", "d", "wrong k d"},
        {Values, "null", "d", "wrong k d"},
        {Values, "5", "5", ""},
        {Values, "true", "true", ""},
        {Values, "[]", "d", "wrong k d"},
        {Custom, "null", "d", "wrong k d"},
    }, [](const Json::Value& v, const JsonReadRule& rule) { return readJsonString(v, "k", std::string("d"), rule); });
}

// A source that is no object has no members: the default, silently (numbers
// and vectors excepted: their number forms take such a source for a wrong type).
TEST(JsonRead, SourceThatIsNoObject)
{
    for (const char* text : {"5", "[1]", "\"k\""}) {
        SCOPED_TRACE(text);
        Recorder recorder;
        const JsonReadRule rule = recorder.rule(Items);
        Json::Value v;
        std::string errors;
        ASSERT_TRUE(parseJson(text, v, errors));
        EXPECT_TRUE(readJsonBool(v, "k", true, rule));
        EXPECT_EQ(7, readJsonInt(v, "k", 7, rule));
        EXPECT_EQ(7u, readJsonUInt(v, "k", 7, rule));
        EXPECT_EQ("d", readJsonString(v, "k", std::string("d"), rule));
        EXPECT_EQ(QColor(Qt::red), readJsonColor(v, "k", Qt::red, rule));
        EXPECT_TRUE(recorder.issues.isEmpty()) << recorder.issues.join("; ").toStdString();
        EXPECT_EQ(2, readJsonFloat(v, "k", 2, rule));
        EXPECT_EQ(QStringList{"wrong k 2"}, recorder.issues);
    }
}

// Values as messages name them: each as what it is, long text cut.
TEST(JsonRead, ValueTexts)
{
    const QString letters = QString(70, QChar(0x00E9)); // two bytes each
    const struct {
        QByteArray json;
        QString text;
    } cases[] = {
        {"3", "3"},
        {"-4294967296", "-4294967296"},
        {"18446744073709551615", "18446744073709551615"},
        {"2.5", "2.5"},
        {"-3.4e38", "-3.4e+38"},
        {"true", "true"},
        {"null", "null"},
        {"\"bogus\"", "\"bogus\""},
        {"[1]", "an array"},
        {"{}", "an object"},
        {"\"" + letters.left(64).toUtf8() + "\"", "\"" + letters.left(64) + "\""},
        {"\"" + letters.toUtf8() + "\"", "\"" + letters.left(64) + "...\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        Json::Value v;
        std::string errors;
        ASSERT_TRUE(parseJson(c.json.toStdString(), v, errors)) << errors;
        EXPECT_EQ(c.text.toStdString(), jsonValueText(v).toStdString());
    }
}

// The warning rule words each fault as the number forms do.
TEST(JsonRead, WarningRuleWording)
{
    LogCapture log;
    const Json::Value v = source("{\"x\": \"zz\", \"y\": 1}");
    const Json::Value w = source("\"7F800000\"");
    EXPECT_EQ(b2Vec2(0, 1), readJsonVec(v, "k", b2Vec2(0, 0), jsonWarningRule()));
    EXPECT_EQ(2, readJsonFloat(w, "k", 2, jsonWarningRule()));
    EXPECT_FALSE(readJsonBool(w, "k", false, jsonWarningRule()));
    EXPECT_EQ(QStringList({
                  "[  WARNING]: The value of \"k.x\" is not a number, using 0 instead.",
                  "[  WARNING]: The value of \"k\" is not a finite number, using 2 instead.",
                  "[  WARNING]: The value of \"k\" is not a boolean, using false instead.",
              }),
              log.lines());
}

} // namespace
