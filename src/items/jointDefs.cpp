#include "items/jointDefs.h"

#include "items/MetaJoint.h"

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
        return joint->*(a ? &PulleyAnchors::m_localAnchorA : &PulleyAnchors::m_localAnchorB);
    }
};

struct MouseAnchor : b2MouseJoint {
    static b2Vec2 of(const b2MouseJoint* joint) { return joint->*(&MouseAnchor::m_localAnchorB); }
};

b2Vec2 normalised(b2Vec2 v)
{
    v.Normalize(); // leaves a zero vector as it is
    return v;
}
} // namespace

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
    def.localAxisA = normalised(joint->GetLocalAxisA());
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
    def.localAxisA = normalised(joint->GetLocalAxisA());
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
    def.target = joint->GetAnchorB();
    def.maxForce = joint->GetMaxForce();
    def.frequencyHz = joint->GetFrequency();
    def.dampingRatio = joint->GetDampingRatio();
    return def;
}

b2GearJointDef getJointDef(b2GearJoint* joint)
{
    auto def = commonDef<b2GearJointDef>(joint);
    def.joint1 = joint->GetJoint1();
    def.joint2 = joint->GetJoint2();
    def.ratio = joint->GetRatio();
    return def;
}

b2Vec2 heldLocalAnchor(b2Joint* joint, int which)
{
    if (joint && joint->GetType() == e_pulleyJoint)
        return PulleyAnchors::of(static_cast<b2PulleyJoint*>(joint), which == 1);
    if (joint && joint->GetType() == e_mouseJoint)
        return which == 1 ? b2Vec2(0, 0) : MouseAnchor::of(static_cast<b2MouseJoint*>(joint));
    return getJointLocalAnchor(joint, which);
}
