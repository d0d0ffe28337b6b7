#ifndef MASSPIECES_H
#define MASSPIECES_H

#include "geometry/RemovalBatch.h"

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

// After a fixture's density changed in place: at once, or for the body
// once as the document's DensityEdits settle.
void rebuildPiecesForDensity(EditorDocument* doc, MetaFixture* fixture);

// An edit of the densities of many fixtures (setMass, a density typed for
// many fixtures, the undo or redo of either): judging each body after each
// fixture's density would cost its number of fixtures times the body's. While
// a scope is open for the document, a density is set on the fixture's pieces
// alone (within a RemovalBatchScope of its world); as the outermost scope
// closes, or sooner where it is settled, each body edited is judged and its
// pieces queued once, leaving the state each edit judged on its own would
// have left. Nested scopes share the outermost one's bodies.
class DensityEdits
{
public:
    explicit DensityEdits(EditorDocument* doc);
    ~DensityEdits();
    DensityEdits(const DensityEdits&) = delete;
    DensityEdits& operator=(const DensityEdits&) = delete;

    // Judges the bodies edited so far under the document's open scope
    // (settling the RemovalBatchScope of its world) and queues what reading
    // builds otherwise, the scope going on. Before anything reads their
    // mass data or builds the queued fixtures.
    static void settle(EditorDocument* doc);
    // Whether a scope is open for the document: the commands pushed
    // meanwhile set densities alone.
    static bool isOpen(const EditorDocument* doc);

private:
    EditorDocument* m_doc;
    RemovalBatchScope m_pieces;
};

// Before a change of the body's type or free rotation: the engine gets none
// of the mass of its pieces that it could not hold as the body will be.
void dropMassBeforeTypeChange(MetaBody* body, b2BodyType type, bool fixedRotation);
// After it: queues every fixture of the body.
void rebuildPiecesForTypeChange(EditorDocument* doc, MetaBody* body);

#endif
