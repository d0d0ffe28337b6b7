#include "document/EditorDocument.h"

#include "app/LogHold.h"
#include "app/UserInterface.h"
#include "app/kelpmath.h"
#include "app/process.h"
#include "document/FixtureConstructionTask.h"
#include "document/massPieces.h"
#include "geometry/PieceBatch.h"
#include "geometry/RemovalBatch.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

bool g_doFixtureReconstructionInMainThread = false;

namespace {

// The order a scene file lists fixtures in, and so the order reading it
// makes them: by ID, items alike (or without one yet) in item order.
std::vector<MetaFixture*> inIdOrder(EditorDocument* doc, const ItemSet<MetaFixture>& fixtures)
{
    std::vector<std::pair<unsigned long, MetaFixture*>> keyed;
    keyed.reserve(fixtures.size());
    for (MetaFixture* fixture : fixtures)
        keyed.emplace_back(doc->getIDOfFixture(fixture), fixture);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<unsigned long, MetaFixture*>& a,
                        const std::pair<unsigned long, MetaFixture*>& b) { return a.first < b.first; });
    std::vector<MetaFixture*> list;
    list.reserve(keyed.size());
    for (const auto& entry : keyed)
        list.push_back(entry.second);
    return list;
}

// The engine puts each fixture it makes first in its body's list and sums
// the body's mass over that list, in its order. Reading a saved scene makes
// a body's fixtures in the order of their IDs, as the file lists them; so
// that an edited scene sums as it will when reopened, a fixture rebuilt (or
// made again by undo) takes every fixture of its body listed after it in
// that order along, for the pass to make again after it, and so does a
// fixture that left pieces out for their mass. The fixtures before it stay
// where the list already ends with them in that order.
void queueFixturesListedAfterQueuedOnes(EditorDocument* doc)
{
    const ItemSet<MetaFixture>& queue = doc->getFixturesToReconstruct();
    ItemSet<MetaBody> bodies;
    for (MetaFixture* fixture : queue)
        if (fixture->getBody() && fixture->getBody()->getB2Body())
            bodies.insert(fixture->getBody());
    for (MetaBody* body : bodies) {
        ItemSet<MetaFixture> fixtures;
        doc->getMetaFixturesForBody(body, fixtures);
        const std::vector<b2Fixture*> listed = fixturesInOrderMade(body->getB2Body());
        size_t at = 0;
        bool inPlace = true;
        for (MetaFixture* fixture : inIdOrder(doc, fixtures)) {
            // A piece left out for its mass may be held now: the body is
            // judged as a whole, as reading judges it.
            if (inPlace && !queue.count(fixture) && !fixture->leftPiecesOutForMass()) {
                std::vector<b2Fixture*> pieces;
                fixture->getB2Fixtures(pieces);
                inPlace = at + pieces.size() <= listed.size()
                          && std::equal(pieces.begin(), pieces.end(), listed.begin() + std::ptrdiff_t(at));
                at += pieces.size();
            } else {
                inPlace = false;
            }
            if (!inPlace)
                doc->queueFixtureForReconstruction(fixture);
        }
    }
}

} // namespace

QMutex EditorDocument::m_oneOffScriptMutex;

bool EditorDocument::isInvalidFixture(MetaFixture* fixture) const
{
    return m_rebuild.invalid.count(fixture) != 0;
}

void EditorDocument::reconstructB2Fixtures()
{
    DensityEdits::settle(this);
    if (m_rebuild.queue.empty())
        return;
    RemovalBatchScope::settle(m_world);
    // Recursive: a script run that already holds it goes on.
    QMutexLocker lock(&m_contentMutex);
    if (g_doFixtureReconstructionInMainThread) {
        reconstructB2Fixtures_impl();
        return;
    }

    // No editor view may draw the half-built world. The lock keeps views out
    // while another thread waits here; on the GUI thread the flag keeps out
    // the repaints of its own event pumping. A script worker at the end of
    // its run only waits: the switches, widgets and event loop are the GUI
    // thread's (the dialog and pump calls below do nothing there).
    const bool guiThread = isOnGuiThread();
    bool redrawing = true;
    if (guiThread) {
        redrawing = g_enableRedrawingOfEditorViews;
        g_enableRedrawingOfEditorViews = false;
    }
    UserInterface& ui = userInterface();
    ui.beginWaiting(QCoreApplication::translate("EditorDocument", "Constructing fixtures..."));
    {
        FixtureConstructionTask task;
        task.setup(this);
        QThread thread;
        task.moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, &task, &FixtureConstructionTask::start);
        thread.start(QThread::InheritPriority);
        for (int poll = 0; !task.waitFinished(100); poll++) {
            // What the events let through meanwhile log is not the pass's.
            LogHoldCarried ownWork(nullptr);
            ui.pumpWhileWaiting(poll);
        }
        ui.endWaiting();
        thread.quit();
        thread.wait();
    }
    if (guiThread)
        g_enableRedrawingOfEditorViews = redrawing;
}

bool EditorDocument::piecesWithinPairsLimit()
{
    reconstructB2Fixtures();
    if (!m_world)
        return true;
    // Only the limit stops a pass before it ends.
    if (!m_rebuild.queue.empty())
        return false;
    if (!m_rebuild.pairTotal.knownFor(m_world))
        m_rebuild.pairTotal.set(m_world, countBroadPhasePairs(m_world, g_maxBroadPhasePairs));
    return m_rebuild.pairTotal.pairs <= g_maxBroadPhasePairs;
}

void EditorDocument::reconstructB2Fixtures_impl()
{
    // The editing world keeps no contacts, and its broad phase is emptied as
    // the pass goes (and at its end), so that destroying stays cheap.
    MoveBufferFlush flush(m_world);
    queueFixturesListedAfterQueuedOnes(this);
    // Each body's mass is summed once, as the pass ends. Past the limit of
    // overlapping pieces the pass stops at once: the fixtures it did not
    // finish, or whose pieces were not paired yet, stay queued, without
    // pieces.
    PieceBatch batch;
    // The reading of a scene file names the fixtures' records instead.
    batch.setTellsPiecesLeftOut(!m_readingFile);
    batch.setPiecesMade([&flush](const std::vector<b2Fixture*>& pieces) {
        flush.added(pieces);
        return !flush.exceeded();
    });
    // In the order of their IDs: each body lists its engine fixtures in the
    // order they were built, and that list is what exporting writes and what
    // the body's mass is summed over.
    const std::vector<MetaFixture*> order = inIdOrder(this, m_rebuild.queue);
    // The world's pairs, when known, stay known: less those of the old
    // pieces, plus those of the new, and the pass stops where the world
    // (not the new pieces alone) passes the limit. Past it already, the
    // new pieces are held to the limit alone, and the floor stays one
    // while it stays past.
    const bool pairsKnown = m_world && m_rebuild.pairTotal.knownFor(m_world);
    const int64_t floor = m_rebuild.pairTotal.pairs;
    const bool pastAlready = pairsKnown && floor > g_maxBroadPhasePairs;
    std::vector<b2Fixture*> oldPieces;
    for (MetaFixture* fixture : order)
        fixture->getB2Fixtures(oldPieces);
    const int64_t oldPairs = pairsKnown ? countBroadPhasePairsOf(m_world, oldPieces, g_maxBroadPhasePairs) : 0;
    if (pairsKnown && !pastAlready)
        flush.startFrom(floor - oldPairs);
    for (b2Fixture* f : oldPieces)
        m_rebuild.pieceOwners.erase(f);
    // Every queued fixture's old pieces go first, the last listed first, so
    // that what is left is always what reading had built by then.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        (*it)->clearB2Fixtures(batch);
    size_t done = 0;
    std::vector<b2Fixture*> builtPieces;
    for (MetaFixture* fixture : order) {
        fixture->updateSelfIntersectingSegments();
        if (fixture->isSelfIntersecting() || !fixture->verticesLieApart())
            m_rebuild.invalid.insert(fixture);
        else
            m_rebuild.invalid.erase(fixture);

        // Invalid outlines are built too: their shapes make what they can.
        fixture->constructB2Fixtures(this, batch);
        const size_t before = builtPieces.size();
        fixture->getB2Fixtures(builtPieces);
        for (size_t k = before; k < builtPieces.size(); k++)
            m_rebuild.pieceOwners[builtPieces[k]] = fixture;
        if (batch.stopped())
            break;
        done++;
    }
    flush.finish();
    // What the limit left unpaired goes, whole fixtures of it: they stay
    // queued, without pieces, and the world holds no piece of them that a
    // later step would pair.
    ItemSet<MetaFixture> unfinished;
    if (done < order.size())
        unfinished.insert(order[done]);
    for (b2Fixture* piece : flush.unpaired()) {
        const auto owner = m_rebuild.pieceOwners.find(piece);
        if (owner != m_rebuild.pieceOwners.end())
            unfinished.insert(owner->second);
    }
    for (MetaFixture* fixture : unfinished) {
        std::vector<b2Fixture*> pieces;
        fixture->getB2Fixtures(pieces);
        for (b2Fixture* f : pieces)
            m_rebuild.pieceOwners.erase(f);
        fixture->clearB2Fixtures(batch);
    }
    if (unfinished.empty() && done == order.size())
        m_rebuild.queue.clear();
    else
        for (size_t i = 0; i < done; i++)
            if (!unfinished.count(order[i]))
                m_rebuild.queue.erase(order[i]);
    // Pieces the bodies' mass leaves out go as the batch finishes: the
    // fixtures built keep only the pieces left.
    batch.finish();
    if (batch.leftOutForMass()) {
        for (b2Fixture* f : builtPieces)
            m_rebuild.pieceOwners.erase(f);
        for (size_t i = 0; i < done; i++) {
            std::vector<b2Fixture*> kept;
            order[i]->getB2Fixtures(kept);
            for (b2Fixture* f : kept)
                m_rebuild.pieceOwners[f] = order[i];
        }
    }
    // The flush counted the pairs of the pieces left out for their mass too:
    // the world is counted again when next asked.
    if (pairsKnown && !flush.exceeded() && !batch.leftOutForMass()) {
        if (!pastAlready)
            m_rebuild.pairTotal.set(m_world, flush.pairs());
        // (A count of the old pieces that stopped at the limit says nothing.)
        else if (oldPairs <= g_maxBroadPhasePairs && floor - oldPairs + flush.pairs() > g_maxBroadPhasePairs)
            m_rebuild.pairTotal.set(m_world, floor - oldPairs + flush.pairs());
    }
}

void EditorDocument::setAllMetaImageVertsDirty()
{
    for (MetaImage* image : getMetaImages())
        image->setVertsDirty();
}

void EditorDocument::setAllMetaSamplerVertsDirty()
{
    for (MetaSampler* sampler : getMetaSamplers())
        sampler->setVertsDirty();
}

void EditorDocument::setAllMetaObjectVertsDirty()
{
    for (MetaObject* object : getMetaObjects())
        object->setVertsDirty();
}
