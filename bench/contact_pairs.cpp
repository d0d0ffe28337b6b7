// The first step between two dynamic bodies that overlap in many pieces:
// each body has 100, 200 or 400 circles of radius 0.5 (the pieces of one
// fixture, made by plain Box2D calls), all over one another, so the step
// makes a contact for every pair of pieces of the two bodies (10,000 to
// 160,000). Measured: the step's time per contact at each size; the check
// for a pair's existing contact once walked a body's whole contact list,
// which made that time grow as the contacts (4.6 and 11 times at 200 and
// 300 pieces: 9 s and 50 s for the step). Baseline, in the same run:
// the time per contact at 100 pieces each.
//
// The step's instructions per contact are the same at every size (5,420,
// 5,410 and 5,380 under callgrind); its time is not, for two reasons:
// - The solver's constraint arrays (248 bytes a contact: 10 MB at 200
//   pieces, 40 MB at 400) are allocated in the step. glibc gives a block
//   above its mmap threshold pages new to the process, and moves that
//   threshold and trims its heap by what was freed before, so the steps of
//   some sizes and rounds touched new pages (a page fault each, 0.12 a
//   contact, about 24 us a fault on the machine measured) and others not:
//   2.2 and 3.3 times the time per contact at 200 and 400 pieces in a run
//   whose every step at those sizes did. The bench keeps freed memory in
//   the heap, so that every measured step reuses it, and shows the faults.
// - The step's data, about 570 bytes a contact (the contact, its key in the
//   set of pairs, its constraints), outgrows the caches: a simulated 16 MB
//   last-level cache misses 0.1, 4 and 46 reads a contact at 100, 200 and
//   400 pieces. The look-ups of the set (two a contact, each at a random
//   place; its chains are as short as a random hash gives) take 120, 190
//   and 370 ns a contact, and the passes over the contacts outside the
//   solver's iterations slow too; the iterations, which read the
//   constraints in order, do not. Reserving the set's buckets before the
//   step saves 30 to 90 ns a contact at every size, not the growth. Without
//   faults: 1.15 to 1.27 times the baseline at 200 pieces, 1.5 to 1.75 at
//   400, at load averages of 2 to 8.
// Goals: at 200 pieces within 1.4 times the baseline, at 400 within 2.

#include "benchGoal.h"

#include <box2d/box2d.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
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

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The first step's time per contact, in microseconds, the contacts made and
// the page faults the step took.
double firstStepPerContact(int pieces, int& contacts, long& faults)
{
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    overlappingPieces(*world, pieces);
    overlappingPieces(*world, pieces);
    const long faultsBefore = pageFaults();
    const Clock::time_point start = Clock::now();
    world->Step(1.0f / 60.0f, 8, 3);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    faults = pageFaults() - faultsBefore;
    contacts = world->GetContactCount();
    return us / contacts;
}

} // namespace

int main()
{
    // Freed memory stays in the heap, and blocks up to the largest the step
    // asks for (the velocity constraints, 26 MB at 400 pieces) come from it:
    // after the first round no step touches pages new to the process.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    // The sizes take turns in every round, so that a change in the machine's
    // load weighs on each alike; the first round warms up and is not counted.
    const int sizes[] = {100, 200, 400};
    const int rounds = 8;
    std::vector<double> perContact[3];
    int contacts[3] = {};
    long mostFaults[3] = {};
    for (int r = 0; r <= rounds; ++r)
        for (int i = 0; i < 3; ++i) {
            long faults = 0;
            const double us = firstStepPerContact(sizes[i], contacts[i], faults);
            if (r > 0) {
                perContact[i].push_back(us);
                mostFaults[i] = std::max(mostFaults[i], faults);
            }
        }
    std::printf("first step of two bodies of overlapping circles (median of %d rounds)\n", rounds);
    std::printf("%-8s | %9s | %10s | %14s | %6s | %s\n", "pieces", "contacts", "step, ms", "per contact", "growth",
                "page faults (most in a step)");
    double us[3];
    for (int i = 0; i < 3; ++i) {
        us[i] = median(perContact[i]);
        std::printf("%-8d | %9d | %10.2f | %11.3f us | %5.2fx | %ld\n", sizes[i], contacts[i],
                    us[i] * contacts[i] / 1000, us[i], us[i] / us[0], mostFaults[i]);
    }
    reportGoal({"first step, time per contact, 200 pieces each", "the same at 100 pieces each", 1.4}, us[1] / us[0]);
    reportGoal({"first step, time per contact, 400 pieces each", "the same at 100 pieces each", 2}, us[2] / us[0]);
    return 0;
}
