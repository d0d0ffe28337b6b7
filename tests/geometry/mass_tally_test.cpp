// The running mass sums that shape construction checks pieces against must
// answer exactly as the checks over the body's whole list, refusals
// included, wherever rounding makes them a close call.

#include "app/kelpmath.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Candidate
{
    b2CircleShape circle;
    b2PolygonShape polygon;
    bool isCircle = true;
    float density = 1;

    const b2Shape& shape() const
    {
        if (isCircle)
            return circle;
        return polygon;
    }
};

// Small shapes at distances from the body origin where the engine's float
// sums start losing the inertia about the centre of mass: about as many
// refusals as not, and some of them decided by the last bit.
// They gather around cluster, so that together they are no better spread.
Candidate randomCandidate(std::mt19937& random, b2Vec2 cluster)
{
    std::uniform_real_distribution<float> unit(0, 1);
    Candidate c;
    const float size = std::pow(10.0f, -2.0f + 2.0f * unit(random));
    const float angle = 2 * b2_pi * unit(random);
    const b2Vec2 at = cluster + b2Vec2(10 * size * (unit(random) - 0.5f), 10 * size * (unit(random) - 0.5f));
    c.isCircle = unit(random) < 0.4f;
    if (c.isCircle) {
        c.circle.m_p = at;
        c.circle.m_radius = size;
    } else {
        c.polygon.SetAsBox(size, 0.5f * size, at, angle);
    }
    const float pick = unit(random);
    c.density = pick < 0.1f ? 0.0f : pick < 0.2f ? 1e6f : std::pow(10.0f, -1.0f + 2.0f * unit(random));
    return c;
}

bool exactWithout(const b2Body* body, const b2Fixture* leaving)
{
    return engineHoldsMass(fixtureMassData(body, leaving), body->IsFixedRotation(), body->GetTransform());
}

TEST(BodyMassTally, AnswersAsTheChecksOverTheWholeList)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    b2World world(b2Vec2(0, -10));
    int held = 0, refused = 0, leavingHeld = 0, leavingRefused = 0;
    for (int b = 0; b < 60; b++) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(1000 * unit(random), -1000 * unit(random));
        def.angle = 6 * unit(random);
        def.fixedRotation = b % 7 == 0;
        b2Body* body = world.CreateBody(&def);
        BodyMassTally tally(body);
        std::vector<b2Fixture*> made;
        // On every third body a big box at the origin holds the mass of
        // small pieces far away that the engine refuses on their own; the
        // others' pieces are judged among themselves, close calls all along.
        if (b % 3 == 0) {
            b2PolygonShape anchor;
            anchor.SetAsBox(2, 2);
            made.push_back(body->CreateFixture(&anchor, 1));
            tally.add([&] { b2MassData m; made.back()->GetMassData(&m); return m; }());
        }
        const float distance = std::pow(10.0f, 5.0f * unit(random));
        const float direction = 2 * b2_pi * unit(random);
        const b2Vec2 cluster(distance * std::cos(direction), distance * std::sin(direction));
        for (int i = 0; i < 120; i++) {
            const Candidate c = randomCandidate(random, cluster);
            const bool exact = engineHoldsMassWithShape(body, c.shape(), c.density);
            b2MassData added;
            c.shape().ComputeMass(&added, c.density);
            if (c.density > 0) {
                ASSERT_EQ(exact, tally.holdsWith(added)) << "body " << b << " piece " << i;
                (exact ? held : refused)++;
            }
            // Pieces that fail only on their own are made too (the engine
            // takes them), so that some bodies cannot do without a piece.
            std::vector<b2MassData> together = fixtureMassData(body);
            together.insert(together.begin(), added);
            if (!exact && !(c.density > 0 && engineHoldsMass(together, body->IsFixedRotation(), body->GetTransform())))
                continue;
            b2FixtureDef fd;
            fd.shape = &c.shape();
            fd.density = c.density;
            made.push_back(body->CreateFixture(&fd));
            if (c.density > 0)
                tally.add(added);
        }
        for (b2Fixture* f : made) {
            const bool exact = exactWithout(body, f);
            ASSERT_EQ(exact, tally.holdsWithout(f)) << "body " << b;
            (exact ? leavingHeld : leavingRefused)++;
        }
        EXPECT_EQ(exactWithout(body, nullptr), tally.holdsWithout(nullptr));

        // Taking fixtures away, as a rebuild clears a shape's pieces; one
        // the rest cannot do without stays.
        for (size_t k = 0; k < made.size(); k += 2) {
            b2Fixture* f = made[k];
            if (!exactWithout(body, f))
                continue;
            if (f->GetDensity() != 0) {
                b2MassData part;
                f->GetMassData(&part);
                tally.remove(part);
            }
            body->DestroyFixture(f);
            made[k] = nullptr;
        }
        for (b2Fixture* f : made)
            if (f)
                ASSERT_EQ(exactWithout(body, f), tally.holdsWithout(f)) << "body " << b << " after removals";
        const Candidate c = randomCandidate(random, cluster);
        b2MassData added;
        c.shape().ComputeMass(&added, 1);
        EXPECT_EQ(engineHoldsMassWithShape(body, c.shape(), 1), tally.holdsWith(added));
    }
    // Both answers came up often, alone and with the others (refusals of
    // the body as a whole less often); a body that cannot do without its
    // anchor less often still.
    EXPECT_GT(held, 500);
    EXPECT_GT(refused, 200);
    EXPECT_GT(leavingHeld, 500);
    EXPECT_GE(leavingRefused, 3);
}

TEST(BodyMassTally, FollowsDensitiesChangedBehindItOnlyWhenRecounted)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape near, far;
    near.SetAsBox(1, 1);
    far.SetAsBox(0.05f, 0.05f, b2Vec2(1e5f, 0), 0);
    b2Fixture* nearFixture = body->CreateFixture(&near, 1);
    b2Fixture* farFixture = body->CreateFixture(&far, 1);
    BodyMassTally tally(body);
    // The small box far away is held only beside the big one near the origin.
    ASSERT_FALSE(exactWithout(body, nearFixture));
    EXPECT_FALSE(tally.holdsWithout(nearFixture));
    farFixture->SetDensity(0);
    ASSERT_TRUE(exactWithout(body, nearFixture));
    tally.recount();
    EXPECT_TRUE(tally.holdsWithout(nearFixture));
    b2MassData mass;
    far.ComputeMass(&mass, 1);
    EXPECT_TRUE(tally.holdsWith(mass)) << "beside the big one";
    nearFixture->SetDensity(0);
    tally.recount();
    EXPECT_FALSE(tally.holdsWith(mass)) << "on its own";
}

TEST(BodyMassTally, BodiesThatAreNotDynamicHoldAnything)
{
    b2World world(b2Vec2(0, 0));
    for (b2BodyType type : {b2_staticBody, b2_kinematicBody}) {
        b2BodyDef def;
        def.type = type;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_p.Set(1e10f, 0);
        circle.m_radius = 0.01f;
        b2Fixture* f = body->CreateFixture(&circle, 1);
        BodyMassTally tally(body);
        b2MassData mass;
        circle.ComputeMass(&mass, 1);
        EXPECT_TRUE(tally.holdsWith(mass));
        EXPECT_TRUE(tally.holdsWithout(f));
    }
}

} // namespace
