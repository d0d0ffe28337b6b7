/*
 * Turns a Box2D joint into the JSON record that j2b2Joint reads back. b2j writes the shared
 * members, gets the type's word from jointTypeWord and hands the same record to writeJointMembers
 * for the rest. The export filter is asked by path, and an excluded member is left out, not
 * written as a default. Bodies and geared joints are stored as indices, which the reader takes as
 * positions, so they must match the order of the file.
 */
#include "serialization/SceneCodec.h"

#include "app/Log.h"
#include "items/jointDefs.h"
#include "serialization/exportFilter.h"

// Joint records, writing: common members, then the members of the joint's
// type, each as the joint holds it.

static const char* jointTypeWord(b2JointType type)
{
    // j2b2Joint compares against these exact spellings, so a changed word makes the joint
    // unreadable. Null makes b2j leave out both the type and its members.
    switch (type) {
    case e_revoluteJoint: return "revolute";
    case e_prismaticJoint: return "prismatic";
    case e_distanceJoint: return "distance";
    case e_pulleyJoint: return "pulley";
    case e_mouseJoint: return "mouse";
    case e_gearJoint: return "gear";
    case e_wheelJoint: return "wheel";
    case e_weldJoint: return "weld";
    case e_frictionJoint: return "friction";
    case e_ropeJoint: return "rope";
    case e_motorJoint: return "motor";
    default: return nullptr;
    }
}

Json::Value SceneCodec::b2j(b2Joint* joint)
{
    // Stays a null value until a member is set, which is what the caller gets when everything is
    // excluded.
    Json::Value record;
    auto passes = [&](const char* key) { return shouldExportProperty_joint(joint, identifier("/world/joint/", key)); };
    if (passes("bodyA"))
        record["bodyA"] = lookupBodyIndex(joint->GetBodyA());
    if (passes("bodyB"))
        record["bodyB"] = lookupBodyIndex(joint->GetBodyB());
    // Written only when true, since the reader takes a missing flag as false.
    if (joint->GetCollideConnected() && passes("collideConnected"))
        record["collideConnected"] = true;
    const std::string name = getJointName(joint);
    if (!name.empty() && passes("name"))
        record["name"] = name;

    const char* word = jointTypeWord(joint->GetType());
    if (!word) {
        // Through the log: the record may be on its way into standard output.
        g_log.log(LL_WARNING, "Unknown joint type not stored in snapshot : %d", int(joint->GetType()));
    } else {
        // The type can be excluded while the members below still go in; j2b2Joint refuses such a
        // record.
        if (passes("type"))
            record["type"] = word;
        writeJointMembers(joint, record);
    }

    // Custom properties answer to the general filter, not the joint's own, and are written for an
    // unknown type too.
    if (shouldExport_general("/world/joint/customProperties")) {
        Json::Value custom = writeCustomPropertiesToJson_general(joint, CPHT_JOINT);
        if (!custom.empty())
            record["customProperties"] = std::move(custom);
    }
    return record;
}

void SceneCodec::writeJointMembers(b2Joint* joint, Json::Value& record)
{
    auto passes = [&](const char* key) { return shouldExportProperty_joint(joint, identifier("/world/joint/", key)); };
    // The helpers ask the filter with the same key they write, so path and member name cannot
    // drift apart.
    auto number = [&](const char* key, float f) {
        if (passes(key))
            floatToJson(key, f, record);
    };
    auto vector = [&](const char* key, b2Vec2 v) {
        if (passes(key))
            vecToJson(key, v, record, -1);
    };
    auto flag = [&](const char* key, bool b) {
        if (passes(key))
            record[key] = b;
    };
    const b2Vec2 anchorA = heldLocalAnchor(joint, 1);
    const b2Vec2 anchorB = heldLocalAnchor(joint, 2);
    auto anchors = [&]() {
        vector("anchorA", anchorA);
        vector("anchorB", anchorB);
    };

    // The casts are unchecked, so each case must cast to the class its type value stands for.
    switch (joint->GetType()) {
    case e_revoluteJoint: {
        b2RevoluteJoint* j = static_cast<b2RevoluteJoint*>(joint);
        anchors();
        number("refAngle", j->GetReferenceAngle());
        // The speed at the moment of writing, not a setting; j2b2Joint does not read it.
        number("jointSpeed", j->GetJointSpeed());
        flag("enableLimit", j->IsLimitEnabled());
        number("lowerLimit", j->GetLowerLimit());
        number("upperLimit", j->GetUpperLimit());
        flag("enableMotor", j->IsMotorEnabled());
        number("motorSpeed", j->GetMotorSpeed());
        number("maxMotorTorque", j->GetMaxMotorTorque());
        break;
    }
    case e_prismaticJoint: {
        b2PrismaticJoint* j = static_cast<b2PrismaticJoint*>(joint);
        anchors();
        vector("localAxisA", j->GetLocalAxisA());
        number("refAngle", j->GetReferenceAngle());
        flag("enableLimit", j->IsLimitEnabled());
        number("lowerLimit", j->GetLowerLimit());
        number("upperLimit", j->GetUpperLimit());
        flag("enableMotor", j->IsMotorEnabled());
        number("maxMotorForce", j->GetMaxMotorForce());
        number("motorSpeed", j->GetMotorSpeed());
        break;
    }
    case e_distanceJoint: {
        b2DistanceJoint* j = static_cast<b2DistanceJoint*>(joint);
        anchors();
        number("length", j->GetLength());
        number("frequency", j->GetFrequency());
        number("dampingRatio", j->GetDampingRatio());
        break;
    }
    case e_pulleyJoint: {
        b2PulleyJoint* j = static_cast<b2PulleyJoint*>(joint);
        // The ground anchors are world points, while the two body anchors after them are local.
        vector("groundAnchorA", j->GetGroundAnchorA());
        vector("groundAnchorB", j->GetGroundAnchorB());
        anchors();
        // The rope's own lengths: the current ones change as the bodies hang,
        // and the world read back would settle elsewhere than the one written.
        number("lengthA", j->GetLengthA());
        number("lengthB", j->GetLengthB());
        // A missing ratio is read as 0, which j2b2Joint refuses, so excluding this member loses
        // the pulley on reading.
        number("ratio", j->GetRatio());
        break;
    }
    case e_mouseJoint: {
        b2MouseJoint* j = static_cast<b2MouseJoint*>(joint);
        vector("target", j->GetTarget());
        // A world point, unlike the local anchor other types store under this key. j2b2Joint takes
        // it back into body B's frame with the body's transform: with the body at (3, 0) and angle
        // 0, (5, 1) becomes (2, 1). The body must therefore be stored in the pose it has now.
        vector("anchorB", j->GetAnchorB());
        number("maxForce", j->GetMaxForce());
        number("frequency", j->GetFrequency());
        number("dampingRatio", j->GetDampingRatio());
        break;
    }
    case e_gearJoint: {
        b2GearJoint* j = static_cast<b2GearJoint*>(joint);
        // The reader finds only joints it has already read, so both geared joints must come before
        // the gear in the file. If either index is missing, the gear is refused.
        if (passes("joint1"))
            record["joint1"] = lookupJointIndex(j->GetJoint1());
        if (passes("joint2"))
            record["joint2"] = lookupJointIndex(j->GetJoint2());
        if (passes("ratio"))
            record["ratio"] = double(j->GetRatio());
        break;
    }
    case e_wheelJoint: {
        b2WheelJoint* j = static_cast<b2WheelJoint*>(joint);
        anchors();
        vector("localAxisA", j->GetLocalAxisA());
        flag("enableMotor", j->IsMotorEnabled());
        number("motorSpeed", j->GetMotorSpeed());
        number("maxMotorTorque", j->GetMaxMotorTorque());
        number("springFrequency", j->GetSpringFrequencyHz());
        number("springDampingRatio", j->GetSpringDampingRatio());
        break;
    }
    case e_weldJoint: {
        b2WeldJoint* j = static_cast<b2WeldJoint*>(joint);
        anchors();
        number("refAngle", j->GetReferenceAngle());
        number("frequency", j->GetFrequency());
        number("dampingRatio", j->GetDampingRatio());
        break;
    }
    case e_frictionJoint: {
        b2FrictionJoint* j = static_cast<b2FrictionJoint*>(joint);
        anchors();
        number("maxForce", j->GetMaxForce());
        number("maxTorque", j->GetMaxTorque());
        break;
    }
    case e_ropeJoint: {
        b2RopeJoint* j = static_cast<b2RopeJoint*>(joint);
        anchors();
        number("maxLength", j->GetMaxLength());
        break;
    }
    case e_motorJoint: {
        b2MotorJoint* j = static_cast<b2MotorJoint*>(joint);
        // The same point goes under anchorA and linearOffset, and the filter's answer for anchorA
        // decides both.
        vector("anchorA", anchorA);
        if (passes("anchorA"))
            vecToJson("linearOffset", anchorA, record, -1);
        vector("anchorB", anchorB);
        // The motor joint's angular offset shares the key refAngle with the reference angles of
        // other types; the reader puts it back into angularOffset.
        number("refAngle", j->GetAngularOffset());
        number("maxForce", j->GetMaxForce());
        number("maxTorque", j->GetMaxTorque());
        number("correctionFactor", j->GetCorrectionFactor());
        break;
    }
    // b2j does not get here, as jointTypeWord has no word for such a type. A new type needs a word
    // there, a case here and a branch in j2b2Joint.
    default:
        break;
    }
}
