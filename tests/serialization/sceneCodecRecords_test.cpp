/*
 * Covers image and object records on their own, mostly without a full scene. Images are checked
 * for the JSON of a new record, for the corners, texture coordinates and bounding box computed
 * from their fields, and for what incomplete JSON yields. Objects are checked for sort order and
 * for which fields a read takes over.
 */
#include "serialization/SceneCodec.h"
#include "serialization/jsonWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Image and object records: their JSON, geometry and order.

namespace {

Json::Value parse(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &v, &errors)) << errors;
    return v;
}

TEST(SceneCodecImage, NewRecordJson)
{
    SceneCodecImage image;
    image.updateCorners(1);
    SceneCodec codec;
    // A record without a body writes -1 for it, and BF000000 and 3F000000 are -0.5 and 0.5.
    // Opacity is written even at its initial 1, because a record that lacks it reads back as 0.
    EXPECT_EQ(writeJsonText(codec.b2j(&image), JsonLayout::Compact),
              "{\"aspectScale\":1,\"body\":-1,\"center\":0,\"corners\":{\"x\":[\"BF000000\",\"3F000000\",\"3F000000\","
              "\"BF000000\"],\"y\":[\"BF000000\",\"BF000000\",\"3F000000\",\"3F000000\"]},\"filter\":1,\"opacity\":1,"
              "\"scale\":1}\n");
}

TEST(SceneCodecImage, Geometry)
{
    SceneCodecImage image;
    image.center.Set(1, 0);
    // The argument is width over height: at scale 1 the height is 1 and the width 2, so around the
    // centre (1, 0) x runs from 0 to 2 and y from -0.5 to 0.5.
    image.updateCorners(2);
    const b2Vec2 expected[4] = {{0, -0.5f}, {2, -0.5f}, {2, 0.5f}, {0, 0.5f}};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(image.corners[i], expected[i]) << i;

    image.flip = true;
    image.updateUVs(2);
    EXPECT_EQ(image.uvs, (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(image.indices, (std::vector<int32>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(image.pointCount, 4);

    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.position.Set(2, 3);
    def.angle = b2_pi / 2;
    image.body = world.CreateBody(&def);
    // Corners are relative to the body. A quarter turn sends (x, y) to (2 - y, 3 + x), so x from 0
    // to 2 becomes y from 3 to 5. The cosine of b2_pi / 2 is not exactly 0 in floats, hence the
    // tolerance.
    const b2AABB box = image.getAABB();
    EXPECT_NEAR(box.lowerBound.x, 1.5f, 1e-6f);
    EXPECT_NEAR(box.lowerBound.y, 3.0f, 1e-6f);
    EXPECT_NEAR(box.upperBound.x, 2.5f, 1e-6f);
    EXPECT_NEAR(box.upperBound.y, 5.0f, 1e-6f);

    SceneCodecImage copy(&image);
    EXPECT_EQ(copy.uvs, image.uvs);
}

TEST(SceneCodecImage, ReadingRules)
{
    SceneCodec codec;
    // Eight vertex numbers make four points but six texture numbers only three, so neither array
    // is used and the point count stays 0.
    std::unique_ptr<SceneCodecImage> mismatched(codec.j2SceneCodecImage(parse(R"({"body":"x",
        "glVertexPointer":[1,2,3,4,5,6,7,8],"glTexCoordPointer":[1,2,3,4,5,6],"colorTint":[10,20]})")));
    EXPECT_EQ(mismatched->pointCount, 0);
    EXPECT_TRUE(mismatched->points.empty());
    EXPECT_EQ(mismatched->colorTint[1], 20);
    EXPECT_EQ(mismatched->colorTint[2], 255);
    EXPECT_EQ(mismatched->colorTint[3], 255);
    EXPECT_EQ(mismatched->opacity, 0.0f); // a missing opacity reads 0
    EXPECT_EQ(mismatched->body, nullptr);

    std::unique_ptr<SceneCodecImage> matched(codec.j2SceneCodecImage(parse(R"({
        "glVertexPointer":[1,2,3,4,5,6,7,8],"glTexCoordPointer":[0,0,1,0,1,1,0,"3F000000"],"flip":1})")));
    EXPECT_EQ(matched->pointCount, 4);
    EXPECT_EQ(matched->uvs[7], 0.5f);
    EXPECT_TRUE(matched->flip); // a number is a boolean too, as in every record

    // The parallax ratios come from the image's custom floats, 1 by default.
    std::string error;
    std::unique_ptr<b2World> world(codec.readFromString(R"({"image":[{"name":"far",
        "customProperties":[{"name":"WIP_parallaxRatioX","float":0.5}]}]})",
                                                        error));
    SceneCodecImage* far = codec.getImageByName("far");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->parallaxRatioX, 0.5f);
    EXPECT_EQ(far->parallaxRatioY, 1.0f);
}

TEST(SceneCodecObject, OrderAndReading)
{
    SceneCodecObject b, ac, plain, flipped;
    b.path = "b";
    ac.path = "a/c";
    flipped.flip = true;
    std::vector<SceneCodecObject*> objects{&b, &ac, &flipped, &plain};
    std::sort(objects.begin(), objects.end(), SceneCodecObject_ascending);
    // The path decides first, with the empty path ahead of "a/c" and "b"; between the two empty
    // paths the unflipped object leads.
    EXPECT_EQ(objects, (std::vector<SceneCodecObject*>{&plain, &flipped, &ac, &b}));

    SceneCodec codec;
    std::unique_ptr<SceneCodecObject> read(codec.j2SceneCodecObject(parse(R"({"name":"n","path":"p",
        "position":{"x":1,"y":2},"angle":1,"scale":3,"flip":true})")));
    EXPECT_EQ(read->name, "n");
    EXPECT_EQ(read->position, b2Vec2(0, 0)); // placement is written, not read
    EXPECT_EQ(read->angle, 0.0f);
    EXPECT_EQ(read->scale, 1.0f);
    EXPECT_TRUE(read->flip);
}

} // namespace
