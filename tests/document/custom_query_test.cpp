// Finding the items of a kind by the value of a custom property.

#include "customScene.h"

#include "items/MetaObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {
// Adds a third body to the shared scene. The recording guard lasts only as long as the
// constructor, which is why each test that sets values declares its own.
struct QueryScene : CustomScene {
    QueryScene()
    {
        Recording off(false);
        body3 = addBody(3);
    }
    MetaBody* body3;
};
} // namespace

TEST(CustomQueries, TypeAndValueMustBothMatch)
{
    QueryScene s;
    Recording off(false);
    // Both the stored type and the number differ between the bodies: int 5, int 6 and float 5.
    // Asking for int 5 must therefore find the first body only, and asking for float 5 the third
    // only.
    s.doc.setCustomPropertyValue_int(s.body, "hp", 5);
    s.doc.setCustomPropertyValue_int(s.body2, "hp", 6);
    s.doc.setCustomPropertyValue_float(s.body3, "hp", 5);
    ItemSet<MetaBody> found;
    EXPECT_EQ(1, s.doc.getBodiesByCustomInt("hp", 5, found));
    EXPECT_EQ(ItemSet<MetaBody>{s.body}, found);
    // Queries add to the set and return its size, so without clearing it the next count would
    // include the body found before.
    found.clear();
    EXPECT_EQ(1, s.doc.getBodiesByCustomFloat("hp", 5.0f, found));
    EXPECT_EQ(ItemSet<MetaBody>{s.body3}, found);
    // A name no body holds, and a kind without any item holding it.
    found.clear();
    EXPECT_EQ(0, s.doc.getBodiesByCustomInt("mp", 5, found));
    ItemSet<MetaJoint> joints;
    EXPECT_EQ(0, s.doc.getJointsByCustomInt("hp", 5, joints));
}

// The first map holding the name decides the type the item answers to.
TEST(CustomQueries, FirstMapRule)
{
    QueryScene s;
    Recording off(false);
    // Setting a second type keeps the first value, so the fixture now holds "n" as int 1 and as
    // float 2. The int map comes first, so the float query finds nothing although 2 is stored. The
    // sampler shows the same with string before color.
    s.doc.setCustomPropertyValue_int(s.fixture, "n", 1);
    s.doc.setCustomPropertyValue_float(s.fixture, "n", 2);
    ItemSet<MetaFixture> found;
    EXPECT_EQ(0, s.doc.getFixturesByCustomFloat("n", 2, found));
    EXPECT_EQ(1, s.doc.getFixturesByCustomInt("n", 1, found));
    s.doc.setCustomPropertyValue_string(s.sampler, "n", "a");
    s.doc.setCustomPropertyValue_color(s.sampler, "n", Qt::red);
    ItemSet<MetaSampler> samplers;
    EXPECT_EQ(0, s.doc.getSamplersByCustomColor("n", Qt::red, samplers));
    EXPECT_EQ(1, s.doc.getSamplersByCustomString("n", "a", samplers));
}

TEST(CustomQueries, ComparisonsOfEachType)
{
    QueryScene s;
    Recording off(false);
    // NaN compares unequal to everything, itself included, so a stored NaN can't be found even by
    // asking for the same NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    s.doc.setCustomPropertyValue_string(s.image, "s", "red");
    s.doc.setCustomPropertyValue_float(s.joint, "f", 0.0f);
    s.doc.setCustomPropertyValue_float(s.joint, "g", 0.1f);
    s.doc.setCustomPropertyValue_float(s.joint, "nan", nan);
    // Only y differs from the (1, 2) asked for below, so a comparison that stopped at x or rounded
    // y would match wrongly.
    s.doc.setCustomPropertyValue_vec2(s.sampler, "v", b2Vec2(1, 2.0001f));
    s.doc.setCustomPropertyValue_bool(s.fixture, "b", false);
    s.doc.setCustomPropertyValue_color(s.body, "c", QColor(1, 2, 3, 4));

    // Each query clears its own result set before it runs, because the returned number is the size
    // of the set and would otherwise count what an earlier case left there.
    struct Case {
        const char* what;
        std::function<int()> query;
        int expected;
    };
    // The lambdas capture these sets by reference, so the sets have to outlive the table. Cases of
    // the same kind share one set.
    ItemSet<MetaImage> images;
    ItemSet<MetaJoint> joints;
    ItemSet<MetaSampler> samplers;
    ItemSet<MetaFixture> fixtures;
    ItemSet<MetaBody> bodies;
    const Case cases[] = {
        {"string is case-sensitive", [&] { images.clear(); return s.doc.getImagesByCustomString("s", "Red", images); }, 0},
        {"string equal", [&] { images.clear(); return s.doc.getImagesByCustomString("s", "red", images); }, 1},
        {"-0 equals 0", [&] { joints.clear(); return s.doc.getJointsByCustomFloat("f", -0.0f, joints); }, 1},
        {"float exact", [&] { joints.clear(); return s.doc.getJointsByCustomFloat("g", 0.1f, joints); }, 1},
        {"float no tolerance", [&] { joints.clear(); return s.doc.getJointsByCustomFloat("g", std::nextafter(0.1f, 1.0f), joints); }, 0},
        {"NaN stored", [&] { joints.clear(); return s.doc.getJointsByCustomFloat("nan", nan, joints); }, 0},
        {"NaN given", [&] { joints.clear(); return s.doc.getJointsByCustomFloat("f", nan, joints); }, 0},
        {"vec2 both components", [&] { samplers.clear(); return s.doc.getSamplersByCustomVector("v", b2Vec2(1, 2), samplers); }, 0},
        {"vec2 equal", [&] { samplers.clear(); return s.doc.getSamplersByCustomVector("v", b2Vec2(1, 2.0001f), samplers); }, 1},
        {"bool false", [&] { fixtures.clear(); return s.doc.getFixturesByCustomBool("b", false, fixtures); }, 1},
        {"bool true", [&] { fixtures.clear(); return s.doc.getFixturesByCustomBool("b", true, fixtures); }, 0},
        {"colour all channels", [&] { bodies.clear(); return s.doc.getBodiesByCustomColor("c", QColor(1, 2, 3, 5), bodies); }, 0},
        {"colour equal", [&] { bodies.clear(); return s.doc.getBodiesByCustomColor("c", QColor(1, 2, 3, 4), bodies); }, 1},
    };
    // The queries run here, not while the table is built, so a failure is reported with the name
    // of its case.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.query()) << c.what;
}

// Items already in the set stay there, matching or not, and count.
TEST(CustomQueries, ResultSetIsAddedTo)
{
    QueryScene s;
    Recording off(false);
    s.doc.setCustomPropertyValue_int(s.body3, "hp", 5);
    // Neither of these two bodies holds "hp". The first query adds the third body and returns 3,
    // the repeat returns 3 because a set holds an item once, and the unknown name returns the 3
    // already there.
    ItemSet<MetaBody> found{s.body, s.body2};
    EXPECT_EQ(3, s.doc.getBodiesByCustomInt("hp", 5, found));
    EXPECT_EQ(3u, found.size());
    EXPECT_EQ(3, s.doc.getBodiesByCustomInt("hp", 5, found));
    EXPECT_EQ(3, s.doc.getBodiesByCustomInt("none", 5, found));
}

// Names come as UTF-8; the world is in no kind's set.
TEST(CustomQueries, Utf8NamesAndNoWorld)
{
    QueryScene s;
    Recording off(false);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "\x9fe" would be read as one escape.
    s.doc.setCustomPropertyValue_int(s.image, QString::fromUtf8("gr\xc3\xb6\xc3\x9f" "e"), 2);
    // A null item means the world. It holds the very value asked for below, yet the body query
    // still returns 0.
    s.doc.setCustomPropertyValue_int(nullptr, "hp", 5);
    ItemSet<MetaImage> images;
    EXPECT_EQ(1, s.doc.getImagesByCustomInt("gr\xc3\xb6\xc3\x9f" "e", 2, images));
    ItemSet<MetaBody> bodies;
    EXPECT_EQ(0, s.doc.getBodiesByCustomInt("hp", 5, bodies));
}

TEST(CustomQueries, EmptySceneReturnsTheSizePassedIn)
{
    EditorDocument doc;
    // The set starts with one null entry, so the 1 returned by a document without samplers can
    // only be the size of the set, not a number of matches.
    ItemSet<MetaSampler> samplers{nullptr};
    EXPECT_EQ(1, doc.getSamplersByCustomBool("b", true, samplers));
}

TEST(CustomQueries, ObjectsAreFoundByTheirValues)
{
    QueryScene s;
    Recording off(false);
    MetaObject* first = new MetaObject(&s.doc, QString());
    s.doc.addObjectToScene(first);
    MetaObject* second = new MetaObject(&s.doc, QString());
    s.doc.addObjectToScene(second);
    s.doc.setCustomPropertyValue_string(first, "kind", "door");
    s.doc.setCustomPropertyValue_string(second, "kind", "wall");
    // Given to the second object only, so the color query must return a different object from the
    // one the string query found.
    s.doc.setCustomPropertyValue_color(second, "tint", QColor(1, 2, 3, 4));
    // A body with the same value is not an object.
    s.doc.setCustomPropertyValue_string(s.body, "kind", "door");
    ItemSet<MetaObject> found;
    EXPECT_EQ(1, s.doc.getObjectsByCustomString("kind", "door", found));
    EXPECT_EQ(ItemSet<MetaObject>{first}, found);
    found.clear();
    EXPECT_EQ(1, s.doc.getObjectsByCustomColor("tint", QColor(1, 2, 3, 4), found));
    EXPECT_EQ(ItemSet<MetaObject>{second}, found);
    found.clear();
    // "kind" is held as a string here. Asking for 0 makes sure that a value of another type isn't
    // read as a default of 0 and taken for a match.
    EXPECT_EQ(0, s.doc.getObjectsByCustomInt("kind", 0, found));
}
