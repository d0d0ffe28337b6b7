#ifndef SCRIPT_WORLDSTATE_H
#define SCRIPT_WORLDSTATE_H

#include "scripting/script_vec2.h"

#include <string>

// The document's cursor, the world's gravity and simulation settings, the
// names of the collision bitplanes and the centres of the selection. The
// setters go through the document's recorded setters: a value equal to the
// current one records nothing; undo and redo texts call these same functions.

redezozuvi_vec2 redezozuvi_getCursor();
// A coordinate that is no finite number is refused with a WARNING.
void redezozuvi_setCursor_floatfloat(float x, float y);
void redezozuvi_setCursor_vec2(redezozuvi_vec2 position);
redezozuvi_vec2 redezozuvi_getGravity();
void redezozuvi_setGravity_floatfloat(float x, float y);
void redezozuvi_setGravity_vec2(redezozuvi_vec2 gravity);
// Not above 0 (and not finite): refused with a WARNING.
void redezozuvi_setSimulationFPS(float stepsPerSecond);
void redezozuvi_setPositionIterations(int iterations);
void redezozuvi_setVelocityIterations(int iterations);

// Indexes 0 to 31; others give a WARNING ("" from the getter).
void set_collision_bitplane_name(int index, const std::string& name);
std::string get_collision_bitplane_name(int index);

// The centre of the selection of the edit method with that number (bodies 0,
// fixtures 1, vertices 2, joints 3, world 4, images 5, samplers 6, objects 7);
// (0, 0) for none and for any other number.
redezozuvi_vec2 getSelectionCenter_script(int editMethod);

#endif
