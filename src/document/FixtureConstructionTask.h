#ifndef FIXTURECONSTRUCTIONTASK_H
#define FIXTURECONSTRUCTIONTASK_H

#include "document/WorkerDone.h"

#include <QObject>

#include <cstdint>
#include <set>
#include <vector>

class EditorDocument;
class LogHold;
class b2Fixture;
class b2World;

// The pairs of overlapping pieces (proxies) one flush may make. The engine
// keeps every pair a step finds before dropping those of one body: thirty
// thousand edges zigzagging over each other would make half a billion.
constexpr int64_t g_maxBroadPhasePairs = 8 * 1000 * 1000;

// Whether the pieces of every fixture of the world overlap in at most
// g_maxBroadPhasePairs pairs; counts no further than that.
bool broadPhasePairsWithinLimit(b2World* world);
// The pairs of pieces (proxies) of the world whose fat boxes overlap, each
// pair once, as the first step of the world as exported makes them; counted
// no further than one past limit.
int64_t countBroadPhasePairs(b2World* world, int64_t limit);
// The pairs of the world's pieces that the pieces of fixtures are in (a
// pair of two of those pieces once), counted no further than one past limit.
int64_t countBroadPhasePairsOf(b2World* world, const std::vector<b2Fixture*>& fixtures, int64_t limit);
// The error of a world past that limit.
QString tooManyBroadPhasePairsText();
// The same for a world past it, saying how far (counted up to twice the
// limit); piecesLeftOut when some of its fixtures were not built: then it
// says only that counting stopped at the limit.
QString tooManyBroadPhasePairsText(b2World* world, bool piecesLeftOut = false);

// The editing world is never simulated, so its broad phase keeps every proxy
// made (or moved) since its last step in a move buffer, and destroying a
// proxy searches that whole buffer: rebuilding fixtures one after another
// would cost the square of their number. A rebuild pass empties the buffer
// as it goes with steps of no time. Such a step pairs the buffered proxies
// under a contact filter that refuses every pair, so it makes no contact,
// moves nothing and leaves the bodies, fixtures and tree as they were.
// Past g_maxBroadPhasePairs over its life (from startFrom's count, when the
// world's pairs before it are known) it steps no more, and the pieces made
// since its last step (unpaired()) leave the buffer paired with nothing: the
// pass destroys them before anything else may step the world, which would
// pair them all (exceeded() tells).
class MoveBufferFlush
{
public:
    // Empties what is buffered already. The world may be null.
    explicit MoveBufferFlush(b2World* world);
    // The world's pieces already overlap in pairs: the limit holds for the
    // world, not for the pieces made alone. Before the first added().
    void startFrom(int64_t pairs) { m_pairs = pairs; }
    // Fixtures were made: steps once enough proxies wait.
    void added(const std::vector<b2Fixture*>& fixtures);
    // The last step, clearing forces if the world does so after each step.
    void finish();
    bool exceeded() const { return m_exceeded; }
    // Once exceeded(): the pieces made since the last step, out of the
    // buffer and paired with nothing, to be destroyed.
    const std::vector<b2Fixture*>& unpaired() const { return m_waiting; }
    // Those pairs and the ones the pieces made since make, while not exceeded().
    int64_t pairs() const { return m_pairs; }

private:
    void step();
    // Counts the pairs the waiting fixtures would make; false past the limit.
    bool pairsWithinLimit();
    // Empties the buffer of the waiting pieces without pairing them.
    void dropWaiting();

    b2World* m_world;
    int m_buffered = 0;
    std::vector<b2Fixture*> m_waiting;
    int64_t m_pairs = 0;
    bool m_exceeded = false;
};

// One fixture rebuild pass of a document, run on a thread of its own while
// the thread that asked for it holds the document's content lock and waits.
// What the pass logs goes where the asking thread's messages go (a LogHold
// of that thread holds it back too).
class FixtureConstructionTask : public QObject
{
    Q_OBJECT
public:
    FixtureConstructionTask();

    // On the asking thread.
    void setup(EditorDocument* document);
    // Once true, every change the pass made is visible to the reader, and
    // the worker touches the task no more.
    bool isFinished() const { return m_done.isDone(); }
    int getSuccess() const { return m_success; }
    // Waits up to ms for the pass to end, less when it ends sooner; returns isFinished().
    bool waitFinished(int ms);

public slots:
    void start();

private:
    EditorDocument* m_document;
    LogHold* m_logHold = nullptr;
    int m_success;
    WorkerDone m_done;
};

#endif
