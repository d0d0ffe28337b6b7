#include "createDeleteSupport.h"
#include "items/imageScene.h"

#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cfloat>
#include <cmath>

namespace {

b2AABB box(float x0, float y0, float x1, float y1)
{
    b2AABB b;
    b.lowerBound.Set(x0, y0);
    b.upperBound.Set(x1, y1);
    return b;
}

bool isResetBox(const b2AABB& b)
{
    return b.lowerBound == b2Vec2(FLT_MAX, FLT_MAX) && b.upperBound == b2Vec2(-FLT_MAX, -FLT_MAX);
}

// Fixture JSON: an outline (x, y pairs) with one shape of the type and radius.
QString outlineJson(std::initializer_list<std::pair<float, float>> points, const char* type, float radius)
{
    QStringList xs, ys;
    for (auto p : points) {
        xs << QString::number(double(p.first));
        ys << QString::number(double(p.second));
    }
    return QString(R"({"vertices":{"x":[%1],"y":[%2]},"shapes":[{"type":"%3","radius":%4}]})")
        .arg(xs.join(","), ys.join(","), type)
        .arg(double(radius));
}

struct QueryScene : ::testing::Test
{
    MetaBody* bodyAt(float x, float y)
    {
        return doc.addBody(-1, QString(R"({"position":{"x":%1,"y":%2}})").arg(double(x)).arg(double(y)));
    }

    BackupsInTemporaryFolder backups;
    Recording off{false};
    EditorDocument doc;
};

} // namespace

TEST_F(QueryScene, SceneExtentCountsOnlyItemsWithAnExtent)
{
    // Bodies without fixtures grow the box by their positions but do not count.
    bodyAt(1, 2);
    bodyAt(-3, 4);
    b2AABB b;
    EXPECT_FALSE(doc.getWorldAABB(b, true));
    EXPECT_EQ(b2Vec2(-3, 2), b.lowerBound);
    EXPECT_EQ(b2Vec2(1, 4), b.upperBound);

    // An image without a texture has no extent: the result stays false and the
    // box finite, also when it starts out empty.
    ASSERT_TRUE(doc.addImage(-1, QString(R"({"file":"/no/such/picture.png"})")));
    EXPECT_FALSE(doc.getWorldAABB(b, true));
    EXPECT_TRUE(b.IsValid());
    EXPECT_FALSE(doc.getWorldAABB_imagesOnly(b, true));
    EXPECT_TRUE(isResetBox(b));

    // A fixture counts; without reset the box keeps what it held.
    MetaBody* body = bodyAt(10, 0);
    ASSERT_TRUE(doc.body_addFixture(body, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}})));
    doc.reconstructB2Fixtures();
    b = box(-20, -20, -19, -19);
    EXPECT_TRUE(doc.getWorldAABB(b, false));
    EXPECT_EQ(b2Vec2(-20, -20), b.lowerBound);
    EXPECT_NEAR(11, b.upperBound.x, 0.02f);
    EXPECT_NEAR(4, b.upperBound.y, 0.02f);
}

TEST(SceneExtent, WithoutAWorldResetLeavesTheEmptyBox)
{
    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
    EditorDocument doc(QDir(dir.path()).filePath("missing.kelp"), nullptr);
    ASSERT_FALSE(doc.isValid());
    b2AABB b = box(0, 0, 1, 1);
    EXPECT_FALSE(doc.getWorldAABB(b, false));
    EXPECT_EQ(b2Vec2(1, 1), b.upperBound);
    EXPECT_FALSE(doc.getWorldAABB(b, true));
    EXPECT_TRUE(isResetBox(b));
    EXPECT_FALSE(doc.getWorldAABB_imagesOnly(b, true));
    EXPECT_TRUE(isResetBox(b));
}

TEST(SceneExtent, AnObjectOfAnEmptySceneHasFiniteCorners)
{
    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
    // The sub-scene holds only an image whose file is missing: nothing with an extent.
    QFile sub(QDir(dir.path()).filePath("empty.kelp"));
    ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
    sub.write(R"({"metaworld":{"metaimage":[{"id":1,"file":"gone.png"}]}})");
    sub.close();
    QFile root(QDir(dir.path()).filePath("root.kelp"));
    ASSERT_TRUE(root.open(QIODevice::WriteOnly));
    root.write(R"({"metaworld":{"metaobject":[{"id":1,"scale":2,"position":{"x":3,"y":4},"file":"empty.kelp"}]}})");
    root.close();

    EditorDocument doc(root.fileName(), nullptr);
    ASSERT_TRUE(doc.isValid());
    MetaObject* object = doc.getObjectByID(1);
    ASSERT_TRUE(object);
    object->updateAfterLoad();
    ASSERT_TRUE(object->getObjectDocument());
    const b2Vec2* corners = object->getCorners();
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(corners[i].IsValid()) << i;
        EXPECT_EQ(b2Vec2(3, 4), corners[i]) << i;
    }
    EXPECT_TRUE(object->getAABB().IsValid());
}

TEST_F(QueryScene, BodiesByPositionWithAnInclusiveMargin)
{
    // 0.5 to the right of the box (0,0)..(1,1).
    MetaBody* body = bodyAt(1.5f, 0.5f);
    struct Case {
        float margin;
        bool found;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.4f, false}}) {
        SCOPED_TRACE(c.margin);
        ItemSet<MetaItem> items;
        ItemSet<MetaBody> bodies;
        EXPECT_EQ(c.found ? 1 : 0, doc.getBodiesInAABB(box(0, 0, 1, 1), items, c.margin));
        EXPECT_EQ(c.found ? 1 : 0, doc.getBodiesInAABB(box(0, 0, 1, 1), bodies, c.margin));
        EXPECT_EQ(c.found, bodies.count(body) == 1);
    }
}

// The body query walks the engine's bodies and finds their items through a
// hint on each body; bodies that come and go must not confuse it.
TEST_F(QueryScene, BodiesAreFoundAsTheyComeAndGo)
{
    MetaBody* a = bodyAt(0, 0);
    MetaBody* b = bodyAt(0.5f, 0.5f);
    ItemSet<MetaBody> found;
    EXPECT_EQ(2, doc.getBodiesInAABB(box(-1, -1, 1, 1), found, 0));
    // A body made after the first query, in the memory the engine frees.
    ASSERT_TRUE(doc.body_delete(b));
    MetaBody* c = bodyAt(0.25f, 0.25f);
    found.clear();
    EXPECT_EQ(2, doc.getBodiesInAABB(box(-1, -1, 1, 1), found, 0));
    EXPECT_EQ(found, (ItemSet<MetaBody>{a, c}));
    // A body whose engine body is made anew keeps being found.
    b2BodyDef def;
    def.position.Set(0.75f, 0);
    b2Body* replacement = doc.getWorld()->CreateBody(&def);
    doc.getWorld()->DestroyBody(c->getB2Body());
    c->setB2Body(replacement);
    found.clear();
    EXPECT_EQ(2, doc.getBodiesInAABB(box(-1, -1, 1, 1), found, 0));
    EXPECT_EQ(found, (ItemSet<MetaBody>{a, c}));
    // An engine body with no item is not reported.
    def.position.Set(0.1f, 0.1f);
    doc.getWorld()->CreateBody(&def);
    found.clear();
    EXPECT_EQ(2, doc.getBodiesInAABB(box(-1, -1, 1, 1), found, 0));
}

TEST_F(QueryScene, QueriesReturnTheTotalSizeOfTheOutput)
{
    MetaBody* a = bodyAt(0, 0);
    MetaBody* b = bodyAt(5, 0);
    ASSERT_TRUE(doc.addJoint(-1, QString(R"({"type":"weld","bodyA":1,"bodyB":2})")));
    ASSERT_TRUE(doc.body_addFixture(a, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}})));
    doc.reconstructB2Fixtures();

    // The output already holds body b; each query adds what it finds.
    ItemSet<MetaItem> out{b};
    EXPECT_EQ(2, doc.getBodiesInAABB(box(-1, -1, 1, 1), out, 0));
    EXPECT_EQ(3, doc.getFixturesInAABB(box(-1, -1, 1, 1), out));
    // Joints are all returned, wherever the box is.
    EXPECT_EQ(4, doc.getJointsInAABB(box(100, 100, 101, 101), out, 0));
    ItemSet<MetaJoint> joints;
    EXPECT_EQ(1, doc.getJointsInAABB(box(100, 100, 101, 101), joints, 0));

    // Relations of a body without a list: 0, even with a non-empty output.
    EXPECT_EQ(0, doc.getMetaJointsForBody(bodyAt(9, 9), out));
    EXPECT_EQ(0, doc.getMetaImagesForBody(a, out));
    EXPECT_EQ(0, doc.getMetaSamplersForBody(a, out));
    EXPECT_EQ(4, doc.getMetaFixturesForBody(a, out));
}

TEST_F(QueryScene, InvalidOutlinesAreFoundByTheirGrownEdges)
{
    // A crossed outline spanning the box's height, to the left of the box
    // (0,0)..(1,1), with a shape radius of 0.5. Its body is disabled so that
    // the engine's broad phase has nothing of it: only the edge test can find it.
    struct Case {
        const char* name;
        float gap;
        bool found;
    };
    const Case cases[] = {{"0.3 to the left", 0.3f, true}, {"0.6 to the left", 0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDocument scene;
        MetaBody* body = scene.addBody(-1, QString("{}"));
        const float x = -c.gap;
        MetaFixture* fixture = scene.body_addFixture(
            body, -1, outlineJson({{x, 0}, {x - 0.1f, 1}, {x - 0.1f, 0}, {x, 1}}, "polygon", 0.5f));
        ASSERT_TRUE(fixture);
        scene.reconstructB2Fixtures();
        ASSERT_TRUE(scene.isInvalidFixture(fixture));
        body->getB2Body()->SetEnabled(false);

        ItemSet<MetaFixture> fixtures;
        ItemSet<MetaItem> items;
        EXPECT_EQ(c.found ? 1 : 0, scene.getFixturesInAABB(box(0, 0, 1, 1), fixtures));
        EXPECT_EQ(c.found ? 1 : 0, scene.getFixturesInAABB(box(0, 0, 1, 1), items));
    }
}

TEST_F(QueryScene, ValidFixturesAreFoundThroughTheBroadPhase)
{
    MetaBody* body = bodyAt(0, 0);
    MetaFixture* fixture = doc.body_addFixture(body, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    doc.reconstructB2Fixtures();
    ASSERT_FALSE(doc.isInvalidFixture(fixture));
    ItemSet<MetaFixture> near, far;
    EXPECT_EQ(1, doc.getFixturesInAABB(box(0.5f, 0.5f, 2, 2), near));
    EXPECT_EQ(1u, near.count(fixture));
    EXPECT_EQ(0, doc.getFixturesInAABB(box(5, 5, 6, 6), far));
}

// The views draw what a vector query returns in its order, so it must be the
// set query's items in the set's order: a line's several engine pieces and an
// invalid outline (found by its edges, and again by its pieces) once each, and
// what the vector held before merged in.
TEST_F(QueryScene, VectorQueriesReturnTheSetsItemsInTheSetsOrder)
{
    std::vector<MetaBody*> bodies;
    for (int i = 0; i < 6; i++) {
        MetaBody* body = bodyAt(float(i % 3) * 3, float(i / 3) * 3);
        ASSERT_TRUE(doc.body_addFixture(body, -1, outlineJson({{0, 0}, {1, 0.5f}, {2, 0}, {2.5f, 1}}, "line", 0)));
        ASSERT_TRUE(doc.body_addFixture(body, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}})));
        bodies.push_back(body);
    }
    MetaFixture* crossed =
        doc.body_addFixture(bodies[4], -1, outlineJson({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, "polygon", 0));
    ASSERT_TRUE(crossed);
    doc.reconstructB2Fixtures();
    ASSERT_TRUE(doc.isInvalidFixture(crossed));

    struct Case {
        const char* name;
        b2AABB box;
        float margin;
    };
    const Case cases[] = {
        {"everything", box(-10, -10, 20, 20), 0},
        {"the right column and a margin", box(5.5f, -1, 9, 9), 0.5f},
        {"the crossed outline's corner", box(3.9f, 3.9f, 4.1f, 4.1f), 0},
        {"nothing", box(50, 50, 51, 51), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemSet<MetaFixture> fixtureSet;
        doc.getFixturesInAABB(c.box, fixtureSet);
        std::vector<MetaFixture*> fixtureVector{crossed};
        ItemSet<MetaFixture> expectedFixtures = fixtureSet;
        expectedFixtures.insert(crossed);
        EXPECT_EQ(int(expectedFixtures.size()), doc.getFixturesInAABB(c.box, fixtureVector));
        EXPECT_EQ(std::vector<MetaFixture*>(expectedFixtures.begin(), expectedFixtures.end()), fixtureVector);

        ItemSet<MetaBody> bodySet;
        doc.getBodiesInAABB(c.box, bodySet, c.margin);
        std::vector<MetaBody*> bodyVector;
        EXPECT_EQ(int(bodySet.size()), doc.getBodiesInAABB(c.box, bodyVector, c.margin));
        EXPECT_EQ(std::vector<MetaBody*>(bodySet.begin(), bodySet.end()), bodyVector);
    }
    // The whole scene finds every fixture and body.
    std::vector<MetaFixture*> all;
    EXPECT_EQ(13, doc.getFixturesInAABB(box(-10, -10, 20, 20), all));
    std::vector<MetaBody*> allBodies;
    EXPECT_EQ(6, doc.getBodiesInAABB(box(-10, -10, 20, 20), allBodies, 0));
}

TEST(AreaQueries, ImagesTouchingTheBoxAreFoundInEveryForm)
{
    ImageScene scene;
    // 200 x 100 pixels, one unit high: (-1,-0.5)..(1,0.5).
    MetaImage* image = scene.image(scene.picture("wide.png", 200, 100));
    image->setCenter(b2Vec2(0, 0));
    // Never loaded: no texture.
    MetaImage* bare = scene.doc.addImage(-1, QString(R"({"file":"/no/such/picture.png"})"));
    ASSERT_TRUE(bare);
    ASSERT_EQ(nullptr, bare->getTexture());

    struct Case {
        const char* name;
        b2AABB query;
        bool found;
    };
    const Case cases[] = {
        {"touching the right edge", box(1, 0, 2, 1), true},
        {"touching the top edge", box(-3, 0.5f, 3, 2), true},
        {"just apart", box(1.01f, 0, 2, 1), false},
        {"everywhere (the bare image is never found)", box(-1e6f, -1e6f, 1e6f, 1e6f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MetaImage*> list{image};
        ItemSet<MetaImage> images;
        ItemSet<MetaItem> items;
        EXPECT_EQ(c.found ? 2 : 1, scene.doc.getImagesInAABB(c.query, list)) << "appends";
        EXPECT_EQ(c.found ? 1 : 0, scene.doc.getImagesInAABB(c.query, images));
        EXPECT_EQ(c.found ? 1 : 0, scene.doc.getImagesInAABB(c.query, items));
        EXPECT_EQ(0u, images.count(bare));
    }
}

TEST_F(QueryScene, NthFixtureAndAllVertices)
{
    MetaBody* body = bodyAt(0, 0);
    MetaFixture* f3 = doc.body_addFixture(body, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}}));
    MetaFixture* f4 = doc.body_addFixture(body, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    ASSERT_TRUE(f3 && f4);

    std::set<MetaVertex> vertices{MetaVertex(f3, 0)};
    EXPECT_EQ(7, doc.getAllVertices(vertices));
    EXPECT_EQ(1u, vertices.count(MetaVertex(f4, 3)));

    MetaFixture* first = doc.getMetaFixtureNForBody(body, 0);
    MetaFixture* second = doc.getMetaFixtureNForBody(body, 1);
    // In the order they were made, whatever their addresses.
    EXPECT_EQ(f3, first);
    EXPECT_EQ(f4, second);
    EXPECT_EQ(nullptr, doc.getMetaFixtureNForBody(body, 2));
    EXPECT_EQ(nullptr, doc.getMetaFixtureNForBody(bodyAt(1, 1), 0));
}
