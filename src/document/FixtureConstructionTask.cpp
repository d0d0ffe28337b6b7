#include "document/FixtureConstructionTask.h"

#include "app/LogHold.h"
#include "document/EditorDocument.h"

#include <box2d/box2d.h>

#include <QTime>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <vector>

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

// The broad phase's id of the proxy of one piece of a fixture (one child of
// its shape). The fixture lends the proxy's box by reference, and the box is
// the first member of the proxy's record: searching the tree for the id
// instead would visit every proxy over the piece, which for pieces over one
// another is the square of their number.
int32 proxyIdOf(const b2Fixture* fixture, int child)
{
    static_assert(std::is_standard_layout<b2FixtureProxy>::value && offsetof(b2FixtureProxy, aabb) == 0,
                  "a fixture proxy's record begins with its box");
    return reinterpret_cast<const b2FixtureProxy*>(&fixture->GetAABB(child))->proxyId;
}

// Counts the pairs a step makes of the proxies it pairs (the moved ones):
// by the engine's own rule, every other proxy whose fat box overlaps a
// moved one's, a pair of two moved proxies once. Such a pair is counted
// from its larger id; the moved proxies are queried largest id first, so
// that a query meets no more pairs counted before than it has counted
// itself, and the count, which stops one past the limit, visits at most
// about twice the limit's proxies, however many pieces lie over one
// another. (Queried the other way round, the first queries would meet
// every piece over them and count none.)
class PairCounter
{
public:
    // everyProxyMoved: the world as a step pairs it after every proxy was
    // made; otherwise only the proxies counted for have moved.
    PairCounter(const b2BroadPhase& broadPhase, int64_t limit, bool everyProxyMoved)
        : m_broadPhase(broadPhase), m_limit(limit), m_everyProxyMoved(everyProxyMoved)
    {
    }
    bool within() const { return m_count <= m_limit; }
    int64_t count() const { return within() ? m_count : m_limit + 1; }

    // The pairs of the proxies of fixtures (which have moved).
    void countFor(const std::vector<b2Fixture*>& fixtures)
    {
        std::vector<int32> pieces;
        for (b2Fixture* fixture : fixtures)
            // A disabled body's fixtures have no pieces in the broad phase.
            for (int child = 0; fixture->GetBody()->IsEnabled() && child < fixture->GetShape()->GetChildCount(); child++)
                if (proxyIdOf(fixture, child) != b2_nullNode)
                    pieces.push_back(proxyIdOf(fixture, child));
        std::sort(pieces.begin(), pieces.end(), std::greater<int32>());
        if (!m_everyProxyMoved && !pieces.empty()) {
            m_moved.resize(size_t(pieces.front()) + 1);
            for (int32 id : pieces)
                m_moved[size_t(id)] = true;
        }
        for (int32 id : pieces) {
            if (!within())
                return;
            m_query = id;
            m_broadPhase.Query(this, m_broadPhase.GetFatAABB(m_query));
        }
    }
    bool QueryCallback(int32 proxyId)
    {
        if (proxyId == m_query || (proxyId > m_query && moved(proxyId)))
            return true;
        return ++m_count <= m_limit;
    }

private:
    bool moved(int32 proxyId) const
    {
        return m_everyProxyMoved || (size_t(proxyId) < m_moved.size() && m_moved[size_t(proxyId)]);
    }

    const b2BroadPhase& m_broadPhase;
    int64_t m_limit;
    bool m_everyProxyMoved;
    int64_t m_count = 0;
    int32 m_query = b2_nullNode;
    std::vector<bool> m_moved;
};

} // namespace

int64_t countBroadPhasePairs(b2World* world, int64_t limit)
{
    std::vector<b2Fixture*> fixtures;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            fixtures.push_back(fixture);
    PairCounter counter(world->GetContactManager().m_broadPhase, limit, true);
    counter.countFor(fixtures);
    return counter.count();
}

int64_t countBroadPhasePairsOf(b2World* world, const std::vector<b2Fixture*>& fixtures, int64_t limit)
{
    PairCounter counter(world->GetContactManager().m_broadPhase, limit, false);
    counter.countFor(fixtures);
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
    // What was built when the building stopped depends on where the pieces
    // fell in the pass, not on how far past the limit the whole would go: a
    // count of it would tell a smaller edit it went further.
    if (piecesLeftOut)
        return QObject::tr("The fixtures' pieces overlap in more than %1 pairs, the most kelp handles (counting "
                           "stopped there): the scene is not built.")
            .arg(g_maxBroadPhasePairs);
    const int64_t counted = countBroadPhasePairs(world, 2 * g_maxBroadPhasePairs);
    if (counted > 2 * g_maxBroadPhasePairs)
        return QObject::tr("The fixtures' pieces overlap in more than %1 pairs, over twice the %2 kelp handles: the "
                           "scene is not built.")
            .arg(2 * g_maxBroadPhasePairs)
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
    if (m_exceeded)
        return false;
    PairCounter counter(m_world->GetContactManager().m_broadPhase, g_maxBroadPhasePairs - m_pairs, false);
    counter.countFor(m_waiting);
    m_pairs += counter.count();
    m_exceeded = !counter.within();
    if (m_exceeded)
        dropWaiting();
    else
        m_waiting.clear();
    return !m_exceeded;
}

// The engine cannot drop a buffered proxy but by destroying it, which
// searches the whole buffer: the pieces of one long chain, refused at once,
// would cost the square of their number, and any step before pairs them
// all. Each waiting piece's proxy goes to a box of its own far outside any
// scene (coordinates stay within 1e12, these start at 2^50 and lie 2^30
// apart, exact in floats); one pairing pass over the buffer then finds no
// pair and empties it, at the cost of a tree query each.
void MoveBufferFlush::dropWaiting()
{
    struct NoPairs
    {
        void AddPair(void*, void*) {}
    } noPairs;
    b2BroadPhase& broadPhase = const_cast<b2ContactManager&>(m_world->GetContactManager()).m_broadPhase;
    constexpr float far = 1125899906842624.0f; // 2^50
    constexpr float apart = 1073741824.0f;     // 2^30
    constexpr int perRow = 1 << 16;
    int64_t placed = 0;
    for (b2Fixture* fixture : m_waiting)
        for (int child = 0; fixture->GetBody()->IsEnabled() && child < fixture->GetShape()->GetChildCount(); child++) {
            const int32 id = proxyIdOf(fixture, child);
            if (id == b2_nullNode)
                continue;
            b2AABB box;
            box.lowerBound.Set(far + apart * float(placed % perRow), far + apart * float(placed / perRow));
            box.upperBound = box.lowerBound + b2Vec2(apart / 4, apart / 4);
            broadPhase.MoveProxy(id, box, b2Vec2_zero);
            placed++;
        }
    broadPhase.UpdatePairs(&noPairs);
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

void FixtureConstructionTask::setup(EditorDocument* document)
{
    m_document = document;
    m_logHold = LogHold::current();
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

    {
        LogHoldCarried logged(m_logHold);
        m_document->reconstructB2Fixtures_impl();
    }

    m_success = 1;
    // The last touch of the task: the waiter may free it from here on.
    m_done.finish();
}
