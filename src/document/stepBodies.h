#ifndef STEPBODIES_H
#define STEPBODIES_H

#include "items/ItemOrder.h"

#include <cstddef>
#include <functional>
#include <set>

class EditorDocument;
class MetaBody;
class b2Body;

// What the setters take and the readers keep of a body's motion, and so what
// a step may leave it with: position and linear velocity within the scene's
// coordinate limit, angle and angular velocity finite.
bool hasSceneMotion(const b2Body* body);

// Of count bodies in the order a warning takes them (bodyAt gives each), the
// position of the one to name for a step that left values out of range: the
// first the step moves (dynamic or kinematic) whose motion is out of range,
// else the first static one (the solver writes velocities into static bodies
// too, NaN when its impulses overflow); count when every motion is in range.
size_t firstRunaway(size_t count, const std::function<const b2Body*(size_t)>& bodyAt);

// Lets the bodies move for count steps of the document's editing world, at
// its steps per second and iteration counts, with every other body held
// still; a body whose "active" setting is off is held too. The listed
// bodies meet only each other. Every other body of the world comes back as
// it was, and every body keeps its awake flag (a saved setting of the
// scene), so that what changed is exactly what is recorded: the position,
// linear velocity, angle and angular velocity of each listed body (four
// commands each, in one nested step "step bodies"). A count of 0 simulates
// nothing and records the unchanged motion; one below 0 is refused with a
// WARNING naming it, and nothing changes or is recorded.
// False, with the limit's ERROR and nothing changed or recorded, when the
// pieces of the world overlap in more pairs than kelp handles (a rebuild
// stopped at the limit leaves such a world).
// False, with a WARNING and nothing changed or recorded, when the steps per
// second give no finite time step or a step gives a listed body values the
// setters would refuse (not finite, or beyond the scene's coordinate limit):
// the call then stops at that step, and its warning names it and the body
// firstRunaway picks of the listed ones in item order.
// A count above g_maxStepsPerCall makes that many steps, with a warning
// naming the count asked for.
// Every step is reported as progress (reportProgress: a wait on the window's
// thread polls there) and then stopAsked, where given, is asked: true ends
// the call after that step, the steps made kept and recorded as a smaller
// count records them.
bool stepBodies(EditorDocument* doc, const ItemSet<MetaBody>& bodies, int count,
                const std::function<bool()>& stopAsked = nullptr);

constexpr int g_maxStepsPerCall = 10000;

#endif
