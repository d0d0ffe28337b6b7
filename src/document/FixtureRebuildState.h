#ifndef FIXTUREREBUILDSTATE_H
#define FIXTUREREBUILDSTATE_H

#include "items/ItemOrder.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <set>
#include <unordered_map>

class MetaFixture;

// A document's fixture rebuilds: the fixture items waiting for the next pass,
// those whose outline was invalid at their last pass, and the owner of every
// engine fixture (piece) a pass built. A pass empties the queue (one stopped
// at the limit of overlapping pieces leaves what it did not finish); the map
// then holds exactly the pieces of every built fixture item. Hashed: every area
// query looks up the owner of each piece the broad phase reports.
// The pairs the pieces of the editing world overlap in (each pair once, as
// a first step makes them), as last counted, and kept right since by the
// passes, which count what they take away and add. Counting the whole world
// costs every piece; an edit's check by such a count would make a script of
// many edits cost the square of them. Right only while the world's broad
// phase has seen no change but the passes' own. Past the limit it is a
// floor (a count stops there): still past while what the passes take away
// leaves it there, so that each edit of a scene taken past the limit by
// another edit of its step costs what it changes, not a count of the crowd.
struct WorldPairTotal
{
    const b2World* world = nullptr;
    uint64_t changeCount = 0;
    int64_t pairs = -1;

    bool knownFor(const b2World* w) const
    {
        return pairs >= 0 && w == world && w->GetContactManager().m_broadPhase.GetChangeCount() == changeCount;
    }
    void set(const b2World* w, int64_t counted)
    {
        world = w;
        changeCount = w->GetContactManager().m_broadPhase.GetChangeCount();
        pairs = counted;
    }
};

struct FixtureRebuildState
{
    ItemSet<MetaFixture> queue;
    ItemSet<MetaFixture> invalid;
    std::unordered_map<b2Fixture*, MetaFixture*> pieceOwners;
    // Forgotten with the world it was counted on.
    WorldPairTotal pairTotal;
};

#endif
