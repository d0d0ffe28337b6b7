#include "items/MetaJoint.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/readingMessages.h"
#include "app/valueRange.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/itemPlace.h"
#include "document/keptItemName.h"
#include "document/jsonText.h"
#include "document/referencedBody.h"
#include "items/MetaBody.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"
#include "items/jointDefs.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace {
const char* const s_kind = "joint";
const JsonReadRule s_rule = itemJsonRule(s_kind);

// ---- reading: every key defaults to 0 (false for booleans), not to the engine's default

b2Vec2 readVec(const Json::Value& value, const char* key)
{
    return readJsonVec(value, key, b2Vec2(0, 0), s_rule, s_maxSceneCoordinate);
}

float readReal(const Json::Value& value, const char* key)
{
    return readJsonFloat(value, key, 0, s_rule);
}

// Forces, torques, lengths, frequencies and damping ratios: the engine's
// setters assert them non-negative and its solvers misbehave below zero.
float readNonNegative(const Json::Value& value, const char* key)
{
    return readJsonFloat(value, key, 0, s_rule, s_nonNegativeRange);
}

// The prismatic joint normalises its axis: a steady unit axis keeps the live
// joint, its JSON and its rebuilt definition equal, so a file reads back as
// it was written (the raw reader reads it alike). The wheel joint keeps the
// axis it is given, and so does its reader.
b2Vec2 readPrismaticAxis(const Json::Value& value)
{
    return steadyAxis(readVec(value, "localAxisA"));
}

// The prismatic constructor asserts lower <= upper: swapped, as the raw
// reader swaps them. A revolute joint takes crossing limits (its setters
// keep them, with a warning), so they are read as written.
void readLimits(const Json::Value& value, float& lower, float& upper)
{
    lower = readReal(value, "lowerLimit");
    upper = readReal(value, "upperLimit");
    const QString swapped = swapCrossingLimits(ReadingRecord::place(s_kind), lower, upper);
    if (!swapped.isEmpty())
        g_log.log(LL_WARNING, swapped);
}

template <typename Def>
void readAnchors(const Json::Value& value, Def& def)
{
    def.localAnchorA = readVec(value, "anchorA");
    def.localAnchorB = readVec(value, "anchorB");
}

// One reader and one writer per kind, side by side so their keys stay equal.

void readFields(const Json::Value& value, b2RevoluteJointDef& def)
{
    readAnchors(value, def);
    def.referenceAngle = readReal(value, "referenceAngle");
    def.enableLimit = readJsonBool(value, "enableLimit", false, s_rule);
    def.lowerAngle = readReal(value, "lowerLimit");
    def.upperAngle = readReal(value, "upperLimit");
    def.enableMotor = readJsonBool(value, "enableMotor", false, s_rule);
    def.motorSpeed = readReal(value, "motorSpeed");
    def.maxMotorTorque = readNonNegative(value, "maxMotorTorque");
}

void writeFields(const b2RevoluteJointDef& def, bool readable, Json::Value& value)
{
    floatToJson(readable, "referenceAngle", def.referenceAngle, value);
    value["enableLimit"] = def.enableLimit;
    floatToJson(readable, "lowerLimit", def.lowerAngle, value);
    floatToJson(readable, "upperLimit", def.upperAngle, value);
    value["enableMotor"] = def.enableMotor;
    floatToJson(readable, "motorSpeed", def.motorSpeed, value);
    floatToJson(readable, "maxMotorTorque", def.maxMotorTorque, value);
}

void readFields(const Json::Value& value, b2PrismaticJointDef& def)
{
    readAnchors(value, def);
    def.localAxisA = readPrismaticAxis(value);
    def.referenceAngle = readReal(value, "referenceAngle");
    def.enableLimit = readJsonBool(value, "enableLimit", false, s_rule);
    readLimits(value, def.lowerTranslation, def.upperTranslation);
    def.enableMotor = readJsonBool(value, "enableMotor", false, s_rule);
    def.motorSpeed = readReal(value, "motorSpeed");
    def.maxMotorForce = readNonNegative(value, "maxMotorForce");
}

void writeFields(const b2PrismaticJointDef& def, bool readable, Json::Value& value)
{
    vecToJson(readable, "localAxisA", def.localAxisA, value, -1);
    floatToJson(readable, "referenceAngle", def.referenceAngle, value);
    value["enableLimit"] = def.enableLimit;
    floatToJson(readable, "lowerLimit", def.lowerTranslation, value);
    floatToJson(readable, "upperLimit", def.upperTranslation, value);
    value["enableMotor"] = def.enableMotor;
    floatToJson(readable, "maxMotorForce", def.maxMotorForce, value);
    floatToJson(readable, "motorSpeed", def.motorSpeed, value);
}

// The patched engine takes any length of zero or more (0 Hz is a rigid rod,
// a zero length pins the anchors together), so the length is kept exactly.
void readFields(const Json::Value& value, b2DistanceJointDef& def)
{
    readAnchors(value, def);
    def.length = readNonNegative(value, "length");
    def.frequencyHz = readNonNegative(value, "frequency");
    def.dampingRatio = readNonNegative(value, "dampingRatio");
}

void writeFields(const b2DistanceJointDef& def, bool readable, Json::Value& value)
{
    floatToJson(readable, "length", def.length, value);
    floatToJson(readable, "frequency", def.frequencyHz, value);
    floatToJson(readable, "dampingRatio", def.dampingRatio, value);
}

// The engine's optional wheel limit stays off.
void readFields(const Json::Value& value, b2WheelJointDef& def)
{
    readAnchors(value, def);
    def.localAxisA = readVec(value, "localAxisA");
    def.enableMotor = readJsonBool(value, "enableMotor", false, s_rule);
    def.motorSpeed = readReal(value, "motorSpeed");
    def.maxMotorTorque = readNonNegative(value, "maxMotorTorque");
    def.frequencyHz = readNonNegative(value, "springFrequency");
    def.dampingRatio = readNonNegative(value, "springDampingRatio");
}

void writeFields(const b2WheelJointDef& def, bool readable, Json::Value& value)
{
    vecToJson(readable, "localAxisA", def.localAxisA, value, -1);
    value["enableMotor"] = def.enableMotor;
    floatToJson(readable, "motorSpeed", def.motorSpeed, value);
    floatToJson(readable, "maxMotorTorque", def.maxMotorTorque, value);
    floatToJson(readable, "springFrequency", def.frequencyHz, value);
    floatToJson(readable, "springDampingRatio", def.dampingRatio, value);
}

void readFields(const Json::Value& value, b2RopeJointDef& def)
{
    readAnchors(value, def);
    def.maxLength = readNonNegative(value, "maxLength");
}

void writeFields(const b2RopeJointDef& def, bool readable, Json::Value& value)
{
    floatToJson(readable, "maxLength", def.maxLength, value);
}

void readFields(const Json::Value& value, b2WeldJointDef& def)
{
    readAnchors(value, def);
    def.referenceAngle = readReal(value, "referenceAngle");
    def.frequencyHz = readNonNegative(value, "frequency");
    def.dampingRatio = readNonNegative(value, "dampingRatio");
}

void writeFields(const b2WeldJointDef& def, bool readable, Json::Value& value)
{
    floatToJson(readable, "referenceAngle", def.referenceAngle, value);
    floatToJson(readable, "frequency", def.frequencyHz, value);
    floatToJson(readable, "dampingRatio", def.dampingRatio, value);
}

void readFields(const Json::Value& value, b2FrictionJointDef& def)
{
    readAnchors(value, def);
    def.maxForce = readNonNegative(value, "maxForce");
    def.maxTorque = readNonNegative(value, "maxTorque");
}

void writeFields(const b2FrictionJointDef& def, bool readable, Json::Value& value)
{
    floatToJson(readable, "maxForce", def.maxForce, value);
    floatToJson(readable, "maxTorque", def.maxTorque, value);
}

// The linear offset is local anchor A; the def's own linearOffset stays (0, 0).
void readFields(const Json::Value& value, b2MotorJointDef& def)
{
    readAnchors(value, def);
    def.angularOffset = readReal(value, "referenceAngle");
    def.maxForce = readNonNegative(value, "maxForce");
    def.maxTorque = readNonNegative(value, "maxTorque");
    def.correctionFactor = readJsonFloat(value, "correctionFactor", 0, s_rule, s_fractionRange);
}

void writeFields(const b2MotorJointDef& def, bool readable, Json::Value& value)
{
    floatToJson(readable, "referenceAngle", def.angularOffset, value);
    floatToJson(readable, "maxForce", def.maxForce, value);
    floatToJson(readable, "maxTorque", def.maxTorque, value);
    floatToJson(readable, "correctionFactor", def.correctionFactor, value);
}

// The kinds a raw world can bring, which the editor keeps without editing
// them. Their keys are the raw format's; the gear names its joints by ID.

void readFields(const Json::Value& value, b2PulleyJointDef& def)
{
    readAnchors(value, def);
    def.groundAnchorA = readVec(value, "groundAnchorA");
    def.groundAnchorB = readVec(value, "groundAnchorB");
    def.lengthA = readReal(value, "lengthA");
    def.lengthB = readReal(value, "lengthB");
    def.ratio = readReal(value, "ratio");
}

void writeFields(const b2PulleyJointDef& def, bool readable, Json::Value& value)
{
    vecToJson(readable, "groundAnchorA", def.groundAnchorA, value, -1);
    vecToJson(readable, "groundAnchorB", def.groundAnchorB, value, -1);
    floatToJson(readable, "lengthA", def.lengthA, value);
    floatToJson(readable, "lengthB", def.lengthB, value);
    floatToJson(readable, "ratio", def.ratio, value);
}

// "anchorB" is the grabbed point in body B's frame, "target" where it is
// pulled to, in the world; the mouse joint has no anchor on body A.
void writeMouse(b2MouseJoint* joint, bool readable, Json::Value& value)
{
    const b2MouseJointDef def = getJointDef(joint);
    vecToJson(readable, "target", joint->GetTarget(), value, -1);
    floatToJson(readable, "maxForce", def.maxForce, value);
    floatToJson(readable, "frequency", def.frequencyHz, value);
    floatToJson(readable, "dampingRatio", def.dampingRatio, value);
}

void writeGear(EditorDocument* doc, b2GearJoint* joint, bool readable, Json::Value& value)
{
    const b2GearJointDef def = getJointDef(joint);
    value["joint1"] = jsonId(doc->getIDOfJoint(doc->getJointByB2Joint(def.joint1)));
    value["joint2"] = jsonId(doc->getIDOfJoint(doc->getJointByB2Joint(def.joint2)));
    floatToJson(readable, "ratio", def.ratio, value);
}

void writeKeptFields(EditorDocument* doc, b2Joint* joint, bool readable, Json::Value& value)
{
    switch (joint->GetType()) {
    case e_pulleyJoint: writeFields(getJointDef(static_cast<b2PulleyJoint*>(joint)), readable, value); break;
    case e_mouseJoint: writeMouse(static_cast<b2MouseJoint*>(joint), readable, value); break;
    case e_gearJoint: writeGear(doc, static_cast<b2GearJoint*>(joint), readable, value); break;
    default: break;
    }
}

// The keys of its own of a kind a raw world brings, null-ended; null for the others.
const char* const* keysOfKind(b2JointType type)
{
    static const char* const s_pulley[] = {"groundAnchorA", "groundAnchorB", "lengthA", "lengthB", "ratio", nullptr};
    static const char* const s_mouse[] = {"target", "maxForce", "frequency", "dampingRatio", nullptr};
    static const char* const s_gear[] = {"joint1", "joint2", "ratio", nullptr};
    return type == e_pulleyJoint ? s_pulley
           : type == e_mouseJoint ? s_mouse
           : type == e_gearJoint  ? s_gear
                                  : nullptr;
}

// A pulley, mouse or gear record written before scene files held these kinds
// has none of its kind's own keys, and reads as it always did: a revolute
// joint, kept in part.
bool holdsKeysOfKind(b2JointType type, const Json::Value& value)
{
    for (const char* const* keys = keysOfKind(type); keys && *keys; keys++)
        if (value.isObject() && value.isMember(*keys))
            return true;
    return false;
}

void refuseJoint(const Json::Value& value, const QString& why)
{
    const QString name = readJsonString(value, "name", QString(), s_rule);
    if (name.isEmpty())
        g_log.log(LL_ERROR, QObject::tr("Refused joint: %1").arg(why));
    else
        g_log.log(LL_ERROR, QObject::tr("Refused joint '%1': %2").arg(name, why));
}

// ---- creating

template <typename Def>
void setJointBodies(Def& def, const Json::Value& value, b2Body* bodyA, b2Body* bodyB)
{
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.collideConnected = readJsonBool(value, "collideConnected", false, s_rule);
}

template <typename Def>
b2Joint* createJoint(b2World* world, Def& def, const Json::Value& value, b2Body* bodyA, b2Body* bodyB)
{
    setJointBodies(def, value, bodyA, bodyB);
    return world->CreateJoint(&def);
}

template <typename Def>
b2Joint* readAndCreate(b2World* world, const Json::Value& value, b2Body* bodyA, b2Body* bodyB)
{
    Def def;
    readFields(value, def);
    return createJoint(world, def, value, bodyA, bodyB);
}

// The engine asserts a pulley ratio other than 0; the raw reader refuses it too.
b2Joint* createPulley(b2World* world, const Json::Value& value, b2Body* bodyA, b2Body* bodyB)
{
    b2PulleyJointDef def;
    readFields(value, def);
    if (std::fabs(def.ratio) <= b2_epsilon) {
        refuseJoint(value, QObject::tr("a pulley ratio of 0"));
        return nullptr;
    }
    return createJoint(world, def, value, bodyA, bodyB);
}

// "anchorB" is held as the file gives it (createMouseJoint).
b2Joint* createMouse(b2World* world, const Json::Value& value, b2Body* bodyA, b2Body* bodyB)
{
    b2MouseJointDef def;
    setJointBodies(def, value, bodyA, bodyB);
    def.target = readVec(value, "target");
    def.maxForce = readNonNegative(value, "maxForce");
    def.frequencyHz = readNonNegative(value, "frequency");
    def.dampingRatio = readNonNegative(value, "dampingRatio");
    return createMouseJoint(world, def, readVec(value, "anchorB"));
}

// The joint of the document a gear record names by ID, or null (reported)
// when there is none the engine can gear: it asserts a revolute or prismatic
// joint whose body B is dynamic.
b2Joint* gearedJoint(EditorDocument* doc, const Json::Value& value, const char* key)
{
    const int id = readJsonInt(value, key, 0, s_rule);
    MetaJoint* item = id > 0 ? doc->getJointByID((unsigned long)id) : nullptr;
    b2Joint* joint = item ? item->getB2Joint() : nullptr;
    if (!joint) {
        refuseJoint(value, QObject::tr("\"%1\" names no joint (id %2)").arg(QLatin1String(key)).arg(id));
        return nullptr;
    }
    if (joint->GetType() != e_revoluteJoint && joint->GetType() != e_prismaticJoint) {
        refuseJoint(value, QObject::tr("\"%1\" names a joint that is neither revolute nor prismatic")
                               .arg(QLatin1String(key)));
        return nullptr;
    }
    if (joint->GetBodyB()->GetType() != b2_dynamicBody) {
        refuseJoint(value, QObject::tr("the second body of \"%1\" is not dynamic").arg(QLatin1String(key)));
        return nullptr;
    }
    return joint;
}

// The engine takes a gear's bodies from its joints (body B of each): the
// record's bodies must be those, or the item would name other bodies than
// its joint.
b2Joint* createGear(EditorDocument* doc, const Json::Value& value, b2Body* bodyA, b2Body* bodyB)
{
    b2GearJointDef def;
    def.joint1 = gearedJoint(doc, value, "joint1");
    if (!def.joint1)
        return nullptr;
    def.joint2 = gearedJoint(doc, value, "joint2");
    if (!def.joint2)
        return nullptr;
    // This also refuses a joint geared with itself: addJoint has refused one body twice.
    if (def.joint1->GetBodyB() != bodyA || def.joint2->GetBodyB() != bodyB) {
        refuseJoint(value, QObject::tr("its bodies are not the second bodies of its two joints"));
        return nullptr;
    }
    def.ratio = readReal(value, "ratio");
    return createJoint(doc->getWorld(), def, value, bodyA, bodyB);
}

// One of the eleven names, else e_unknownJoint.
b2JointType typeNamed(const QString& name)
{
    for (int t = e_revoluteJoint; t <= e_motorJoint; t++) {
        const char* word = getJointTypeName((b2JointType)t);
        if (word && name == QLatin1String(word))
            return (b2JointType)t;
    }
    return e_unknownJoint;
}

// The joint of the kind "type" names. Any other value, or a kind lacking its
// keys, makes a revolute joint of the anchors alone, a record kept in part:
// known is false then. A file's joint without a type (absent or null) is of
// no kind this reader knows; a script's or a paste's is revolute, as addJoint
// has always made it.
b2Joint* createJointOfType(EditorDocument* doc, const Json::Value& value, b2Body* bodyA, b2Body* bodyB, bool& known)
{
    b2World* world = doc->getWorld();
    const Json::Value& typeValue = jsonMember(value, "type");
    const bool untyped = typeValue.isNull() && doc->readingFile();
    const b2JointType type = untyped                ? e_unknownJoint
                             : typeValue.isNull()   ? e_revoluteJoint
                             : typeValue.isString() ? typeNamed(QString::fromStdString(typeValue.asString()))
                                                    : e_unknownJoint;
    known = true;
    switch (type) {
    case e_revoluteJoint: return readAndCreate<b2RevoluteJointDef>(world, value, bodyA, bodyB);
    case e_prismaticJoint: return readAndCreate<b2PrismaticJointDef>(world, value, bodyA, bodyB);
    case e_distanceJoint: return readAndCreate<b2DistanceJointDef>(world, value, bodyA, bodyB);
    case e_wheelJoint: return readAndCreate<b2WheelJointDef>(world, value, bodyA, bodyB);
    case e_weldJoint: return readAndCreate<b2WeldJointDef>(world, value, bodyA, bodyB);
    case e_frictionJoint: return readAndCreate<b2FrictionJointDef>(world, value, bodyA, bodyB);
    case e_ropeJoint: return readAndCreate<b2RopeJointDef>(world, value, bodyA, bodyB);
    case e_motorJoint: return readAndCreate<b2MotorJointDef>(world, value, bodyA, bodyB);
    case e_pulleyJoint:
        if (holdsKeysOfKind(type, value))
            return createPulley(world, value, bodyA, bodyB);
        break;
    case e_mouseJoint:
        if (holdsKeysOfKind(type, value))
            return createMouse(world, value, bodyA, bodyB);
        break;
    case e_gearJoint:
        if (holdsKeysOfKind(type, value))
            return createGear(doc, value, bodyA, bodyB);
        break;
    default: break;
    }
    known = false;
    if (const char* const* keys = keysOfKind(type)) {
        QStringList lacked;
        for (; *keys; keys++)
            lacked << QLatin1String(*keys);
        g_log.log(LL_ERROR, readAsText(ReadingRecord::place(s_kind), QStringLiteral("revolute"),
                                       QStringLiteral("type %1 lacks its keys %2")
                                           .arg(jsonValueText(typeValue), lacked.join(QStringLiteral(", ")))));
    } else {
        g_log.log(LL_ERROR, readAsText(ReadingRecord::place(s_kind), QStringLiteral("revolute"),
                                       unknownKindText(s_kind, jsonHasMember(value, "type") ? &typeValue : nullptr)));
    }
    b2RevoluteJointDef def;
    readAnchors(value, def);
    return createJoint(world, def, value, bodyA, bodyB);
}

// Body A or B ("A"/"B" in letter), reported when the document has none.
MetaBody* findBody(EditorDocument* doc, const Json::Value& value, const char* letter,
                   const Json::Value* clipboardRoot, const std::vector<MetaBody*>* pastedBodies)
{
    const std::string idKey = std::string("body") + letter;
    int id = 0;
    MetaBody* body = findReferencedBody(doc, value, idKey.c_str(), clipboardRoot, pastedBodies, nullptr, &id);
    const bool pasted = clipboardRoot && value.isMember(idKey + "-copy");
    if (body || pasted)
        return body;
    // Once, as the raw reader words it.
    const QString why = id > 0 ? QStringLiteral("\"%1\" names body %2, which the %3 does not have")
                                     .arg(QString::fromStdString(idKey))
                                     .arg(id)
                                     .arg(doc->readingFile() ? QStringLiteral("file") : QStringLiteral("scene"))
                               : QStringLiteral("\"%1\" names no body").arg(QString::fromStdString(idKey));
    g_log.log(LL_ERROR, QStringLiteral("Refused %1: %2").arg(ReadingRecord::place(s_kind), why));
    return body;
}

} // namespace

Json::Value MetaJoint::writeToInternalJsonValues(EditorDocument* doc)
{
    const bool readable = doc->useHumanReadableFloats();
    Json::Value value(Json::objectValue);
    const QString name = doc->getNameOfJoint(this);
    if (!name.isEmpty())
        value["name"] = convertQStringToUTF8String(name);
    if (const char* typeName = getJointTypeName(getType()))
        value["type"] = typeName;
    value["bodyA"] = jsonId(doc->getIDOfBody(m_bodyA));
    value["bodyB"] = jsonId(doc->getIDOfBody(m_bodyB));
    vecToJson(readable, "anchorA", heldLocalAnchor(m_joint, 1), value, -1);
    vecToJson(readable, "anchorB", heldLocalAnchor(m_joint, 2), value, -1);
    value["collideConnected"] = m_joint ? m_joint->GetCollideConnected() : false;
    if (m_joint && !visitJointDef(m_joint, [&](const auto& def) { writeFields(def, readable, value); }))
        writeKeptFields(doc, m_joint, readable, value);
    Json::Value custom = getCustomPropertyValueJson(this, readable);
    if (!custom.isNull())
        value["customProperties"] = std::move(custom);
    return value;
}

Json::Value MetaJoint::writeToClipboardJsonValues(EditorDocument* doc)
{
    return writeToInternalJsonValues(doc);
}

MetaJoint* MetaJoint::addJoint(EditorDocument* doc, int id, Json::Value& value, Json::Value* clipboardRoot,
                               std::vector<MetaBody*>* pastedBodies)
{
    if (!value.isObject()) {
        g_log.log(LL_ERROR, "Parsed joint JSON but value is not object type.");
        return nullptr;
    }
    b2World* world = doc->getWorld();
    if (!world)
        return nullptr;

    // Body B is looked up (and reported) even when body A is missing.
    MetaBody* bodyA = findBody(doc, value, "A", clipboardRoot, pastedBodies);
    MetaBody* bodyB = findBody(doc, value, "B", clipboardRoot, pastedBodies);
    if (!bodyA || !bodyB)
        return nullptr;
    if (!bodyA->getB2Body() || !bodyB->getB2Body())
        return nullptr;
    // The engine asserts two distinct bodies.
    if (bodyA == bodyB || bodyA->getB2Body() == bodyB->getB2Body()) {
        g_log.log(LL_WARNING, QStringLiteral("Refused %1: both ends on the same body").arg(ReadingRecord::place(s_kind)));
        return nullptr;
    }
    // The engine asserts an unlocked world; joints are never made mid-step.
    if (world->IsLocked()) {
        g_log.log(LL_ERROR, QObject::tr("Cannot add a joint while the world is stepping"));
        return nullptr;
    }

    value.removeMember("bodyA-copy");
    value.removeMember("bodyB-copy");
    value["bodyA"] = jsonId(doc->getIDOfBody(bodyA));
    value["bodyB"] = jsonId(doc->getIDOfBody(bodyB));

    bool knownType;
    b2Joint* b2joint = createJointOfType(doc, value, bodyA->getB2Body(), bodyB->getB2Body(), knownType);
    if (!b2joint)
        return nullptr;

    MetaJoint* joint = new MetaJoint(b2joint, bodyA, bodyB);
    doc->addMetaJointToBody(joint, bodyA);
    doc->addMetaJointToBody(joint, bodyB);
    doc->addJointToScene(joint);

    unsigned long jointId = id < 1 ? 0 : (unsigned long)id;
    if (jointId && doc->getJointByID(jointId)) {
        const unsigned long newId = doc->generateUniqueJointID(true, true);
        g_log.log(LL_WARNING, QObject::tr("Joint id %1 is already in use, using id %2").arg(jointId).arg(newId));
        jointId = newId;
    }
    if (!jointId)
        jointId = doc->generateUniqueJointID(true, true);
    doc->setIDOfJoint(joint, jointId);
    doc->placeJointInEngineLists(joint);

    const QString name = readJsonString(value, "name", QString(), s_rule);
    doc->setNameOfJoint(joint, isKeptItemName(MIT_JOINT, name)
                                   ? name
                                   : doc->generateUniqueJointName(QString()));
    if (!knownType)
        doc->noteRecordReadInPart(QObject::tr("%1 as a revolute joint").arg(jointPlace(doc, joint)));

    loadCustomPropertyValuesFromJson(joint, jsonMember(value, "customProperties"));
    return joint;
}

MetaJoint* MetaJoint::addJoint(EditorDocument* doc, int id, QString& text)
{
    Json::Value value;
    QString errors;
    if (!parseJsonText(text, value, errors)) {
        g_log.log(LL_ERROR, QStringLiteral("Failed to parse joint JSON:\n%1").arg(errors));
        return nullptr;
    }
    return addJoint(doc, id, value, nullptr, nullptr);
}

bool MetaJoint::namesOtherJoints(const Json::Value& value)
{
    return value.isObject() && jsonMember(value, "type").isString()
           && jsonMember(value, "type").asString() == getJointTypeName(e_gearJoint)
           && holdsKeysOfKind(e_gearJoint, value);
}
