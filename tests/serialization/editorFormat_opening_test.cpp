#include "editorFormatScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportRawInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

static void PrintTo(const b2Vec2& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ")";
}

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

    // IDs in the order the file lists the bodies, which is the order the
    // engine made them in: the scene saved from this one makes them so again.
    ASSERT_EQ(3, doc->getBodyCount());
    EXPECT_EQ("a", doc->getNameOfBody(doc->getBodyByID(1)));
    EXPECT_EQ("b", doc->getNameOfBody(doc->getBodyByID(2)));
    EXPECT_EQ(b2_kinematicBody, doc->getBodyByID(3)->getB2Body()->GetType());
    EXPECT_FALSE(doc->getNameOfBody(doc->getBodyByID(3)).isEmpty());
    EXPECT_EQ(9, doc->getBodyByID(1)->getCustomProperty_int("hp", 0));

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

// Chains as the engine writes them: open ones of 2, 3 and 4 vertices with
// ghost vertices, one that goes out and back, and a loop in its loop form
// (the first vertex again at the end).
const QByteArray s_chainWorld =
    R"({"metaworld":null,"body":[{"name":"ground","type":0,"fixture":[)"
    R"({"name":"two","chain":{"vertices":{"x":[0,4],"y":[0,1]},)"
    R"("hasPrevVertex":true,"prevVertex":{"x":-1,"y":0},"hasNextVertex":true,"nextVertex":{"x":5,"y":0}}},)"
    R"({"name":"three","chain":{"vertices":{"x":[0,4,8],"y":[2,3,2]},)"
    R"("hasNextVertex":true,"nextVertex":{"x":12,"y":3}}},)"
    R"({"name":"road","chain":{"vertices":{"x":[0,4,8,12],"y":[0,1,0,1]},)"
    R"("hasPrevVertex":true,"prevVertex":{"x":-4,"y":1},"hasNextVertex":true,"nextVertex":{"x":16,"y":0}}},)"
    R"({"name":"back","chain":{"vertices":{"x":[0,4,0],"y":[5,6,5]},)"
    R"("hasNextVertex":true,"nextVertex":{"x":4,"y":6}}},)"
    R"({"name":"room","chain":{"vertices":{"x":[0,4,4,0,0],"y":[0,0,3,3,0]},)"
    R"("hasPrevVertex":true,"prevVertex":{"x":0,"y":3},"hasNextVertex":true,"nextVertex":{"x":4,"y":0}}}]}]})";

// A chain is a loop when it is in the loop form; any other is an open line
// with every vertex. Written back, each has the same form again.
TEST(SceneOpening, RawInfoChainsAreLoopsOnlyInTheLoopForm)
{
    const struct {
        const char* name;
        _metaFixtureShapeType type;
        std::vector<b2Vec2> vertices;
    } cases[] = {
        {"two", MFST_LINE, {{0, 0}, {4, 1}}},
        {"three", MFST_LINE, {{0, 2}, {4, 3}, {8, 2}}},
        {"road", MFST_LINE, {{0, 0}, {4, 1}, {8, 0}, {12, 1}}},
        {"back", MFST_LINE, {{0, 5}, {4, 6}, {0, 5}}},
        {"room", MFST_LOOP, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}},
    };
    SceneFolder folder;
    folder.write("chains.json", s_chainWorld);
    auto doc = folder.open("chains.json");
    ASSERT_TRUE(doc->isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MetaFixture* fixture = doc->getFixtureByName(c.name);
        ASSERT_TRUE(fixture);
        EXPECT_EQ(c.type, fixture->getShape(0)->getType());
        EXPECT_EQ(c.vertices, fixture->getVertices());
    }

    SceneCodec codec;
    std::string error;
    std::unique_ptr<b2World> written(codec.readFromString(rawInfoText(doc.get(), folder.path("out.json")), error));
    ASSERT_TRUE(written) << error;
    std::map<std::string, b2ChainShape*> chains;
    for (b2Body* b = written->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (f->GetShape()->GetType() == b2Shape::e_chain)
                chains[codec.getFixtureName(f)] = static_cast<b2ChainShape*>(f->GetShape());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1u, chains.count(c.name));
        const b2ChainShape* chain = chains[c.name];
        std::vector<b2Vec2> expected = c.vertices;
        if (c.type == MFST_LOOP)
            expected.push_back(c.vertices.front());
        EXPECT_EQ(expected, std::vector<b2Vec2>(chain->m_vertices, chain->m_vertices + chain->m_count));
        EXPECT_EQ(c.type == MFST_LOOP, chain->m_hasNextVertex);
    }
}

} // namespace
