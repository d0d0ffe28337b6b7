#ifndef REMOVALBATCH_H
#define REMOVALBATCH_H

#include <box2d/box2d.h>

class PieceBatch;

// Pieces destroyed one after another on the bodies of one world. On its own
// each fixture's removal sums the mass of every piece left on its body, and
// tallies them for the engine's mass checks: a body losing its fixtures one
// at a time would cost the square of their number, as the undo of fixtures
// pasted onto a body does. While a scope is open for a world, the pieces
// Shape::clearFixtures destroys there share one PieceBatch, which sums each
// touched body once: when the outermost scope ends, or sooner, where the
// caller settles it: before it reads or writes a touched body's mass data,
// destroys a touched body, or changes its pieces otherwise. Nested scopes
// share the outermost one's batch.
class RemovalBatchScope
{
public:
    explicit RemovalBatchScope(const b2World* world);
    ~RemovalBatchScope();
    RemovalBatchScope(const RemovalBatchScope&) = delete;
    RemovalBatchScope& operator=(const RemovalBatchScope&) = delete;

    // The open batch of the world, or null.
    static PieceBatch* of(const b2World* world);
    // Sums the mass of the bodies the world's open batch touched; the scopes
    // go on with a new batch, whose tallies start from the bodies as they
    // are then. Nothing without an open scope.
    static void settle(const b2World* world);

private:
    const b2World* m_world;
};

#endif
