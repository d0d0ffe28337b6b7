#ifndef MASSPIECES_H
#define MASSPIECES_H

#include <box2d/b2_body.h>

class EditorDocument;
class MetaBody;
class MetaFixture;

// Reading a saved scene builds a body's pieces in the order of their
// fixtures' IDs and judges the engine's mass of a dynamic body as a whole:
// only where the whole cannot be held are pieces left out, in the order made
// (fixturesBeyondTheMassHeld). Every edit that changes what that judgement
// depends on (a density, the body's type or free rotation, a fixture gone)
// ends here, so that the body is left as a save and reopen would build it.

// Queues each fixture of the body that the engine holds otherwise than
// reading builds it: one that left pieces out for their mass (the body may
// hold them now), or whose pieces' density is not its own (they have none
// while the body's mass cannot be summed in place). The rebuild takes the
// fixtures listed after it along and judges the body as a whole again.
void rebuildWhatReadingBuildsOtherwise(EditorDocument* doc, MetaBody* body);

// After a fixture's density changed in place.
void rebuildPiecesForDensity(EditorDocument* doc, MetaFixture* fixture);

// Before a change of the body's type or free rotation: the engine gets none
// of the mass of its pieces that it could not hold as the body will be.
void dropMassBeforeTypeChange(MetaBody* body, b2BodyType type, bool fixedRotation);
// After it: queues every fixture of the body.
void rebuildPiecesForTypeChange(EditorDocument* doc, MetaBody* body);

#endif
