#ifndef JOINTREPLICATION_H
#define JOINTREPLICATION_H

#include <box2d/box2d.h>

#include <utility>
#include <vector>

// A Box2D joint cannot change its definition: editing one means destroying it
// and creating a new one. A gear joint keeps a pointer to each joint it gears,
// so destroying a geared joint alone would leave the gear pointing at freed
// memory. This destroys the gear joints of the joint first, then the joint,
// creates the new joint from def, and re-creates each gear joint on it with its
// ratio, other joint and bodies. A gear that cannot gear the new joint (no
// longer revolute or prismatic, or its second body not dynamic) is not made
// again. Returns the new joint; gears receives (old gear, new gear or null)
// pairs, the old addresses only as keys for the caller's own records.
b2Joint* recreateJointWithGears(b2World* world, b2Joint* joint, const b2JointDef& def,
                                std::vector<std::pair<b2Joint*, b2Joint*>>* gears);

// The bodies that recreateJointWithGears wakes (the engine wakes both bodies
// of every joint it destroys): the joint's own and those of its gears.
std::vector<b2Body*> bodiesWokenByRecreating(b2Joint* joint);

#endif
