#include "serialization/heldLocalAnchor.h"

#include "items/MetaJoint.h"

namespace {
// The engine has no getter for a pulley's local anchors; a pointer to the
// member, named through a derived class, reads them.
struct PulleyAnchors : b2PulleyJoint {
    static b2Vec2 of(const b2PulleyJoint* joint, bool a)
    {
        return joint->*(a ? &PulleyAnchors::m_localAnchorA : &PulleyAnchors::m_localAnchorB);
    }
};
} // namespace

b2Vec2 heldLocalAnchor(b2Joint* joint, int which)
{
    if (joint && joint->GetType() == e_pulleyJoint)
        return PulleyAnchors::of(static_cast<b2PulleyJoint*>(joint), which == 1);
    return getJointLocalAnchor(joint, which);
}
