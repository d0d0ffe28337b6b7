#ifndef STEPBODIES_H
#define STEPBODIES_H

#include "items/ItemOrder.h"

#include <set>

class EditorDocument;
class MetaBody;

// Lets the bodies move for count steps of the document's editing world, at
// its steps per second and iteration counts, with every other body held
// still; a body whose "active" setting is off is held too. The listed
// bodies meet only each other. Every other body of the world comes back as
// it was, and every body keeps its awake flag (a saved setting of the
// scene), so that what changed is exactly what is recorded: the position,
// linear velocity, angle and angular velocity of each listed body (four
// commands each, in one nested step "step bodies"). A count of 0 or below
// simulates nothing and records the unchanged motion.
// False, with a WARNING and nothing changed or recorded, when the steps per
// second give no finite time step or the simulation ends in values the
// setters would refuse (not finite, or beyond the scene's coordinate limit).
bool stepBodies(EditorDocument* doc, const ItemSet<MetaBody>& bodies, int count);

#endif
