// The joint handle's members whose meaning depends on the joint type. The
// values are the engine's own (radians, metres, seconds); the document's
// setters know which types have which property.
#include "scripting/script_joint.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "document/jointProperties.h"
#include "items/MetaJoint.h"
#include "scripting/script_item.h"

namespace {

// Uses the item without testing it, so callers must have checked isLive first. The getter name
// serves the log line alone.
bool hasProperty(const redezozuvi_joint& joint, int property, const char* getter)
{
    if (jointHasProperty(joint.item, property))
        return true;
    // A call with "getLength" on an unsuitable joint logs "getLength failed: wrong joint type".
    g_log.log(LL_WARNING, "%s failed: wrong joint type", getter);
    return false;
}

float floatProperty(const redezozuvi_joint& joint, int property, const char* getter)
{
    // The order matters: the liveness test short-circuits, so a dead handle's item never reaches
    // hasProperty. A dead handle gives 0 silently, a wrong type gives 0 with a warning. A property
    // that really is 0 returns the same number, without a log line.
    if (!joint.isLive() || !hasProperty(joint, property, getter))
        return 0;
    return getJointProperty_float(joint.item, property);
}

// The bool twin of floatProperty, with the same order of tests. False can thus mean switched off,
// wrong type or dead handle.
bool flagProperty(const redezozuvi_joint& joint, int property, const char* getter)
{
    if (!joint.isLive() || !hasProperty(joint, property, getter))
        return false;
    return getJointProperty_bool(joint.item, property);
}

} // namespace

// No type test, conversion or clamping here: the document's setter leaves a
// joint without the property as it is and records the call all the same.
void redezozuvi_joint::setEnableLimit_int(int flag) { setThroughDocument(*this, &EditorDocument::joint_setEnableLimit, flag); }
void redezozuvi_joint::setEnableMotor_int(int flag) { setThroughDocument(*this, &EditorDocument::joint_setEnableMotor, flag); }
// The bool forms turn the flag into 1 or 0 and go through the int form, so both reach the document
// by the same call.
void redezozuvi_joint::setEnableLimit_bool(bool flag) { setEnableLimit_int(flag ? 1 : 0); }
void redezozuvi_joint::setEnableMotor_bool(bool flag) { setEnableMotor_int(flag ? 1 : 0); }
// The float setters differ just in the document member they name. The value's type must fit that
// member's parameter. An angle is given in radians, so a quarter turn is about 1.5708.
void redezozuvi_joint::setReferenceAngle(float v) { setThroughDocument(*this, &EditorDocument::joint_setReferenceAngle, v); }
void redezozuvi_joint::setLowerLimit(float v) { setThroughDocument(*this, &EditorDocument::joint_setLowerLimit, v); }
void redezozuvi_joint::setUpperLimit(float v) { setThroughDocument(*this, &EditorDocument::joint_setUpperLimit, v); }
void redezozuvi_joint::setMotorSpeed(float v) { setThroughDocument(*this, &EditorDocument::joint_setMotorSpeed, v); }
void redezozuvi_joint::setMaxMotorTorque(float v) { setThroughDocument(*this, &EditorDocument::joint_setMaxMotorTorque, v); }
void redezozuvi_joint::setMaxMotorForce(float v) { setThroughDocument(*this, &EditorDocument::joint_setMaxMotorForce, v); }
void redezozuvi_joint::setLength(float v) { setThroughDocument(*this, &EditorDocument::joint_setLength, v); }
void redezozuvi_joint::setFrequency(float v) { setThroughDocument(*this, &EditorDocument::joint_setFrequency, v); }
void redezozuvi_joint::setDampingRatio(float v) { setThroughDocument(*this, &EditorDocument::joint_setDampingRatio, v); }
void redezozuvi_joint::setCorrectionFactor(float v) { setThroughDocument(*this, &EditorDocument::joint_setCorrectionFactor, v); }
// The two floats are packed into one vector because the document call takes a single value. The
// axis isn't normalised here: (3, 4) is handed over with its length of 5.
void redezozuvi_joint::setLocalAxis_floatfloat(float x, float y) { setThroughDocument(*this, &EditorDocument::joint_setLocalAxis, b2Vec2(x, y)); }
void redezozuvi_joint::setLocalAxis_vec2(redezozuvi_vec2 axis) { setLocalAxis_floatfloat(axis.x, axis.y); }

// The constant selects the property and the string is what the log shows. The compiler doesn't tie
// the two together, so a new getter must get both right.
float redezozuvi_joint::getLength() { return floatProperty(*this, JPI_LENGTH, "getLength"); }
float redezozuvi_joint::getFrequency() { return floatProperty(*this, JPI_FREQUENCY, "getFrequency"); }
float redezozuvi_joint::getDampingRatio() { return floatProperty(*this, JPI_DAMPINGRATIO, "getDampingRatio"); }
float redezozuvi_joint::getReferenceAngle() { return floatProperty(*this, JPI_REFERENCEANGLE, "getReferenceAngle"); }
float redezozuvi_joint::getLowerLimit() { return floatProperty(*this, JPI_LOWERLIMIT, "getLowerLimit"); }
float redezozuvi_joint::getUpperLimit() { return floatProperty(*this, JPI_UPPERLIMIT, "getUpperLimit"); }
// The flags use flagProperty so that the value is read through the bool accessor and the fallback
// is false.
bool redezozuvi_joint::getEnableMotor() { return flagProperty(*this, JPI_ENABLEMOTOR, "getEnableMotor"); }
bool redezozuvi_joint::getEnableLimit() { return flagProperty(*this, JPI_ENABLELIMIT, "getEnableLimit"); }
float redezozuvi_joint::getMotorSpeed() { return floatProperty(*this, JPI_MOTORSPEED, "getMotorSpeed"); }
float redezozuvi_joint::getMaxMotorTorque() { return floatProperty(*this, JPI_MAXMOTORTORQUE, "getMaxMotorTorque"); }
float redezozuvi_joint::getMaxMotorForce() { return floatProperty(*this, JPI_MAXMOTORFORCE, "getMaxMotorForce"); }
float redezozuvi_joint::getCorrectionFactor() { return floatProperty(*this, JPI_CORRECTIONFACTOR, "getCorrectionFactor"); }

redezozuvi_vec2 redezozuvi_joint::getLocalAxis()
{
    // The one getter that is silent on other types.
    if (!isLive() || !jointHasProperty(item, JPI_LOCALAXIS))
        return redezozuvi_vec2(0, 0);
    // Reached only for a live joint that has an axis. The test above asks jointHasProperty
    // directly, because hasProperty would log. The (0, 0) fallback has no direction, so a script
    // can recognise it as no axis.
    return redezozuvi_vec2(getJointProperty_vec(item, JPI_LOCALAXIS));
}
