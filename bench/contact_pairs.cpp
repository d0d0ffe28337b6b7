// The first step between two dynamic bodies that overlap in many pieces:
// each body has 100, 200 or 400 circles of radius 0.5 (the pieces of one
// fixture, made by plain Box2D calls), all over one another, so the step
// makes a contact for every pair of pieces of the two bodies (10,000 to
// 160,000). Measured: the step's time per contact at each size; the check
// for a pair's existing contact once walked a body's whole contact list,
// which made that time grow as the contacts (4.6 and 11 times at 200 and
// 300 pieces: 9 s and 50 s for the step). Baseline, in the same run:
// the time per contact at 100 pieces each. Goals: at 200 pieces within 1.4
// times it, at 400 within 2. 1.0 would be the same time at every size; the
// rest of the step grows too: at 400 pieces the contacts, the set of their
// pairs and the solver's arrays no longer fit the caches, which the machine's
// other work shares, and every part of the step slows per contact (1.4 to 1.8
// times on a quiet machine).

#include "benchGoal.h"

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Centres spread over a disc of radius 0.25: every two circles overlap.
b2Body* overlappingPieces(b2World& world, int pieces)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    for (int k = 0; k < pieces; ++k) {
        const float angle = 2.399963f * float(k); // the golden angle: no two centres alike
        const float radius = 0.25f * std::sqrt(float(k) / float(pieces));
        b2CircleShape circle;
        circle.m_p.Set(radius * std::cos(angle), radius * std::sin(angle));
        circle.m_radius = 0.5f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1;
        body->CreateFixture(&fixture);
    }
    return body;
}

// The first step's time per contact, in microseconds, and the contacts made.
double firstStepPerContact(int pieces, int& contacts)
{
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    overlappingPieces(*world, pieces);
    overlappingPieces(*world, pieces);
    const Clock::time_point start = Clock::now();
    world->Step(1.0f / 60.0f, 8, 3);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    contacts = world->GetContactCount();
    return us / contacts;
}

} // namespace

int main()
{
    // The sizes take turns in every round, so that a change in the machine's
    // load weighs on each alike; the first round warms up and is not counted.
    const int sizes[] = {100, 200, 400};
    const int rounds = 8;
    std::vector<double> perContact[3];
    int contacts[3] = {};
    for (int r = 0; r <= rounds; ++r)
        for (int i = 0; i < 3; ++i) {
            const double us = firstStepPerContact(sizes[i], contacts[i]);
            if (r > 0)
                perContact[i].push_back(us);
        }
    std::printf("first step of two bodies of overlapping circles (median of %d rounds)\n", rounds);
    std::printf("%-8s | %9s | %10s | %14s | %6s\n", "pieces", "contacts", "step, ms", "per contact", "growth");
    double us[3];
    for (int i = 0; i < 3; ++i) {
        us[i] = median(perContact[i]);
        std::printf("%-8d | %9d | %10.2f | %11.3f us | %5.2fx\n", sizes[i], contacts[i], us[i] * contacts[i] / 1000,
                    us[i], us[i] / us[0]);
    }
    reportGoal({"first step, time per contact, 200 pieces each", "the same at 100 pieces each", 1.4}, us[1] / us[0]);
    reportGoal({"first step, time per contact, 400 pieces each", "the same at 100 pieces each", 2}, us[2] / us[0]);
    return 0;
}
