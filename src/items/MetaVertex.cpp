/*
 * Takes the fixture's serial at construction, so later comparisons need no live fixture.
 */
#include "items/MetaVertex.h"

#include "items/MetaFixture.h"

MetaVertex::MetaVertex(MetaFixture* f, int i) : fixture(f), index(i), fixtureSerial(f ? f->getSerial() : 0) {}
