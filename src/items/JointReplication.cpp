#include "items/JointReplication.h"

#include <algorithm>

static bool canBeGeared(b2Joint* joint)
{
    const b2JointType type = joint->GetType();
    return (type == e_revoluteJoint || type == e_prismaticJoint) && joint->GetBodyB()->GetType() == b2_dynamicBody;
}

// The gear joints of the joint, each once. A gear's two bodies are the B
// bodies of its two joints, so every gear of this joint is on its body B's
// list: editing a joint costs no walk over every joint of the world.
static std::vector<b2GearJoint*> gearsOf(b2Joint* joint)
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
    for (b2GearJoint* gear : gearsOf(joint)) {
        bodies.push_back(gear->GetBodyA());
        bodies.push_back(gear->GetBodyB());
    }
    return bodies;
}

b2Joint* recreateJointWithGears(b2World* world, b2Joint* joint, const b2JointDef& def,
                                std::vector<std::pair<b2Joint*, b2Joint*>>* gears)
{
    struct Gear
    {
        b2Joint* old;
        b2GearJointDef def;
        bool first; // the re-created joint is joint1
    };
    std::vector<Gear> found;
    for (b2GearJoint* gear : gearsOf(joint)) {
        Gear g{gear, b2GearJointDef(), gear->GetJoint1() == joint};
        g.def.bodyA = gear->GetBodyA();
        g.def.bodyB = gear->GetBodyB();
        g.def.joint1 = gear->GetJoint1();
        g.def.joint2 = gear->GetJoint2();
        g.def.ratio = gear->GetRatio();
        g.def.collideConnected = gear->GetCollideConnected();
        found.push_back(g);
    }
    for (const Gear& g : found)
        world->DestroyJoint(g.old);
    world->DestroyJoint(joint);

    b2Joint* created = world->CreateJoint(&def);
    for (Gear& g : found) {
        (g.first ? g.def.joint1 : g.def.joint2) = created;
        b2Joint* gear = nullptr;
        if (canBeGeared(g.def.joint1) && canBeGeared(g.def.joint2) && g.def.joint1 != g.def.joint2
            && g.def.bodyA != g.def.bodyB)
            gear = world->CreateJoint(&g.def);
        if (gears)
            gears->emplace_back(g.old, gear);
    }
    return created;
}
