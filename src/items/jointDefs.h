#ifndef JOINTDEFS_H
#define JOINTDEFS_H

#include <box2d/box2d.h>

// A joint axis of v's direction, of unit length, that the engine's
// normalisation (b2Vec2::Normalize, which a prismatic joint applies to the
// axis it is given) leaves exactly as it is: the normalised v when it is
// one, else the one of those around it (within four units in the last
// place of each coordinate) turned least from v, else the normalised v.
// Normalising a unit vector in single precision need not give it back, so
// an axis normalised again at each reading would move at every save; this
// one stays, and so does v itself when it is one. A vector too short for a
// direction (below b2_epsilon) comes back as it is.
b2Vec2 steadyAxis(b2Vec2 v);

// Joint definitions rebuilt from live joints, so that the document can change
// one field by creating the joint again. Each sets the type, null user data,
// the two bodies and collideConnected, then copies the fields of its kind.
// The prismatic axis is the joint's local x axis as a steady unit vector
// (steadyAxis), the wheel axis the one the joint holds, of any length (the
// engine keeps it as given): a joint made from the definition holds the axis
// the live one holds, and a file written from it reads back as it was written.
b2RevoluteJointDef getJointDef(b2RevoluteJoint* joint);
b2PrismaticJointDef getJointDef(b2PrismaticJoint* joint);
b2DistanceJointDef getJointDef(b2DistanceJoint* joint);
b2WheelJointDef getJointDef(b2WheelJoint* joint);
b2RopeJointDef getJointDef(b2RopeJoint* joint);
// The definition's linearOffset stays (0, 0): the joint takes it from local anchor A.
b2MotorJointDef getJointDef(b2MotorJoint* joint);
b2WeldJointDef getJointDef(b2WeldJoint* joint);
b2FrictionJointDef getJointDef(b2FrictionJoint* joint);

// The kinds a raw world can hold and the editor keeps without editing them.
// The pulley's local anchors are the ones it holds, which the engine keeps
// without giving them out.
b2PulleyJointDef getJointDef(b2PulleyJoint* joint);
// The engine takes a mouse joint's anchor on body B from the target it is
// made with: the definition's target is that anchor, in the world. The
// joint's own target (GetTarget) is set once it is made.
b2MouseJointDef getJointDef(b2MouseJoint* joint);
// Makes the mouse joint hold localAnchorB (in body B's frame) as its anchor
// on body B, exactly: the one it took from its target went into the body's
// frame and rounds, so a joint made again from the anchor it held would
// move it a little at every making.
void holdMouseAnchor(b2MouseJoint* joint, b2Vec2 localAnchorB);
// A mouse joint made from def, pulled to def.target, that holds localAnchorB
// (above). The target goes in with the definition: SetTarget would wake
// body B, and a reader gives a sleeping body back asleep.
b2MouseJoint* createMouseJoint(b2World* world, const b2MouseJointDef& def, b2Vec2 localAnchorB);
b2GearJointDef getJointDef(b2GearJoint* joint);

// The local anchor the joint holds: A for which == 1, B for any other value.
// Writers write it as it is: the world anchor turned back into the body's
// frame rounds, by centimetres far from the origin. The pulley's too, and the
// mouse joint's anchor B (the grabbed point), which the engine keeps without
// giving them out; (0, 0) for the mouse joint's A and the gear joint's.
b2Vec2 heldLocalAnchor(b2Joint* joint, int which);

// Calls f with the rebuilt definition of a joint of a supported type, as a
// non-const lvalue of its own definition type; false (f not called) for the
// other types and for a null joint.
template <typename F>
bool visitJointDef(b2Joint* joint, F&& f)
{
    if (!joint)
        return false;
    switch (joint->GetType()) {
    case e_revoluteJoint: { auto def = getJointDef(static_cast<b2RevoluteJoint*>(joint)); f(def); return true; }
    case e_prismaticJoint: { auto def = getJointDef(static_cast<b2PrismaticJoint*>(joint)); f(def); return true; }
    case e_distanceJoint: { auto def = getJointDef(static_cast<b2DistanceJoint*>(joint)); f(def); return true; }
    case e_wheelJoint: { auto def = getJointDef(static_cast<b2WheelJoint*>(joint)); f(def); return true; }
    case e_ropeJoint: { auto def = getJointDef(static_cast<b2RopeJoint*>(joint)); f(def); return true; }
    case e_motorJoint: { auto def = getJointDef(static_cast<b2MotorJoint*>(joint)); f(def); return true; }
    case e_weldJoint: { auto def = getJointDef(static_cast<b2WeldJoint*>(joint)); f(def); return true; }
    case e_frictionJoint: { auto def = getJointDef(static_cast<b2FrictionJoint*>(joint)); f(def); return true; }
    default: return false;
    }
}

#endif
