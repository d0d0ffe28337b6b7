/*
 * Checks what SceneCodec remembers in memory about bodies and records, apart from the text it
 * writes. The fixture gives a world with two unnamed bodies and a codec; its tests attach names,
 * paths, custom values and an image, then look them up again from either side. The last test
 * follows ownership instead, first through the codec's destructor and then through two reads into
 * one codec.
 */
#include "serialization/SceneCodec.h"

#include <gtest/gtest.h>

#include <memory>

// The codec's data model: names, paths, positions, clearing and ownership.

namespace {

struct TwoBodies : ::testing::Test
{
    b2World world{b2Vec2(0, 0)};
    b2Body* low = nullptr;
    b2Body* high = nullptr;
    SceneCodec codec;

    void SetUp() override
    {
        b2BodyDef def;
        low = world.CreateBody(&def);
        high = world.CreateBody(&def);
        // Creation order promises nothing about addresses, so the pair is swapped until low is the
        // smaller pointer; the lookup of a shared name depends on that.
        if (high < low)
            std::swap(low, high);
    }
};

TEST_F(TwoBodies, NamesAndPaths)
{
    EXPECT_EQ(codec.getBodyName(low), "");
    codec.setBodyName(low, "");
    EXPECT_EQ(codec.getBodyName(low), "");
    EXPECT_EQ(codec.getBodyByName(""), low);

    codec.setBodyName(high, "crate");
    codec.setBodyName(low, "crate");
    EXPECT_EQ(codec.getBodyByName("crate"), low); // lower address first
    EXPECT_EQ(codec.getBodyByName("Crate"), nullptr);
    // The three nulls show that matches are appended and that the result is the vector's new size:
    // 3 + 2 gives 5, not 2.
    std::vector<b2Body*> found(3, nullptr);
    EXPECT_EQ(codec.getBodiesByName("crate", found), 5);
    EXPECT_EQ(found[3], low);
    EXPECT_EQ(found[4], high);

    codec.setBodyName(high, "first");
    codec.setBodyName(high, "second");
    EXPECT_EQ(codec.getBodyName(high), "second");
    EXPECT_EQ(codec.getBodyByName("first"), nullptr);

    codec.setBodyPath(high, "a/b");
    std::vector<b2Body*> byPath;
    EXPECT_EQ(codec.getBodiesByPath("a/b", byPath), 1);
    EXPECT_EQ(codec.getBodyPath(low), "");
}

TEST_F(TwoBodies, PositionsAndClear)
{
    EXPECT_EQ(codec.lookupBodyFromIndex(0), nullptr);
    EXPECT_EQ(codec.lookupBodyIndex(low), -1);
    EXPECT_EQ(codec.lookupJointIndex(nullptr), -1);

    codec.setBodyName(low, "a");
    codec.setCustomInt(low, "n", 1);
    codec.addCollisionBitplaneName("plane");
    SceneCodecImage* image = new SceneCodecImage;
    image->name = "img";
    codec.addImage(image, true);
    codec.m_useHumanReadableFloats = true;
    // Names and images go, but custom values, bitplane names and the float mode outlive a clear.
    codec.clear();
    EXPECT_EQ(codec.getBodyByName("a"), nullptr);
    EXPECT_EQ(codec.getImageByName("img"), nullptr);
    std::vector<SceneCodecImage*> images;
    EXPECT_EQ(codec.getAllImages(images), 0);
    EXPECT_EQ(codec.getCustomInt(low, "n", 0), 1);
    EXPECT_EQ(codec.m_collisionBitplaneNames.size(), 1u);
    EXPECT_TRUE(codec.m_useHumanReadableFloats);
}

TEST(SceneCodecModel, RecordOwnership)
{
    // Owned records are deleted by the codec; named-only ones stay the caller's
    // (the sanitizer build reports a leak or a double delete otherwise).
    SceneCodecImage callers;
    callers.name = "mine";
    SceneCodecObject callersObject;
    {
        SceneCodec codec;
        codec.addImage(&callers, false);
        codec.addObject(&callersObject, false);
        SceneCodecImage* owned = new SceneCodecImage;
        codec.addImage(owned, true);
        codec.addObject(new SceneCodecObject, true);
        EXPECT_EQ(codec.getImageByName("mine"), &callers);
        // Unlike the body search, this call replaces the vector's contents: one entry beforehand
        // and two images still give 2. The result is not in order of adding, since callers went in
        // first and comes out last.
        std::vector<SceneCodecImage*> all{&callers};
        EXPECT_EQ(codec.getAllImages(all), 2);
        EXPECT_EQ(all.front(), owned);
        EXPECT_EQ(all.back(), &callers);
    }
    EXPECT_EQ(callers.name, "mine");

    // Reading twice into one codec neither leaks nor keeps the first read's records.
    SceneCodec codec;
    std::string error;
    for (int i = 0; i < 2; i++) {
        std::unique_ptr<b2World> world(codec.readFromString(
            R"({"image":[{"name":"a","customProperties":[{"name":"k","int":1}]},{"name":"b"}]})", error));
        ASSERT_TRUE(world);
        std::vector<SceneCodecImage*> images;
        EXPECT_EQ(codec.getAllImages(images), 2);
        EXPECT_EQ(codec.getImageByCustomInt("k", 1), codec.getImageByName("a"));
    }
    // Two reads each brought one image with custom values, so a size of 1 means the first read's
    // entry was dropped.
    EXPECT_EQ(codec.m_imagesWithCustomValues.size(), 1u);
}

} // namespace
