/*
 * Checks the rows of properties that joints of different kinds offer for editing: which rows a
 * kind has, which can be changed, what a set of selected items has in common, and which value a
 * live joint gives for a row. The tests put joints between the two bodies of a scene, mostly by
 * reading them from JSON, and ask free functions about the resulting items. The engine's joint
 * type is the key throughout, so what is expected of a kind can be laid beside the item of that
 * kind. Geometry comes at the end: anchors, centre and bounding box.
 */
#include "items/joint_scene.h"

#include "app/Settings.h"

#include <map>

namespace {

// One joint of every engine kind between the scene's two bodies: the eight
// supported ones read from JSON, pulley, mouse and gear made in the world.
struct EveryKindScene : JointScene
{
    // The order matters: the gear takes its two joints from the map, so the revolute and prismatic
    // ones must have been read before it is made.
    EveryKindScene()
    {
        for (const char* type : {"revolute", "prismatic", "distance", "wheel", "weld", "friction", "rope", "motor"}) {
            MetaJoint* joint = read(std::string(R"({"bodyA":1,"bodyB":2,"type":")") + type + "\"}");
            // Filed under the type the item reports, not the word asked for: a word read as the
            // wrong kind would land on another key and leave the map short of 11 entries.
            joints[joint->getType()] = joint;
        }
        b2World* world = doc.getWorld();
        b2Body* a = bodyA->getB2Body();
        b2Body* b = bodyB->getB2Body();
        b2PulleyJointDef pulley;
        pulley.Initialize(a, b, b2Vec2(0, 5), b2Vec2(3, 5), b2Vec2(0, 0), b2Vec2(3, 1), 1);
        wrap(world->CreateJoint(&pulley));
        b2MouseJointDef mouse;
        mouse.bodyA = a;
        mouse.bodyB = b;
        mouse.target = b2Vec2(3, 1);
        wrap(world->CreateJoint(&mouse));
        b2GearJointDef gear;
        gear.bodyA = a;
        gear.bodyB = b;
        // Box2D gears only revolute and prismatic joints together, and the gear keeps pointers to
        // both, so neither may be destroyed while it lives.
        gear.joint1 = joints[e_revoluteJoint]->getB2Joint();
        gear.joint2 = joints[e_prismaticJoint]->getB2Joint();
        wrap(world->CreateJoint(&gear));
    }

    // Gives a joint made directly in the world an item of its own, so that it can be asked about
    // like those read from JSON.
    void wrap(b2Joint* joint)
    {
        MetaJoint* item = new MetaJoint(joint, bodyA, bodyB);
        doc.addJointToScene(item); // the document deletes it
        joints[joint->GetType()] = item;
    }

    // One item for each kind; a second of the same kind would replace the first here. The pointers
    // do not own the items.
    std::map<b2JointType, MetaJoint*> joints;
};

TEST(JointProperties, MatrixOfPropertiesByKind)
{
    EveryKindScene scene;
    ASSERT_EQ(11u, scene.joints.size());
    // Rows by kind: the common rows 1 to 8, then the kind's own.
    const std::set<int> common = {JPI_NAME,          JPI_BODYA,         JPI_BODYB,         JPI_ANCHORA_LOCAL,
                                  JPI_ANCHORB_LOCAL, JPI_ANCHORA_WORLD, JPI_ANCHORB_WORLD, JPI_COLLIDECONNECTED};
    // Plain numbers pin the ids themselves, so renumbering the rows fails here. The revolute
    // joint's 9 is the reference angle and 10 the limit switch, the same numbers the debug
    // messages of a later test carry.
    const std::map<b2JointType, std::set<int>> own = {
        {e_revoluteJoint, {9, 10, 11, 12, 13, 14, 15}},
        {e_prismaticJoint, {9, 10, 11, 12, 13, 14, 16, 17}},
        {e_distanceJoint, {18, 19, 20}},
        {e_pulleyJoint, {}},
        {e_mouseJoint, {}},
        {e_gearJoint, {}},
        {e_wheelJoint, {13, 14, 15, 17, 19, 20}},
        {e_weldJoint, {9, 19, 20}},
        {e_frictionJoint, {15, 16}},
        {e_ropeJoint, {18}},
        {e_motorJoint, {9, 15, 16, 21}},
    };
    for (const auto& entry : own) {
        SCOPED_TRACE(getJointTypeName(entry.first));
        MetaJoint* joint = scene.joints.at(entry.first);
        // Goes past both ends on purpose: -1, 0, 22 and 23 are in neither set, so no kind may
        // claim them.
        for (int id = -1; id <= JPI_MAX + 1; id++) {
            const bool expected = common.count(id) || entry.second.count(id);
            EXPECT_EQ(expected, jointHasProperty(joint, id)) << "property " << id;
        }
    }
    EXPECT_EQ(22, JPI_MAX);
    // Without a joint not even a row common to the kinds is there.
    EXPECT_FALSE(jointHasProperty(nullptr, JPI_NAME));
}

TEST(JointProperties, MotorBAnchorsAreForDisplayOnly)
{
    EveryKindScene scene;
    for (const auto& entry : scene.joints) {
        const bool motor = entry.first == e_motorJoint;
        // Asks about rows the joint lacks as well. They count as editable, so this answer alone
        // does not tell whether a row applies to the joint.
        for (int id = 0; id < JPI_MAX; id++) {
            const bool bAnchor = id == JPI_ANCHORB_LOCAL || id == JPI_ANCHORB_WORLD;
            EXPECT_EQ(!(motor && bAnchor), jointCanEditProperty(entry.second, id))
                << getJointTypeName(entry.first) << " " << id;
        }
    }
    ItemSet<MetaItem> motors{scene.joints[e_motorJoint]};
    EXPECT_TRUE(allJointsInSetHaveProperty(motors, JPI_ANCHORB_LOCAL));
    // For a set, a row must be both had and editable: the motor has the B anchor but cannot change
    // it.
    EXPECT_FALSE(allJointsInSetCanEditProperty(motors, JPI_ANCHORB_LOCAL));
    EXPECT_TRUE(allJointsInSetCanEditProperty(motors, JPI_ANCHORA_LOCAL));
    // Editable but not had: not editable for the set.
    EXPECT_FALSE(allJointsInSetCanEditProperty(motors, JPI_LENGTH));
}

TEST(JointProperties, SetQueries)
{
    EveryKindScene scene;
    ItemSet<MetaItem> none;
    std::set<b2JointType> noTypes;
    std::set<b2JointType> ropeAndDistance{e_ropeJoint, e_distanceJoint};
    // An empty set has no property and can edit none, yet the two "only" questions hold for it, as
    // there is no item to break them.
    EXPECT_FALSE(allJointsInSetHaveProperty(none, JPI_NAME));
    EXPECT_FALSE(allJointsInSetCanEditProperty(none, JPI_NAME));
    EXPECT_TRUE(setContainsOnlySupportedJointTypes(none));
    EXPECT_TRUE(setContainsOnlyJointsOfType(none, noTypes));

    ItemSet<MetaItem> lengths{scene.joints[e_ropeJoint], scene.joints[e_distanceJoint]};
    // Length is the one row of its own that a rope has, so it is also the most these two can share
    // beyond the common rows.
    EXPECT_TRUE(allJointsInSetHaveProperty(lengths, JPI_LENGTH));
    EXPECT_FALSE(allJointsInSetHaveProperty(lengths, JPI_FREQUENCY));
    EXPECT_TRUE(setContainsOnlySupportedJointTypes(lengths));
    EXPECT_TRUE(setContainsOnlyJointsOfType(lengths, ropeAndDistance));
    EXPECT_FALSE(setContainsOnlyJointsOfType(lengths, noTypes));

    ItemSet<MetaItem> withGear = lengths;
    withGear.insert(scene.joints[e_gearJoint]);
    EXPECT_FALSE(setContainsOnlySupportedJointTypes(withGear));
    EXPECT_FALSE(setContainsOnlyJointsOfType(withGear, ropeAndDistance));
    // The gear is not supported but still has the common rows, so a mixed set keeps those.
    EXPECT_TRUE(allJointsInSetHaveProperty(withGear, JPI_COLLIDECONNECTED));

    // A body among the joints.
    ItemSet<MetaItem> withBody = lengths;
    // One item that is no joint is enough to fail all three questions, even for the name, which
    // each kind of joint has.
    withBody.insert(scene.bodyA);
    EXPECT_FALSE(allJointsInSetHaveProperty(withBody, JPI_NAME));
    EXPECT_FALSE(setContainsOnlySupportedJointTypes(withBody));
    EXPECT_FALSE(setContainsOnlyJointsOfType(withBody, ropeAndDistance));
}

TEST(JointProperties, SupportedTypes)
{
    // From the unknown type, 0, to one past the motor joint, 11. The gap from 4 to 6 is pulley,
    // mouse and gear.
    for (int t = 0; t <= 12; t++) {
        const bool expected = t == 1 || t == 2 || t == 3 || (t >= 7 && t <= 11);
        EXPECT_EQ(expected, EditorDocument::isSupportedJointType((b2JointType)t)) << t;
    }
}

TEST(JointProperties, ValuesOfLiveJoints)
{
    JointScene scene;
    LogCapture log;
    const bool showedDebug = g_showDebugMessages;
    // A global, set so that the debug lines looked for below can appear, and put back before the
    // text is checked.
    g_showDebugMessages = true;
    MetaJoint* motor = scene.read(R"({"type":"motor","bodyA":1,"bodyB":2,"referenceAngle":0.5,"maxForce":3.5,)"
                                  R"("maxTorque":4.5,"correctionFactor":0.75})");
    // Halves and quarters are exact in a float, so these values can be compared without a
    // tolerance.
    EXPECT_EQ(0.5f, getJointProperty_float(motor, JPI_REFERENCEANGLE));
    EXPECT_EQ(3.5f, getJointProperty_float(motor, JPI_MAXMOTORFORCE));
    EXPECT_EQ(4.5f, getJointProperty_float(motor, JPI_MAXMOTORTORQUE));
    EXPECT_EQ(0.75f, getJointProperty_float(motor, JPI_CORRECTIONFACTOR));
    MetaJoint* wheel = scene.read(R"({"type":"wheel","bodyA":1,"bodyB":2,"localAxisA":{"x":0,"y":1},)"
                                  R"("enableMotor":true,"motorSpeed":2.5,"springFrequency":1.5,)"
                                  R"("springDampingRatio":0.25})");
    EXPECT_TRUE(getJointProperty_bool(wheel, JPI_ENABLEMOTOR));
    EXPECT_EQ(2.5f, getJointProperty_float(wheel, JPI_MOTORSPEED));
    EXPECT_EQ(1.5f, getJointProperty_float(wheel, JPI_FREQUENCY));
    EXPECT_EQ(0.25f, getJointProperty_float(wheel, JPI_DAMPINGRATIO));
    EXPECT_EQ(b2Vec2(0, 1), getJointProperty_vec(wheel, JPI_LOCALAXIS));
    // Must come before the distance joint is asked for rows it lacks: up to here each row read
    // belongs to its joint and no debug line may appear.
    EXPECT_FALSE(log.has("DEBUG"));

    MetaJoint* distance = scene.read(R"({"type":"distance","bodyA":1,"bodyB":2,"length":2.5})");
    EXPECT_EQ(2.5f, getJointProperty_float(distance, JPI_LENGTH));
    // A row the joint lacks gives zero, false or the zero vector, and leaves a debug line with the
    // function and the row's id.
    EXPECT_EQ(0, getJointProperty_float(distance, JPI_REFERENCEANGLE));
    EXPECT_FALSE(getJointProperty_bool(distance, JPI_ENABLELIMIT));
    EXPECT_EQ(b2Vec2(0, 0), getJointProperty_vec(distance, JPI_LOCALAXIS));
    EXPECT_EQ(0, getJointProperty_float(nullptr, JPI_LENGTH));
    g_showDebugMessages = showedDebug;
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("DEBUG  ]: Unhandled case for getJointProperty_float : 9")));
    EXPECT_TRUE(text.contains(QStringLiteral("DEBUG  ]: Unhandled case for getJointProperty_bool : 10")));
    EXPECT_TRUE(text.contains(QStringLiteral("DEBUG  ]: Unhandled case for getJointProperty_vec : 17")));
}

TEST(JointItem, AnchorsCentreAndBox)
{
    JointScene scene;
    // Body B sits at (3, 1).
    MetaJoint* joint = scene.read(R"({"type":"rope","bodyA":1,"bodyB":2,"anchorA":{"x":-1,"y":0.5},)"
                                  R"("anchorB":{"x":1,"y":1}})");
    b2Joint* j = joint->getB2Joint();
    EXPECT_EQ(b2Vec2(-1, 0.5f), getJointLocalAnchor(j, 1));
    EXPECT_EQ(b2Vec2(1, 1), getJointLocalAnchor(j, 2));
    // Here 1 means the anchor on body A, while 2 and also 0 give the one on body B.
    EXPECT_EQ(b2Vec2(1, 1), getJointLocalAnchor(j, 0));
    EXPECT_EQ(b2Vec2(0, 0), getJointLocalAnchor(nullptr, 1));
    // Halfway between the world anchors: A's is (-1, 0.5) and B's is (3, 1) + (1, 1) = (4, 2),
    // which gives (1.5, 1.25). The same two points are the corners of the box.
    EXPECT_EQ(b2Vec2(1.5f, 1.25f), joint->getCenter());
    EXPECT_EQ(b2Vec2(-1, 0.5f), joint->getCenterForLabelLine());
    const b2AABB box = joint->getAABB();
    EXPECT_EQ(b2Vec2(-1, 0.5f), box.lowerBound);
    EXPECT_EQ(b2Vec2(4, 2), box.upperBound);
    EXPECT_EQ(MetaItem::MIT_JOINT, joint->itemType());
    EXPECT_EQ(QStringLiteral("joint"), joint->itemTypeName());
    EXPECT_TRUE(qobject_cast<MetaJoint*>(static_cast<MetaItem*>(joint)));

    // The type never changes in place.
    joint->setType(e_weldJoint);
    EXPECT_EQ(e_ropeJoint, joint->getType());
    // An item without an engine joint must still answer, with the unknown type and a zero centre.
    MetaJoint empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(e_unknownJoint, empty.getType());
    EXPECT_EQ(b2Vec2(0, 0), empty.getCenter());
}

} // namespace
