/*
 * Checks the custom properties of an item: which names are allowed, how values are stored by type,
 * and how they travel through JSON. Values live in one map per type, so the same name can exist
 * under several types at once, and listing, renaming, clearing and writing all have to cope with
 * that. MetaWorld serves as the item throughout. The JSON tests write with
 * getCustomPropertyValueJson and read with loadCustomPropertyValuesFromJson, checking the log
 * where input is unusable.
 */
#include "fixtureScene.h"

#include "app/jsonnumbers.h"
#include "items/MetaWorld.h"
#include "items/customPropertyJson.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>
#include <memory>

namespace {

// The default builder settings accept any value at the root, which the reader test needs for its
// case of a bare string.
Json::Value parse(const char* text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text, text + std::strlen(text), &value, &errors)) << errors;
    return value;
}

// The literals are decoded as UTF-8, and their order matters because the result is compared with
// ordered name lists.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* s : list)
        result << QString::fromUtf8(s);
    return result;
}

// A letter or underscore, then letters, decimal digits or underscores, in any
// script; letters beyond the 16-bit range count as one character.
TEST(CustomPropertyNames, ShortNameRuleByCodePoint)
{
    const struct
    {
        // Names are given as UTF-8 bytes. A literal is split where the next letter is also a hex
        // digit, as in "\xd9\xa3" "a", because the escape would otherwise swallow it.
        const char* name;
        bool valid;
    } cases[] = {
        {"a", true},        {"_", true},          {"a1_b", true},       {"\xc3\xa9t\xc3\xa9", true},
        {"\xe6\x97\xa5\xe6\x9c\xac", true},
        {"\xf0\x9d\x92\x9c", true},                                 // mathematical script A
        {"a\xd9\xa3", true},                                       // Arabic-Indic three
        {"", false},        {"1a", false},        {"a-b", false},       {"a b", false},
        {"\xd9\xa3" "a", false},                                  // a digit first, of any script
        {"a\xc2\xb2", false},                                      // superscript two: no decimal digit
        {"\xe2\x85\xab", false},                                  // Roman numeral twelve: a number, not a letter
        {"e\xcc\x81", false},                                      // a combining accent
        {"a\xed\xa0\x80", false},                                 // no UTF-8: replacement characters
    };
    // The rule as a pattern, which the check by code point must agree with.
    const QRegularExpression pattern(QStringLiteral("^[\\p{L}_][\\p{L}\\p{Nd}_]*$"));
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(isValidCustomPropertyShortName(name), c.valid) << c.name;
        // The same table is run against the pattern, so the hand-written check and the rule cannot
        // drift apart on these names.
        EXPECT_EQ(isValidCustomPropertyShortName(name), pattern.match(name).hasMatch()) << c.name;
    }
    // A high surrogate without its partner cannot come out of fromUtf8, which puts replacement
    // characters in place of bad bytes, so the string is built from raw code units.
    const QChar loneHigh[] = {QLatin1Char('a'), QChar(0xD835)};
    EXPECT_FALSE(isValidCustomPropertyShortName(QString(loneHigh, 2)));
}

TEST(CustomPropertyValues, EmptyItemHasNothing)
{
    MetaWorld item;
    EXPECT_TRUE(item.getAllCustomPropertyNames().isEmpty());
    EXPECT_FALSE(item.hasCustomProperty("a"));
    EXPECT_EQ(QString(), item.getCustomPropertyTypeStr("a"));
    // An item without properties gives JSON null, not an empty array.
    EXPECT_TRUE(getCustomPropertyValueJson(&item, true).isNull());
    // The getters hand back the caller's default for an unknown name, here an invalid colour and
    // then 7.
    EXPECT_FALSE(item.getCustomProperty_color("a", QColor()).isValid());
    EXPECT_EQ(7, item.getCustomProperty_int("a", 7));
    EXPECT_TRUE(item.getCustomPropertyNames_int().isEmpty()); // reading inserted nothing
}

TEST(CustomPropertyValues, OneNameInTwoMapsIsListedWrittenAndClearedTogether)
{
    MetaWorld item;
    item.setCustomProperty_int("a", 5);
    item.setCustomProperty_float("a", 2.5f);

    EXPECT_TRUE(item.hasCustomProperty("a"));
    // The type string names a single type even when several maps hold the name; int comes before
    // float in the type order, so it wins.
    EXPECT_EQ(QString("int"), item.getCustomPropertyTypeStr("a"));
    // The name is listed once per map that holds it, so callers must expect duplicates.
    EXPECT_EQ(names({"a", "a"}), item.getAllCustomPropertyNames());
    EXPECT_EQ(5, item.getCustomProperty_int("a", 0));
    EXPECT_EQ(2.5f, item.getCustomProperty_float("a", 0));

    const Json::Value json = getCustomPropertyValueJson(&item, true);
    // Each value becomes an entry of its own. Merging both into one object would leave a reader
    // with two types for one entry.
    ASSERT_EQ(2u, json.size());
    EXPECT_EQ("a", json[0]["name"].asString());
    EXPECT_EQ(5, json[0]["int"].asInt());
    EXPECT_FALSE(json[0].isMember("float"));
    EXPECT_EQ(2.5, json[1]["float"].asDouble());

    // Clearing goes by name alone and removes the int and the float together.
    item.clearCustomPropertyValue("a");
    EXPECT_FALSE(item.hasCustomProperty("a"));
    EXPECT_TRUE(item.getAllCustomPropertyNames().isEmpty());
    item.clearCustomPropertyValue("nothing"); // a name held nowhere changes nothing
}

TEST(CustomPropertyValues, RenameMovesOnlyMapsHoldingTheOldName)
{
    MetaWorld item;
    item.setCustomProperty_int("a", 1);
    item.setCustomProperty_int("b", 7);
    item.setCustomProperty_float("b", 2.5f);

    // Only the int map holds "a", so its value 1 replaces the 7 under "b". The float map has no
    // "a", and its "b" must keep 2.5 instead of being overwritten or removed.
    item.moveCustomPropertyValue("a", "b");
    EXPECT_EQ(names({"b"}), item.getCustomPropertyNames_int());
    EXPECT_EQ(1, item.getCustomProperty_int("b", 0));
    EXPECT_EQ(names({"b"}), item.getCustomPropertyNames_float());
    EXPECT_EQ(2.5f, item.getCustomProperty_float("b", 0));

    // Renaming to the same name must keep the value; storing it under the new name and then
    // removing the old one would lose it.
    item.moveCustomPropertyValue("b", "b");
    EXPECT_EQ(1, item.getCustomProperty_int("b", 0));
    EXPECT_EQ(2.5f, item.getCustomProperty_float("b", 0));

    // An old name that is held nowhere must not touch the target, so "b" keeps its 1.
    item.moveCustomPropertyValue("missing", "b");
    EXPECT_EQ(1, item.getCustomProperty_int("b", 0));

    item.setCustomProperty_string("s", "text");
    item.moveCustomPropertyValue("s", "t");
    EXPECT_EQ(QString("string"), item.getCustomPropertyTypeStr("t"));
    EXPECT_FALSE(item.hasCustomProperty("s"));
}

TEST(CustomPropertyValues, NamesSortByCodeUnitAndTypesInTypeOrder)
{
    MetaWorld item;
    item.setCustomProperty_color("c", Qt::red);
    item.setCustomProperty_bool("b", true);
    item.setCustomProperty_int("alpha", 1);
    item.setCustomProperty_int("_x", 2);
    item.setCustomProperty_int("Zeta", 3);
    // Code unit order puts capitals before the underscore and the underscore before small letters:
    // Z is 0x5A, _ is 0x5F, a is 0x61.
    EXPECT_EQ(names({"Zeta", "_x", "alpha"}), item.getCustomPropertyNames_int());
    // Names are sorted within a type, and the types follow one another in fixed order. The colour
    // was set first but comes last.
    EXPECT_EQ(names({"Zeta", "_x", "alpha", "b", "c"}), item.getAllCustomPropertyNames());
}

TEST(CustomPropertyValues, ValueJsonEncodings)
{
    MetaWorld item;
    item.setCustomProperty_float("f0", 0);
    item.setCustomProperty_float("f1", 1);
    item.setCustomProperty_float("half", 2.5f);
    item.setCustomProperty_vec2("v0", b2Vec2(0, 0));
    item.setCustomProperty_vec2("v", b2Vec2(1.5f, -2));
    item.setCustomProperty_color("c", QColor(10, 20, 30, 128));
    item.setCustomProperty_bool("b", false);
    item.setCustomProperty_string("s", QString::fromUtf8("caf\xC3\xA9"));

    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        const Json::Value json = getCustomPropertyValueJson(&item, readable);
        ASSERT_EQ(8u, json.size());
        // float: f0, f1, half; string: s; vec2: v, v0; bool: b; color: c
        EXPECT_EQ("f0", json[0]["name"].asString());
        // Whole values 0 and 1 stay numbers in the compact form too, where 2.5 turns into a hex
        // string. isIntegral also accepts a real number with a whole value, so this does not tell
        // 0 from 0.0.
        EXPECT_TRUE(json[0]["float"].isIntegral());
        EXPECT_EQ(0, json[0]["float"].asInt());
        EXPECT_TRUE(json[1]["float"].isIntegral());
        EXPECT_EQ(1, json[1]["float"].asInt());
        if (readable)
            EXPECT_EQ(2.5, json[2]["float"].asDouble());
        else
            EXPECT_EQ("40200000", json[2]["float"].asString());
        EXPECT_EQ("caf\xC3\xA9", json[3]["string"].asString());
        // "v" sorts before "v0" because it is a prefix of it, although v0 was set first.
        EXPECT_EQ("v", json[4]["name"].asString());
        EXPECT_TRUE(json[4]["vec2"].isObject());
        EXPECT_EQ("v0", json[5]["name"].asString());
        // A zero vector shrinks to the number 0, so a reader must accept a number as well as an
        // object for vec2.
        EXPECT_TRUE(json[5]["vec2"].isIntegral());
        EXPECT_EQ(0, json[5]["vec2"].asInt());
        EXPECT_TRUE(json[6]["bool"].isBool());
        EXPECT_EQ(parse("[10, 20, 30, 128]"), json[7]["color"]);
    }
}

TEST(CustomPropertyValues, WriteAndReadBackEveryTypeWithNonAsciiNames)
{
    MetaWorld item;
    // The literal is split before the e, which would otherwise be read as another digit of the hex
    // escape.
    const QString size = QString::fromUtf8("gr\xC3\xB6\xC3\x9F" "e");
    const QString kanji = QString::fromUtf8("\xE5\x90\x8D\xE5\x89\x8D");
    item.setCustomProperty_int(size, -42);
    item.setCustomProperty_float(kanji, 0.1f);
    item.setCustomProperty_float("neg0", -0.0f);
    item.setCustomProperty_string("s", QString::fromUtf8("\xE2\x82\xAC 'q' \\"));
    // A very small and a fairly large component show that the readable form keeps enough digits in
    // both directions; the checks below ask for exact equality.
    item.setCustomProperty_vec2("v", b2Vec2(1e-7f, 123456.789f));
    item.setCustomProperty_bool("yes", true);
    item.setCustomProperty_color("c", QColor(1, 2, 3, 4));

    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        // Through text, as a scene file would carry it.
        Json::StreamWriterBuilder writer;
        const std::string text = Json::writeString(writer, getCustomPropertyValueJson(&item, readable));
        // Each format is read into a new item, so a value lost in the second pass cannot be
        // covered by one left from the first.
        MetaWorld copy;
        loadCustomPropertyValuesFromJson(&copy, parse(text.c_str()));

        EXPECT_EQ(item.getAllCustomPropertyNames(), copy.getAllCustomPropertyNames());
        EXPECT_EQ(-42, copy.getCustomProperty_int(size, 0));
        EXPECT_EQ(0.1f, copy.getCustomProperty_float(kanji, 0));
        EXPECT_EQ(item.getCustomProperty_string("s", ""), copy.getCustomProperty_string("s", ""));
        EXPECT_EQ(1e-7f, copy.getCustomProperty_vec2("v", b2Vec2(0, 0)).x);
        EXPECT_EQ(123456.789f, copy.getCustomProperty_vec2("v", b2Vec2(0, 0)).y);
        EXPECT_TRUE(copy.getCustomProperty_bool("yes", false));
        EXPECT_EQ(QColor(1, 2, 3, 4), copy.getCustomProperty_color("c", QColor()));
    }
}

TEST(CustomPropertyValues, ReaderSkipsWhatItCannotUseAndStopsAtNull)
{
    struct Case {
        const char* json;
        const char* expectedNames; // all names after reading, comma separated
        bool warns;
    };
    // An entry with a bad name or value is skipped with a warning and reading goes on, so "ok"
    // survives after "1abc". A null ends the list silently, so the "b" behind it is never reached.
    // A number such as 1e20 does not fit an int and is refused instead of being cut down.
    const Case cases[] = {
        {R"([{"name":"a","int":1},{"name":"b","float":"3F800000"}])", "a,b", false},
        {R"([{"name":"a","int":1},null,{"name":"b","int":2}])", "a", false},
        {R"([{"name":"1abc","int":1},{"name":"ok","int":2}])", "ok", true},
        {R"([{"name":"a b","int":1}])", "", true},
        {R"([{"name":5,"int":1}])", "", true},
        {R"([{"name":"a","int":"x"}])", "", true},
        {R"([{"name":"a","int":1e20}])", "", true},
        {R"([{"name":"a","bool":"yes"}])", "", true},
        {R"([{"name":"a","color":[1,2]}])", "", true},
        {R"([{"name":"a","color":"bogus"}])", "", true},
        {R"([{"name":"a","color":"red"}])", "a", false},
        {R"([{"name":"a","color":[300,-5,1.5,null]}])", "", true},
        {R"([{"name":"a","color":[300,-5,1]}])", "a", false},
        {R"([{"name":"a","vec2":[1,2]}])", "", true},
        {R"([{"name":"a"}])", "", true},
        {R"([5, "x", [1]])", "", true},
        {R"({"name":"a","int":1})", "", true},
        {R"("text")", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        MetaWorld item;
        loadCustomPropertyValuesFromJson(&item, parse(c.json));
        // A valid name cannot contain a comma, so the joined text is unambiguous, and an empty
        // list gives an empty string.
        EXPECT_EQ(QString(c.expectedNames), item.getAllCustomPropertyNames().join(','));
        // This works both ways: bad input must warn, and good input must stay silent.
        EXPECT_EQ(c.warns, log.has("WARNING"));
    }
    MetaWorld item;
    loadCustomPropertyValuesFromJson(&item, parse(R"([{"name":"a","color":[300,-5,1]}])"));
    // Channels are clamped to 0..255, so 300 becomes 255 and -5 becomes 0. With three entries the
    // alpha is missing and becomes 255, fully opaque.
    EXPECT_EQ(QColor(255, 0, 1, 255), item.getCustomProperty_color("a", QColor()));
}

} // namespace
