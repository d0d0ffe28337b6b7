#include "document/setterKinds.h"

#include "app/Settings.h"
#include "document/jointProperties.h"
#include "items/MetaJoint.h"
#include "items/jointDefs.h"

#include <QUndoStack>

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

namespace {
// One joint property: its inspector id (which joint types have it), the
// words of the undo step and the script setter of the undo texts.
struct JointProperty
{
    int id;
    const char* words;
    const char* setter;
    SetterValueRule rule;
};

const JointProperty s_anchorA{JPI_ANCHORA_LOCAL, "local anchor A", "setLocalAnchorA", SVR_COORDINATE};
const JointProperty s_anchorB{JPI_ANCHORB_LOCAL, "local anchor B", "setLocalAnchorB", SVR_COORDINATE};
const JointProperty s_worldAnchorA{JPI_ANCHORA_LOCAL, "world anchor A", "setLocalAnchorA", SVR_COORDINATE};
const JointProperty s_worldAnchorB{JPI_ANCHORB_LOCAL, "world anchor B", "setLocalAnchorB", SVR_COORDINATE};
const JointProperty s_collideConnected{JPI_COLLIDECONNECTED, "collide connected", "setCollideConnected", SVR_ANY};
const JointProperty s_enableLimit{JPI_ENABLELIMIT, "enable limit", "setEnableLimit", SVR_ANY};
const JointProperty s_enableMotor{JPI_ENABLEMOTOR, "enable motor", "setEnableMotor", SVR_ANY};
const JointProperty s_referenceAngle{JPI_REFERENCEANGLE, "reference angle", "setReferenceAngle", SVR_FINITE};
const JointProperty s_lowerLimit{JPI_LOWERLIMIT, "lower limit", "setLowerLimit", SVR_FINITE};
const JointProperty s_upperLimit{JPI_UPPERLIMIT, "upper limit", "setUpperLimit", SVR_FINITE};
const JointProperty s_motorSpeed{JPI_MOTORSPEED, "motor speed", "setMotorSpeed", SVR_FINITE};
// The engine's own setters of these assert on negative values.
const JointProperty s_maxMotorTorque{JPI_MAXMOTORTORQUE, "max motor torque", "setMaxMotorTorque", SVR_FINITE_NONNEGATIVE};
const JointProperty s_maxMotorForce{JPI_MAXMOTORFORCE, "max motor force", "setMaxMotorForce", SVR_FINITE_NONNEGATIVE};
const JointProperty s_localAxis{JPI_LOCALAXIS, "local axis", "setLocalAxis", SVR_COORDINATE};
const JointProperty s_length{JPI_LENGTH, "length", "setLength", SVR_FINITE_NONNEGATIVE};
const JointProperty s_frequency{JPI_FREQUENCY, "frequency", "setFrequency", SVR_FINITE_NONNEGATIVE};
const JointProperty s_dampingRatio{JPI_DAMPINGRATIO, "damping ratio", "setDampingRatio", SVR_FINITE_NONNEGATIVE};
const JointProperty s_correctionFactor{JPI_CORRECTIONFACTOR, "correction factor", "setCorrectionFactor",
                                       SVR_FRACTION};

// Single precision pi/180, as the inspector's display units use it.
constexpr float s_degreesToRadians = 0.017453292f;

// ---- reading the live joint (engine units; flags as 0 or 1)

float readJoint(MetaJoint* joint, int id, float) { return getJointProperty_float(joint, id); }

int readJoint(MetaJoint* joint, int id, int)
{
    if (id == JPI_COLLIDECONNECTED)
        return joint->getB2Joint()->GetCollideConnected() ? 1 : 0;
    return getJointProperty_bool(joint, id) ? 1 : 0;
}

b2Vec2 readJoint(MetaJoint* joint, int id, b2Vec2)
{
    if (id == JPI_ANCHORA_LOCAL || id == JPI_ANCHORB_LOCAL)
        return getJointLocalAnchor(joint->getB2Joint(), id == JPI_ANCHORA_LOCAL ? 1 : 2);
    return getJointProperty_vec(joint, id);
}

// ---- writing one field of a rebuilt definition

template <typename Def, typename... Defs>
constexpr bool isDef = (std::is_same_v<Def, Defs> || ...);

template <typename Def>
void writeJointField(Def& d, int id, float v)
{
    switch (id) {
    case JPI_REFERENCEANGLE:
        if constexpr (isDef<Def, b2RevoluteJointDef, b2PrismaticJointDef, b2WeldJointDef>) d.referenceAngle = v;
        if constexpr (isDef<Def, b2MotorJointDef>) d.angularOffset = v;
        break;
    case JPI_LOWERLIMIT:
        if constexpr (isDef<Def, b2RevoluteJointDef>) d.lowerAngle = v;
        if constexpr (isDef<Def, b2PrismaticJointDef>) d.lowerTranslation = v;
        break;
    case JPI_UPPERLIMIT:
        if constexpr (isDef<Def, b2RevoluteJointDef>) d.upperAngle = v;
        if constexpr (isDef<Def, b2PrismaticJointDef>) d.upperTranslation = v;
        break;
    case JPI_MOTORSPEED:
        if constexpr (isDef<Def, b2RevoluteJointDef, b2PrismaticJointDef, b2WheelJointDef>) d.motorSpeed = v;
        break;
    case JPI_MAXMOTORTORQUE:
        if constexpr (isDef<Def, b2RevoluteJointDef, b2WheelJointDef>) d.maxMotorTorque = v;
        if constexpr (isDef<Def, b2FrictionJointDef, b2MotorJointDef>) d.maxTorque = v;
        break;
    case JPI_MAXMOTORFORCE:
        if constexpr (isDef<Def, b2PrismaticJointDef>) d.maxMotorForce = v;
        if constexpr (isDef<Def, b2FrictionJointDef, b2MotorJointDef>) d.maxForce = v;
        break;
    case JPI_LENGTH:
        if constexpr (isDef<Def, b2DistanceJointDef>) d.length = v;
        if constexpr (isDef<Def, b2RopeJointDef>) d.maxLength = v;
        break;
    case JPI_FREQUENCY:
        if constexpr (isDef<Def, b2DistanceJointDef, b2WheelJointDef, b2WeldJointDef>) d.frequencyHz = v;
        break;
    case JPI_DAMPINGRATIO:
        if constexpr (isDef<Def, b2DistanceJointDef, b2WheelJointDef, b2WeldJointDef>) d.dampingRatio = v;
        break;
    case JPI_CORRECTIONFACTOR:
        if constexpr (isDef<Def, b2MotorJointDef>) d.correctionFactor = v;
        break;
    default:
        break;
    }
}

template <typename Def>
void writeJointField(Def& d, int id, int v)
{
    if (id == JPI_COLLIDECONNECTED)
        d.collideConnected = v != 0;
    if constexpr (isDef<Def, b2RevoluteJointDef, b2PrismaticJointDef>) {
        if (id == JPI_ENABLELIMIT)
            d.enableLimit = v != 0;
    }
    if constexpr (isDef<Def, b2RevoluteJointDef, b2PrismaticJointDef, b2WheelJointDef>) {
        if (id == JPI_ENABLEMOTOR)
            d.enableMotor = v != 0;
    }
}

template <typename Def>
void writeJointField(Def& d, int id, b2Vec2 v)
{
    if (id == JPI_ANCHORA_LOCAL)
        d.localAnchorA = v;
    if (id == JPI_ANCHORB_LOCAL)
        d.localAnchorB = v;
    // The prismatic joint normalises its axis: one it keeps as it is, so
    // that a save writes what the joint holds. The wheel keeps what it gets.
    if constexpr (isDef<Def, b2PrismaticJointDef>) {
        if (id == JPI_LOCALAXIS)
            d.localAxisA = steadyAxis(v);
    }
    if constexpr (isDef<Def, b2WheelJointDef>) {
        if (id == JPI_LOCALAXIS)
            d.localAxisA = v;
    }
}

// Replaces the live joint by one made from its definition with one field
// changed. The item keeps its ID, name and custom values; the gear joints
// that use the joint are made again on the new one and their items follow.
template <typename Value>
void recreateJoint(EditorDocument* doc, MetaJoint* joint, int id, Value value)
{
    visitJointDef(joint->getB2Joint(), [&](auto& def) {
        writeJointField(def, id, value);
        doc->replaceB2JointOfItem(joint, def);
    });
}

void warnOfInvalidLimits(EditorDocument* doc, MetaJoint* joint)
{
    g_log.log(LL_WARNING, QObject::tr("Invalid limits set for joint %1 (id %2)")
                              .arg(doc->getNameOfJoint(joint))
                              .arg(doc->getIDOfJoint(joint)));
}

void warnIfLimitsInverted(EditorDocument* doc, MetaJoint* joint)
{
    if (getJointProperty_float(joint, JPI_LOWERLIMIT) > getJointProperty_float(joint, JPI_UPPERLIMIT))
        warnOfInvalidLimits(doc, joint);
}

// The engine asserts a prismatic joint's lower limit at most its upper one
// when it makes the joint (a revolute joint takes crossing limits, which the
// views show in red). The setters' value rules cover everything else the
// engine asserts on.
template <typename Def>
bool engineTakes(const Def& def)
{
    if constexpr (isDef<Def, b2PrismaticJointDef>)
        return def.lowerTranslation <= def.upperTranslation;
    return true;
}

// Whether the engine can make the joint with the field changed.
template <typename Value>
bool engineTakesField(MetaJoint* joint, int id, Value value)
{
    bool takes = true;
    visitJointDef(joint->getB2Joint(), [&](auto& def) {
        writeJointField(def, id, value);
        takes = engineTakes(def);
    });
    return takes;
}

// As engineTakesField; when not, the change is refused with the limits'
// warning and the joint stays as it is.
template <typename Value>
bool engineTakesChange(EditorDocument* doc, MetaJoint* joint, int id, Value value)
{
    const bool takes = engineTakesField(joint, id, value);
    if (!takes)
        warnOfInvalidLimits(doc, joint);
    return takes;
}

bool isLimit(const JointProperty& p) { return p.id == JPI_LOWERLIMIT || p.id == JPI_UPPERLIMIT; }

// undoTail: statements that end the command's undo text.
template <typename Value>
void pushJointCommand(EditorDocument* doc, MetaJoint* joint, const JointProperty& p, Value old, Value value,
                      const QString& undoTail = QString())
{
    if (!g_enableCommandRecording)
        return;
    ScriptCommand* command = makePropertyCommand(doc, QStringLiteral("getJoint"), QLatin1String(p.setter),
                                                 doc->getIDOfJoint(joint), old, value);
    command->appendToUndoScript(undoTail);
    doc->pushCommand(command);
}

// Makes the joint again with the field changed; gives back the statements
// that end the undo text: the engine woke the bodies of the destroyed
// joints, and so will the undo, which makes the joint again too.
template <typename Value>
QString recreateJointRecordingSleep(EditorDocument* doc, MetaJoint* joint, int id, Value value)
{
    const SleepStateUndo sleep = sleepOfJointBodies(doc, joint);
    recreateJoint(doc, joint, id, value);
    return g_enableCommandRecording ? sleep.text(doc, SSP_NONE, true) : QString();
}

QString joinedStatements(const QString& a, const QString& b)
{
    return a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char('\n') + b;
}

// Zero of a setter's value type; b2Vec2's own default constructor leaves it unset.
template <typename Value>
Value zeroValue()
{
    return Value{};
}

template <>
b2Vec2 zeroValue<b2Vec2>()
{
    return b2Vec2(0, 0);
}

// The single-joint setter: false for an unchanged value; a joint that lacks
// the property stays as it is and records old value zero. carriedTail ends
// the undo text of its command (the item-set setter's follow-ups pass the
// statements of the change before them: this command's undo runs after it).
template <typename Value>
bool setJointProperty(EditorDocument* doc, MetaJoint* joint, const JointProperty& p, Value value,
                      const QString& carriedTail = QString())
{
    if (!scriptMayAct(p.setter))
        return false;
    if (!acceptSetterValue(p.rule, "joint", p.setter, value))
        return false;
    const unsigned long jointId = joint ? doc->getIDOfJoint(joint) : 0;
    assert(jointId != 0 && "jointId");
    if (jointId == 0)
        return false;
    if (!jointHasProperty(joint, p.id) || !EditorDocument::isSupportedJointType(joint->getType())) {
        pushJointCommand(doc, joint, p, zeroValue<Value>(), value, carriedTail);
        return true;
    }
    const Value old = readJoint(joint, p.id, Value{});
    if (sameSetterValue(old, value) || !engineTakesChange(doc, joint, p.id, value))
        return false;
    const QString sleepTail = recreateJointRecordingSleep(doc, joint, p.id, value);
    if (isLimit(p))
        warnIfLimitsInverted(doc, joint);
    pushJointCommand(doc, joint, p, old, value, joinedStatements(sleepTail, carriedTail));
    return true;
}

// The item-set setter. convert gives the value to apply to one joint (display
// units, world points); followUp runs after the change, before its command,
// and is given the statements that end the change's undo text: it returns
// true when a command of its own, which undoes after the change's, took them.
template <typename Value, typename Convert, typename FollowUp>
bool setJointPropertyOfItems(EditorDocument* doc, ItemSet<MetaItem>& items, const JointProperty& p, Value value,
                             Convert convert, FollowUp followUp)
{
    if (items.empty() || !setContainsOnlySupportedJointTypes(items) || !scriptMayAct(p.setter))
        return false;
    if (!acceptSetterValue(p.rule, "joint", p.setter, value))
        return false;
    NestedMacro macro(doc->getUndoStack(), setterMacroText<MetaJoint>(p.words, items.size()),
                      g_enableCommandRecording);
    // In item order, so that the step's text is the same on every run.
    for (MetaItem* item : inItemOrder(items)) {
        MetaJoint* joint = itemOfKind<MetaJoint>(item);
        // Nothing to change on a joint without the property; the callers pass none.
        if (!jointHasProperty(joint, p.id))
            continue;
        const Value old = readJoint(joint, p.id, Value{});
        const Value applied = convert(joint, value);
        // A world point within the limit may lie beyond it in a far body's frame.
        if (!acceptSetterValue(p.rule, "joint", p.setter, applied))
            continue;
        if (sameSetterValue(old, applied) || !engineTakesChange(doc, joint, p.id, applied))
            continue;
        const QString sleepTail = recreateJointRecordingSleep(doc, joint, p.id, applied);
        const bool carried = followUp(joint, sleepTail);
        pushJointCommand(doc, joint, p, old, applied, carried ? QString() : sleepTail);
    }
    return true;
}

bool noFollowUp(MetaJoint*, const QString&) { return false; }

template <typename Value>
bool setJointPropertyOfItems(EditorDocument* doc, ItemSet<MetaItem>& items, const JointProperty& p, Value value)
{
    return setJointPropertyOfItems(
        doc, items, p, value, [](MetaJoint*, Value v) { return v; }, noFollowUp);
}

// Revolute angles (and revolute and wheel speeds) arrive in the display unit.
auto angularUnit(bool valueInDegrees, bool wheelToo)
{
    return [valueInDegrees, wheelToo](MetaJoint* joint, float v) {
        const b2JointType type = joint->getType();
        const bool angular = type == e_revoluteJoint || (wheelToo && type == e_wheelJoint);
        return angular && valueInDegrees ? v * s_degreesToRadians : v;
    };
}
} // namespace

bool EditorDocument::setAnchorOfJoints(ItemSet<MetaItem>& items, b2Vec2 anchor, int which)
{
    return setJointPropertyOfItems(this, items, which == 1 ? s_anchorA : s_anchorB, anchor);
}
bool EditorDocument::setAnchorAOfJoints(ItemSet<MetaItem>& items, b2Vec2 anchor) { return setAnchorOfJoints(items, anchor, 1); }
bool EditorDocument::setAnchorBOfJoints(ItemSet<MetaItem>& items, b2Vec2 anchor) { return setAnchorOfJoints(items, anchor, 2); }

bool EditorDocument::setAnchorOfJoints_world(ItemSet<MetaItem>& items, b2Vec2 point, int which)
{
    auto toBodyFrame = [which](MetaJoint* joint, b2Vec2 world) {
        b2Joint* j = joint->getB2Joint();
        b2Body* body = which == 1 ? j->GetBodyA() : j->GetBodyB();
        const b2Vec2 p = body->GetPosition();
        const float a = body->GetAngle();
        const float dx = world.x - p.x, dy = world.y - p.y;
        return b2Vec2(std::cos(a) * dx + std::sin(a) * dy, -std::sin(a) * dx + std::cos(a) * dy);
    };
    return setJointPropertyOfItems(this, items, which == 1 ? s_worldAnchorA : s_worldAnchorB, point, toBodyFrame,
                                   noFollowUp);
}
bool EditorDocument::setAnchorAOfJoints_world(ItemSet<MetaItem>& items, b2Vec2 point) { return setAnchorOfJoints_world(items, point, 1); }
bool EditorDocument::setAnchorBOfJoints_world(ItemSet<MetaItem>& items, b2Vec2 point) { return setAnchorOfJoints_world(items, point, 2); }

bool EditorDocument::setCollideConnectedOfJoints(ItemSet<MetaItem>& items, int v) { return setJointPropertyOfItems(this, items, s_collideConnected, v); }
bool EditorDocument::setEnableLimitOfJoints(ItemSet<MetaItem>& items, int v) { return setJointPropertyOfItems(this, items, s_enableLimit, v); }
bool EditorDocument::setEnableMotorOfJoints(ItemSet<MetaItem>& items, int v) { return setJointPropertyOfItems(this, items, s_enableMotor, v); }
bool EditorDocument::setReferenceAngleOfJoints(ItemSet<MetaItem>& items, float v) { return setJointPropertyOfItems(this, items, s_referenceAngle, v); }
bool EditorDocument::setLocalAxisOfJoints(ItemSet<MetaItem>& items, b2Vec2 v) { return setJointPropertyOfItems(this, items, s_localAxis, v); }
bool EditorDocument::setLengthOfJoints(ItemSet<MetaItem>& items, float v) { return setJointPropertyOfItems(this, items, s_length, v); }
bool EditorDocument::setFrequencyOfJoints(ItemSet<MetaItem>& items, float v) { return setJointPropertyOfItems(this, items, s_frequency, v); }
bool EditorDocument::setDampingRatioOfJoints(ItemSet<MetaItem>& items, float v) { return setJointPropertyOfItems(this, items, s_dampingRatio, v); }
bool EditorDocument::setCorrectionFactorOfJoints(ItemSet<MetaItem>& items, float v) { return setJointPropertyOfItems(this, items, s_correctionFactor, v); }

MetaJoint* EditorDocument::jointRefusingLimit(const ItemSet<MetaItem>& items, bool lower, float v,
                                              bool valueInDegrees)
{
    // What is no number is the value rule's to refuse.
    if (!std::isfinite(v))
        return nullptr;
    const int id = lower ? JPI_LOWERLIMIT : JPI_UPPERLIMIT;
    const auto inEngineUnit = angularUnit(valueInDegrees, false);
    for (MetaItem* item : inItemOrder(items)) {
        MetaJoint* joint = qobject_cast<MetaJoint*>(item);
        if (joint && jointHasProperty(joint, id) && !engineTakesField(joint, id, inEngineUnit(joint, v)))
            return joint;
    }
    return nullptr;
}

bool EditorDocument::setLimitOfJoints(ItemSet<MetaItem>& items, bool lower, float v, bool valueInDegrees)
{
    // Refused for all when one joint cannot take it.
    if (MetaJoint* refusing = jointRefusingLimit(items, lower, v, valueInDegrees)) {
        warnOfInvalidLimits(this, refusing);
        return false;
    }
    return setJointPropertyOfItems(this, items, lower ? s_lowerLimit : s_upperLimit, v,
                                   angularUnit(valueInDegrees, false), [this](MetaJoint* joint, const QString& tail) {
                                       warnIfLimitsInverted(this, joint);
                                       return g_enableJointLimitsAfterEditingLimitValues
                                              && setJointProperty(this, joint, s_enableLimit, 1, tail);
                                   });
}
bool EditorDocument::setLowerLimitOfJoints(ItemSet<MetaItem>& items, float v, bool valueInDegrees) { return setLimitOfJoints(items, true, v, valueInDegrees); }
bool EditorDocument::setUpperLimitOfJoints(ItemSet<MetaItem>& items, float v, bool valueInDegrees) { return setLimitOfJoints(items, false, v, valueInDegrees); }
bool EditorDocument::setLowerLimitOfJoints(ItemSet<MetaItem>& items, float v) { return setLimitOfJoints(items, true, v, g_angleDisplayDegrees); }
bool EditorDocument::setUpperLimitOfJoints(ItemSet<MetaItem>& items, float v) { return setLimitOfJoints(items, false, v, g_angleDisplayDegrees); }

bool EditorDocument::setMotorValueOfJoints(ItemSet<MetaItem>& items, int propertyId, float v, bool valueInDegrees)
{
    const JointProperty& p = propertyId == JPI_MOTORSPEED      ? s_motorSpeed
                             : propertyId == JPI_MAXMOTORTORQUE ? s_maxMotorTorque
                                                                : s_maxMotorForce;
    auto motorOn = [this](MetaJoint* joint, const QString& tail) {
        return g_enableJointMotorAfterEditingPowerValues && setJointProperty(this, joint, s_enableMotor, 1, tail);
    };
    if (propertyId == JPI_MOTORSPEED)
        return setJointPropertyOfItems(this, items, p, v, angularUnit(valueInDegrees, true), motorOn);
    return setJointPropertyOfItems(this, items, p, v, [](MetaJoint*, float f) { return f; }, motorOn);
}
bool EditorDocument::setMotorSpeedOfJoints(ItemSet<MetaItem>& items, float v, bool valueInDegrees) { return setMotorValueOfJoints(items, JPI_MOTORSPEED, v, valueInDegrees); }
bool EditorDocument::setMotorSpeedOfJoints(ItemSet<MetaItem>& items, float v) { return setMotorValueOfJoints(items, JPI_MOTORSPEED, v, g_angleDisplayDegrees); }
bool EditorDocument::setMaxMotorTorqueOfJoints(ItemSet<MetaItem>& items, float v) { return setMotorValueOfJoints(items, JPI_MAXMOTORTORQUE, v, false); }
bool EditorDocument::setMaxMotorForceOfJoints(ItemSet<MetaItem>& items, float v) { return setMotorValueOfJoints(items, JPI_MAXMOTORFORCE, v, false); }

bool EditorDocument::joint_setLocalAnchor(MetaJoint* joint, b2Vec2 v, int which) { return setJointProperty(this, joint, which == 1 ? s_anchorA : s_anchorB, v); }
bool EditorDocument::joint_setCollideConnected(MetaJoint* joint, int v) { return setJointProperty(this, joint, s_collideConnected, v); }
bool EditorDocument::joint_setEnableLimit(MetaJoint* joint, int v) { return setJointProperty(this, joint, s_enableLimit, v); }
bool EditorDocument::joint_setEnableMotor(MetaJoint* joint, int v) { return setJointProperty(this, joint, s_enableMotor, v); }
bool EditorDocument::joint_setReferenceAngle(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_referenceAngle, v); }
bool EditorDocument::joint_setLowerLimit(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_lowerLimit, v); }
bool EditorDocument::joint_setUpperLimit(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_upperLimit, v); }
bool EditorDocument::joint_setMotorSpeed(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_motorSpeed, v); }
bool EditorDocument::joint_setMaxMotorTorque(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_maxMotorTorque, v); }
bool EditorDocument::joint_setMaxMotorForce(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_maxMotorForce, v); }
bool EditorDocument::joint_setLength(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_length, v); }
bool EditorDocument::joint_setFrequency(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_frequency, v); }
bool EditorDocument::joint_setDampingRatio(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_dampingRatio, v); }
bool EditorDocument::joint_setCorrectionFactor(MetaJoint* joint, float v) { return setJointProperty(this, joint, s_correctionFactor, v); }
bool EditorDocument::joint_setLocalAxis(MetaJoint* joint, b2Vec2 v) { return setJointProperty(this, joint, s_localAxis, v); }
