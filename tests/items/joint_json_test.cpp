/*
 * Checks how joints are read from JSON, turned into Box2D joints and written back, and which input
 * is refused, corrected or read with a fallback. Most tests make a JointScene with bodies of ID 1
 * and 2, call scene.read() or MetaJoint::addJoint(), and then look at three places that must
 * agree: the item, the engine joint behind it and the JSON written from it. The two tables of
 * round-trip cases also serve the tests that check engine values. Many cases end by stepping the
 * world, since a bad value may only show once the solver runs.
 */
#include "joint_scene.h"

#include "app/jsonnumbers.h"

#include <QString>

#include <cmath>

namespace {

// Drops the order of the keys, so that a comparison fails only on a missing or an extra key.
std::set<std::string> keys(const Json::Value& value)
{
    const auto names = value.getMemberNames();
    return std::set<std::string>(names.begin(), names.end());
}

// Asks the engine's world and not the document. Tests compare this with the document's own set to
// find a joint that exists on one side only.
int jointCount(EditorDocument& doc)
{
    return doc.getWorld()->GetJointCount();
}

// Every key the writer writes, each with a value that differs from both the
// reader's and the engine's defaults. Reals are exact in float and written
// with a point, so that they parse as JSON reals as the writer makes them.
struct RoundTripCase {
    b2JointType type;
    const char* json;
};

// Other tests pick rows by index: 2 is distance, 3 wheel, 6 rope and 7 motor, so new rows belong
// at the end. Json::Value equality compares types too, which is why 0 and 1 stand as integers
// while 2.0 and -1.0 keep their point, and why a zero vector is a plain 0. The long digits of the
// wheel axis are the exact double values of the floats nearest 0.6 and 0.8; a short 0.6 would not
// compare equal after the trip through float.
const RoundTripCase s_roundTrips[] = {
    {e_revoluteJoint,
     R"({"name":"hinge","type":"revolute","bodyA":1,"bodyB":2,"anchorA":{"x":0.5,"y":-0.25},)"
     R"("anchorB":{"x":-1.5,"y":2.0},"collideConnected":true,"referenceAngle":0.75,"enableLimit":true,)"
     R"("lowerLimit":-0.5,"upperLimit":1.25,"enableMotor":true,"motorSpeed":-2.5,"maxMotorTorque":40.5})"},
    {e_prismaticJoint,
     R"({"name":"slider","type":"prismatic","bodyA":1,"bodyB":2,"anchorA":{"x":0.5,"y":0},)"
     R"("anchorB":0,"collideConnected":false,"localAxisA":{"x":0,"y":-1.0},"referenceAngle":-0.125,)"
     R"("enableLimit":true,"lowerLimit":-3.5,"upperLimit":2.25,"enableMotor":true,"maxMotorForce":12.5,)"
     R"("motorSpeed":0.375})"},
    {e_distanceJoint,
     R"({"name":"spring","type":"distance","bodyA":2,"bodyB":1,"anchorA":{"x":1,"y":1},)"
     R"("anchorB":{"x":-0.5,"y":0.5},"collideConnected":true,"length":2.75,"frequency":4.5,)"
     R"("dampingRatio":0.625})"},
    {e_wheelJoint,
     R"({"name":"wheel","type":"wheel","bodyA":1,"bodyB":2,"anchorA":{"x":0,"y":-1.0},"anchorB":0,)"
     R"("collideConnected":false,"localAxisA":{"x":0.6000000238418579,"y":0.800000011920929},)"
     R"("enableMotor":true,"motorSpeed":-6.5,"maxMotorTorque":20.25,"springFrequency":3.5,)"
     R"("springDampingRatio":0.875})"},
    {e_weldJoint,
     R"({"name":"weld","type":"weld","bodyA":1,"bodyB":2,"anchorA":{"x":0.25,"y":0.25},)"
     R"("anchorB":{"x":-0.25,"y":-0.25},"collideConnected":false,"referenceAngle":1.5,"frequency":7.5,)"
     R"("dampingRatio":0.5})"},
    {e_frictionJoint,
     R"({"name":"friction","type":"friction","bodyA":1,"bodyB":2,"anchorA":0,"anchorB":{"x":1,"y":0},)"
     R"("collideConnected":true,"maxForce":9.5,"maxTorque":2.5})"},
    {e_ropeJoint,
     R"({"name":"rope","type":"rope","bodyA":1,"bodyB":2,"anchorA":{"x":0,"y":0.5},)"
     R"("anchorB":{"x":0,"y":-0.5},"collideConnected":false,"maxLength":5.25})"},
    {e_motorJoint,
     R"({"name":"motor","type":"motor","bodyA":1,"bodyB":2,"anchorA":{"x":2.5,"y":-1.0},)"
     R"("anchorB":{"x":0.5,"y":0.5},"collideConnected":false,"referenceAngle":-0.25,"maxForce":100.5,)"
     R"("maxTorque":30.5,"correctionFactor":0.25})"},
};

// JSON, live joint, rebuilt definition, new live joint, JSON again: nothing is
// lost. The compact (hex) form is read back too and must give the same joint.
TEST(JointJson, RoundTripThroughEngineJointAndRebuiltDefinitionKeepsEveryKey)
{
    for (const RoundTripCase& c : s_roundTrips) {
        SCOPED_TRACE(c.json);
        JointScene scene;
        LogCapture log;
        const Json::Value original = parseJson(c.json);
        MetaJoint* joint = scene.read(c.json, 5);
        ASSERT_TRUE(joint);
        ASSERT_EQ(c.type, joint->getB2Joint()->GetType());
        // The rebuild replaces the engine joint with one made from a definition taken from it, so
        // a field missing in that definition is lost here. The joint count of 1 then shows that
        // the old joint went away.
        ASSERT_TRUE(scene.rebuild(joint));
        ASSERT_TRUE(joint->getB2Joint());
        EXPECT_EQ(1, jointCount(scene.doc));
        EXPECT_EQ(original, joint->writeToInternalJsonValues(&scene.doc));
        EXPECT_EQ(original, joint->writeToClipboardJsonValues(&scene.doc));

        scene.doc.setUseHumanReadableFloats(false);
        // The second half writes hex numbers and reads them while the document is still in that
        // mode. It goes back to readable numbers before the last write, because the expected JSON
        // holds those.
        const Json::Value compact = joint->writeToInternalJsonValues(&scene.doc);
        Json::Value copy = compact;
        // The second joint lives beside the first, so it gets its own name, and the expected JSON
        // gets the same change. Everything else must equal the original.
        copy["name"] = "again";
        MetaJoint* again = MetaJoint::addJoint(&scene.doc, -1, copy, nullptr, nullptr);
        ASSERT_TRUE(again);
        scene.doc.setUseHumanReadableFloats(true);
        Json::Value expected = original;
        expected["name"] = "again";
        EXPECT_EQ(expected, again->writeToInternalJsonValues(&scene.doc));
        EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
        EXPECT_FALSE(log.has("ERROR")) << log.text().toStdString();
    }
}

// A round trip alone would also pass if a value were kept in the item and never reached Box2D.
// These checks therefore read the engine joints themselves.
TEST(JointJson, EngineJointCarriesFrequencyDampingAndRopeLength)
{
    JointScene scene;
    auto* distance = static_cast<b2DistanceJoint*>(scene.read(s_roundTrips[2].json)->getB2Joint());
    EXPECT_FLOAT_EQ(2.75f, distance->GetLength());
    EXPECT_FLOAT_EQ(4.5f, distance->GetFrequency());
    EXPECT_FLOAT_EQ(0.625f, distance->GetDampingRatio());
    auto* wheel = static_cast<b2WheelJoint*>(scene.read(s_roundTrips[3].json)->getB2Joint());
    EXPECT_FLOAT_EQ(3.5f, wheel->GetSpringFrequencyHz());
    EXPECT_FLOAT_EQ(0.875f, wheel->GetSpringDampingRatio());
    EXPECT_FALSE(wheel->IsLimitEnabled());
    auto* rope = static_cast<b2RopeJoint*>(scene.read(s_roundTrips[6].json)->getB2Joint());
    EXPECT_FLOAT_EQ(5.25f, rope->GetMaxLength());
    // The motor's linear offset is the anchor A that was written.
    auto* motor = static_cast<b2MotorJoint*>(scene.read(s_roundTrips[7].json)->getB2Joint());
    EXPECT_EQ(b2Vec2(2.5f, -1.0f), motor->GetLinearOffset());
    EXPECT_FLOAT_EQ(-0.25f, motor->GetAngularOffset());
    // Each of these joints can be stepped by the engine.
    scene.doc.getWorld()->Step(1.0f / 60, 8, 3);
}

// All fourteen keys are written even with limit and motor off, including a generated name. This
// differs from images, which leave out several defaults.
TEST(JointJson, RevoluteWithoutLimitOrMotorStillWritesTheirZeros)
{
    JointScene scene;
    MetaJoint* joint = scene.read(R"({"type":"revolute","bodyA":1,"bodyB":2})");
    ASSERT_TRUE(joint);
    const Json::Value json = joint->writeToInternalJsonValues(&scene.doc);
    EXPECT_EQ((std::set<std::string>{"name", "type", "bodyA", "bodyB", "anchorA", "anchorB", "collideConnected",
                                     "referenceAngle", "enableLimit", "lowerLimit", "upperLimit", "enableMotor",
                                     "motorSpeed", "maxMotorTorque"}),
              keys(json));
    // Zeros are written as JSON integers, so the type is checked as well as the value.
    for (const char* key : {"anchorA", "anchorB", "referenceAngle", "lowerLimit", "upperLimit", "motorSpeed",
                            "maxMotorTorque"}) {
        EXPECT_TRUE(json[key].isInt()) << key;
        EXPECT_EQ(0, json[key].asInt()) << key;
    }
    // Compared as Json::Value, because asBool() would also accept an integer 0.
    EXPECT_EQ(Json::Value(false), json["enableLimit"]);
    EXPECT_EQ(Json::Value(false), json["enableMotor"]);
    EXPECT_EQ(Json::Value(false), json["collideConnected"]);
}

// Missing keys read as 0, not as the engine's defaults.
TEST(JointJson, MissingKeysReadAsZero)
{
    JointScene scene;
    auto* distance = static_cast<b2DistanceJoint*>(scene.read(R"({"type":"distance","bodyA":1,"bodyB":2})")
                                                       ->getB2Joint());
    // Box2D's own definitions start with other values, such as a distance length of 1, a motor
    // correction factor of 0.3 and a wheel axis of (1, 0). A reader that left missing keys alone
    // would show those here.
    EXPECT_EQ(0, distance->GetLength());
    auto* motor = static_cast<b2MotorJoint*>(scene.read(R"({"type":"motor","bodyA":1,"bodyB":2})")->getB2Joint());
    EXPECT_EQ(0, motor->GetMaxForce());
    EXPECT_EQ(0, motor->GetCorrectionFactor());
    auto* wheel = static_cast<b2WheelJoint*>(scene.read(R"({"type":"wheel","bodyA":1,"bodyB":2})")->getB2Joint());
    EXPECT_EQ(b2Vec2(0, 0), wheel->GetLocalAxisA());
    EXPECT_EQ(0, wheel->GetSpringFrequencyHz());
    // A zero length and a zero axis still run in the engine.
    scene.doc.getWorld()->Step(1.0f / 60, 8, 3);
}

// The engine normalises a prismatic axis and keeps a wheel axis as given:
// the reader keeps what the engine keeps, and a value written reads back.
TEST(JointJson, ThePrismaticAxisIsNormalisedAndTheWheelAxisKeptAsGiven)
{
    JointScene scene;
    // Anything that is not a wheel joint is taken for a prismatic one by an unchecked cast, so
    // only these two types may be passed.
    auto axisOf = [](MetaJoint* joint) {
        b2Joint* j = joint->getB2Joint();
        return j->GetType() == e_wheelJoint ? static_cast<b2WheelJoint*>(j)->GetLocalAxisA()
                                            : static_cast<b2PrismaticJoint*>(j)->GetLocalAxisA();
    };
    // (3, -4) has length 5, which gives (0.6, -0.8) for the prismatic joint. The third row is
    // close to unit length but not quite, its squares adding up to about 0.9999999, so normalising
    // it could shift its last digits. In the last row the squared length is too small for a float
    // and becomes 0, yet the axis must stay as given.
    const struct {
        const char* type;
        b2Vec2 given;
        b2Vec2 held;
    } cases[] = {
        {"prismatic", b2Vec2(3, -4), b2Vec2(0.6f, -0.8f)},
        {"wheel", b2Vec2(3, -4), b2Vec2(3, -4)},
        {"wheel", b2Vec2(0.5948845148f, 0.8038111329f), b2Vec2(0.5948845148f, 0.8038111329f)},
        {"wheel", b2Vec2(1e-30f, 0), b2Vec2(1e-30f, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Json::Value value = parseJson(std::string(R"({"bodyA":1,"bodyB":2,"type":")") + c.type + "\"}");
        // Widening a float to double is exact, so the reader gets the very value in the table.
        value["localAxisA"]["x"] = double(c.given.x);
        value["localAxisA"]["y"] = double(c.given.y);
        MetaJoint* joint = MetaJoint::addJoint(&scene.doc, -1, value, nullptr, nullptr);
        ASSERT_TRUE(joint);
        const b2Vec2 held = axisOf(joint);
        EXPECT_FLOAT_EQ(c.held.x, held.x);
        EXPECT_FLOAT_EQ(c.held.y, held.y);
        Json::Value written = joint->writeToInternalJsonValues(&scene.doc);
        written.removeMember("name");
        MetaJoint* again = MetaJoint::addJoint(&scene.doc, -1, written, nullptr, nullptr);
        ASSERT_TRUE(again);
        // Exact this time, where the comparison with the table allows a few last digits:
        // normalising an axis that is already normalised must not make it drift with each save.
        EXPECT_EQ(held, axisOf(again));
    }
}

// Box2D asserts that a joint has two different bodies, so the refusal has to come before the
// engine is asked to make it. The count of 3 covers two tries by ID and one by paste index.
TEST(JointJson, JointOnOneBodyIsRefusedWithTheWarning)
{
    JointScene scene;
    LogCapture log;
    // By ID, twice, and through the paste indexes.
    for (int i = 0; i < 2; i++)
        EXPECT_FALSE(scene.read(R"({"type":"rope","bodyA":1,"bodyB":1,"maxLength":2.5})"));
    Json::Value root = parseJson(R"({"metabody":[{}]})");
    std::vector<MetaBody*> pasted{scene.bodyB};
    // Both indexes are 0 and pick the same pasted body. The check must therefore look at the
    // bodies found, not at the IDs in the JSON, which are absent here.
    Json::Value value = parseJson(R"({"type":"weld","bodyA-copy":0,"bodyB-copy":0})");
    EXPECT_FALSE(MetaJoint::addJoint(&scene.doc, -1, value, &root, &pasted));

    EXPECT_EQ(0, jointCount(scene.doc));
    EXPECT_TRUE(scene.doc.getMetaJoints().empty());
    EXPECT_EQ(3, log.text().count(QStringLiteral("WARNING]: Refused joint: both ends on the same body")));
}

// The reader looks up both ends before it gives up, so one try names both missing bodies.
TEST(JointJson, MissingBodiesAreBothReported)
{
    JointScene scene;
    LogCapture log;
    EXPECT_FALSE(scene.read(R"({"bodyA":7,"bodyB":9})"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR  ]: Refused joint: \"bodyA\" names body 7, which the scene does not have")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR  ]: Refused joint: \"bodyB\" names body 9, which the scene does not have")));
    EXPECT_EQ(0, jointCount(scene.doc));
}

// The prismatic constructor asserts lower <= upper: inverted limits are
// swapped. A revolute joint takes them, and its setters keep them: they are
// read as written, silently.
TEST(JointJson, InvertedLimitsAreSwappedOnPrismaticJointsOnly)
{
    for (const char* type : {"prismatic", "revolute"}) {
        SCOPED_TRACE(type);
        // Comparing two char pointers would compare addresses, hence the std::string.
        const bool prismatic = type == std::string("prismatic");
        JointScene scene;
        LogCapture log;
        MetaJoint* joint = scene.read(std::string(R"({"bodyA":1,"bodyB":2,"enableLimit":true,)")
                                      + R"("lowerLimit":2.5,"upperLimit":-1.5,"type":")" + type + "\"}");
        ASSERT_TRUE(joint);
        // The file says lower 2.5 and upper -1.5. The prismatic joint must hold -1.5 and 2.5, the
        // revolute one the values as written.
        EXPECT_EQ(prismatic ? -1.5f : 2.5f, getJointProperty_float(joint, JPI_LOWERLIMIT));
        EXPECT_EQ(prismatic ? 2.5f : -1.5f, getJointProperty_float(joint, JPI_UPPERLIMIT));
        // Compared for both types, so the revolute joint must also leave this warning out.
        EXPECT_EQ(prismatic, log.text().contains(QStringLiteral(
                                 "WARNING]: Swapped joint \"lowerLimit\" and \"upperLimit\": 2.5 is above -1.5")));
    }
}

// Non-finite numbers (easily written in the hex form) and values the engine
// asserts on are refused with a WARNING; the joint is still made.
TEST(JointJson, UnusableNumbersAreRefusedWithAWarning)
{
    struct Case {
        const char* json;
        int property;
        float expected;
    };
    // Most bad values fall back to 0. The correction factor is clamped instead, 2.5 becoming 1,
    // because Box2D accepts 0 to 1. In the prismatic row the lower limit falls to 0, which still
    // lies below the upper limit of 1.5. Several kinds share a property index: JPI_LENGTH stands
    // for the rope's maxLength too, and JPI_MAXMOTORFORCE for the friction joint's maxForce.
    const Case cases[] = {
        {R"({"type":"distance","length":"7F800000"})", JPI_LENGTH, 0},
        {R"({"type":"distance","length":-2.5})", JPI_LENGTH, 0},
        {R"({"type":"distance","frequency":"7FC00000"})", JPI_FREQUENCY, 0},
        {R"({"type":"weld","dampingRatio":-0.5})", JPI_DAMPINGRATIO, 0},
        {R"({"type":"rope","maxLength":"FF800000"})", JPI_LENGTH, 0},
        {R"({"type":"revolute","referenceAngle":"7FC00000"})", JPI_REFERENCEANGLE, 0},
        {R"({"type":"prismatic","enableLimit":true,"lowerLimit":"FF800000","upperLimit":1.5})", JPI_LOWERLIMIT, 0},
        {R"({"type":"friction","maxForce":-3.5})", JPI_MAXMOTORFORCE, 0},
        {R"({"type":"motor","maxTorque":"7F800000"})", JPI_MAXMOTORTORQUE, 0},
        {R"({"type":"motor","correctionFactor":2.5})", JPI_CORRECTIONFACTOR, 1},
        {R"({"type":"wheel","springFrequency":-1.5})", JPI_FREQUENCY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JointScene scene;
        LogCapture log;
        Json::Value value = parseJson(c.json);
        // The bodies are added here to keep the rows short. Without them each row would be refused
        // for its missing bodies before its number mattered.
        value["bodyA"] = 1;
        value["bodyB"] = 2;
        MetaJoint* joint = MetaJoint::addJoint(&scene.doc, -1, value, nullptr, nullptr);
        ASSERT_TRUE(joint);
        EXPECT_EQ(c.expected, getJointProperty_float(joint, c.property));
        EXPECT_TRUE(log.has("WARNING")) << log.text().toStdString();
        scene.doc.getWorld()->Step(1.0f / 60, 8, 3);
    }
    // A non-finite anchor takes (0, 0).
    JointScene scene;
    MetaJoint* joint = scene.read(R"({"bodyA":1,"bodyB":2,"anchorA":{"x":"7FC00000","y":0.5}})");
    ASSERT_TRUE(joint);
    // Components are replaced one by one: the NaN in x becomes 0 while y keeps its 0.5. The index
    // 1 asks for anchor A.
    EXPECT_EQ(b2Vec2(0, 0.5f), getJointLocalAnchor(joint->getB2Joint(), 1));
}

// A missing type and a null type both make a revolute joint. A gear without any of joint1, joint2
// and ratio is read as revolute too, with an error in the log. With one of those keys present it
// counts as a real gear and can be refused, as a later test shows.
TEST(JointJson, TypeNameDecidesTheKindAndUnknownNamesMakeRevolute)
{
    JointScene scene;
    LogCapture log;
    MetaJoint* noType = scene.read(R"({"bodyA":1,"bodyB":2})");
    MetaJoint* nullType = scene.read(R"({"bodyA":1,"bodyB":2,"type":null})");
    MetaJoint* gear = scene.read(R"({"bodyA":1,"bodyB":2,"type":"gear","anchorA":{"x":0.5,"y":0.5},)"
                                 R"("referenceAngle":1.5,"enableMotor":true})");
    ASSERT_TRUE(noType && nullType && gear);
    EXPECT_EQ(e_revoluteJoint, noType->getType());
    EXPECT_EQ(e_revoluteJoint, nullType->getType());
    EXPECT_EQ(e_revoluteJoint, gear->getType());
    // Anchors only; every other field at its default.
    EXPECT_EQ(b2Vec2(0.5f, 0.5f), getJointLocalAnchor(gear->getB2Joint(), 1));
    // referenceAngle and enableMotor are valid revolute keys, but they are not taken over when the
    // type was replaced.
    EXPECT_EQ(0, getJointProperty_float(gear, JPI_REFERENCEANGLE));
    EXPECT_FALSE(getJointProperty_bool(gear, JPI_ENABLEMOTOR));
    EXPECT_EQ(1, log.text().count(QStringLiteral(
                     "ERROR  ]: Read joint as revolute: type \"gear\" lacks its keys joint1, joint2, ratio")));
}

TEST(JointJson, PasteIndexesPickPastedBodiesAndAreRewrittenToIds)
{
    JointScene scene;
    LogCapture log;
    MetaBody* third = scene.addBody(8, b2Vec2(-2, 0));
    Json::Value root = parseJson(R"({"metabody":[{},{}]})");
    std::vector<MetaBody*> pasted{third, scene.bodyA};

    // The IDs name body 2 twice, which would be refused as a joint on one body. It is made only
    // because the indexes win: index 0 is the third body with ID 8, index 1 is body A with ID 1.
    // The IDs in the value are then rewritten from 2 and 2 to 8 and 1, and the index keys removed.
    Json::Value value = parseJson(R"({"type":"rope","bodyA":2,"bodyB":2,"bodyA-copy":0,"bodyB-copy":1})");
    MetaJoint* joint = MetaJoint::addJoint(&scene.doc, -1, value, &root, &pasted);
    ASSERT_TRUE(joint);
    EXPECT_EQ(third, joint->getBodyA());
    EXPECT_EQ(scene.bodyA, joint->getBodyB());
    // The item and the engine joint each know their bodies, and the two must name the same one.
    EXPECT_EQ(third->getB2Body(), joint->getB2Joint()->GetBodyA());
    EXPECT_FALSE(value.isMember("bodyA-copy"));
    EXPECT_FALSE(value.isMember("bodyB-copy"));
    EXPECT_EQ(8, value["bodyA"].asInt());
    EXPECT_EQ(1, value["bodyB"].asInt());

    // The joint is in both bodies' sets and the document's.
    ItemSet<MetaItem> ofThird, ofA, ofB;
    // Each call fills its own set and returns the count. Body B gets 0, which shows that the IDs
    // first written in the JSON left no trace.
    EXPECT_EQ(1, scene.doc.getMetaJointsForBody(third, ofThird));
    EXPECT_EQ(1, scene.doc.getMetaJointsForBody(scene.bodyA, ofA));
    EXPECT_EQ(0, scene.doc.getMetaJointsForBody(scene.bodyB, ofB));
    EXPECT_EQ(1u, scene.doc.getMetaJoints().count(joint));

    // An index outside the pasted bodies gives no joint and no message.
    for (const char* bad : {R"({"bodyA-copy":2,"bodyB-copy":0})", R"({"bodyA-copy":-1,"bodyB-copy":0})"}) {
        Json::Value v = parseJson(bad);
        EXPECT_FALSE(MetaJoint::addJoint(&scene.doc, -1, v, &root, &pasted));
    }
    // Without "metabody" in the root the IDs are used.
    Json::Value noBodies = parseJson("{}");
    // Both indexes are 0 and would put the joint on one body, so the joint can only come from the
    // IDs 1 and 2. The index keys are removed all the same, so they cannot be taken for paste data
    // later.
    Json::Value byId = parseJson(R"({"bodyA":1,"bodyB":2,"bodyA-copy":0,"bodyB-copy":0})");
    MetaJoint* viaIds = MetaJoint::addJoint(&scene.doc, -1, byId, &noBodies, &pasted);
    ASSERT_TRUE(viaIds);
    EXPECT_EQ(scene.bodyA, viaIds->getBodyA());
    EXPECT_FALSE(byId.isMember("bodyA-copy"));
    // The capture has run since the start of the test, so this also proves that the two bad
    // indexes were refused without a message.
    EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
    EXPECT_FALSE(log.has("ERROR")) << log.text().toStdString();
}

// An ID of 0 or below asks the document to choose one, silently. A positive ID that is taken also
// gets a replacement, but with a warning, and that is the only warning counted here.
TEST(JointJson, IdsAndNames)
{
    JointScene scene;
    LogCapture log;
    MetaJoint* first = scene.read(R"({"bodyA":1,"bodyB":2,"name":"Gelenk ä"})", 4);
    MetaJoint* taken = scene.read(R"({"bodyA":1,"bodyB":2})", 4);
    MetaJoint* zero = scene.read(R"({"bodyA":1,"bodyB":2,"name":""})", 0);
    MetaJoint* negative = scene.read(R"({"bodyA":1,"bodyB":2})", -3);
    // Stops the test before a null joint is used below.
    ASSERT_TRUE(first && taken && zero && negative);
    EXPECT_EQ(4u, scene.doc.getIDOfJoint(first));
    // The replacement ID is left open; the test only asks that it is not 4 and that the log names
    // the one really used.
    const unsigned long takenId = scene.doc.getIDOfJoint(taken);
    EXPECT_NE(4u, takenId);
    EXPECT_NE(0u, scene.doc.getIDOfJoint(zero));
    EXPECT_NE(0u, scene.doc.getIDOfJoint(negative));
    EXPECT_EQ(1, log.text().count(QStringLiteral("WARNING")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Joint id 4 is already in use, using id %1").arg(takenId)));

    EXPECT_EQ(QString::fromUtf8("Gelenk ä"), scene.doc.getNameOfJoint(first));
    EXPECT_EQ("Gelenk ä", first->writeToInternalJsonValues(&scene.doc)["name"].asString());
    // An empty name counts as missing, so both of these joints get generated names. The numbers
    // run on over joints without a name only: the first joint has its own name and uses none.
    EXPECT_EQ(QStringLiteral("joint0"), scene.doc.getNameOfJoint(taken));
    EXPECT_EQ(QStringLiteral("joint1"), scene.doc.getNameOfJoint(zero));

    // An empty name is not written; read back, the joint gets a generated one.
    scene.doc.setNameOfJoint(first, QString());
    Json::Value json = first->writeToInternalJsonValues(&scene.doc);
    EXPECT_FALSE(json.isMember("name"));
    MetaJoint* back = MetaJoint::addJoint(&scene.doc, -1, json, nullptr, nullptr);
    ASSERT_TRUE(back);
    // joint0 and joint1 are seen above and joint2 went to the joint with the negative ID, so this
    // one gets joint3.
    EXPECT_EQ(QStringLiteral("joint3"), scene.doc.getNameOfJoint(back));
}

// Custom properties travel in an array with one entry per value, and the name of the second key in
// an entry tells its type. A joint without any writes no key at all, not an empty array.
TEST(JointJson, CustomPropertiesRoundTrip)
{
    JointScene scene;
    MetaJoint* joint = scene.read(R"({"bodyA":1,"bodyB":2,"type":"rope","maxLength":1.5,)"
                                  R"("customProperties":[{"name":"strength","float":2.5},)"
                                  R"({"name":"tag","string":"x"}]})");
    ASSERT_TRUE(joint);
    EXPECT_EQ(2.5f, joint->getCustomProperty_float("strength", 0));
    const Json::Value json = joint->writeToInternalJsonValues(&scene.doc);
    ASSERT_TRUE(json["customProperties"].isArray());
    EXPECT_EQ(2u, json["customProperties"].size());
    // Without values, no key.
    EXPECT_FALSE(scene.read(R"({"bodyA":1,"bodyB":2})")->writeToInternalJsonValues(&scene.doc).isMember(
        "customProperties"));
}

// The kinds a raw world can bring and the editor does not edit: a third body
// (ID 3), and a revolute (ID 5, body B 2) and a prismatic joint (ID 6, body
// B 3) for a gear to gear.
struct KeptKindScene : JointScene
{
    // The body must exist before the rail that names it, and both joints before any gear. The IDs
    // 5 and 6 are fixed because the gear JSON refers to them as joint1 and joint2.
    KeptKindScene()
    {
        third = addBody(3, b2Vec2(-2, 1));
        hinge = read(R"({"type":"revolute","bodyA":1,"bodyB":2,"anchorB":{"x":-0.5,"y":0}})", 5);
        rail = read(R"({"type":"prismatic","bodyA":1,"bodyB":3,"localAxisA":{"x":1,"y":0}})", 6);
    }
    MetaBody* third;
    MetaJoint* hinge;
    MetaJoint* rail;
};

// Every key with a value off the reader's and the engine's defaults. Body 2
// stands at (3, 1) unturned, so the mouse joint's grabbed point goes to the
// world and back unrounded.
const RoundTripCase s_keptKinds[] = {
    {e_pulleyJoint,
     R"({"name":"lift","type":"pulley","bodyA":1,"bodyB":2,"anchorA":{"x":0.25,"y":0.5},)"
     R"("anchorB":{"x":-0.5,"y":0.25},"collideConnected":true,"groundAnchorA":{"x":0,"y":6.5},)"
     R"("groundAnchorB":{"x":3.0,"y":6.5},"lengthA":5.5,"lengthB":4.75,"ratio":1.5})"},
    {e_mouseJoint,
     R"({"name":"drag","type":"mouse","bodyA":1,"bodyB":2,"anchorA":0,"anchorB":{"x":0.5,"y":-0.25},)"
     R"("collideConnected":false,"target":{"x":1.5,"y":2.5},"maxForce":250.5,"frequency":3.5,)"
     R"("dampingRatio":0.25})"},
    {e_gearJoint,
     R"({"name":"cog","type":"gear","bodyA":2,"bodyB":3,"anchorA":0,"anchorB":0,"collideConnected":false,)"
     R"("joint1":5,"joint2":6,"ratio":-2.5})"},
};

// JSON, live joint, JSON again, in both number forms: nothing is lost.
TEST(JointJson, KeptKindsWriteEveryValueAndReadBackTheSameJoint)
{
    // Each row gets a new scene, since the gear row needs joints 5 and 6 in place. The joint is
    // not rebuilt from a definition here, unlike in the round trip of the other kinds.
    for (const RoundTripCase& c : s_keptKinds) {
        SCOPED_TRACE(c.json);
        KeptKindScene scene;
        LogCapture log;
        const Json::Value original = parseJson(c.json);
        MetaJoint* joint = scene.read(c.json, 9);
        ASSERT_TRUE(joint);
        ASSERT_EQ(c.type, joint->getType());
        EXPECT_EQ(original, joint->writeToInternalJsonValues(&scene.doc));

        scene.doc.setUseHumanReadableFloats(false);
        // Written in hex and read back while the first joint is still there. For the gear this
        // means two gears on the same pair of joints.
        Json::Value copy = joint->writeToInternalJsonValues(&scene.doc);
        copy["name"] = "again";
        MetaJoint* again = MetaJoint::addJoint(&scene.doc, -1, copy, nullptr, nullptr);
        ASSERT_TRUE(again);
        scene.doc.setUseHumanReadableFloats(true);
        Json::Value expected = original;
        expected["name"] = "again";
        EXPECT_EQ(expected, again->writeToInternalJsonValues(&scene.doc));
        EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
        EXPECT_FALSE(log.has("ERROR")) << log.text().toStdString();
        scene.doc.getWorld()->Step(1.0f / 60, 8, 3);
    }
}

// What the engine holds, worked out by hand from the keys.
TEST(JointJson, KeptKindsAreTheEngineJointsTheirKeysDescribe)
{
    // All three kinds share one scene with the hinge and the rail, so the world holds five joints
    // by the end.
    KeptKindScene scene;
    auto* pulley = static_cast<b2PulleyJoint*>(scene.read(s_keptKinds[0].json)->getB2Joint());
    EXPECT_EQ(b2Vec2(0, 6.5f), pulley->GetGroundAnchorA());
    EXPECT_EQ(b2Vec2(3, 6.5f), pulley->GetGroundAnchorB());
    EXPECT_EQ(b2Vec2(0.25f, 0.5f), pulley->GetAnchorA()); // body 1 at the origin
    EXPECT_EQ(b2Vec2(2.5f, 1.25f), pulley->GetAnchorB()); // (3, 1) + (-0.5, 0.25)
    EXPECT_EQ(5.5f, pulley->GetLengthA());
    EXPECT_EQ(4.75f, pulley->GetLengthB());
    EXPECT_EQ(1.5f, pulley->GetRatio());
    EXPECT_TRUE(pulley->GetCollideConnected());

    auto* mouse = static_cast<b2MouseJoint*>(scene.read(s_keptKinds[1].json)->getB2Joint());
    EXPECT_EQ(b2Vec2(1.5f, 2.5f), mouse->GetTarget());
    // The grabbed point is body 2 at (3, 1) plus (0.5, -0.25). Box2D takes this point from the
    // target given when the joint is made, so a joint made straight at (1.5, 2.5) would be grabbed
    // there. The anchor and the target are therefore checked apart.
    EXPECT_EQ(b2Vec2(3.5f, 0.75f), mouse->GetAnchorB());
    EXPECT_EQ(250.5f, mouse->GetMaxForce());
    EXPECT_EQ(3.5f, mouse->GetFrequency());
    EXPECT_EQ(0.25f, mouse->GetDampingRatio());

    MetaJoint* cog = scene.read(s_keptKinds[2].json);
    auto* gear = static_cast<b2GearJoint*>(cog->getB2Joint());
    EXPECT_EQ(scene.hinge->getB2Joint(), gear->GetJoint1());
    EXPECT_EQ(scene.rail->getB2Joint(), gear->GetJoint2());
    EXPECT_EQ(-2.5f, gear->GetRatio());
    // A gear connects the second bodies of its two joints. The hinge goes from body 1 to 2 and the
    // rail from 1 to 3, so item and engine joint must both name 2 and 3.
    EXPECT_EQ(scene.bodyB, cog->getBodyA());
    EXPECT_EQ(scene.third, cog->getBodyB());
    EXPECT_EQ(scene.bodyB->getB2Body(), gear->GetBodyA());
    EXPECT_EQ(scene.third->getB2Body(), gear->GetBodyB());
    // None of them is a kind the setters edit.
    for (MetaItem* item : scene.doc.getMetaJoints())
        if (item != scene.hinge && item != scene.rail)
            EXPECT_FALSE(EditorDocument::isSupportedJointType(static_cast<MetaJoint*>(item)->getType()));
}

// What the engine would assert on, or a gear whose item would name other
// bodies than its joint, is refused with the reason; nothing is made.
TEST(JointJson, KeptKindsTheEngineCannotMakeAreRefused)
{
    // A missing ratio reads as 0 and is refused like a written 0, since Box2D asserts on it. A
    // missing joint1 likewise reads as ID 0, which names no joint. The last row names body 1, the
    // hinge's first body, where the gear would sit on its second one, body 2. The name appears in
    // the message only if the JSON has one.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"name":"lift","type":"pulley","bodyA":1,"bodyB":2,"lengthA":1.5,"ratio":0})",
         "ERROR  ]: Refused joint 'lift': a pulley ratio of 0"},
        {R"({"type":"pulley","bodyA":1,"bodyB":2,"lengthA":1.5})", "ERROR  ]: Refused joint: a pulley ratio of 0"},
        {R"({"type":"gear","bodyA":2,"bodyB":3,"joint1":5,"joint2":99,"ratio":2.0})",
         "ERROR  ]: Refused joint: \"joint2\" names no joint (id 99)"},
        {R"({"type":"gear","bodyA":2,"bodyB":3,"joint2":6})",
         "ERROR  ]: Refused joint: \"joint1\" names no joint (id 0)"},
        {R"({"type":"gear","bodyA":2,"bodyB":3,"joint1":7,"joint2":6})",
         "ERROR  ]: Refused joint: \"joint1\" names a joint that is neither revolute nor prismatic"},
        {R"({"type":"gear","bodyA":4,"bodyB":3,"joint1":8,"joint2":6})",
         "ERROR  ]: Refused joint: the second body of \"joint1\" is not dynamic"},
        {R"({"type":"gear","bodyA":1,"bodyB":3,"joint1":5,"joint2":6})",
         "ERROR  ]: Refused joint: its bodies are not the second bodies of its two joints"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        KeptKindScene scene;
        // Joint 7 exists only to be of a kind that cannot be geared.
        scene.read(R"({"type":"distance","bodyA":1,"bodyB":2,"length":2.0})", 7);
        MetaBody* wall = scene.addBody(4, b2Vec2(5, 5));
        // Body 4 is made static so that joint 8, whose second body it is, cannot drive a gear. The
        // rows refer to these IDs.
        wall->getB2Body()->SetType(b2_staticBody);
        scene.read(R"({"type":"revolute","bodyA":1,"bodyB":4})", 8);
        const int before = jointCount(scene.doc);
        // Started after the setup, so that what it holds comes from the refused joint alone.
        LogCapture log;
        EXPECT_FALSE(scene.read(c.json));
        EXPECT_EQ(before, jointCount(scene.doc));
        // The count is 4 on both sides, the hinge, the rail and joints 7 and 8. A refusal that
        // came too late would leave an extra joint in the world or an extra item in the document.
        EXPECT_EQ(size_t(before), scene.doc.getMetaJoints().size());
        EXPECT_TRUE(log.has(c.message)) << log.text().toStdString();
    }
}

// Wrong shapes of input never crash, throw or reach an engine assertion.
TEST(JointJson, MalformedJsonIsReadWithoutCrashing)
{
    struct Case {
        const char* json;
        bool made;
    };
    // The line is drawn at the bodies: an ID given as text, fraction, negative or huge number
    // finds no body, and no joint is made. Bad values in other keys fall back and the joint is
    // still made. 1e39 is a valid double but too large for a float, so it must be caught although
    // the JSON itself is finite. The last row has unusable paste indexes, which do no harm here
    // because nothing is being pasted.
    const Case cases[] = {
        {"[]", false},
        {"null", false},
        {"3", false},
        {R"("joint")", false},
        {"{}", false},
        {R"({"bodyA":"1","bodyB":2})", false},
        {R"({"bodyA":1.5,"bodyB":2})", false},
        {R"({"bodyA":-1,"bodyB":2})", false},
        {R"({"bodyA":1e30,"bodyB":2})", false},
        {R"({"bodyA":[1],"bodyB":{"x":2}})", false},
        {R"({"bodyA":1,"bodyB":2,"type":5})", true},
        {R"({"bodyA":1,"bodyB":2,"type":["rope"]})", true},
        {R"({"bodyA":1,"bodyB":2,"type":""})", true},
        {R"({"bodyA":1,"bodyB":2,"anchorA":"abc","anchorB":[1,2]})", true},
        {R"({"bodyA":1,"bodyB":2,"anchorA":{"x":"a","y":[]},"anchorB":{"x":null}})", true},
        {R"({"bodyA":1,"bodyB":2,"anchorA":{"x":1e39,"y":-1e39}})", true},
        {R"({"bodyA":1,"bodyB":2,"type":"rope","maxLength":{}})", true},
        {R"({"bodyA":1,"bodyB":2,"type":"prismatic","enableLimit":"yes","lowerLimit":"FFFFFFFF",)"
         R"("upperLimit":"7F7FFFFF","localAxisA":"7FC00000"})",
         true},
        {R"({"bodyA":1,"bodyB":2,"type":"wheel","localAxisA":{"x":1e-30,"y":0},"springFrequency":true})", true},
        {R"({"bodyA":1,"bodyB":2,"type":"motor","correctionFactor":"nope","maxForce":[]})", true},
        {R"({"bodyA":1,"bodyB":2,"collideConnected":3,"name":7})", true},
        {R"({"bodyA":1,"bodyB":2,"customProperties":5})", true},
        {R"({"bodyA":1,"bodyB":2,"customProperties":[{"name":3},{"name":"a b","int":1},7,null]})", true},
        {R"({"bodyA":1,"bodyB":2,"bodyA-copy":"x","bodyB-copy":[]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JointScene scene;
        LogCapture log;
        Json::Value value = parseJson(c.json);
        MetaJoint* joint = MetaJoint::addJoint(&scene.doc, -1, value, nullptr, nullptr);
        EXPECT_EQ(c.made, joint != nullptr);
        EXPECT_EQ(c.made ? 1 : 0, jointCount(scene.doc));
        if (joint) {
            // A joint made from bad input must still be writable.
            const Json::Value json = joint->writeToInternalJsonValues(&scene.doc);
            EXPECT_TRUE(json["bodyA"].isInt());
        }
        // The same text through the text reader.
        QString text = QString::fromUtf8(c.json);
        // Both ways of reading must agree on every row. Where a joint is made, this adds a second
        // one between the same bodies, and the step then runs with both.
        EXPECT_EQ(c.made, MetaJoint::addJoint(&scene.doc, -1, text) != nullptr);
        scene.doc.getWorld()->Step(1.0f / 60, 8, 3);
    }
    // Paste indexes of the wrong type, while pasting.
    JointScene scene;
    Json::Value root = parseJson(R"({"metabody":[{}]})");
    std::vector<MetaBody*> pasted{scene.bodyA};
    Json::Value value = parseJson(R"({"bodyA-copy":"0","bodyB-copy":0.5})");
    // With pasted bodies present the indexes count, and neither text nor a fraction is an index.
    // They are not converted to 0, which would put both ends on body A.
    EXPECT_FALSE(MetaJoint::addJoint(&scene.doc, -1, value, &root, &pasted));
}

// Text that breaks off gives null and one error instead of an exception. The JSON parser's
// tolerance for comments is kept, so files edited by hand still read.
TEST(JointJson, TextThatDoesNotParseIsReported)
{
    JointScene scene;
    LogCapture log;
    QString text = QStringLiteral("{\"bodyA\": 1, \"bodyB\":");
    EXPECT_FALSE(MetaJoint::addJoint(&scene.doc, -1, text));
    EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR  ]: Failed to parse joint JSON:\n")));
    // Comments are allowed.
    QString commented = QStringLiteral("{\"bodyA\": 1, /* the ground */ \"bodyB\": 2}");
    EXPECT_TRUE(MetaJoint::addJoint(&scene.doc, -1, commented));
}

} // namespace
