/*
 * Checks how a codec writes, reads and searches custom values, which it keeps by holder address,
 * value type and name. Values enter through the typed setters or from JSON, and are then checked
 * as compact text, through the typed getters, or through the searches that return bodies and
 * fixtures. Those searches cover items that came in by reading, so their test starts from a whole
 * world document. Several holders are plain ints, some cast to b2Body*, because the address alone
 * serves as the key.
 */
#include "document/EditorDocument.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"
#include "serialization/jsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

// Custom property lists in world JSON and the lookups over read values.

namespace {

// A fatal gtest assertion returns without a value and would not compile here, so bad text marks
// the test as failed and v is still returned.
Json::Value parse(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &v, &errors)) << errors;
    return v;
}

TEST(SceneCodecCustomWrite, OrderFormsAndGuards)
{
    int item = 0;
    SceneCodec codec;
    // The int "b" goes in before "a" but comes out after it: the list runs by type (int, string,
    // bool, float, vec2, color), then by name. The int "a" and the float "a" both survive.
    codec.setCustomInt(&item, "b", 2);
    codec.setCustomInt(&item, "a", 1);
    codec.setCustomFloat(&item, "a", 1.0f);
    // 300 and -1 are written as they stand; the writer does not clamp components to 0..255.
    codec.setCustomColor(&item, "c", SceneCodecColor4{300, -1, 0, 255});
    codec.setCustomVector(&item, "Z", b2Vec2(0, 0));
    codec.setCustomBool(&item, "on", false);
    codec.setCustomString(&item, "s", "x");
    EXPECT_EQ(writeJsonText(codec.writeCustomPropertiesToJson_general(&item, CPHT_BODY), JsonLayout::Compact),
              "[{\"int\":1,\"name\":\"a\"},{\"int\":2,\"name\":\"b\"},{\"name\":\"s\",\"string\":\"x\"},"
              "{\"bool\":false,\"name\":\"on\"},{\"float\":1,\"name\":\"a\"},{\"name\":\"Z\",\"vec2\":0},"
              "{\"color\":[300,-1,0,255],\"name\":\"c\"}]\n");

    // An excluded short name leaves that value out for holders of every kind.
    EditorDocument doc;
    doc.setExportedPropertyStatus("secret", false);
    // Stays in force until the test ends, so the exclusion applies to the writes below but not to
    // the one above.
    ExportedJsonScope exporting(&doc);
    int other = 0;
    codec.setCustomInt(&other, "secret", 1);
    codec.setCustomInt(&other, "open", 2);
    for (_customPropertyHolderType kind : {CPHT_WORLD, CPHT_BODY, CPHT_FIXTURE, CPHT_JOINT, CPHT_IMAGE, CPHT_OBJECT})
        EXPECT_EQ(writeJsonText(codec.writeCustomPropertiesToJson_general(&other, kind), JsonLayout::Compact),
                  "[{\"int\":2,\"name\":\"open\"}]\n")
            << kind;
    EXPECT_TRUE(codec.writeCustomPropertiesToJson_general(&codec, CPHT_BODY).isNull()); // no holder
    EXPECT_EQ(codec.getCustomPropertiesForItem(&codec, false), nullptr);
}

TEST(SceneCodecCustomWrite, WorldValuesComeFromTheNullKey)
{
    b2World world(b2Vec2(0, 0));
    SceneCodec codec;
    codec.setCustomInt(&world, "ignored", 1);
    EXPECT_FALSE(codec.writeToValue({&world}).isMember("customProperties"));
    codec.setCustomInt(nullptr, "level", 2);
    EXPECT_EQ(codec.writeToValue({&world})["customProperties"][0]["int"].asInt(), 2);
}

TEST(SceneCodecCustomRead, Elements)
{
    int item = 0;
    SceneCodec codec;
    // One element may carry several types, so the first "n" stores both 3 and 2.5; the later "n"
    // replaces the int and leaves the float.
    codec.readCustomPropertiesFromJson(reinterpret_cast<b2Body*>(&item), parse(R"({"customProperties":[
        {"name":"n","int":3,"float":2.5},
        {"int":9},
        {"name":"c","color":[10,20,30]},
        {"name":"d","color":[1,2,3,4,5]},
        {"name":"n","int":4},
        {"name":"v","vec2":0},
        null,
        {"name":"after","int":1}]})"));
    b2Body* body = reinterpret_cast<b2Body*>(&item);
    EXPECT_EQ(codec.getCustomInt(body, "n", 0), 4); // the later value wins
    EXPECT_EQ(codec.getCustomFloat(body, "n", 0), 2.5f);
    EXPECT_FALSE(codec.hasCustomInt(body, "")) << "a name the editor cannot keep is refused";
    // Colours as the scene-file reader takes them: alpha 255 when left out.
    EXPECT_EQ(codec.getCustomColor(body, "c", SceneCodecColor4{}).a, 255);
    EXPECT_EQ(codec.getCustomColor(body, "c", SceneCodecColor4{}).b, 30);
    EXPECT_EQ(codec.getCustomColor(body, "d", SceneCodecColor4{}).a, 4);
    // The null element stands before "after", and nothing behind it is stored.
    EXPECT_FALSE(codec.hasCustomInt(body, "after"));
    EXPECT_EQ(codec.m_bodiesWithCustomValues.count(body), 1u);

    // An element that stores nothing does not enter its item.
    int other = 0;
    codec.readCustomPropertiesFromJson(reinterpret_cast<b2Body*>(&other),
                                       parse(R"({"customProperties":[{"name":"c","color":[10,20]}]})"));
    EXPECT_EQ(codec.m_bodiesWithCustomValues.count(reinterpret_cast<b2Body*>(&other)), 0u);
}

TEST(SceneCodecCustomLookups, ValuesAndItems)
{
    SceneCodec codec;
    std::string error;
    // Floats may be given as the hex digits of their bits: "3DCCCCCD" is 0.1f and "7FC00000" a
    // quiet NaN.
    std::unique_ptr<b2World> world(codec.readFromString(R"({"body":[
        {"type":0,"customProperties":[{"name":"f","float":"3DCCCCCD"},{"name":"nan","float":"7FC00000"},
            {"name":"v","vec2":0},{"name":"s","string":"Crate"},{"name":"i","int":1},{"name":"b","bool":true}],
         "fixture":[{"circle":{"radius":1},"customProperties":[{"name":"b","bool":true}]}]},
        {"type":0,"customProperties":[{"name":"i","int":1},{"name":"b","bool":true}]}]})",
                                                        error));
    ASSERT_TRUE(world);
    b2Body* first = codec.lookupBodyFromIndex(0);
    b2Body* second = codec.lookupBodyFromIndex(1);

    EXPECT_EQ(codec.getBodyByCustomFloat("f", 0.1f), first);
    // The match is exact, without tolerance: a difference of about 1e-7 is enough to miss.
    EXPECT_EQ(codec.getBodyByCustomFloat("f", 0.1000001f), nullptr);
    // NaN compares unequal to itself, so a stored NaN cannot be found by value.
    EXPECT_EQ(codec.getBodyByCustomFloat("nan", std::numeric_limits<float>::quiet_NaN()), nullptr);
    EXPECT_EQ(codec.getBodyByCustomVector("v", b2Vec2(-0.0f, 0)), first);
    EXPECT_EQ(codec.getBodyByCustomString("s", "crate"), nullptr);
    EXPECT_EQ(codec.getBodyByCustomFloat("i", 1.0f), nullptr); // each type in its own map
    // Both bodies hold i = 1; the one at the lower address is returned, whatever the file order.
    EXPECT_EQ(codec.getBodyByCustomInt("i", 1), std::min(first, second));

    std::vector<b2Body*> bodies(3, nullptr);
    // Matches are appended and the result is the vector's final size: 3 entries already there plus
    // 2 found gives 5.
    EXPECT_EQ(codec.getBodiesByCustomBool("b", true, bodies), 5);
    EXPECT_LT(bodies[3], bodies[4]);
    std::vector<b2Fixture*> fixtures;
    EXPECT_EQ(codec.getFixturesByCustomBool("b", true, fixtures), 1);
    EXPECT_EQ(fixtures[0], first->GetFixtureList());

    // "f" is held as a float only, so asking for an int gives the default.
    EXPECT_EQ(codec.getCustomInt(first, "f", 7), 7);
    EXPECT_EQ(codec.getCustomColor(first, "none", SceneCodecColor4{1, 2, 3, 4}).r, 1);
    int never = 0;
    EXPECT_FALSE(codec.hasCustomInt(&never, "i"));
    EXPECT_EQ(codec.getCustomPropertiesForItem(&never, false), nullptr);

    // Values set directly are held but not found by the item lookups.
    codec.setCustomInt(&never, "direct", 5);
    EXPECT_EQ(codec.getCustomInt(&never, "direct", 0), 5);
    EXPECT_EQ(codec.getBodyByCustomInt("direct", 5), nullptr);
}

} // namespace
