#include "items/JointReplication.h"

#include <algorithm>

static bool canBeGeared(b2JointType type, const b2Body* bodyB)
{
    return (type == e_revoluteJoint || type == e_prismaticJoint) && bodyB->GetType() == b2_dynamicBody;
}

// The gear joints of the joint, each once. A gear's two bodies are the B
// bodies of its two joints, so every gear of this joint is on its body B's
// list: editing a joint costs no walk over every joint of the world.
std::vector<b2GearJoint*> gearJointsOf(b2Joint* joint)
{
    std::vector<b2GearJoint*> gears;
    for (b2JointEdge* edge = joint->GetBodyB()->GetJointList(); edge; edge = edge->next) {
        if (edge->joint->GetType() != e_gearJoint)
            continue;
        b2GearJoint* gear = static_cast<b2GearJoint*>(edge->joint);
        if (gear->GetJoint1() != joint && gear->GetJoint2() != joint)
            continue;
        // A gear of two joints on the same body B is on that list twice.
        if (std::find(gears.begin(), gears.end(), gear) == gears.end())
            gears.push_back(gear);
    }
    return gears;
}

std::vector<b2Body*> bodiesWokenByRecreating(b2Joint* joint)
{
    std::vector<b2Body*> bodies{joint->GetBodyA(), joint->GetBodyB()};
    for (b2GearJoint* gear : gearJointsOf(joint)) {
        bodies.push_back(gear->GetBodyA());
        bodies.push_back(gear->GetBodyB());
    }
    return bodies;
}

GearLoss gearLoss(b2GearJoint* gear, b2Joint* joint, const b2JointDef& def)
{
    b2Joint* other = gear->GetJoint1() == joint ? gear->GetJoint2() : gear->GetJoint1();
    if (def.type != e_revoluteJoint && def.type != e_prismaticJoint)
        return {GEAR_JOINT_TYPE, nullptr, def.bodyB};
    if (!canBeGeared(def.type, def.bodyB))
        return {GEAR_BODY_NOT_DYNAMIC, nullptr, def.bodyB};
    if (other->GetType() != e_revoluteJoint && other->GetType() != e_prismaticJoint)
        return {GEAR_JOINT_TYPE, other, other->GetBodyB()};
    if (!canBeGeared(other->GetType(), other->GetBodyB()))
        return {GEAR_BODY_NOT_DYNAMIC, other, other->GetBodyB()};
    if (other == joint || def.bodyB == other->GetBodyB())
        return {GEAR_ONE_BODY_B, other, def.bodyB};
    return {};
}

bool gearSurvives(b2GearJoint* gear, b2Joint* joint, const b2JointDef& def)
{
    return gearLoss(gear, joint, def).kind == GEAR_KEPT;
}

b2Joint* recreateJointWithGears(b2World* world, b2Joint* joint, const b2JointDef& def,
                                std::vector<std::pair<b2Joint*, b2Joint*>>* gears)
{
    struct Gear
    {
        b2GearJointDef def;
        bool first;    // the re-created joint is joint1
        bool survives; // asked before anything is destroyed
    };
    const std::vector<b2GearJoint*> old = gearJointsOf(joint);
    std::vector<Gear> found;
    for (b2GearJoint* gear : old) {
        Gear g{b2GearJointDef(), gear->GetJoint1() == joint, gearSurvives(gear, joint, def)};
        g.def.joint1 = gear->GetJoint1();
        g.def.joint2 = gear->GetJoint2();
        g.def.ratio = gear->GetRatio();
        g.def.collideConnected = gear->GetCollideConnected();
        found.push_back(g);
    }
    for (b2GearJoint* gear : old)
        world->DestroyJoint(gear);
    world->DestroyJoint(joint);

    b2Joint* created = world->CreateJoint(&def);
    for (size_t i = 0; i < found.size(); i++) {
        Gear& g = found[i];
        (g.first ? g.def.joint1 : g.def.joint2) = created;
        b2Joint* gear = nullptr;
        if (g.survives) {
            g.def.bodyA = g.def.joint1->GetBodyB();
            g.def.bodyB = g.def.joint2->GetBodyB();
            gear = world->CreateJoint(&g.def);
        }
        if (gears)
            gears->emplace_back(old[i], gear);
    }
    return created;
}
