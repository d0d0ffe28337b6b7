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

} // namespace

MoveBufferFlush::MoveBufferFlush(b2World* world)
    : m_world(world)
{
    if (m_world)
        m_world->SetContactFilter(&s_noContacts);
    step();
}

void MoveBufferFlush::added(int proxies)
{
    m_buffered += proxies;
    if (m_buffered >= s_proxiesPerStep)
        step();
}

void MoveBufferFlush::step()
{
    m_buffered = 0;
    if (!m_world)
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
    if (m_world)
        m_world->Step(0, 0, 0);
}

FixtureConstructionTask::FixtureConstructionTask()
    : m_document(nullptr)
    , m_finished(false)
    , m_success(0)
{
}

bool FixtureConstructionTask::waitFinished(int ms)
{
    if (isFinished())
        return true;
    m_done.tryAcquire(1, ms);
    return isFinished();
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

    m_success.store(1, std::memory_order_relaxed);
    m_finished.store(true, std::memory_order_release);
    m_done.release();
}
