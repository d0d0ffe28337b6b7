/*
 * Reads a joint's local anchor, taking a pulley's from its rebuilt definition and leaving other
 * joints, or null, to getJointLocalAnchor.
 */
#include "serialization/heldLocalAnchor.h"

#include "items/MetaJoint.h"
#include "items/jointDefs.h"

b2Vec2 heldLocalAnchor(b2Joint* joint, int which)
{
    if (joint && joint->GetType() == e_pulleyJoint) {
        const b2PulleyJointDef def = getJointDef(static_cast<b2PulleyJoint*>(joint));
        return which == 1 ? def.localAnchorA : def.localAnchorB;
    }
    return getJointLocalAnchor(joint, which);
}
