#include "setterScene.h"

#include "app/kelpmath.h"

#include <gtest/gtest.h>

// Setters and scripts change fixtures and bodies through the same rebuild as
// the readers: nothing they do may hand the engine a mass it cannot hold, nor
// move the body's velocity.

namespace {

std::vector<b2Vec2> farSquare()
{
    return {b2Vec2(1e7f, 0), b2Vec2(1e7f + 1, 0), b2Vec2(1e7f + 1, 1), b2Vec2(1e7f, 1)};
}

TEST(MassSetters, OutlineMovedFarFromItsBodyLosesItsPieces)
{
    SetterScene scene;
    MetaBody* body = scene.body(1);
    MetaFixture* fixture = scene.fixture(body);
    std::vector<b2Vec2> far = farSquare();
    LogCapture log;
    EXPECT_TRUE(scene.doc.fixture_setVertices(fixture, far));
    scene.doc.reconstructB2Fixtures();
    EXPECT_TRUE(log.has("Skipping 1 of 1 pieces of fixture fixture0: the physics engine cannot hold their mass"))
        << log.text().toStdString();
    std::vector<b2Fixture*> pieces;
    fixture->getB2Fixtures(pieces);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(1, fixture->getDensity()) << "the item keeps its own value";
    EXPECT_EQ(0, body->getB2Body()->GetMass());

    // Back near its body the fixture is whole again.
    std::vector<b2Vec2> near{b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0, 1)};
    EXPECT_TRUE(scene.doc.fixture_setVertices(fixture, near));
    scene.doc.reconstructB2Fixtures();
    fixture->getB2Fixtures(pieces);
    EXPECT_EQ(1u, pieces.size());
}

size_t piecesOf(MetaFixture* fixture)
{
    std::vector<b2Fixture*> pieces;
    fixture->getB2Fixtures(pieces);
    return pieces.size();
}

// A body's type and free rotation decide which pieces the engine holds the
// mass of: a change builds the fixtures again as reading the saved body
// builds them, leaving out a piece it could not hold, and a change back
// builds it again.
TEST(MassSetters, TypeAndRotationChangesBuildThePiecesTheMassAllows)
{
    SetterScene scene;
    MetaBody* still = scene.body(1, b2Vec2(0, 0), b2_staticBody);
    MetaFixture* farFixture = scene.fixture(still);
    std::vector<b2Vec2> far = farSquare();
    ASSERT_TRUE(scene.doc.fixture_setVertices(farFixture, far));
    scene.doc.reconstructB2Fixtures();
    ASSERT_EQ(1u, piecesOf(farFixture)) << "a static body has no mass to hold";

    LogCapture log;
    EXPECT_TRUE(scene.doc.body_setType(still, b2_dynamicBody));
    scene.doc.reconstructB2Fixtures();
    EXPECT_TRUE(log.has("Skipping 1 of 1 pieces of fixture fixture0: the physics engine cannot hold their mass"))
        << log.text().toStdString();
    EXPECT_EQ(b2_dynamicBody, still->getB2Body()->GetType());
    EXPECT_EQ(0u, piecesOf(farFixture));
    EXPECT_EQ(0, still->getB2Body()->GetMass());
    EXPECT_TRUE(scene.doc.body_setType(still, b2_kinematicBody));
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(1u, piecesOf(farFixture)) << "no mass either";

    // With fixed rotation the engine keeps no inertia to overflow.
    MetaBody* fixed = scene.body(2);
    EXPECT_TRUE(scene.doc.body_setFixedRotation(fixed, 1));
    MetaFixture* spinning = scene.fixture(fixed);
    ASSERT_TRUE(scene.doc.fixture_setVertices(spinning, far));
    scene.doc.reconstructB2Fixtures();
    ASSERT_EQ(1u, piecesOf(spinning));
    EXPECT_TRUE(scene.doc.body_setFixedRotation(fixed, 0));
    scene.doc.reconstructB2Fixtures();
    EXPECT_FALSE(fixed->getB2Body()->IsFixedRotation());
    EXPECT_EQ(0u, piecesOf(spinning));
    EXPECT_TRUE(scene.doc.body_setFixedRotation(fixed, 1));
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(1u, piecesOf(spinning));
}

// Each density alone is held; together their mass overflows. The fixture
// given the density last keeps its value and loses its piece, as reading
// the two in the order of their IDs leaves it out.
TEST(MassSetters, DensityWhoseMassOverflowsIsNotGivenToTheEngine)
{
    SetterScene scene;
    MetaBody* body = scene.body(1);
    MetaFixture* a = scene.fixture(body);
    MetaFixture* b = scene.fixture(body);
    LogCapture log;
    EXPECT_TRUE(scene.doc.fixture_setDensity(a, 3e38f));
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(3e38f + 1, body->getB2Body()->GetMass());
    EXPECT_TRUE(scene.doc.fixture_setDensity(b, 3e38f));
    scene.doc.reconstructB2Fixtures();
    EXPECT_TRUE(log.has("Skipping 1 of 1 pieces of fixture fixture1")) << log.text().toStdString();
    EXPECT_EQ(3e38f, b->getDensity());
    EXPECT_EQ(1u, piecesOf(a));
    EXPECT_EQ(0u, piecesOf(b));
    EXPECT_EQ(3e38f, body->getB2Body()->GetMass());

    // Lighter again, the first gives the second's piece back.
    EXPECT_TRUE(scene.doc.fixture_setDensity(a, 1));
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(1u, piecesOf(b));
    EXPECT_EQ(3e38f, body->getB2Body()->GetMass());
}

// The body is judged as a whole: the fixture whose density overflowed the
// mass deleted, the one left out gets its piece back, as reopening the
// saved body would build it.
TEST(MassSetters, DeletingWhatOverflowedTheMassGivesTheRestTheirPieces)
{
    SetterScene scene;
    MetaBody* body = scene.body(1);
    MetaFixture* a = scene.fixture(body);
    MetaFixture* b = scene.fixture(body);
    EXPECT_TRUE(scene.doc.fixture_setDensity(a, 3e38f));
    EXPECT_TRUE(scene.doc.fixture_setDensity(b, 3e38f));
    scene.doc.reconstructB2Fixtures();
    ASSERT_EQ(0u, piecesOf(b));
    EXPECT_TRUE(scene.doc.fixture_delete(a));
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(1u, piecesOf(b));
    EXPECT_EQ(3e38f, body->getB2Body()->GetMass());
}

// The engine adds the spin times the shift of the centre of mass to the
// velocity; editing the outline moves the centre, not the body's velocity.
TEST(MassSetters, RebuildingKeepsTheVelocityOfASpinningBody)
{
    SetterScene scene;
    MetaBody* body = scene.body(1);
    MetaFixture* fixture = scene.fixture(body);
    b2Body* b = body->getB2Body();
    b->SetAngularVelocity(2);
    b->SetLinearVelocity(b2Vec2(0.5f, -1));
    std::vector<b2Vec2> offCentre{b2Vec2(3, 3), b2Vec2(4, 3), b2Vec2(4, 4), b2Vec2(3, 4)};
    EXPECT_TRUE(scene.doc.fixture_setVertices(fixture, offCentre));
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(b2Vec2(3.5f, 3.5f), b->GetLocalCenter());
    EXPECT_EQ(b2Vec2(0.5f, -1), b->GetLinearVelocity());
    EXPECT_TRUE(scene.doc.fixture_setDensity(fixture, 4));
    scene.fixture(body, 1); // a second one at the origin
    EXPECT_NE(b2Vec2(3.5f, 3.5f), b->GetLocalCenter());
    EXPECT_EQ(b2Vec2(0.5f, -1), b->GetLinearVelocity());
    EXPECT_EQ(2, b->GetAngularVelocity());
}

} // namespace
