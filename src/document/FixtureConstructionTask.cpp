#include "document/FixtureConstructionTask.h"

#include "document/EditorDocument.h"

#include <QTime>

#include <cstdlib>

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
