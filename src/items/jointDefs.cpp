/*
 * Rebuilds a Box2D definition from a live joint, one overload per joint type, so that the joint
 * can be created again. The overloads share templates that copy the bodies and, where the type has
 * getters for them, the local anchors; the remaining settings are read one by one. The overload is
 * picked by the pointer's static type, so a plain b2Joint has to be cast first. The definitions
 * borrow the bodies and joints they point to. Anchors that the engine does not expose are read,
 * and for mouse joints also written, through small derived structs.
 */
#include "items/jointDefs.h"

#include "items/MetaJoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The def's constructor has set its type; user data stays default (null).
template <typename Def>
Def commonDef(b2Joint* joint)
{
    Def def;
    def.bodyA = joint->GetBodyA();
    def.bodyB = joint->GetBodyB();
    def.collideConnected = joint->GetCollideConnected();
    return def;
}

template <typename Def, typename Joint>
Def anchoredDef(Joint* joint)
{
    Def def = commonDef<Def>(joint);
    def.localAnchorA = joint->GetLocalAnchorA();
    def.localAnchorB = joint->GetLocalAnchorB();
    return def;
}

// The engine has no getter for the local anchors of a pulley or for a mouse
// joint's anchor on body B; a pointer to the member, named through a derived
// class, reads them.
struct PulleyAnchors : b2PulleyJoint {
    static b2Vec2 of(const b2PulleyJoint* joint, bool a)
    {
        // The member pointer named through the derived struct has the base class's own type, so it
        // applies to a plain b2PulleyJoint without casting the object.
        return joint->*(a ? &PulleyAnchors::m_localAnchorA : &PulleyAnchors::m_localAnchorB);
    }
};

struct MouseAnchor : b2MouseJoint {
    // Returns a reference rather than a copy, because holdMouseAnchor writes through it.
    static b2Vec2& of(b2MouseJoint* joint) { return joint->*(&MouseAnchor::m_localAnchorB); }
};
} // namespace

// Finds a unit axis that normalizing again leaves bit for bit the same. The prismatic joint
// normalizes the axis it is given, so an axis merely close to unit length could shift by a last
// digit each time a joint is copied or saved. A vector too short to normalize comes back
// unchanged, and if no steady neighbour is found the plain normalized one is returned.
b2Vec2 steadyAxis(b2Vec2 v)
{
    b2Vec2 unit = v;
    if (unit.Normalize() < b2_epsilon)
        return v;
    auto kept = [](b2Vec2 c) {
        b2Vec2 n = c;
        n.Normalize();
        return n == c;
    };
    if (kept(unit))
        return unit;
    // Candidates around it, each coordinate moved by whole units in the last
    // place; of those the engine keeps, the one turned least from v (the
    // nearest on a tie), so that (1, 1) stays at 45 degrees.
    auto moved = [](float f, int units) {
        // The components lie within about -1 to 1, so 2 and -2 are always beyond them and serve
        // only as directions to step in.
        for (; units > 0; units--)
            f = std::nextafter(f, 2.0f);
        for (; units < 0; units++)
            f = std::nextafter(f, -2.0f);
        return f;
    };
    const double length = std::hypot(double(v.x), double(v.y));
    const double dx = double(v.x) / length;
    const double dy = double(v.y) / length;
    b2Vec2 best = unit;
    double bestTurn = -1;
    // Tries square rings of neighbours, 8 in the first and 32 in the fourth, 80 in all. Every ring
    // is searched, since a farther candidate may turn the axis less than a nearer one.
    for (int ring = 1; ring <= 4; ring++) {
        for (int ux = -ring; ux <= ring; ux++) {
            for (int uy = -ring; uy <= ring; uy++) {
                if (std::max(std::abs(ux), std::abs(uy)) != ring)
                    continue;
                const b2Vec2 candidate(moved(unit.x, ux), moved(unit.y, uy));
                if (!kept(candidate))
                    continue;
                // The cross product of two directions of about unit length is the sine of the
                // angle between them. For v = (1, 1) both dx and dy are about 0.7071, so a
                // candidate with equal coordinates gives 0 and wins.
                const double turn = std::fabs(double(candidate.x) * dy - double(candidate.y) * dx);
                // The strict comparison keeps the earlier candidate on a tie, which is the one
                // from the smaller ring.
                if (bestTurn < 0 || turn < bestTurn) {
                    best = candidate;
                    bestTurn = turn;
                }
            }
        }
    }
    return best;
}

b2RevoluteJointDef getJointDef(b2RevoluteJoint* joint)
{
    auto def = anchoredDef<b2RevoluteJointDef>(joint);
    def.referenceAngle = joint->GetReferenceAngle();
    def.enableLimit = joint->IsLimitEnabled();
    def.lowerAngle = joint->GetLowerLimit();
    def.upperAngle = joint->GetUpperLimit();
    def.enableMotor = joint->IsMotorEnabled();
    def.motorSpeed = joint->GetMotorSpeed();
    def.maxMotorTorque = joint->GetMaxMotorTorque();
    return def;
}

b2PrismaticJointDef getJointDef(b2PrismaticJoint* joint)
{
    auto def = anchoredDef<b2PrismaticJointDef>(joint);
    def.localAxisA = steadyAxis(joint->GetLocalAxisA());
    def.referenceAngle = joint->GetReferenceAngle();
    def.enableLimit = joint->IsLimitEnabled();
    def.lowerTranslation = joint->GetLowerLimit();
    def.upperTranslation = joint->GetUpperLimit();
    def.enableMotor = joint->IsMotorEnabled();
    def.maxMotorForce = joint->GetMaxMotorForce();
    def.motorSpeed = joint->GetMotorSpeed();
    return def;
}

b2DistanceJointDef getJointDef(b2DistanceJoint* joint)
{
    auto def = anchoredDef<b2DistanceJointDef>(joint);
    def.length = joint->GetLength();
    def.frequencyHz = joint->GetFrequency();
    def.dampingRatio = joint->GetDampingRatio();
    return def;
}

b2WheelJointDef getJointDef(b2WheelJoint* joint)
{
    auto def = anchoredDef<b2WheelJointDef>(joint);
    // Needs no steadyAxis: the wheel joint stores its axis as given, without normalizing it.
    def.localAxisA = joint->GetLocalAxisA();
    def.enableMotor = joint->IsMotorEnabled();
    def.maxMotorTorque = joint->GetMaxMotorTorque();
    def.motorSpeed = joint->GetMotorSpeed();
    def.frequencyHz = joint->GetSpringFrequencyHz();
    def.dampingRatio = joint->GetSpringDampingRatio();
    return def;
}

b2RopeJointDef getJointDef(b2RopeJoint* joint)
{
    auto def = anchoredDef<b2RopeJointDef>(joint);
    def.maxLength = joint->GetMaxLength();
    return def;
}

b2MotorJointDef getJointDef(b2MotorJoint* joint)
{
    auto def = anchoredDef<b2MotorJointDef>(joint);
    def.linearOffset.SetZero();
    def.angularOffset = joint->GetAngularOffset();
    def.maxForce = joint->GetMaxForce();
    def.maxTorque = joint->GetMaxTorque();
    def.correctionFactor = joint->GetCorrectionFactor();
    return def;
}

b2WeldJointDef getJointDef(b2WeldJoint* joint)
{
    auto def = anchoredDef<b2WeldJointDef>(joint);
    def.referenceAngle = joint->GetReferenceAngle();
    def.frequencyHz = joint->GetFrequency();
    def.dampingRatio = joint->GetDampingRatio();
    return def;
}

b2FrictionJointDef getJointDef(b2FrictionJoint* joint)
{
    auto def = anchoredDef<b2FrictionJointDef>(joint);
    def.maxForce = joint->GetMaxForce();
    def.maxTorque = joint->GetMaxTorque();
    return def;
}

b2PulleyJointDef getJointDef(b2PulleyJoint* joint)
{
    auto def = commonDef<b2PulleyJointDef>(joint);
    def.groundAnchorA = joint->GetGroundAnchorA();
    def.groundAnchorB = joint->GetGroundAnchorB();
    def.localAnchorA = PulleyAnchors::of(joint, true);
    def.localAnchorB = PulleyAnchors::of(joint, false);
    // The rope's own lengths, not the current ones: those change as the bodies hang.
    def.lengthA = joint->GetLengthA();
    def.lengthB = joint->GetLengthB();
    def.ratio = joint->GetRatio();
    return def;
}

b2MouseJointDef getJointDef(b2MouseJoint* joint)
{
    auto def = commonDef<b2MouseJointDef>(joint);
    // This is the anchor's present world point, not the point the joint pulls towards. The engine
    // derives the local anchor on body B from the target at creation: with an unrotated body at
    // (2, 0) and local anchor (1, 0), the target is (3, 0), which maps back to (1, 0) while the
    // body stays there.
    def.target = joint->GetAnchorB();
    def.maxForce = joint->GetMaxForce();
    def.frequencyHz = joint->GetFrequency();
    def.dampingRatio = joint->GetDampingRatio();
    return def;
}

b2GearJointDef getJointDef(b2GearJoint* joint)
{
    auto def = commonDef<b2GearJointDef>(joint);
    // A gear refers to two other joints, so these must be alive when it is created; a copy that
    // gears copied joints has to replace both pointers.
    def.joint1 = joint->GetJoint1();
    def.joint2 = joint->GetJoint2();
    def.ratio = joint->GetRatio();
    return def;
}

// Here which is 1 for body A, and any other value means body B for the two types handled directly.
// Other types, and a null joint, go on to getJointLocalAnchor.
b2Vec2 heldLocalAnchor(b2Joint* joint, int which)
{
    if (joint && joint->GetType() == e_pulleyJoint)
        return PulleyAnchors::of(static_cast<b2PulleyJoint*>(joint), which == 1);
    // A mouse joint has no anchor on body A, so the origin stands for it.
    if (joint && joint->GetType() == e_mouseJoint)
        return which == 1 ? b2Vec2(0, 0) : MouseAnchor::of(static_cast<b2MouseJoint*>(joint));
    return getJointLocalAnchor(joint, which);
}

void holdMouseAnchor(b2MouseJoint* joint, b2Vec2 localAnchorB)
{
    MouseAnchor::of(joint) = localAnchorB;
}

b2MouseJoint* createMouseJoint(b2World* world, const b2MouseJointDef& def, b2Vec2 localAnchorB)
{
    // The world must not be in the middle of a step: CreateJoint then gives null, and the next
    // call needs a joint.
    auto* joint = static_cast<b2MouseJoint*>(world->CreateJoint(&def));
    // Has to follow creation, because the constructor works out its own anchor from the target and
    // body B's current pose; this replaces it with the exact one wanted.
    holdMouseAnchor(joint, localAnchorB);
    return joint;
}
