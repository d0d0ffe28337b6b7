#ifndef FIXTUREREBUILDSTATE_H
#define FIXTUREREBUILDSTATE_H

#include <box2d/box2d.h>

#include <map>
#include <set>

class MetaFixture;

// A document's fixture rebuilds: the fixture items waiting for the next pass,
// those whose outline was invalid at their last pass, and the owner of every
// engine fixture (piece) a pass built. A pass empties the queue; the map then
// holds exactly the pieces of every built fixture item.
struct FixtureRebuildState
{
    std::set<MetaFixture*> queue;
    std::set<MetaFixture*> invalid;
    std::map<b2Fixture*, MetaFixture*> pieceOwners;
};

#endif
