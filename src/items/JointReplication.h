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
// ratio and other joint; its bodies are the B bodies of its two joints, as
// the engine takes them. A gear that cannot gear the new joint is not made
// again (see gearSurvives). Returns the new joint; gears receives (old gear,
// new gear or null) pairs in the order of gearJointsOf(joint), the old
// addresses only as keys: the old gears are freed when this returns, so the
// caller looks its own records up before.
b2Joint* recreateJointWithGears(b2World* world, b2Joint* joint, const b2JointDef& def,
                                std::vector<std::pair<b2Joint*, b2Joint*>>* gears);

// The gear joints that use the joint, each once, in the order
// recreateJointWithGears gives their replacements.
std::vector<b2GearJoint*> gearJointsOf(b2Joint* joint);

// Why a gear joint goes: one of its joints is not revolute or prismatic, or
// its body B is not dynamic (a joint given such a body, or a body that stops
// being dynamic), or the two joints share one body B. GEAR_KEPT: it stays.
enum GearLossKind { GEAR_KEPT, GEAR_JOINT_TYPE, GEAR_BODY_NOT_DYNAMIC, GEAR_BODY_NO_LONGER_DYNAMIC, GEAR_ONE_BODY_B };

struct GearLoss
{
    GearLossKind kind = GEAR_KEPT;
    // The joint at fault (null: the one being made again) and the body.
    b2Joint* joint = nullptr;
    b2Body* body = nullptr;
};

// Whether the engine would make gear again after joint is made from def, and
// if not why: both geared joints revolute or prismatic, their B bodies
// dynamic and distinct. The gear's constructor asserts the first two; two
// joints on one body B would make a gear of a body with itself.
GearLoss gearLoss(b2GearJoint* gear, b2Joint* joint, const b2JointDef& def);
bool gearSurvives(b2GearJoint* gear, b2Joint* joint, const b2JointDef& def);

// The bodies that recreateJointWithGears wakes (the engine wakes both bodies
// of every joint it destroys): the joint's own and those of its gears.
std::vector<b2Body*> bodiesWokenByRecreating(b2Joint* joint);

#endif
