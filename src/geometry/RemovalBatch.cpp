/*
 * Holds one list of open worlds, each with a count of its scopes and one PieceBatch. The first
 * scope on a world makes the batch, further ones only raise the count, and the last to end takes
 * the batch off the list and finishes it. The mutex guards the list, not the work on a batch.
 */
#include "geometry/RemovalBatch.h"

#include "geometry/PieceBatch.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {
struct OpenBatch
{
    const b2World* world;
    int scopes;
    std::unique_ptr<PieceBatch> batch;
};

// A scope opened on the GUI thread may be used by the script worker it waits for.
std::mutex s_mutex;
std::vector<OpenBatch> s_open;

OpenBatch* openOf(const b2World* world)
{
    for (OpenBatch& open : s_open)
        if (open.world == world)
            return &open;
    return nullptr;
}
} // namespace

RemovalBatchScope::RemovalBatchScope(const b2World* world) : m_world(world)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (OpenBatch* open = openOf(world))
        open->scopes++;
    else
        s_open.push_back({world, 1, std::make_unique<PieceBatch>()});
}

RemovalBatchScope::~RemovalBatchScope()
{
    std::unique_ptr<PieceBatch> closing;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        OpenBatch* open = openOf(m_world);
        if (--open->scopes > 0)
            return;
        closing = std::move(open->batch);
        s_open.erase(s_open.begin() + (open - s_open.data()));
    }
    // Runs after the lock is released: finishing calls into shapes, and a call from there back to
    // of() would deadlock on a mutex that is not recursive.
    closing->finish();
}

PieceBatch* RemovalBatchScope::of(const b2World* world)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    OpenBatch* open = openOf(world);
    // The pointer lasts until the next settle() or the end of the last scope, so fetch it afresh
    // for each use.
    return open ? open->batch.get() : nullptr;
}

void RemovalBatchScope::settle(const b2World* world)
{
    std::unique_ptr<PieceBatch> settled;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        OpenBatch* open = openOf(world);
        if (!open)
            return;
        settled = std::exchange(open->batch, std::make_unique<PieceBatch>());
    }
    settled->finish();
}
