#include "document/FixtureConstructionTask.h"

#include "document/EditorDocument.h"

#include <box2d/box2d.h>

#include <QTime>

#include <cstdlib>

namespace {

class NoContacts : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture*, b2Fixture*) override { return false; }
};
NoContacts s_noContacts;

// Destroying a proxy then searches at most this many, and a step pairs
// about as many: both stay in proportion to the fixtures rebuilt.
constexpr int s_proxiesPerStep = 128;

// Counts the pieces whose boxes overlap the boxes asked about, stopping
// past the limit.
class PairCounter : public b2QueryCallback
{
public:
    explicit PairCounter(int64_t limit) : m_limit(limit) {}
    bool ReportFixture(b2Fixture*) override { return ++m_count <= m_limit; }
    bool within() const { return m_count <= m_limit; }
    int64_t count() const { return m_count; }

    void countFor(b2World* world, b2Fixture* fixture)
    {
        // A disabled body's fixtures have no pieces in the broad phase.
        if (!fixture->GetBody()->IsEnabled())
            return;
        for (int child = 0; child < fixture->GetShape()->GetChildCount() && within(); child++)
            world->QueryAABB(this, fixture->GetAABB(child));
    }

private:
    int64_t m_limit;
    int64_t m_count = 0;
};

} // namespace

int64_t countBroadPhasePairs(b2World* world, int64_t limit)
{
    PairCounter counter(limit);
    for (b2Body* body = world->GetBodyList(); body && counter.within(); body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture && counter.within(); fixture = fixture->GetNext())
            counter.countFor(world, fixture);
    return counter.count();
}

bool broadPhasePairsWithinLimit(b2World* world)
{
    return countBroadPhasePairs(world, g_maxBroadPhasePairs) <= g_maxBroadPhasePairs;
}

QString tooManyBroadPhasePairsText()
{
    return QObject::tr("The fixtures' pieces overlap in more than %1 pairs, the most kelp handles: the scene is not "
                       "built.")
        .arg(g_maxBroadPhasePairs);
}

QString tooManyBroadPhasePairsText(b2World* world, bool piecesLeftOut)
{
    const int64_t counted = countBroadPhasePairs(world, 2 * g_maxBroadPhasePairs);
    if (counted > 2 * g_maxBroadPhasePairs)
        return QObject::tr("The fixtures' pieces overlap in more than %1 pairs, over twice the %2 kelp handles: the "
                           "scene is not built.")
            .arg(2 * g_maxBroadPhasePairs)
            .arg(g_maxBroadPhasePairs);
    if (piecesLeftOut)
        return QObject::tr("The fixtures' pieces overlap in more than %1 pairs, over %2 more than the %3 kelp handles: "
                           "the scene is not built.")
            .arg(counted)
            .arg(counted - g_maxBroadPhasePairs)
            .arg(g_maxBroadPhasePairs);
    return QObject::tr("The fixtures' pieces overlap in %1 pairs, %2 more than the %3 kelp handles: the scene is not "
                       "built.")
        .arg(counted)
        .arg(counted - g_maxBroadPhasePairs)
        .arg(g_maxBroadPhasePairs);
}

MoveBufferFlush::MoveBufferFlush(b2World* world)
    : m_world(world)
{
    if (m_world)
        m_world->SetContactFilter(&s_noContacts);
    step();
}

void MoveBufferFlush::added(const std::vector<b2Fixture*>& fixtures)
{
    for (b2Fixture* fixture : fixtures) {
        m_waiting.push_back(fixture);
        m_buffered += fixture->GetShape()->GetChildCount();
    }
    if (m_buffered >= s_proxiesPerStep)
        step();
}

bool MoveBufferFlush::pairsWithinLimit()
{
    if (!m_exceeded) {
        PairCounter counter(g_maxBroadPhasePairs - m_pairs);
        for (b2Fixture* fixture : m_waiting)
            if (counter.within())
                counter.countFor(m_world, fixture);
        m_pairs += counter.count();
        m_exceeded = !counter.within();
    }
    m_waiting.clear();
    return !m_exceeded;
}

void MoveBufferFlush::step()
{
    m_buffered = 0;
    if (!m_world || !pairsWithinLimit())
        return;
    // Clearing the forces of every body at every step would cost the number
    // of bodies each time; the last step clears them if the world does.
    const bool clearForces = m_world->GetAutoClearForces();
    m_world->SetAutoClearForces(false);
    m_world->Step(0, 0, 0);
    m_world->SetAutoClearForces(clearForces);
}

void MoveBufferFlush::finish()
{
    m_buffered = 0;
    if (m_world && pairsWithinLimit())
        m_world->Step(0, 0, 0);
}

FixtureConstructionTask::FixtureConstructionTask()
    : m_document(nullptr)
    , m_success(0)
{
}

bool FixtureConstructionTask::waitFinished(int ms)
{
    return m_done.wait(ms);
}

void FixtureConstructionTask::start()
{
    // Reseeds the process-wide generator from the clock, as start-up does:
    // random draws after a rebuild differ from run to run.
    std::srand((unsigned)QTime::currentTime().msec());
    for (int i = 0; i < 3; i++)
        std::rand();
    std::srand((unsigned)std::rand());

    m_document->reconstructB2Fixtures_impl();

    m_success = 1;
    // The last touch of the task: the waiter may free it from here on.
    m_done.finish();
}
