// A rebuild sums each body's mass once, as the pass ends, and stops at the
// limit of overlapping pieces as it goes. The mass must be, to the bit, what
// plain Box2D gives making the body's pieces one by one (each CreateFixture
// summing the mass again), in the order of the body's list.

#include "documentTestSupport.h"

#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Outline = std::vector<b2Vec2>;

template <typename T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

b2MassData massOf(const b2Body* body)
{
    b2MassData m;
    body->GetMassData(&m);
    return m;
}

std::string massText(const b2MassData& m)
{
    return "mass " + std::to_string(m.mass) + " I " + std::to_string(m.I) + " centre " + std::to_string(m.center.x)
           + "," + std::to_string(m.center.y);
}

struct Scene
{
    MetaBody* body(b2BodyType type, b2Vec2 position, float angle)
    {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        def.angle = angle;
        MetaBody* b = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(b);
        doc.setIDOfBody(b, ++bodies);
        return b;
    }

    MetaFixture* fixture(MetaBody* b, const Outline& outline, const std::vector<_metaFixtureShapeType>& shapes,
                         float density, float radius = 0)
    {
        MetaFixture* f = new MetaFixture(b);
        doc.handleNewMetafixture(b, f, nullptr);
        doc.setIDOfFixture(f, doc.generateUniqueFixtureID(true, true));
        doc.setNameOfFixture(f, doc.generateUniqueFixtureName());
        for (b2Vec2 v : outline)
            f->addVertex(v);
        for (_metaFixtureShapeType type : shapes) {
            f->addShape(type, nullptr);
            if (radius != 0)
                f->setShapeRadius(f->getNumShapes() - 1, radius);
        }
        f->setDensity(density);
        return f;
    }

    void rebuild(MetaFixture* f)
    {
        doc.queueFixtureForReconstruction(f);
        doc.reconstructB2Fixtures();
    }

    EditorDocument doc;
    int bodies = 0;
};

// The body's pieces made again by plain Box2D on a body of the same
// definition, the oldest first, and that body's mass data.
b2MassData plainMass(const b2Body* body, b2Vec2* worldCentre = nullptr)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = body->GetType();
    def.position = body->GetPosition();
    def.angle = body->GetAngle();
    def.fixedRotation = body->IsFixedRotation();
    b2Body* plain = world.CreateBody(&def);
    std::vector<const b2Fixture*> list;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        list.insert(list.begin(), f);
    for (const b2Fixture* f : list) {
        b2FixtureDef d;
        d.shape = f->GetShape();
        d.density = f->GetDensity();
        plain->CreateFixture(&d);
    }
    if (worldCentre)
        *worldCentre = plain->GetWorldCenter();
    return massOf(plain);
}

void expectPlainMass(const b2Body* body, const char* when)
{
    SCOPED_TRACE(when);
    b2Vec2 centre;
    const b2MassData plain = plainMass(body, &centre);
    const b2MassData built = massOf(body);
    EXPECT_TRUE(sameBits(plain.mass, built.mass) && sameBits(plain.I, built.I) && sameBits(plain.center, built.center))
        << "built " << massText(built) << ", plain " << massText(plain);
    EXPECT_TRUE(sameBits(centre, body->GetWorldCenter()));
}

Outline square(b2Vec2 at, float side)
{
    return {at, at + b2Vec2(side, 0), at + b2Vec2(side, side), at + b2Vec2(0, side)};
}

Outline star(b2Vec2 centre, int spikes)
{
    Outline o;
    for (int i = 0; i < 2 * spikes; i++) {
        const float a = float(i) * b2_pi / float(spikes);
        const float r = i % 2 ? 0.7f : 1.9f;
        o.push_back(centre + b2Vec2(r * std::cos(a), r * std::sin(a)));
    }
    return o;
}

TEST(PieceMass, RebuiltBodiesHaveTheMassOfPlainBox2D)
{
    Scene s;
    MetaBody* body = s.body(b2_dynamicBody, b2Vec2(3.5f, -2.25f), 0.4f);
    b2Body* b = body->getB2Body();
    b->SetAngularVelocity(1.5f);
    b->SetLinearVelocity(b2Vec2(2, -1));
    // Fixtures of several shapes and pieces, of uneven densities, one of none.
    MetaFixture* many = s.fixture(body, star(b2Vec2(0, 0), 7), {MFST_POLYGON, MFST_CIRCLE, MFST_POLYGON}, 1.3f, 0.3f);
    MetaFixture* star2 = s.fixture(body, star(b2Vec2(5, 1), 9), {MFST_POLYGON}, 0.7f);
    s.fixture(body, square(b2Vec2(-4, 2), 1.5f), {MFST_LOOP, MFST_CIRCLE}, 2.1f, 0.15f);
    s.fixture(body, square(b2Vec2(2, 5), 1), {MFST_POLYGON}, 0);
    std::vector<_metaFixtureShapeType> circles(40, MFST_CIRCLE);
    s.fixture(body, star(b2Vec2(-3, -3), 3), circles, 0.9f, 0.21f);
    for (MetaFixture* f : s.doc.getMetaFixtures())
        s.doc.queueFixtureForReconstruction(f);
    s.doc.reconstructB2Fixtures();
    ASSERT_GT(b->GetMass(), 0.0f);
    expectPlainMass(b, "first build");

    // A fixture early in the list changes: it and every fixture after it
    // are made again, their old pieces destroyed.
    std::vector<b2Vec2> moved = star2->getVertices();
    for (b2Vec2& v : moved)
        v += b2Vec2(0.37f, -0.11f);
    star2->setVertices(moved);
    s.rebuild(star2);
    expectPlainMass(b, "a fixture rebuilt");
    many->setDensity(0.45f);
    s.rebuild(many);
    expectPlainMass(b, "the first fixture rebuilt");

    // The item's velocities, whatever the engine made of the moved centre.
    EXPECT_EQ(2.0f, b->GetLinearVelocity().x);
    EXPECT_EQ(-1.0f, b->GetLinearVelocity().y);
    EXPECT_EQ(1.5f, b->GetAngularVelocity());
}

// Pieces without density leave mass data of the body's own alone, as
// CreateFixture does; the first piece that goes makes the engine sum them.
TEST(PieceMass, PiecesWithoutDensityKeepTheBodysOwnMassData)
{
    Scene s;
    MetaBody* body = s.body(b2_dynamicBody, b2Vec2(1, 1), 0);
    b2Body* b = body->getB2Body();
    b2MassData own;
    own.mass = 10000;
    own.center.Set(0.25f, 0);
    own.I = 3000;
    b->SetMassData(&own);
    const b2MassData given = massOf(b);
    MetaFixture* f = s.fixture(body, square(b2Vec2(0, 0), 1), {MFST_POLYGON, MFST_CIRCLE}, 0, 0.2f);
    s.rebuild(f);
    EXPECT_TRUE(sameBits(given.mass, massOf(b).mass));
    EXPECT_TRUE(sameBits(given.I, massOf(b).I));
    std::vector<b2Vec2> moved = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    f->setVertices(moved);
    s.rebuild(f);
    expectPlainMass(b, "pieces destroyed");
}

// Every piece of a fixture of many shapes overlaps every other: past the
// limit the pass stops where it is. That fixture and the fixtures after it
// stay queued without pieces (the pieces it had made go, unpaired: no later
// step may pair them), the pass itself says nothing (what judges the scene
// does), the mass is that of what is left, and another pass stops alike.
TEST(PieceMass, PassStopsAtTheLimitOfOverlappingPieces)
{
    Scene s;
    MetaBody* body = s.body(b2_dynamicBody, b2Vec2(0, 0), 0);
    MetaFixture* before = s.fixture(body, square(b2Vec2(-30, 0), 1), {MFST_POLYGON}, 1);
    const int shapes = 1500; // four circles each
    std::vector<_metaFixtureShapeType> circles(size_t(shapes), MFST_CIRCLE);
    MetaFixture* crowded = s.fixture(body, square(b2Vec2(0, 0), 1), circles, 1, 0.5f);
    MetaFixture* after = s.fixture(s.body(b2_staticBody, b2Vec2(50, 0), 0), square(b2Vec2(0, 0), 1), {MFST_POLYGON}, 0);
    LogCapture log(LL_ERROR);
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        s.doc.queueFixtureForReconstruction(crowded);
        s.doc.queueFixtureForReconstruction(after);
        s.doc.reconstructB2Fixtures();
        for (int k = 0; k < shapes; k++)
            ASSERT_EQ(0, crowded->getShape(k)->getNumPieces()) << "shape " << k;
        EXPECT_EQ(0, after->getShape(0)->getNumPieces());
        EXPECT_EQ(1, before->getShape(0)->getNumPieces());
        EXPECT_EQ(1, s.doc.getWorld()->GetProxyCount());
        EXPECT_EQ(2u, s.doc.getFixturesToReconstruct().size());
        EXPECT_TRUE(s.doc.getFixturesToReconstruct().count(crowded));
        EXPECT_TRUE(s.doc.getFixturesToReconstruct().count(after));
        EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
        expectPlainMass(body->getB2Body(), "stopped");
        EXPECT_FALSE(s.doc.piecesWithinPairsLimit());
    }
}

// The same from a scene file: refused, with the reason.
TEST(PieceMass, SceneOfAFixtureOfTooManyOverlappingShapesIsRefused)
{
    std::string shapes;
    for (int k = 0; k < 2000; k++)
        shapes += std::string(k ? "," : "") + (k % 2 ? R"({"type":"polygon"})" : R"({"type":"circle","radius":0.5})");
    const std::string scene = R"({"metaworld":{"metabody":[{"id":1,"name":"b","type":"dynamic","fixture":[)"
                              R"({"id":1,"name":"f","density":1,"shapes":[)"
                              + shapes + R"(],"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]}}]}]}})";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crowded.kelp"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(scene.data(), qint64(scene.size()));
    }
    LogCapture log(LL_ERROR);
    EditorDocument doc(file, nullptr);
    // As the command line takes it: the scene's world is kept, the fixture
    // its rebuild stopped at queued without pieces.
    EXPECT_FALSE(doc.isValid() && doc.getFixturesToReconstruct().empty() && broadPhasePairsWithinLimit(doc.getWorld()));
    EXPECT_EQ(0, doc.getWorld()->GetProxyCount());
    EXPECT_TRUE(log.text().contains(tooManyBroadPhasePairsText(doc.getWorld(), !doc.getFixturesToReconstruct().empty())))
        << log.text().toStdString();
}

} // namespace
