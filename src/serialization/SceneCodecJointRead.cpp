#include "serialization/SceneCodec.h"

#include "app/kelpmath.h"
#include "app/readingMessages.h"
#include "app/valueRange.h"
#include "items/jointDefs.h"

#include <cfloat>
#include <cmath>
#include <utility>

// Joint records, reading. Bodies are named by their positions in "body", gear
// joints' joints by their positions among the joints read. Every definition
// that Box2D would assert on is refused before the joint is made.

namespace {

struct JointReader
{
    SceneCodec& codec;
    const Json::Value& record;

    float number(const char* key) { return readJsonFloat(record, key, 0, codec.m_readRule); }
    // The editor's joint reader keeps the same ranges, so both read a file alike.
    float within(const char* key, const ValueRange& range)
    {
        return readJsonFloat(record, key, 0, codec.m_readRule, range);
    }
    // Forces, torques, lengths, frequencies and damping ratios.
    float nonNegative(const char* key) { return within(key, s_nonNegativeRange); }
    b2Vec2 vector(const char* key)
    {
        return codec.withinScene(readJsonVec(record, key, b2Vec2(0, 0), codec.m_readRule), key);
    }
    bool flag(const char* key) { return readJsonBool(record, key, false, codec.m_readRule); }
    void anchors(b2Vec2& a, b2Vec2& b)
    {
        a = vector("anchorA");
        b = vector("anchorB");
    }
};

} // namespace

// The joint read at a position, or null (reported) when there is none that
// Box2D can gear: the writer's -1, a position past the joints read, a joint
// that was refused, or a joint other than revolute and prismatic.
static b2Joint* gearedJoint(SceneCodec& codec, const Json::Value& record, const char* key)
{
    const int index = readJsonInt(record, key, -1, codec.m_readRule);
    b2Joint* joint = index >= 0 && size_t(index) < codec.m_joints.size() ? codec.m_joints[size_t(index)] : nullptr;
    if (!joint) {
        codec.refuseRecord(codec.m_readingWhere, "\"" + std::string(key) + "\" names no joint that was read");
        return nullptr;
    }
    if (joint->GetType() != e_revoluteJoint && joint->GetType() != e_prismaticJoint) {
        codec.refuseRecord(codec.m_readingWhere,
                           "\"" + std::string(key) + "\" names a joint that is neither revolute nor prismatic");
        return nullptr;
    }
    if (joint->GetBodyB()->GetType() != b2_dynamicBody) {
        codec.refuseRecord(codec.m_readingWhere, "the second body of \"" + std::string(key) + "\" is not dynamic");
        return nullptr;
    }
    return joint;
}

b2Joint* SceneCodec::j2b2Joint(b2World* world, const Json::Value& record)
{
    const std::string where = m_readingWhere;
    auto refuse = [&](const std::string& why) -> b2Joint* {
        refuseRecord(where, why);
        return nullptr;
    };
    // A joint holds two bodies the file names: one it does not name (absent,
    // null or no whole number) is not guessed to be the first.
    int indexA = -1;
    int indexB = -1;
    for (const auto& [key, index] : {std::pair("bodyA", &indexA), std::pair("bodyB", &indexB)}) {
        const Json::Value& reference = jsonMember(record, key);
        if (reference.isNull() || !jsonToInt(reference, *index, m_readRule))
            return refuse(std::string("\"") + key + "\" names no body");
    }
    for (const auto& [key, index] : {std::pair("bodyA", indexA), std::pair("bodyB", indexB)}) {
        if (index < 0 || size_t(index) >= m_bodies.size())
            return refuse(std::string("\"") + key + "\" names body " + std::to_string(index)
                          + ", which the file does not have");
    }
    b2Body* bodyA = m_bodies[size_t(indexA)];
    b2Body* bodyB = m_bodies[size_t(indexB)];
    if (!bodyA || !bodyB)
        return refuse("a body that was refused");
    if (bodyA == bodyB)
        return refuse("both ends on the same body");

    const Json::Value& typeValue = jsonMember(record, "type");
    const std::string type = typeValue.isString() ? typeValue.asString() : std::string();
    JointReader in{*this, record};
    b2RevoluteJointDef revolute;
    b2PrismaticJointDef prismatic;
    b2DistanceJointDef distance;
    b2PulleyJointDef pulley;
    b2MouseJointDef mouse;
    b2Vec2 mouseAnchor(0, 0);
    b2GearJointDef gear;
    b2WheelJointDef wheel;
    b2WeldJointDef weld;
    b2FrictionJointDef friction;
    b2RopeJointDef rope;
    b2MotorJointDef motor;
    b2JointDef* def = nullptr;

    if (type == "revolute") {
        in.anchors(revolute.localAnchorA, revolute.localAnchorB);
        revolute.referenceAngle = in.number("refAngle");
        revolute.enableLimit = in.flag("enableLimit");
        revolute.lowerAngle = in.number("lowerLimit");
        // Crossing limits are kept as the engine and the editor's reader keep them.
        revolute.upperAngle = in.number("upperLimit");
        revolute.enableMotor = in.flag("enableMotor");
        revolute.motorSpeed = in.number("motorSpeed");
        revolute.maxMotorTorque = in.nonNegative("maxMotorTorque");
        def = &revolute;
    } else if (type == "prismatic") {
        in.anchors(prismatic.localAnchorA, prismatic.localAnchorB);
        // As the engine keeps it, so that a resave writes the axis read.
        prismatic.localAxisA = steadyAxis(!jsonHasMember(record, "localAxisA") ? in.vector("localAxis1")
                                                                                     : in.vector("localAxisA"));
        prismatic.referenceAngle = in.number("refAngle");
        prismatic.enableLimit = in.flag("enableLimit");
        prismatic.lowerTranslation = in.number("lowerLimit");
        prismatic.upperTranslation = in.number("upperLimit");
        prismatic.enableMotor = in.flag("enableMotor");
        prismatic.maxMotorForce = in.nonNegative("maxMotorForce");
        prismatic.motorSpeed = in.number("motorSpeed");
        // Swapped, as the scene-file reader swaps them: the joint (and a gear on it) is kept.
        const QString swapped = swapCrossingLimits(QString::fromStdString(where), prismatic.lowerTranslation,
                                                   prismatic.upperTranslation);
        if (!swapped.isEmpty())
            reportProblem(swapped.toStdString());
        def = &prismatic;
    } else if (type == "distance") {
        in.anchors(distance.localAnchorA, distance.localAnchorB);
        distance.length = in.nonNegative("length");
        distance.frequencyHz = in.nonNegative("frequency");
        distance.dampingRatio = in.nonNegative("dampingRatio");
        def = &distance;
    } else if (type == "pulley") {
        pulley.groundAnchorA = in.vector("groundAnchorA");
        pulley.groundAnchorB = in.vector("groundAnchorB");
        in.anchors(pulley.localAnchorA, pulley.localAnchorB);
        pulley.lengthA = in.number("lengthA");
        pulley.lengthB = in.number("lengthB");
        pulley.ratio = in.number("ratio");
        if (std::fabs(pulley.ratio) <= b2_epsilon)
            return refuse("a pulley ratio of 0");
        def = &pulley;
    } else if (type == "mouse") {
        // "anchorB" is in the world here; the joint holds it in body B's
        // frame, which a scene file keeps within the coordinate limit too.
        mouseAnchor = withinScene(b2MulT(bodyB->GetTransform(), in.vector("anchorB")), "anchorB");
        mouse.target = in.vector("target");
        mouse.maxForce = in.nonNegative("maxForce");
        mouse.frequencyHz = in.nonNegative("frequency");
        mouse.dampingRatio = in.nonNegative("dampingRatio");
        def = &mouse;
    } else if (type == "gear") {
        gear.joint1 = gearedJoint(*this, record, "joint1");
        if (!gear.joint1)
            return nullptr;
        gear.joint2 = gearedJoint(*this, record, "joint2");
        if (!gear.joint2)
            return nullptr;
        if (gear.joint1 == gear.joint2)
            return refuse("a gear joint that gears a joint with itself");
        gear.ratio = in.number("ratio");
        def = &gear;
    } else if (type == "wheel") {
        in.anchors(wheel.localAnchorA, wheel.localAnchorB);
        wheel.localAxisA = in.vector("localAxisA");
        wheel.enableMotor = in.flag("enableMotor");
        wheel.motorSpeed = in.number("motorSpeed");
        wheel.maxMotorTorque = in.nonNegative("maxMotorTorque");
        wheel.frequencyHz = in.nonNegative("springFrequency");
        wheel.dampingRatio = in.nonNegative("springDampingRatio");
        def = &wheel;
    } else if (type == "weld") {
        in.anchors(weld.localAnchorA, weld.localAnchorB);
        weld.referenceAngle = in.number("refAngle");
        weld.frequencyHz = in.nonNegative("frequency");
        weld.dampingRatio = in.nonNegative("dampingRatio");
        def = &weld;
    } else if (type == "friction") {
        in.anchors(friction.localAnchorA, friction.localAnchorB);
        friction.maxForce = in.nonNegative("maxForce");
        friction.maxTorque = in.nonNegative("maxTorque");
        def = &friction;
    } else if (type == "rope") {
        in.anchors(rope.localAnchorA, rope.localAnchorB);
        rope.maxLength = in.nonNegative("maxLength");
        def = &rope;
    } else if (type == "motor") {
        in.anchors(motor.localAnchorA, motor.localAnchorB);
        motor.angularOffset = in.number("refAngle");
        motor.maxForce = in.nonNegative("maxForce");
        motor.maxTorque = in.nonNegative("maxTorque");
        motor.correctionFactor = in.within("correctionFactor", s_fractionRange);
        def = &motor;
    } else if (!(record.isObject() && record.isMember("type"))) {
        // An export that excludes the type leaves a joint no reader can make: told as any other.
        return refuse(unknownKindText("joint", nullptr).toStdString());
    } else {
        return refuse(unknownKindText("joint", &typeValue).toStdString());
    }

    def->bodyA = bodyA;
    def->bodyB = bodyB;
    def->collideConnected = in.flag("collideConnected");
    b2Joint* joint = def == &mouse ? createMouseJoint(world, mouse, mouseAnchor) : world->CreateJoint(def);
    const std::string name = readJsonString(record, "name", std::string(), m_readRule);
    if (!name.empty())
        setJointName(joint, name.c_str());
    return joint;
}
