#include "setterScene.h"

#include "app/Settings.h"
#include "document/jointProperties.h"
#include "items/jointDefs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A ground body (ID 1) and two wheels (IDs 2 and 3).
struct JointSetterScene : SetterScene
{
    JointSetterScene()
    {
        ground = body(1, b2Vec2(0, 0), b2_staticBody);
        wheelA = body(2, b2Vec2(1, 0));
        wheelB = body(3, b2Vec2(3, 0));
    }

    MetaJoint* make(b2JointType type, unsigned long id = 1)
    {
        b2Body* a = ground->getB2Body();
        b2Body* b = (id % 2) ? wheelA->getB2Body() : wheelB->getB2Body();
        switch (type) {
        case e_revoluteJoint: { b2RevoluteJointDef d; d.Initialize(a, b, b->GetPosition()); return joint(d, id, QString("j%1").arg(id)); }
        case e_prismaticJoint: { b2PrismaticJointDef d; d.Initialize(a, b, b->GetPosition(), b2Vec2(1, 0)); return joint(d, id, QString("j%1").arg(id)); }
        case e_distanceJoint: { b2DistanceJointDef d; d.Initialize(a, b, a->GetPosition(), b->GetPosition()); return joint(d, id, QString("j%1").arg(id)); }
        case e_wheelJoint: { b2WheelJointDef d; d.Initialize(a, b, b->GetPosition(), b2Vec2(0, 1)); return joint(d, id, QString("j%1").arg(id)); }
        case e_weldJoint: { b2WeldJointDef d; d.Initialize(a, b, b->GetPosition()); return joint(d, id, QString("j%1").arg(id)); }
        case e_frictionJoint: { b2FrictionJointDef d; d.Initialize(a, b, b->GetPosition()); return joint(d, id, QString("j%1").arg(id)); }
        case e_motorJoint: { b2MotorJointDef d; d.bodyA = a; d.bodyB = b; return joint(d, id, QString("j%1").arg(id)); }
        case e_ropeJoint: { b2RopeJointDef d; d.bodyA = a; d.bodyB = b; d.maxLength = 2; return joint(d, id, QString("j%1").arg(id)); }
        default: return nullptr;
        }
    }

    MetaBody* ground;
    MetaBody* wheelA;
    MetaBody* wheelB;
};

struct JointCase
{
    b2JointType type;
    const char* step;
    std::function<bool(EditorDocument&, ItemSet<MetaItem>&)> set;
    const char* redo;
    const char* undo;
};

TEST(JointSetters, EachPropertyRecreatesTheJointWithExactTexts)
{
    const JointCase cases[] = {
        {e_revoluteJoint, "set local anchor A of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAnchorAOfJoints(s, b2Vec2(0.5f, 0)); },
         "getJoint(1).setLocalAnchorA(0.5,0);", "getJoint(1).setLocalAnchorA(1,0);"},
        {e_weldJoint, "set local anchor B of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setAnchorBOfJoints(s, b2Vec2(0, 2)); },
         "getJoint(1).setLocalAnchorB(0,2);", "getJoint(1).setLocalAnchorB(0,0);"},
        {e_distanceJoint, "set collide connected of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setCollideConnectedOfJoints(s, 1); },
         "getJoint(1).setCollideConnected(1);", "getJoint(1).setCollideConnected(0);"},
        {e_prismaticJoint, "set enable limit of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setEnableLimitOfJoints(s, 1); },
         "getJoint(1).setEnableLimit(1);", "getJoint(1).setEnableLimit(0);"},
        {e_wheelJoint, "set enable motor of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setEnableMotorOfJoints(s, 1); },
         "getJoint(1).setEnableMotor(1);", "getJoint(1).setEnableMotor(0);"},
        {e_motorJoint, "set reference angle of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setReferenceAngleOfJoints(s, 0.5f); },
         "getJoint(1).setReferenceAngle(0.5);", "getJoint(1).setReferenceAngle(0);"},
        // Degrees in, radians recorded.
        {e_revoluteJoint, "set upper limit of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setUpperLimitOfJoints(s, 90, true); },
         "getJoint(1).setUpperLimit(1.57079637);", "getJoint(1).setUpperLimit(0);"},
        {e_revoluteJoint, "set lower limit of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setLowerLimitOfJoints(s, -1.5f, false); },
         "getJoint(1).setLowerLimit(-1.5);", "getJoint(1).setLowerLimit(0);"},
        // Prismatic translations are never converted.
        {e_prismaticJoint, "set upper limit of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setUpperLimitOfJoints(s, 90, true); },
         "getJoint(1).setUpperLimit(90);", "getJoint(1).setUpperLimit(0);"},
        {e_wheelJoint, "set motor speed of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setMotorSpeedOfJoints(s, 180, true); },
         "getJoint(1).setMotorSpeed(3.14159274);", "getJoint(1).setMotorSpeed(0);"},
        {e_frictionJoint, "set max motor torque of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setMaxMotorTorqueOfJoints(s, 4); },
         "getJoint(1).setMaxMotorTorque(4);", "getJoint(1).setMaxMotorTorque(0);"},
        {e_prismaticJoint, "set max motor force of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setMaxMotorForceOfJoints(s, 12.5f); },
         "getJoint(1).setMaxMotorForce(12.5);", "getJoint(1).setMaxMotorForce(0);"},
        {e_wheelJoint, "set local axis of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setLocalAxisOfJoints(s, b2Vec2(1, 0)); },
         "getJoint(1).setLocalAxis(1,0);", "getJoint(1).setLocalAxis(0,1);"},
        {e_distanceJoint, "set length of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setLengthOfJoints(s, 2.5f); },
         "getJoint(1).setLength(2.5);", "getJoint(1).setLength(1);"},
        {e_distanceJoint, "set frequency of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setFrequencyOfJoints(s, 5); },
         "getJoint(1).setFrequency(5);", "getJoint(1).setFrequency(0);"},
        {e_weldJoint, "set damping ratio of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setDampingRatioOfJoints(s, 0.5f); },
         "getJoint(1).setDampingRatio(0.5);", "getJoint(1).setDampingRatio(0);"},
        {e_motorJoint, "set correction factor of 1 joint", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setCorrectionFactorOfJoints(s, 0.75f); },
         "getJoint(1).setCorrectionFactor(0.75);", "getJoint(1).setCorrectionFactor(0.300000012);"},
    };
    for (const JointCase& c : cases) {
        JointSetterScene scene;
        MetaJoint* joint = scene.make(c.type);
        scene.make(e_weldJoint, 3); // heads the list until the change
        scene.wheelA->getB2Body()->SetAwake(false);
        ItemSet<MetaItem> items{joint};
        ASSERT_TRUE(c.set(scene.doc, items)) << c.step;
        ASSERT_EQ(1, scene.steps()) << c.step;
        EXPECT_EQ(QString(c.step), scene.stepText(0));
        EXPECT_EQ(QString(c.redo), scene.redo(0)) << scene.redo(0).toStdString();
        // The undo makes the joint again, which wakes the body again: it ends by putting it back to sleep.
        EXPECT_EQ(QString(c.undo) + "\ngetBody(2).setAwake(0);", scene.undo(0)) << c.step;
        // Re-created in its place, behind the joint of the higher ID; its destruction woke the body.
        EXPECT_EQ(scene.doc.getJointByID(3)->getB2Joint(), scene.doc.getWorld()->GetJointList()) << c.step;
        EXPECT_EQ(joint->getB2Joint(), scene.doc.getWorld()->GetJointList()->GetNext()) << c.step;
        EXPECT_EQ(c.type, joint->getB2Joint()->GetType());
        EXPECT_TRUE(scene.wheelA->getB2Body()->IsAwake()) << c.step;
        // The same value again: nothing re-created (the body sleeps on), no step.
        scene.wheelA->getB2Body()->SetAwake(false);
        ASSERT_TRUE(c.set(scene.doc, items));
        EXPECT_FALSE(scene.wheelA->getB2Body()->IsAwake()) << c.step;
        EXPECT_EQ(1, scene.steps()) << c.step;
    }
}

TEST(JointSetters, RecreationKeepsIdentityCustomValuesAndGears)
{
    JointSetterScene scene;
    MetaJoint* first = scene.make(e_revoluteJoint, 1);
    MetaJoint* second = scene.make(e_revoluteJoint, 2);
    b2GearJointDef gearDef;
    gearDef.bodyA = scene.wheelA->getB2Body();
    gearDef.bodyB = scene.wheelB->getB2Body();
    gearDef.joint1 = first->getB2Joint();
    gearDef.joint2 = second->getB2Joint();
    gearDef.ratio = 2;
    MetaJoint* gear = scene.joint(gearDef, 3, "gear");
    first->setCustomProperty_float("stiffness", 2.5f);
    ItemSet<MetaItem> items{first};

    EXPECT_TRUE(scene.doc.setUpperLimitOfJoints(items, 0.5f, false));
    EXPECT_EQ(first, scene.doc.getJointByID(1));
    EXPECT_EQ(QString("j1"), scene.doc.getNameOfJoint(first));
    EXPECT_EQ(2.5f, first->getCustomProperty_float("stiffness", 0));
    ASSERT_EQ(e_gearJoint, gear->getB2Joint()->GetType());
    b2GearJoint* g = static_cast<b2GearJoint*>(gear->getB2Joint());
    EXPECT_EQ(first->getB2Joint(), g->GetJoint1());
    EXPECT_EQ(second->getB2Joint(), g->GetJoint2());
    EXPECT_EQ(2, g->GetRatio());
    EXPECT_EQ(gear, scene.doc.getJointByID(3));

    // A set holding a gear joint (unsupported type) or another kind is refused.
    ItemSet<MetaItem> withGear{first, gear};
    ItemSet<MetaItem> withBody{first, scene.wheelA};
    const int steps = scene.steps();
    EXPECT_FALSE(scene.doc.setUpperLimitOfJoints(withGear, 1, false));
    EXPECT_FALSE(scene.doc.setUpperLimitOfJoints(withBody, 1, false));
    ItemSet<MetaItem> none;
    EXPECT_FALSE(scene.doc.setLengthOfJoints(none, 1));
    EXPECT_EQ(steps, scene.steps());
    EXPECT_EQ(0.5f, getJointProperty_float(first, JPI_UPPERLIMIT));
}

TEST(JointSetters, RefusesValuesTheEngineCannotTake)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    JointSetterScene scene;
    MetaJoint* revolute = scene.make(e_revoluteJoint, 1);
    MetaJoint* friction = scene.make(e_frictionJoint, 2);
    ItemSet<MetaItem> items{revolute};
    LogCapture log;
    EXPECT_FALSE(scene.doc.setUpperLimitOfJoints(items, nan, false));
    EXPECT_TRUE(log.has("Ignoring invalid value for joint::setUpperLimit: nan"));
    EXPECT_FALSE(scene.doc.joint_setLocalAnchor(revolute, b2Vec2(std::numeric_limits<float>::infinity(), 0), 1));
    EXPECT_FALSE(scene.doc.joint_setMaxMotorTorque(friction, -1));
    EXPECT_TRUE(log.has("Ignoring negative value for joint::setMaxMotorTorque: -1"));
    EXPECT_EQ(0, scene.steps());
    EXPECT_EQ(0, g_enableCommandMacro);
}

TEST(JointSetters, SingleJointSettersCompareAndRecordMissingPropertiesAsZero)
{
    JointSetterScene scene;
    MetaJoint* revolute = scene.make(e_revoluteJoint, 1);
    MetaJoint* wheel = scene.make(e_wheelJoint, 2);
    b2Joint* live = revolute->getB2Joint();

    EXPECT_FALSE(scene.doc.joint_setUpperLimit(revolute, 0));
    EXPECT_EQ(0, scene.steps());

    // A revolute joint has no length: unchanged, recorded with old value 0.
    EXPECT_TRUE(scene.doc.joint_setLength(revolute, 3));
    EXPECT_EQ(live, revolute->getB2Joint());
    EXPECT_EQ(QString("getJoint(1).setLength(3);"), scene.redo(0));
    EXPECT_EQ(QString("getJoint(1).setLength(0);"), scene.undo(0));

    EXPECT_TRUE(scene.doc.joint_setEnableMotor(wheel, 1));
    EXPECT_FALSE(scene.doc.joint_setEnableMotor(wheel, 1));
    EXPECT_TRUE(scene.doc.joint_setEnableMotor(wheel, 2));
    // Bare commands of one caller merge into one step.
    EXPECT_TRUE(scene.lastRedo().endsWith("getJoint(1).setLength(3);\ngetJoint(2).setEnableMotor(1);\n"
                                          "getJoint(2).setEnableMotor(2);"));
    EXPECT_TRUE(scene.lastUndo().startsWith("getJoint(2).setEnableMotor(1);\ngetJoint(2).setEnableMotor(0);"));

    // Angles in radians whatever the display preference.
    EXPECT_TRUE(scene.doc.joint_setUpperLimit(revolute, 90));
    EXPECT_EQ(90, getJointProperty_float(revolute, JPI_UPPERLIMIT));

    LogCapture log;
    EXPECT_TRUE(scene.doc.joint_setLowerLimit(revolute, 100));
    EXPECT_TRUE(log.has("Invalid limits set for joint j1 (id 1)"));
    EXPECT_EQ(100, getJointProperty_float(revolute, JPI_LOWERLIMIT));
}

TEST(JointSetters, PreferencesSwitchLimitAndMotorOnBeforeTheValue)
{
    JointSetterScene scene;
    MetaJoint* revolute = scene.make(e_revoluteJoint, 1);
    MetaJoint* friction = scene.make(e_frictionJoint, 2);
    const bool oldLimits = g_enableJointLimitsAfterEditingLimitValues;
    const bool oldMotor = g_enableJointMotorAfterEditingPowerValues;
    g_enableJointLimitsAfterEditingLimitValues = true;
    g_enableJointMotorAfterEditingPowerValues = true;
    ItemSet<MetaItem> r{revolute};
    ItemSet<MetaItem> f{friction};
    EXPECT_TRUE(scene.doc.setUpperLimitOfJoints(r, 1, false));
    EXPECT_EQ(QString("getJoint(1).setEnableLimit(1);\ngetJoint(1).setUpperLimit(1);"), scene.redo(0));
    EXPECT_EQ(QString("getJoint(1).setUpperLimit(0);\ngetJoint(1).setEnableLimit(0);"), scene.undo(0));
    EXPECT_TRUE(getJointProperty_bool(revolute, JPI_ENABLELIMIT));
    EXPECT_TRUE(scene.doc.setUpperLimitOfJoints(r, 2, false));
    EXPECT_EQ(QString("getJoint(1).setUpperLimit(2);"), scene.redo(1));
    EXPECT_TRUE(scene.doc.setMaxMotorForceOfJoints(f, 3));
    EXPECT_EQ(QString("getJoint(2).setEnableMotor(1);\ngetJoint(2).setMaxMotorForce(3);"), scene.redo(2));
    g_enableJointLimitsAfterEditingLimitValues = oldLimits;
    g_enableJointMotorAfterEditingPowerValues = oldMotor;
}

TEST(JointSetters, WorldAnchorIsStoredInTheBodyFrame)
{
    JointSetterScene scene;
    MetaJoint* joint = scene.make(e_revoluteJoint, 1);
    scene.wheelA->getB2Body()->SetTransform(b2Vec2(1, 0), b2_pi / 2);
    ItemSet<MetaItem> items{joint};
    EXPECT_TRUE(scene.doc.setAnchorBOfJoints_world(items, b2Vec2(1, 2)));
    const b2Vec2 local = getJointLocalAnchor(joint->getB2Joint(), 2);
    EXPECT_NEAR(2, local.x, 1e-6);
    EXPECT_NEAR(0, local.y, 1e-6);
    EXPECT_EQ(QString("set world anchor B of 1 joint"), scene.stepText(0));
    EXPECT_TRUE(scene.redo(0).startsWith("getJoint(1).setLocalAnchorB(2,"));
}

TEST(JointSetters, UndoRestoresTheLimitInRadians)
{
    JointSetterScene scene;
    SetterReplay replay;
    MetaJoint* joint = scene.make(e_revoluteJoint, 1);
    ItemSet<MetaItem> items{joint};
    EXPECT_TRUE(scene.doc.setUpperLimitOfJoints(items, 90, true));
    const float stored = getJointProperty_float(joint, JPI_UPPERLIMIT);
    EXPECT_EQ(90 * 0.017453292f, stored);
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(0, getJointProperty_float(joint, JPI_UPPERLIMIT));
    ASSERT_TRUE(scene.doc.redo());
    EXPECT_EQ(stored, getJointProperty_float(joint, JPI_UPPERLIMIT));
    EXPECT_TRUE(replay.unknown.isEmpty());
}

// Every value the editor sets on a joint ends in the engine making the joint
// again from its definition, and the engine stops the program on a value it
// asserts against. Each kind and each property it has, through the single
// setter (scripts) and the item-set setter (the panel and the tools), from a
// fresh scene for each value: a value is taken (read back) or refused with a
// warning, the joint stays a live engine joint, and the world steps.
TEST(JointSetters, NoEditStopsTheEngine)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0, -2, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), inf, -inf};
    // taken: one letter per value above, T when it is set, F when refused.
    struct Row
    {
        int property;
        std::vector<b2JointType> kinds;
        const char* taken;
        const char* warning; // what a refused finite value logs
    };
    const std::vector<b2JointType> limited{e_revoluteJoint, e_prismaticJoint};
    const Row rows[] = {
        // The revolute joint takes crossing limits (drawn red), with the warning.
        {JPI_LOWERLIMIT, {e_revoluteJoint}, "TTTTFFF", ""},
        {JPI_UPPERLIMIT, {e_revoluteJoint}, "TTTTFFF", ""},
        // The prismatic one starts at -1 to 2; the engine asserts on crossing limits.
        {JPI_LOWERLIMIT, {e_prismaticJoint}, "TTFTFFF", "Invalid limits set for joint j1 (id 1)"},
        {JPI_UPPERLIMIT, {e_prismaticJoint}, "TFTFFFF", "Invalid limits set for joint j1 (id 1)"},
        {JPI_MOTORSPEED, {e_revoluteJoint, e_prismaticJoint, e_wheelJoint}, "TTTTFFF", ""},
        {JPI_MAXMOTORTORQUE, {e_revoluteJoint, e_wheelJoint, e_frictionJoint, e_motorJoint}, "TFTFFFF",
         "Ignoring negative value"},
        {JPI_MAXMOTORFORCE, {e_prismaticJoint, e_frictionJoint, e_motorJoint}, "TFTFFFF", "Ignoring negative value"},
        {JPI_REFERENCEANGLE, {e_revoluteJoint, e_prismaticJoint, e_weldJoint, e_motorJoint}, "TTTTFFF", ""},
        {JPI_LENGTH, {e_distanceJoint, e_ropeJoint}, "TFTFFFF", "Ignoring negative value"},
        {JPI_FREQUENCY, {e_distanceJoint, e_wheelJoint, e_weldJoint}, "TFTFFFF", "Ignoring negative value"},
        {JPI_DAMPINGRATIO, {e_distanceJoint, e_wheelJoint, e_weldJoint}, "TFTFFFF", "Ignoring negative value"},
        // A fraction, as the scene readers keep it.
        {JPI_CORRECTIONFACTOR, {e_motorJoint}, "TFFFFFF", "Ignoring value out of range"},
        // Vectors: both components the value; the scene readers keep them within 1e12.
        {JPI_ANCHORA_LOCAL, {e_revoluteJoint, e_prismaticJoint, e_distanceJoint, e_wheelJoint, e_weldJoint,
                             e_frictionJoint, e_ropeJoint, e_motorJoint}, "TTFFFFF", "Ignoring value out of range"},
        {JPI_ANCHORB_LOCAL, {e_revoluteJoint, e_prismaticJoint, e_distanceJoint, e_wheelJoint, e_weldJoint,
                             e_frictionJoint, e_ropeJoint}, "TTFFFFF", "Ignoring value out of range"},
        {JPI_LOCALAXIS, {e_prismaticJoint, e_wheelJoint}, "TTFFFFF", "Ignoring value out of range"},
    };
    auto isVector = [](int id) { return id == JPI_ANCHORA_LOCAL || id == JPI_ANCHORB_LOCAL || id == JPI_LOCALAXIS; };
    auto read = [&](MetaJoint* joint, int id) {
        if (id == JPI_ANCHORA_LOCAL || id == JPI_ANCHORB_LOCAL)
            return getJointLocalAnchor(joint->getB2Joint(), id == JPI_ANCHORA_LOCAL ? 1 : 2).x;
        return isVector(id) ? getJointProperty_vec(joint, id).x : getJointProperty_float(joint, id);
    };
    auto single = [](EditorDocument& d, MetaJoint* j, int id, float v) {
        switch (id) {
        case JPI_LOWERLIMIT: return d.joint_setLowerLimit(j, v);
        case JPI_UPPERLIMIT: return d.joint_setUpperLimit(j, v);
        case JPI_MOTORSPEED: return d.joint_setMotorSpeed(j, v);
        case JPI_MAXMOTORTORQUE: return d.joint_setMaxMotorTorque(j, v);
        case JPI_MAXMOTORFORCE: return d.joint_setMaxMotorForce(j, v);
        case JPI_REFERENCEANGLE: return d.joint_setReferenceAngle(j, v);
        case JPI_LENGTH: return d.joint_setLength(j, v);
        case JPI_FREQUENCY: return d.joint_setFrequency(j, v);
        case JPI_DAMPINGRATIO: return d.joint_setDampingRatio(j, v);
        case JPI_CORRECTIONFACTOR: return d.joint_setCorrectionFactor(j, v);
        case JPI_ANCHORA_LOCAL: return d.joint_setLocalAnchor(j, b2Vec2(v, v), 1);
        case JPI_ANCHORB_LOCAL: return d.joint_setLocalAnchor(j, b2Vec2(v, v), 2);
        case JPI_LOCALAXIS: return d.joint_setLocalAxis(j, b2Vec2(v, v));
        default: return false;
        }
    };
    auto ofItems = [](EditorDocument& d, MetaJoint* j, int id, float v) {
        ItemSet<MetaItem> s{j};
        switch (id) {
        case JPI_LOWERLIMIT: return d.setLowerLimitOfJoints(s, v, false);
        case JPI_UPPERLIMIT: return d.setUpperLimitOfJoints(s, v, false);
        case JPI_MOTORSPEED: return d.setMotorSpeedOfJoints(s, v, false);
        case JPI_MAXMOTORTORQUE: return d.setMaxMotorTorqueOfJoints(s, v);
        case JPI_MAXMOTORFORCE: return d.setMaxMotorForceOfJoints(s, v);
        case JPI_REFERENCEANGLE: return d.setReferenceAngleOfJoints(s, v);
        case JPI_LENGTH: return d.setLengthOfJoints(s, v);
        case JPI_FREQUENCY: return d.setFrequencyOfJoints(s, v);
        case JPI_DAMPINGRATIO: return d.setDampingRatioOfJoints(s, v);
        case JPI_CORRECTIONFACTOR: return d.setCorrectionFactorOfJoints(s, v);
        case JPI_ANCHORA_LOCAL: return d.setAnchorAOfJoints(s, b2Vec2(v, v));
        case JPI_ANCHORB_LOCAL: return d.setAnchorBOfJoints(s, b2Vec2(v, v));
        case JPI_LOCALAXIS: return d.setLocalAxisOfJoints(s, b2Vec2(v, v));
        default: return false;
        }
    };
    const bool oldLimits = g_enableJointLimitsAfterEditingLimitValues;
    g_enableJointLimitsAfterEditingLimitValues = true; // the limits are live when the world steps
    for (const Row& row : rows) {
        for (b2JointType kind : row.kinds) {
            for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); i++) {
                for (bool throughSet : {false, true}) {
                    const float v = values[i];
                    const bool taken = row.taken[i] == 'T';
                    SCOPED_TRACE(testing::Message() << "property " << row.property << ", kind " << kind << ", value "
                                                    << v << (throughSet ? ", item set" : ", single"));
                    JointSetterScene scene;
                    scene.fixture(scene.wheelA);
                    MetaJoint* joint = scene.make(kind);
                    if (kind == e_prismaticJoint) {
                        ASSERT_TRUE(scene.doc.joint_setUpperLimit(joint, 2));
                        ASSERT_TRUE(scene.doc.joint_setLowerLimit(joint, -1));
                    }
                    // Off every value tried, so that each one is a change.
                    ASSERT_TRUE(single(scene.doc, joint, row.property, 0.5f));
                    const float before = read(joint, row.property);
                    // Single setters' commands join the step before: the texts tell.
                    const QString recorded = scene.lastRedo();
                    LogCapture log;
                    using Setter = bool (*)(EditorDocument&, MetaJoint*, int, float);
                    const Setter set = throughSet ? Setter(ofItems) : Setter(single);
                    const bool result = set(scene.doc, joint, row.property, v);
                    if (!throughSet)
                        EXPECT_EQ(taken, result);
                    ASSERT_NE(nullptr, joint->getB2Joint());
                    EXPECT_EQ(kind, joint->getType());
                    if (taken) {
                        // The prismatic joint takes the unit axis its normalisation
                        // keeps (the wheel joint keeps it as given).
                        const b2Vec2 axis = steadyAxis(b2Vec2(v, v));
                        const bool normalised = row.property == JPI_LOCALAXIS && kind == e_prismaticJoint;
                        EXPECT_EQ(normalised ? axis.x : v, read(joint, row.property));
                        EXPECT_NE(recorded, scene.lastRedo());
                    } else {
                        EXPECT_EQ(before, read(joint, row.property));
                        EXPECT_EQ(recorded, scene.lastRedo());
                        // Minus infinity is refused as negative where negatives are.
                        EXPECT_TRUE(log.has(std::isfinite(v) ? row.warning : "Ignoring "))
                            << log.text().toStdString();
                    }
                    scene.doc.getWorld()->Step(1.0f / 60, 8, 3);
                }
            }
        }
    }
    g_enableJointLimitsAfterEditingLimitValues = oldLimits;
}

// A limit dragged or typed past the other one on a prismatic joint: refused
// with the warning, the joint as it was, no step, nothing switched on; the
// next valid value goes through.
TEST(JointSetters, CrossingPrismaticLimitsAreRefused)
{
    JointSetterScene scene;
    MetaJoint* slide = scene.make(e_prismaticJoint, 1);
    MetaJoint* hinge = scene.make(e_revoluteJoint, 3);
    ASSERT_TRUE(scene.doc.joint_setUpperLimit(slide, 2));
    ASSERT_TRUE(scene.doc.joint_setLowerLimit(slide, -1));
    b2Joint* live = slide->getB2Joint();
    const int steps = scene.steps();

    LogCapture log;
    EXPECT_FALSE(scene.doc.joint_setLowerLimit(slide, 5));
    EXPECT_TRUE(log.has("WARNING]: Invalid limits set for joint j1 (id 1)"));
    EXPECT_FALSE(scene.doc.joint_setUpperLimit(slide, -3));
    EXPECT_EQ(live, slide->getB2Joint());
    EXPECT_EQ(-1, getJointProperty_float(slide, JPI_LOWERLIMIT));
    EXPECT_EQ(2, getJointProperty_float(slide, JPI_UPPERLIMIT));
    EXPECT_EQ(steps, scene.steps());

    // The panel's setter with both kinds selected: refused for both, as the
    // prismatic one cannot take it; no limit switched on, no step. A value
    // both take goes to both.
    const bool oldLimits = g_enableJointLimitsAfterEditingLimitValues;
    g_enableJointLimitsAfterEditingLimitValues = true;
    ItemSet<MetaItem> both{slide, hinge};
    const float hingeLower = getJointProperty_float(hinge, JPI_LOWERLIMIT);
    LogCapture bothLog;
    EXPECT_EQ(slide, scene.doc.jointRefusingLimit(both, true, 3, false));
    EXPECT_FALSE(scene.doc.setLowerLimitOfJoints(both, 3, false));
    EXPECT_EQ(-1, getJointProperty_float(slide, JPI_LOWERLIMIT));
    EXPECT_FALSE(getJointProperty_bool(slide, JPI_ENABLELIMIT));
    EXPECT_EQ(hingeLower, getJointProperty_float(hinge, JPI_LOWERLIMIT));
    EXPECT_FALSE(getJointProperty_bool(hinge, JPI_ENABLELIMIT));
    EXPECT_TRUE(bothLog.has("WARNING]: Invalid limits set for joint j1 (id 1)"));
    EXPECT_EQ(steps, scene.steps());
    EXPECT_EQ(nullptr, scene.doc.jointRefusingLimit(both, true, 1.5f, false));
    EXPECT_TRUE(scene.doc.setLowerLimitOfJoints(both, 1.5f, false));
    g_enableJointLimitsAfterEditingLimitValues = oldLimits;
    EXPECT_EQ(1.5f, getJointProperty_float(slide, JPI_LOWERLIMIT));
    EXPECT_EQ(1.5f, getJointProperty_float(hinge, JPI_LOWERLIMIT));
    EXPECT_TRUE(getJointProperty_bool(hinge, JPI_ENABLELIMIT));
    ASSERT_EQ(steps + 1, scene.steps());

    // Equal limits are the engine's own.
    EXPECT_TRUE(scene.doc.joint_setLowerLimit(slide, 2));
    EXPECT_EQ(2, getJointProperty_float(slide, JPI_LOWERLIMIT));
}

} // namespace
