#include "editorFormatScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SceneOpening, AMissingOrBrokenFileGivesNoDocument)
{
    SceneFolder folder;
    folder.write("broken.json", "{\"metaworld\": {");
    folder.write("array.json", "[1, 2]");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"absent.kelp", "Could not open file '%1' for reading."},
        {"broken.json", "Failed to parse JSON from file '%1' : "},
        {"array.json", "Failed to create world from JSON value for '%1'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        auto doc = folder.open(c.file);
        EXPECT_FALSE(doc->isValid());
        EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR  ]: ") + QString(c.message).arg(folder.path(c.file))))
            << log.text().toStdString();
    }
}

TEST(SceneOpening, RawInfoBodiesGetIdsNamesAndShapes)
{
    SceneFolder folder;
    // "metaworld": null is no editor scene: the rest is raw info.
    folder.write("raw.json",
                 R"({"metaworld":null,"positionIterations":4,"velocityIterations":7,"stepsPerSecond":50,)"
                 R"("customProperties":[{"name":"level","int":3}],"body":[)"
                 R"({"name":"a","type":2,"position":{"x":1,"y":0},)"
                 R"("customProperties":[{"name":"hp","int":9}],"fixture":[{"name":"ball","density":1,)"
                 R"("circle":{"center":{"x":0.5,"y":0},"radius":2}}]},)"
                 R"({"name":"b","type":0,"fixture":[{"name":"loop","chain":{"vertices":)"
                 R"({"x":[0,4,4,0,0],"y":[0,0,3,3,0]},"hasPrevVertex":true,"prevVertex":{"x":0,"y":3},)"
                 R"("hasNextVertex":true,"nextVertex":{"x":4,"y":0}}},)"
                 R"({"name":"open","chain":{"vertices":{"x":[0,1,2],"y":[0,1,0]}}}]},)"
                 R"({"type":1}]})");
    auto doc = folder.open("raw.json");
    ASSERT_TRUE(doc->isValid());
    EXPECT_EQ(4, doc->getPositionIterations());
    EXPECT_EQ(7, doc->getVelocityIterations());
    EXPECT_EQ(50, doc->getStepsPerSecond());

    // The engine keeps the newest body first: the file's last body is made
    // first and takes ID 1.
    ASSERT_EQ(3, doc->getBodyCount());
    EXPECT_EQ("a", doc->getNameOfBody(doc->getBodyByID(3)));
    EXPECT_EQ("b", doc->getNameOfBody(doc->getBodyByID(2)));
    EXPECT_EQ(b2_kinematicBody, doc->getBodyByID(1)->getB2Body()->GetType());
    EXPECT_FALSE(doc->getNameOfBody(doc->getBodyByID(1)).isEmpty());
    EXPECT_EQ(9, doc->getBodyByID(3)->getCustomProperty_int("hp", 0));

    MetaFixture* ball = doc->getFixtureByName("ball");
    ASSERT_TRUE(ball);
    ASSERT_EQ(1, ball->getNumShapes());
    EXPECT_EQ(MFST_CIRCLE, ball->getShape(0)->getType());
    EXPECT_FLOAT_EQ(2, ball->getShapeRadius(0));
    EXPECT_EQ(b2Vec2(0.5f, 0), ball->getVertexLocalPosition(0));

    MetaFixture* loop = doc->getFixtureByName("loop");
    ASSERT_TRUE(loop);
    EXPECT_EQ(MFST_LOOP, loop->getShape(0)->getType());
    EXPECT_EQ(4, loop->getNumVertices());
    MetaFixture* open = doc->getFixtureByName("open");
    ASSERT_TRUE(open);
    EXPECT_EQ(MFST_LINE, open->getShape(0)->getType());
    EXPECT_EQ(3, open->getNumVertices());

    std::set<unsigned long> fixtureIds;
    for (MetaFixture* f : doc->getMetaFixtures())
        fixtureIds.insert(doc->getIDOfFixture(f));
    EXPECT_EQ((std::set<unsigned long>{1, 2, 3}), fixtureIds);
    EXPECT_TRUE(doc->isClean());
}

} // namespace
