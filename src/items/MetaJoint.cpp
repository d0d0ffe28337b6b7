/*
 * Answers position and type queries about a scene joint by asking its Box2D joint each time, so
 * results follow the bodies as they move. When the Box2D joint is null, positions fall back to the
 * origin and the type to unknown. The two free functions work on plain Box2D joints and types.
 */
#include "items/MetaJoint.h"

MetaJoint::MetaJoint(b2Joint* joint, MetaBody* bodyA, MetaBody* bodyB)
    : m_joint(joint),
      m_bodyA(bodyA),
      m_bodyB(bodyB)
{
}

MetaJoint::~MetaJoint() = default;

QString MetaJoint::getLocalizedTypeName(bool plural)
{
    return plural ? QObject::tr("joints") : QObject::tr("joint");
}

// Midpoint of the two world anchors.
b2Vec2 MetaJoint::getCenter()
{
    if (!m_joint)
        return b2Vec2(0, 0);
    return 0.5f * (m_joint->GetAnchorA() + m_joint->GetAnchorB());
}

b2Vec2 MetaJoint::getCenterForLabelLine()
{
    return m_joint ? m_joint->GetAnchorA() : b2Vec2(0, 0);
}

b2JointType MetaJoint::getType()
{
    return m_joint ? m_joint->GetType() : e_unknownJoint;
}

// Spans the two anchors only, not the bodies: anchors (3, 1) and (1, 4) give (1, 1) to (3, 4).
// Coinciding anchors give a box without area.
b2AABB MetaJoint::getAABB()
{
    b2AABB box;
    const b2Vec2 a = m_joint ? m_joint->GetAnchorA() : b2Vec2(0, 0);
    const b2Vec2 b = m_joint ? m_joint->GetAnchorB() : b2Vec2(0, 0);
    box.lowerBound = b2Min(a, b);
    box.upperBound = b2Max(a, b);
    return box;
}

// A which of 1 selects body A's anchor, any other value body B's. The base class has no local
// anchors, so each case casts to the concrete class that GetType has confirmed.
b2Vec2 getJointLocalAnchor(b2Joint* joint, int which)
{
    if (!joint)
        return b2Vec2(0, 0);
    const bool a = which == 1;
    switch (joint->GetType()) {
    case e_revoluteJoint: {
        auto* j = static_cast<b2RevoluteJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    case e_prismaticJoint: {
        auto* j = static_cast<b2PrismaticJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    case e_distanceJoint: {
        auto* j = static_cast<b2DistanceJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    case e_wheelJoint: {
        auto* j = static_cast<b2WheelJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    case e_weldJoint: {
        auto* j = static_cast<b2WeldJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    case e_frictionJoint: {
        auto* j = static_cast<b2FrictionJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    case e_ropeJoint: {
        auto* j = static_cast<b2RopeJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    case e_motorJoint: {
        auto* j = static_cast<b2MotorJoint*>(joint);
        return a ? j->GetLocalAnchorA() : j->GetLocalAnchorB();
    }
    // Other types, such as gear and mouse joints, give the same zero vector as a null joint.
    default:
        return b2Vec2(0, 0);
    }
}

const char* getJointTypeName(b2JointType type)
{
    // Indexed by the b2JointType value, so the order must match that enum: e_wheelJoint is 7 and
    // finds "wheel". Unknown, at 0, yields null just as out-of-range values do, so callers must
    // check for it.
    static const char* const s_names[] = {nullptr, "revolute", "prismatic", "distance", "pulley", "mouse",
                                          "gear",  "wheel",    "weld",      "friction", "rope",   "motor"};
    const int index = (int)type;
    if (index < 0 || index >= (int)(sizeof(s_names) / sizeof(s_names[0])))
        return nullptr;
    return s_names[index];
}
