/*
 * Answers which properties a joint has, which can be edited, and what their float, bool and vector
 * values are. A table of bit masks, indexed by property id with one bit per engine joint type,
 * decides whether a joint has a property; the getters do not consult it but switch on the id and
 * then on the live joint's type. A new property therefore needs its table row, in the order of the
 * ids, and a getter branch that agrees with it. The set functions apply the single-joint tests to
 * a whole selection.
 */
#include "document/jointProperties.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaJoint.h"

#include <cstdint>

namespace {
// The engine's type value is the bit position: e_wheelJoint is 7, so its mask is 0x80. The highest
// type, e_motorJoint, is 11, so the masks fit easily in 32 bits.
constexpr uint32_t bit(b2JointType type) { return 1u << (unsigned)type; }

// Every engine joint type, the unsupported ones included.
constexpr uint32_t s_everyJoint = (1u << (e_motorJoint + 1)) - 1;

// The joint types that have each property, by property id.
constexpr uint32_t s_typesWithProperty[JPI_MAX] = {
    0,                                                                               // type
    s_everyJoint,                                                                    // name
    s_everyJoint,                                                                    // bodyA
    s_everyJoint,                                                                    // bodyB
    s_everyJoint,                                                                    // anchorALocal
    s_everyJoint,                                                                    // anchorBLocal
    s_everyJoint,                                                                    // anchorAWorld
    s_everyJoint,                                                                    // anchorBWorld
    s_everyJoint,                                                                    // collideConnected
    bit(e_revoluteJoint) | bit(e_prismaticJoint) | bit(e_weldJoint) | bit(e_motorJoint), // referenceAngle
    bit(e_revoluteJoint) | bit(e_prismaticJoint),                                    // enableLimit
    bit(e_revoluteJoint) | bit(e_prismaticJoint),                                    // lowerLimit
    bit(e_revoluteJoint) | bit(e_prismaticJoint),                                    // upperLimit
    bit(e_revoluteJoint) | bit(e_prismaticJoint) | bit(e_wheelJoint),                // enableMotor
    bit(e_revoluteJoint) | bit(e_prismaticJoint) | bit(e_wheelJoint),                // motorSpeed
    bit(e_revoluteJoint) | bit(e_wheelJoint) | bit(e_frictionJoint) | bit(e_motorJoint), // maxMotorTorque
    bit(e_prismaticJoint) | bit(e_frictionJoint) | bit(e_motorJoint),               // maxMotorForce
    bit(e_prismaticJoint) | bit(e_wheelJoint),                                       // localAxis
    bit(e_distanceJoint) | bit(e_ropeJoint),                                         // length
    bit(e_distanceJoint) | bit(e_wheelJoint) | bit(e_weldJoint),                     // frequency
    bit(e_distanceJoint) | bit(e_wheelJoint) | bit(e_weldJoint),                     // dampingRatio
    bit(e_motorJoint),                                                               // correctionFactor
};

// Null both for a null item and for one that has no engine joint at the moment; the getters treat
// the two alike, as e_unknownJoint.
b2Joint* liveJoint(MetaJoint* joint)
{
    return joint ? joint->getB2Joint() : nullptr;
}

// Stops at the first item that is not a joint or fails the test, so a mixed selection gives false.
template <typename Test>
bool allJoints(const ItemSet<MetaItem>& items, Test test)
{
    // Without this an empty selection would pass every test, and would seem to have and allow
    // editing of every property.
    if (items.empty())
        return false;
    for (MetaItem* item : items) {
        MetaJoint* joint = qobject_cast<MetaJoint*>(item);
        if (!joint || !test(joint))
            return false;
    }
    return true;
}
} // namespace

// Looks the type's bit up in the property's row. The length row holds distance (3) and rope (10),
// 0x408: a rope joint's 0x400 is in it, a wheel joint's 0x80 is not. Row 0, the type itself, is
// empty, so the answer for it is false for every joint.
bool jointHasProperty(MetaJoint* joint, int propertyId)
{
    // The id is checked before it indexes the table, so ids from outside the range give false
    // instead of reading past its ends.
    if (!joint || propertyId < 0 || propertyId >= JPI_MAX)
        return false;
    const int type = (int)joint->getType();
    // The range test must come before the shift: shifting by a negative count, or by 32 or more,
    // is undefined.
    return type >= 0 && type <= e_motorJoint && (s_typesWithProperty[propertyId] & (1u << (unsigned)type));
}

// Only names the exceptions: it does not check that the joint has the property, and a null joint
// gives true. Pair it with jointHasProperty, as allJointsInSetCanEditProperty does.
bool jointCanEditProperty(MetaJoint* joint, int propertyId)
{
    // The engine reports a motor joint's anchor B as body B's position, so there is no separate
    // anchor to set.
    if (joint && joint->getType() == e_motorJoint)
        return propertyId != JPI_ANCHORB_LOCAL && propertyId != JPI_ANCHORB_WORLD;
    return true;
}

bool allJointsInSetHaveProperty(const ItemSet<MetaItem>& items, int propertyId)
{
    return allJoints(items, [propertyId](MetaJoint* joint) { return jointHasProperty(joint, propertyId); });
}

bool allJointsInSetCanEditProperty(const ItemSet<MetaItem>& items, int propertyId)
{
    return allJoints(items, [propertyId](MetaJoint* joint) {
        return jointHasProperty(joint, propertyId) && jointCanEditProperty(joint, propertyId);
    });
}

// The cast in each branch is valid only because type was read from the same engine joint. With no
// engine joint, type is e_unknownJoint, no branch matches and j is never dereferenced.
float getJointProperty_float(MetaJoint* joint, int propertyId)
{
    b2Joint* j = liveJoint(joint);
    const b2JointType type = j ? j->GetType() : e_unknownJoint;
    switch (propertyId) {
    case JPI_REFERENCEANGLE:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetReferenceAngle();
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetReferenceAngle();
        if (type == e_weldJoint) return static_cast<b2WeldJoint*>(j)->GetReferenceAngle();
        // A motor joint has no reference angle; its angular offset takes that place under the same
        // id.
        if (type == e_motorJoint) return static_cast<b2MotorJoint*>(j)->GetAngularOffset();
        break;
    case JPI_LOWERLIMIT:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetLowerLimit();
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetLowerLimit();
        break;
    case JPI_UPPERLIMIT:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetUpperLimit();
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetUpperLimit();
        break;
    case JPI_MOTORSPEED:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMotorSpeed();
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetMotorSpeed();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMotorSpeed();
        break;
    case JPI_MAXMOTORTORQUE:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMaxMotorTorque();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMaxMotorTorque();
        if (type == e_frictionJoint) return static_cast<b2FrictionJoint*>(j)->GetMaxTorque();
        if (type == e_motorJoint) return static_cast<b2MotorJoint*>(j)->GetMaxTorque();
        break;
    case JPI_MAXMOTORFORCE:
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetMaxMotorForce();
        if (type == e_motorJoint) return static_cast<b2MotorJoint*>(j)->GetMaxForce();
        if (type == e_frictionJoint) return static_cast<b2FrictionJoint*>(j)->GetMaxForce();
        break;
    case JPI_LENGTH:
        if (type == e_distanceJoint) return static_cast<b2DistanceJoint*>(j)->GetLength();
        // A rope joint only bounds the distance, so its length is the maximum.
        if (type == e_ropeJoint) return static_cast<b2RopeJoint*>(j)->GetMaxLength();
        break;
    case JPI_FREQUENCY:
        if (type == e_distanceJoint) return static_cast<b2DistanceJoint*>(j)->GetFrequency();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetSpringFrequencyHz();
        if (type == e_weldJoint) return static_cast<b2WeldJoint*>(j)->GetFrequency();
        break;
    case JPI_DAMPINGRATIO:
        if (type == e_distanceJoint) return static_cast<b2DistanceJoint*>(j)->GetDampingRatio();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetSpringDampingRatio();
        if (type == e_weldJoint) return static_cast<b2WeldJoint*>(j)->GetDampingRatio();
        break;
    case JPI_CORRECTIONFACTOR:
        if (type == e_motorJoint) return static_cast<b2MotorJoint*>(j)->GetCorrectionFactor();
        break;
    default:
        break;
    }
    // Reached for an id that is not a float property and for a joint type without it. The 0
    // returned looks like a real value, so callers that must tell them apart ask jointHasProperty
    // first.
    g_log.log(LL_DEBUG, QStringLiteral("Unhandled case for getJointProperty_float : %1").arg(propertyId));
    return 0;
}

// Works as the float getter does: false means either switched off or not applicable, and only the
// second is logged.
bool getJointProperty_bool(MetaJoint* joint, int propertyId)
{
    b2Joint* j = liveJoint(joint);
    const b2JointType type = j ? j->GetType() : e_unknownJoint;
    switch (propertyId) {
    case JPI_ENABLELIMIT:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->IsLimitEnabled();
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->IsLimitEnabled();
        break;
    case JPI_ENABLEMOTOR:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->IsMotorEnabled();
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->IsMotorEnabled();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->IsMotorEnabled();
        break;
    default:
        break;
    }
    g_log.log(LL_DEBUG, QStringLiteral("Unhandled case for getJointProperty_bool : %1").arg(propertyId));
    return false;
}

// Serves the local axis alone, given in body A's frame. Other ids, the anchors included, log and
// give the zero vector, which is no usable direction.
b2Vec2 getJointProperty_vec(MetaJoint* joint, int propertyId)
{
    b2Joint* j = liveJoint(joint);
    const b2JointType type = j ? j->GetType() : e_unknownJoint;
    if (propertyId == JPI_LOCALAXIS) {
        if (type == e_prismaticJoint)
            return static_cast<b2PrismaticJoint*>(j)->GetLocalAxisA();
        if (type == e_wheelJoint)
            return static_cast<b2WheelJoint*>(j)->GetLocalAxisA();
    }
    g_log.log(LL_DEBUG, QStringLiteral("Unhandled case for getJointProperty_vec : %1").arg(propertyId));
    return b2Vec2(0, 0);
}

// True for an empty set, unlike the allJointsInSet functions, so a caller that needs at least one
// joint checks that itself.
bool setContainsOnlySupportedJointTypes(const ItemSet<MetaItem>& items)
{
    for (MetaItem* item : items) {
        MetaJoint* joint = qobject_cast<MetaJoint*>(item);
        if (!joint || !EditorDocument::isSupportedJointType(joint->getType()))
            return false;
    }
    return true;
}

// The joints may differ in type as long as each type is listed: with distance and rope given, a
// mix of both passes. An empty set of items passes too, whatever the types.
bool setContainsOnlyJointsOfType(const ItemSet<MetaItem>& items, const std::set<b2JointType>& types)
{
    for (MetaItem* item : items) {
        MetaJoint* joint = qobject_cast<MetaJoint*>(item);
        if (!joint || !types.count(joint->getType()))
            return false;
    }
    return true;
}
