#ifndef MASSPIECES_H
#define MASSPIECES_H

#include <box2d/b2_body.h>

class EditorDocument;
class MetaBody;
class MetaFixture;

// Reading a saved scene builds each fixture's pieces leaving out those whose
// mass the engine cannot hold (Shape::addPiece). What that depends on besides
// the outlines (a fixture's density, its body's type and free rotation) is
// not changed in place: the fixtures are built again the same way, so that
// the scene holds the pieces, and the mass, it reopens with.

// After a fixture's density changed: queues it (the rebuild takes the
// fixtures listed after it along) unless the density set in place is what
// the rebuild would give.
void rebuildPiecesForDensity(EditorDocument* doc, MetaFixture* fixture);

// Before a change of the body's type or free rotation: the engine gets none
// of the mass of its pieces that it could not hold as the body will be.
void dropMassBeforeTypeChange(MetaBody* body, b2BodyType type, bool fixedRotation);
// After it: queues every fixture of the body.
void rebuildPiecesForTypeChange(EditorDocument* doc, MetaBody* body);

#endif
