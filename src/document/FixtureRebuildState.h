#ifndef FIXTUREREBUILDSTATE_H
#define FIXTUREREBUILDSTATE_H

#include "items/ItemOrder.h"

#include <box2d/box2d.h>

#include <set>
#include <unordered_map>

class MetaFixture;

// A document's fixture rebuilds: the fixture items waiting for the next pass,
// those whose outline was invalid at their last pass, and the owner of every
// engine fixture (piece) a pass built. A pass empties the queue (one stopped
// at the limit of overlapping pieces leaves what it did not finish); the map
// then holds exactly the pieces of every built fixture item. Hashed: every area
// query looks up the owner of each piece the broad phase reports.
struct FixtureRebuildState
{
    ItemSet<MetaFixture> queue;
    ItemSet<MetaFixture> invalid;
    std::unordered_map<b2Fixture*, MetaFixture*> pieceOwners;
    // Set while a caller says itself that a pass went past the pairs limit
    // (opening a file says how far past): the pass does not say it too.
    bool quietPairLimit = false;
};

#endif
