// Object instances in the exports: a sub-scene's joints placed as the
// editor's scale, rotate and move tools place them, a raw-format piece's
// joints the tools do not edit placed with it, rounded outlines at the
// instance's size, a scene placing itself, and placements a world cannot
// hold.
#include "exportedScene.h"

#include "document/RecordingOff.h"
#include "document/controlBits.h"
#include "document/itemTransforms.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "serialization/exportRawInfo.h"
#include "serialization/exportSourceCode.h"
#include "serialization/gatherWorlds.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

QByteArray number(double v)
{
    return QByteArray::number(v, 'g', 9);
}

QByteArray vec(double x, double y)
{
    return R"({"x":)" + number(x) + R"(,"y":)" + number(y) + "}";
}

// One object's transform.
struct Placing {
    double x, y, angle, scale;
    bool flip;
};

// position + scale R(angle) F(p), F the mirror of x when flipped.
b2Vec2 placedPoint(const Placing& p, b2Vec2 v)
{
    const double x = p.flip ? -v.x : v.x, c = std::cos(p.angle), s = std::sin(p.angle);
    return b2Vec2(float(p.x + p.scale * (c * x - s * v.y)), float(p.y + p.scale * (s * x + c * v.y)));
}

QByteArray objectJson(int id, const char* name, const char* file, const Placing& p)
{
    return QByteArray(R"({"id":)") + QByteArray::number(id) + R"(,"name":")" + name + R"(","file":")" + file
           + R"(","position":)" + vec(p.x, p.y) + R"(,"angle":)" + number(p.angle) + R"(,"scale":)"
           + number(p.scale) + R"(,"flip":)" + (p.flip ? "true" : "false") + "}";
}

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}

// The source export's lines naming a body.
std::string bodyComment(const std::string& name)
{
    return "// " + name + "\n        b2BodyDef bd;";
}

// ---- joints

const b2Vec2 s_positionA(0.5f, -0.25f), s_positionB(2, 0.5f);
const float s_angleA = 0.2f, s_angleB = -0.3f;
const b2Vec2 s_revoluteAnchorA(0.3f, 0.1f), s_prismaticAxis(0.6f, 0.8f);

// A static body A and a dynamic body B, turned, joined by a joint of every
// kind, every value the placing changes off its default.
QByteArray jointedParts()
{
    auto box = [](const char* id) {
        return QByteArray(R"("fixture":[{"id":)") + id + R"(,"density":1,"shapes":[{"type":"polygon"}],)"
               + R"("vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.25,-0.25,0.25,0.25]}}])";
    };
    auto joint = [](int id, const char* name, const char* type, b2Vec2 a, b2Vec2 b, const QByteArray& rest) {
        return QByteArray(R"({"id":)") + QByteArray::number(id) + R"(,"name":")" + name + R"(","type":")" + type
               + R"(","bodyA":1,"bodyB":2,"anchorA":)" + vec(a.x, a.y) + R"(,"anchorB":)" + vec(b.x, b.y) + ","
               + rest + "}";
    };
    const QByteArray joints[] = {
        joint(1, "revolute", "revolute", s_revoluteAnchorA, b2Vec2(-0.4f, 0.2f),
              R"("referenceAngle":0.15,"enableLimit":true,"lowerLimit":-0.2,"upperLimit":0.6,"enableMotor":true,)"
              R"("motorSpeed":1.5,"maxMotorTorque":10)"),
        joint(2, "prismatic", "prismatic", b2Vec2(0.1f, 0), b2Vec2(0, 0.1f),
              R"("localAxisA":)" + vec(s_prismaticAxis.x, s_prismaticAxis.y)
                  + R"(,"referenceAngle":-0.25,"enableLimit":true,"lowerLimit":-0.5,"upperLimit":1.25,)"
                    R"("enableMotor":true,"motorSpeed":2,"maxMotorForce":5)"),
        joint(3, "distance", "distance", b2Vec2(0.5f, 0), b2Vec2(-0.5f, 0),
              R"("length":1.75,"frequency":3,"dampingRatio":0.4)"),
        joint(4, "wheel", "wheel", b2Vec2(0, 0.2f), b2Vec2(0.1f, 0),
              R"("localAxisA":{"x":0.28,"y":0.96},"enableMotor":true,"motorSpeed":-3,"maxMotorTorque":4,)"
              R"("springFrequency":4,"springDampingRatio":0.5)"),
        joint(5, "weld", "weld", b2Vec2(0.2f, 0.2f), b2Vec2(-0.2f, 0), R"("referenceAngle":0.35)"),
        joint(6, "friction", "friction", b2Vec2(0.1f, -0.1f), b2Vec2(0.2f, 0.3f), R"("maxForce":3,"maxTorque":2)"),
        joint(7, "rope", "rope", b2Vec2(0, 0), b2Vec2(0, 0), R"("maxLength":2.5)"),
        joint(8, "motor", "motor", b2Vec2(0.7f, -0.2f), b2Vec2(0, 0),
              R"("referenceAngle":0.45,"maxForce":50,"maxTorque":20,"correctionFactor":0.4)"),
    };
    QByteArray list;
    for (const QByteArray& j : joints)
        list += (list.isEmpty() ? "" : ",") + j;
    return scene(R"("metabody":[{"id":1,"name":"A","type":"static","position":)" + vec(s_positionA.x, s_positionA.y)
                 + R"(,"angle":)" + number(s_angleA) + "," + box("1")
                 + R"(},{"id":2,"name":"B","type":"dynamic","position":)" + vec(s_positionB.x, s_positionB.y)
                 + R"(,"angle":)" + number(s_angleB) + "," + box("2") + R"(}],"metajoint":[)" + list
                 + "]");
}

// What placing does to a joint, in world terms: anchors, lengths, limits,
// speeds, axes (unit, in the world) and reference angles.
std::map<std::string, float> jointFacts(b2Joint* joint)
{
    std::map<std::string, float> facts;
    const auto point = [&facts](const std::string& name, b2Vec2 v) {
        facts[name + ".x"] = v.x;
        facts[name + ".y"] = v.y;
    };
    const auto worldAxis = [&](b2Vec2 local) {
        local.Normalize();
        point("axis", b2Mul(joint->GetBodyA()->GetTransform().q, local));
    };
    point("anchor A", joint->GetAnchorA());
    point("anchor B", joint->GetAnchorB());
    switch (joint->GetType()) {
    case e_revoluteJoint: {
        auto* j = static_cast<b2RevoluteJoint*>(joint);
        facts["reference angle"] = j->GetReferenceAngle();
        facts["lower limit"] = j->GetLowerLimit();
        facts["upper limit"] = j->GetUpperLimit();
        facts["motor speed"] = j->GetMotorSpeed();
        break;
    }
    case e_prismaticJoint: {
        auto* j = static_cast<b2PrismaticJoint*>(joint);
        worldAxis(j->GetLocalAxisA());
        facts["reference angle"] = j->GetReferenceAngle();
        facts["lower limit"] = j->GetLowerLimit();
        facts["upper limit"] = j->GetUpperLimit();
        facts["motor speed"] = j->GetMotorSpeed();
        break;
    }
    case e_distanceJoint: facts["length"] = static_cast<b2DistanceJoint*>(joint)->GetLength(); break;
    case e_wheelJoint: {
        auto* j = static_cast<b2WheelJoint*>(joint);
        worldAxis(j->GetLocalAxisA());
        facts["motor speed"] = j->GetMotorSpeed();
        break;
    }
    case e_weldJoint: facts["reference angle"] = static_cast<b2WeldJoint*>(joint)->GetReferenceAngle(); break;
    case e_ropeJoint: facts["length"] = static_cast<b2RopeJoint*>(joint)->GetMaxLength(); break;
    case e_motorJoint: facts["reference angle"] = static_cast<b2MotorJoint*>(joint)->GetAngularOffset(); break;
    default: break;
    }
    return facts;
}

// The truth: the scene opened on its own, its bodies placed with the tools
// as a person would, one object's transform at a time from the innermost
// out: the X-locked mirror and the uniform scale about the origin, the turn
// about the origin, the move.
std::map<std::string, std::map<std::string, float>> placedWithTheTools(const SceneFolder& folder,
                                                                       const std::vector<Placing>& outermostFirst)
{
    auto doc = folder.open("parts.kelp");
    EXPECT_TRUE(doc->isValid());
    RecordingOff recordingOff;
    ItemSet<MetaItem> bodies(doc->getMetaBodies().begin(), doc->getMetaBodies().end());
    doc->selectItems(bodies, ST_REPLACE, MetaItem::MIT_BODY);
    const b2Vec2 origin(0, 0);
    for (auto it = outermostFirst.rbegin(); it != outermostFirst.rend(); ++it) {
        if (it->flip)
            EXPECT_TRUE(acceptScale(doc.get(), EM_BODY, CS_LOCK_X, origin, b2Vec2(-1, 1)));
        const float scale = float(it->scale);
        EXPECT_TRUE(acceptScale(doc.get(), EM_BODY, 0, origin, b2Vec2(scale, scale)));
        EXPECT_TRUE(acceptRotate(doc.get(), EM_BODY, 0, origin, float(it->angle)));
        doc->translateSelection(EM_BODY, b2Vec2(float(it->x), float(it->y)));
    }
    std::map<std::string, std::map<std::string, float>> joints;
    for (int i = 0; i < doc->getJointCount(); i++)
        joints[doc->getNameOfJoint(doc->getJointN(i)).toStdString()] = jointFacts(doc->getJointN(i)->getB2Joint());
    return joints;
}

// The placed scene's joints as the raw export gives them back, by name.
std::map<std::string, std::map<std::string, float>> exportedJoints(const ReadBack& back)
{
    std::map<std::string, std::map<std::string, float>> joints;
    for (b2Joint* j = back.world->GetJointList(); j; j = j->GetNext())
        joints[back.codec.getJointName(j)] = jointFacts(j);
    return joints;
}

// The level places the piece with the placings given, outermost first: one
// object, or an object of a scene that places the piece with the second.
void writeLevel(const SceneFolder& folder, const std::vector<Placing>& outermostFirst,
                const char* piece = "parts.kelp")
{
    const QByteArray gravity = R"("gravity":{"x":0,"y":-10},)";
    if (outermostFirst.size() == 1) {
        folder.write("level.kelp",
                     scene(gravity + R"("metaobject":[)" + objectJson(1, "P", piece, outermostFirst[0]) + "]"));
        return;
    }
    folder.write("middle.kelp", scene(R"("metaobject":[)" + objectJson(1, "P", piece, outermostFirst[1]) + "]"));
    folder.write("level.kelp", scene(gravity + R"("metaobject":[)" + objectJson(1, "M", "middle.kelp", outermostFirst[0]) + "]"));
}

} // namespace

// Every joint kind of a placed scene ends where the scale, rotate and move
// tools put it: world anchors, lengths, limits, speeds, axes and reference
// angles, mirrored, scaled, turned, moved and nested.
TEST(ObjectInstances, JointsAreWhatTheToolsMakeOfTheScene)
{
    SceneFolder folder;
    folder.write("parts.kelp", jointedParts());
    const struct {
        const char* what;
        std::vector<Placing> placings;
    } cases[] = {
        {"scale 2", {{0, 0, 0, 2, false}}},
        {"scale 0.5, moved", {{3, -1, 0, 0.5, false}}},
        {"mirrored", {{0, 0, 0, 1, true}}},
        {"mirrored at 2, moved", {{1, 2, 0, 2, true}}},
        {"turned and moved", {{4, 1, 0.7, 1, false}}},
        {"2 inside 0.5, both turned, the outer mirrored", {{5, -2, 0.4, 0.5, true}, {1, 1, -0.9, 2, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLevel(folder, c.placings);
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        ReadBack back(rawInfoText(level.get(), folder.path("out.json")));
        ASSERT_TRUE(back.world);
        const auto exported = exportedJoints(back);
        const auto truth = placedWithTheTools(folder, c.placings);
        ASSERT_EQ(8u, truth.size());
        ASSERT_EQ(8u, exported.size());
        for (const auto& joint : truth) {
            SCOPED_TRACE(joint.first);
            ASSERT_TRUE(exported.count(joint.first));
            const auto& written = exported.at(joint.first);
            ASSERT_EQ(joint.second.size(), written.size());
            for (const auto& fact : joint.second)
                EXPECT_NEAR(fact.second, written.at(fact.first), 2e-4f * std::max(1.0f, std::fabs(fact.second)))
                    << fact.first;
        }
    }
}

// Placing makes the joints again, which wakes their bodies: a body its file
// has asleep stays asleep in the instance, with the velocities the file
// gives. Velocities are world values: turned, mirrored or scaled, the
// instance keeps them as the tools do.
TEST(ObjectInstances, AJointedBodyAsleepInItsFileSleepsInTheInstance)
{
    SceneFolder folder;
    QByteArray parts = jointedParts();
    const QByteArray dynamic = R"("type":"dynamic",)";
    ASSERT_EQ(1, parts.count(dynamic));
    parts.replace(dynamic, dynamic + R"("linearVelocity":{"x":1,"y":-2},"angularVelocity":0.5,)");
    folder.write("parts.kelp", parts);
    for (const Placing& placing : {Placing{3, 1, 0, 2, false}, Placing{-1, 2, 0.7, 0.5, true}}) {
        SCOPED_TRACE(placing.flip ? "mirrored, turned, halved" : "doubled");
        writeLevel(folder, {placing});
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        ReadBack back(rawInfoText(level.get(), folder.path("out.json")));
        ASSERT_EQ(2u, back.bodies.size());
        for (b2Body* b : back.bodies) {
            SCOPED_TRACE(back.codec.getBodyName(b));
            EXPECT_FALSE(b->IsAwake());
            if (b->GetType() == b2_dynamicBody) {
                EXPECT_EQ(b2Vec2(1, -2), b->GetLinearVelocity());
                EXPECT_EQ(0.5f, b->GetAngularVelocity());
            }
        }
    }
}

// One placing worked out by hand: mirrored, doubled and moved by (1, 2).
TEST(ObjectInstances, AMirroredDoubledJointWorkedOutByHand)
{
    SceneFolder folder;
    folder.write("parts.kelp", jointedParts());
    writeLevel(folder, {{1, 2, 0, 2, true}});
    auto level = openWithObjects(folder, "level.kelp");
    ASSERT_TRUE(level->isValid());
    ReadBack back(rawInfoText(level.get(), folder.path("out.json")));
    ASSERT_TRUE(back.world);
    const auto joints = exportedJoints(back);
    const auto placed = [](double x, double y) { return b2Vec2(float(1 - 2 * x), float(2 + 2 * y)); };
    const auto world = [](b2Vec2 p, double angle, b2Vec2 local) {
        return std::make_pair(p.x + std::cos(angle) * local.x - std::sin(angle) * local.y,
                              p.y + std::sin(angle) * local.x + std::cos(angle) * local.y);
    };
    const auto anchorA = world(s_positionA, s_angleA, s_revoluteAnchorA);
    const b2Vec2 anchor = placed(anchorA.first, anchorA.second);
    const auto axis = world(b2Vec2(0, 0), s_angleA, s_prismaticAxis);
    const struct {
        const char* joint;
        const char* fact;
        float expected;
    } rows[] = {
        {"revolute", "anchor A.x", anchor.x},
        {"revolute", "anchor A.y", anchor.y},
        {"revolute", "lower limit", -0.6f},
        {"revolute", "upper limit", 0.2f},
        {"revolute", "motor speed", -1.5f},
        {"revolute", "reference angle", -0.15f},
        {"prismatic", "lower limit", -1},
        {"prismatic", "upper limit", 2.5f},
        {"prismatic", "motor speed", 2},
        {"prismatic", "reference angle", 0.25f},
        {"prismatic", "axis.x", float(-axis.first)},
        {"prismatic", "axis.y", float(axis.second)},
        {"distance", "length", 3.5f},
        {"rope", "length", 5},
        {"wheel", "motor speed", 3},
        {"weld", "reference angle", -0.35f},
        {"motor", "reference angle", -0.45f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.joint) + ", " + row.fact);
        ASSERT_TRUE(joints.count(row.joint));
        EXPECT_NEAR(row.expected, joints.at(row.joint).at(row.fact), 1e-5f);
    }
    // The source export writes the same joints.
    const std::string source = sourceCodeText(level.get(), folder.path("out.cpp"));
    for (const char* line : {"jd.length = 3.5f;", "jd.maxLength = 5.0f;", "jd.lowerAngle = -0.600000024f;",
                             "jd.upperAngle = 0.200000003f;", "jd.motorSpeed = -1.5f;",
                             "jd.referenceAngle = -0.349999994f;", "jd.motorSpeed = 3.0f;"})
        EXPECT_EQ(1u, occurrences(source, line)) << line;
}

namespace {

// ---- a raw-format piece: the joints the tools do not edit

// A body of the piece: a circle of the radius, or else a box of half size
// half; the ground (no density) is static and has no fixture. Every fixture
// is of group -1, so nothing touches.
struct RawBody {
    const char* name;
    b2Vec2 position;
    float angle;
    float radius;
    b2Vec2 half;
    float density;
};

const RawBody s_rawBodies[] = {
    {"ground", {0, 0}, 0, 0, {0, 0}, 0},
    {"pinion", {2, 1}, 0.3f, 0.5f, {0, 0}, 1},
    {"rack", {2, -0.5f}, 0, 0, {0.5f, 0.125f}, 1},
    {"left load", {6, -1}, 0, 0, {0.25f, 0.25f}, 1},
    {"right load", {8, -2}, 0.2f, 0, {0.25f, 0.25f}, 1.5f},
    {"dragged", {-3, 2}, 0, 0, {0.5f, 0.5f}, 1},
    {"pinion 2", {-2, -2}, -0.4f, 0.4f, {0, 0}, 1},
    {"rack 2", {-2, -3.5f}, 0, 0, {0.5f, 0.125f}, 1},
};

const RawBody* rawBody(const std::string& name)
{
    for (const RawBody& body : s_rawBodies)
        if (name == body.name)
            return &body;
    return nullptr;
}

// The joints: hinges and rails on the ground (anchors in its frame, which
// is the world's), a pulley of two loads, a mouse joint and two gears, one
// geared from its hinge to its rail, one from its rail to its hinge.
const b2Vec2 s_hingeAnchor(2, 1), s_railAnchor(2, -0.5f), s_railAxis(0.8f, -0.6f);
const b2Vec2 s_hinge2Anchor(-2, -2), s_rail2Anchor(-2, -3.5f), s_rail2Axis(-0.6f, -0.8f);
const float s_hingeReference = 0.1f;
const b2Vec2 s_groundAnchorA(6, 1), s_groundAnchorB(8, 1), s_pulleyAnchorA(0, 0.25f), s_pulleyAnchorB(0.1f, 0.25f);
const float s_lengthA = 2, s_lengthB = 3, s_pulleyRatio = 1.5f;
const b2Vec2 s_mouseTarget(-2, 3), s_mouseAnchor(-3, 2.2f); // both in the world
const float s_mouseForce = 100, s_mouseFrequency = 3, s_mouseDamping = 0.5f;
const float s_gearRatio = 1.5f, s_gear2Ratio = 0.8f;

QByteArray rawPiece()
{
    QByteArray bodies;
    for (const RawBody& b : s_rawBodies) {
        bodies += (bodies.isEmpty() ? "" : ",") + QByteArray(R"({"name":")") + b.name + R"(","type":)"
                  + (b.density > 0 ? "2" : "0") + R"(,"awake":true,"position":)" + vec(b.position.x, b.position.y)
                  + R"(,"angle":)" + number(b.angle);
        if (b.density > 0) {
            // As a writer writes it: the mass its fixture gives.
            b2CircleShape circle;
            circle.m_radius = b.radius;
            b2PolygonShape box;
            box.SetAsBox(b.half.x, b.half.y);
            b2MassData mass;
            if (b.radius > 0)
                circle.ComputeMass(&mass, b.density);
            else
                box.ComputeMass(&mass, b.density);
            bodies += R"(,"massData-mass":)" + number(mass.mass) + R"(,"massData-I":)" + number(mass.I);
            bodies += R"(,"fixture":[{"density":)" + number(b.density) + R"(,"filter-groupIndex":-1,)";
            if (b.radius > 0)
                bodies += R"("circle":{"center":0,"radius":)" + number(b.radius) + "}}]";
            else
                bodies += R"("polygon":{"vertices":{"x":[)" + number(-b.half.x) + "," + number(b.half.x) + ","
                          + number(b.half.x) + "," + number(-b.half.x) + R"(],"y":[)" + number(-b.half.y) + ","
                          + number(-b.half.y) + "," + number(b.half.y) + "," + number(b.half.y) + "]}}}]";
        }
        bodies += "}";
    }
    const auto joint = [](const char* name, const char* type, int a, int b, const QByteArray& rest) {
        return QByteArray(R"({"name":")") + name + R"(","type":")" + type + R"(","bodyA":)" + QByteArray::number(a)
               + R"(,"bodyB":)" + QByteArray::number(b) + "," + rest + "}";
    };
    const QByteArray zero = vec(0, 0);
    const QByteArray joints[] = {
        joint("hinge", "revolute", 0, 1,
              R"("anchorA":)" + vec(s_hingeAnchor.x, s_hingeAnchor.y) + R"(,"anchorB":)" + zero + R"(,"refAngle":)"
                  + number(s_hingeReference)),
        joint("rail", "prismatic", 0, 2,
              R"("anchorA":)" + vec(s_railAnchor.x, s_railAnchor.y) + R"(,"anchorB":)" + zero + R"(,"localAxisA":)"
                  + vec(s_railAxis.x, s_railAxis.y)),
        joint("pulley", "pulley", 3, 4,
              R"("groundAnchorA":)" + vec(s_groundAnchorA.x, s_groundAnchorA.y) + R"(,"groundAnchorB":)"
                  + vec(s_groundAnchorB.x, s_groundAnchorB.y) + R"(,"anchorA":)"
                  + vec(s_pulleyAnchorA.x, s_pulleyAnchorA.y) + R"(,"anchorB":)"
                  + vec(s_pulleyAnchorB.x, s_pulleyAnchorB.y) + R"(,"lengthA":)" + number(s_lengthA)
                  + R"(,"lengthB":)" + number(s_lengthB) + R"(,"ratio":)" + number(s_pulleyRatio)),
        joint("mouse", "mouse", 0, 5,
              R"("target":)" + vec(s_mouseTarget.x, s_mouseTarget.y) + R"(,"anchorB":)"
                  + vec(s_mouseAnchor.x, s_mouseAnchor.y) + R"(,"maxForce":)" + number(s_mouseForce)
                  + R"(,"frequency":)" + number(s_mouseFrequency) + R"(,"dampingRatio":)" + number(s_mouseDamping)),
        joint("hinge 2", "revolute", 0, 6,
              R"("anchorA":)" + vec(s_hinge2Anchor.x, s_hinge2Anchor.y) + R"(,"anchorB":)" + zero),
        joint("rail 2", "prismatic", 0, 7,
              R"("anchorA":)" + vec(s_rail2Anchor.x, s_rail2Anchor.y) + R"(,"anchorB":)" + zero + R"(,"localAxisA":)"
                  + vec(s_rail2Axis.x, s_rail2Axis.y)),
        joint("gear", "gear", 1, 2, R"("joint1":0,"joint2":1,"ratio":)" + number(s_gearRatio)),
        joint("gear 2", "gear", 7, 6, R"("joint1":5,"joint2":4,"ratio":)" + number(s_gear2Ratio)),
    };
    QByteArray list;
    for (const QByteArray& j : joints)
        list += (list.isEmpty() ? "" : ",") + j;
    return R"({"gravity":{"x":0,"y":-10},"stepsPerSecond":60,"velocityIterations":8,"positionIterations":3,)"
           R"("body":[)" + bodies + R"(],"joint":[)" + list + "]}";
}

// The placings done by hand, the innermost first; every scale positive.
struct HandPlacing {
    std::vector<Placing> outermostFirst;

    template <typename F>
    void innermostFirst(F f) const
    {
        for (auto it = outermostFirst.rbegin(); it != outermostFirst.rend(); ++it)
            f(*it);
    }
    b2Vec2 point(b2Vec2 v) const
    {
        innermostFirst([&v](const Placing& p) { v = placedPoint(p, v); });
        return v;
    }
    // A point in a body's frame: the body turns with the scene.
    b2Vec2 local(b2Vec2 v) const
    {
        innermostFirst([&v](const Placing& p) { v = float(p.scale) * b2Vec2(p.flip ? -v.x : v.x, v.y); });
        return v;
    }
    b2Vec2 direction(b2Vec2 v) const
    {
        innermostFirst([&v](const Placing& p) { v = b2Vec2(p.flip ? -v.x : v.x, v.y); });
        return v;
    }
    float bodyAngle(float a) const
    {
        innermostFirst([&a](const Placing& p) { a = float(p.angle) + (p.flip ? -a : a); });
        return a;
    }
    // An angle between two bodies: a mirror turns it the other way.
    float between(float a) const
    {
        innermostFirst([&a](const Placing& p) { a = p.flip ? -a : a; });
        return a;
    }
    float size() const
    {
        float s = 1;
        innermostFirst([&s](const Placing& p) { s *= float(p.scale); });
        return s;
    }
};

b2Vec2 worldPointOf(const char* body, b2Vec2 local)
{
    const RawBody* b = rawBody(body);
    return b2Mul(b2Transform(b->position, b2Rot(b->angle)), local);
}

// The piece built by hand in plain Box2D where the placings take it, with
// the gears' ratios given; its bodies and joints made in the order the
// names come (the export's: the solver then meets them alike), the world's
// settings those of like.
std::unique_ptr<b2World> handBuiltPiece(const HandPlacing& t, float gearRatio, float gear2Ratio, b2World* like,
                                        const std::vector<std::string>& bodyOrder,
                                        const std::vector<std::string>& jointOrder)
{
    auto world = std::make_unique<b2World>(like->GetGravity());
    world->SetAllowSleeping(like->GetAllowSleeping());
    world->SetWarmStarting(like->GetWarmStarting());
    world->SetContinuousPhysics(like->GetContinuousPhysics());
    world->SetSubStepping(like->GetSubStepping());
    world->SetAutoClearForces(like->GetAutoClearForces());
    std::map<std::string, b2Body*> bodies;
    for (const std::string& name : bodyOrder) {
        const RawBody* b = rawBody(name);
        if (!b) {
            ADD_FAILURE() << "exported a body not of the piece: " << name;
            continue;
        }
        b2BodyDef def;
        def.type = b->density > 0 ? b2_dynamicBody : b2_staticBody;
        def.position = t.point(b->position);
        def.angle = t.bodyAngle(b->angle);
        def.userData.pointer = reinterpret_cast<uintptr_t>(b);
        b2Body* body = world->CreateBody(&def);
        bodies[name] = body;
        if (b->density <= 0)
            continue;
        b2FixtureDef fixture;
        fixture.density = b->density;
        fixture.filter.groupIndex = -1;
        b2CircleShape circle;
        b2PolygonShape box;
        if (b->radius > 0) {
            circle.m_radius = t.size() * b->radius;
            fixture.shape = &circle;
        } else {
            const b2Vec2 h = b->half;
            const b2Vec2 corners[] = {t.local(b2Vec2(-h.x, -h.y)), t.local(b2Vec2(h.x, -h.y)), t.local(h),
                                      t.local(b2Vec2(-h.x, h.y))};
            box.Set(corners, 4);
            fixture.shape = &box;
        }
        body->CreateFixture(&fixture);
    }
    if (bodies.size() != std::size(s_rawBodies))
        return world;
    std::map<std::string, b2Joint*> joints;
    const auto hinge = [&](const char* pinion, b2Vec2 anchor, float reference) {
        b2RevoluteJointDef def;
        def.bodyA = bodies["ground"];
        def.bodyB = bodies[pinion];
        def.localAnchorA = t.local(anchor);
        def.localAnchorB.SetZero();
        def.referenceAngle = t.between(reference);
        return world->CreateJoint(&def);
    };
    const auto rail = [&](const char* rack, b2Vec2 anchor, b2Vec2 axis) {
        b2PrismaticJointDef def;
        def.bodyA = bodies["ground"];
        def.bodyB = bodies[rack];
        def.localAnchorA = t.local(anchor);
        def.localAnchorB.SetZero();
        def.localAxisA = t.direction(axis);
        def.localAxisA.Normalize();
        return world->CreateJoint(&def);
    };
    const auto gear = [&](const char* a, const char* b, const char* joint1, const char* joint2, float ratio) {
        b2GearJointDef def;
        def.bodyA = bodies[a];
        def.bodyB = bodies[b];
        def.joint1 = joints[joint1];
        def.joint2 = joints[joint2];
        def.ratio = ratio;
        return world->CreateJoint(&def);
    };
    for (const std::string& name : jointOrder) {
        b2Joint* made = nullptr;
        if (name == "hinge") {
            made = hinge("pinion", s_hingeAnchor, s_hingeReference);
        } else if (name == "hinge 2") {
            made = hinge("pinion 2", s_hinge2Anchor, 0);
        } else if (name == "rail") {
            made = rail("rack", s_railAnchor, s_railAxis);
        } else if (name == "rail 2") {
            made = rail("rack 2", s_rail2Anchor, s_rail2Axis);
        } else if (name == "pulley") {
            b2PulleyJointDef def;
            def.bodyA = bodies["left load"];
            def.bodyB = bodies["right load"];
            def.groundAnchorA = t.point(s_groundAnchorA);
            def.groundAnchorB = t.point(s_groundAnchorB);
            def.localAnchorA = t.local(s_pulleyAnchorA);
            def.localAnchorB = t.local(s_pulleyAnchorB);
            def.lengthA = t.size() * s_lengthA;
            def.lengthB = t.size() * s_lengthB;
            def.ratio = s_pulleyRatio;
            made = world->CreateJoint(&def);
        } else if (name == "mouse") {
            b2MouseJointDef def;
            def.bodyA = bodies["ground"];
            def.bodyB = bodies["dragged"];
            def.target = t.point(s_mouseAnchor);
            def.maxForce = s_mouseForce;
            def.frequencyHz = s_mouseFrequency;
            def.dampingRatio = s_mouseDamping;
            made = world->CreateJoint(&def);
            static_cast<b2MouseJoint*>(made)->SetTarget(t.point(s_mouseTarget));
        } else if (name == "gear") {
            made = gear("pinion", "rack", "hinge", "rail", gearRatio);
        } else if (name == "gear 2") {
            made = gear("rack 2", "pinion 2", "rail 2", "hinge 2", gear2Ratio);
        } else {
            ADD_FAILURE() << "exported a joint not of the piece: " << name;
        }
        joints[name] = made;
    }
    return world;
}

// What the placing does to the joints the tools leave: world points, world
// anchors, lengths and ratios.
std::map<std::string, float> heldFacts(b2Joint* joint)
{
    std::map<std::string, float> facts;
    const auto point = [&facts](const std::string& name, b2Vec2 v) {
        facts[name + ".x"] = v.x;
        facts[name + ".y"] = v.y;
    };
    switch (joint->GetType()) {
    case e_pulleyJoint: {
        auto* j = static_cast<b2PulleyJoint*>(joint);
        point("ground anchor A", j->GetGroundAnchorA());
        point("ground anchor B", j->GetGroundAnchorB());
        point("anchor A", j->GetAnchorA());
        point("anchor B", j->GetAnchorB());
        facts["length A"] = j->GetLengthA();
        facts["length B"] = j->GetLengthB();
        facts["ratio"] = j->GetRatio();
        break;
    }
    case e_mouseJoint: {
        auto* j = static_cast<b2MouseJoint*>(joint);
        point("target", j->GetTarget());
        point("anchor B", j->GetAnchorB());
        facts["max force"] = j->GetMaxForce();
        facts["frequency"] = j->GetFrequency();
        facts["damping ratio"] = j->GetDampingRatio();
        break;
    }
    case e_gearJoint: facts["ratio"] = static_cast<b2GearJoint*>(joint)->GetRatio(); break;
    default: break;
    }
    return facts;
}

// A geared joint's coordinate: a hinge's angle, a rail's translation.
float coordinate(b2Joint* joint)
{
    if (joint->GetType() == e_revoluteJoint)
        return static_cast<b2RevoluteJoint*>(joint)->GetJointAngle();
    return static_cast<b2PrismaticJoint*>(joint)->GetJointTranslation();
}

// Steps the world for 2 s as the codec's settings say; gives how far each
// gear's second joint went for its first (the rack's travel per turn of its
// pinion, or the pinion's turn per travel).
std::map<std::string, double> travelPerGearStep(b2World* world, const SceneCodec& codec)
{
    std::vector<std::pair<b2GearJoint*, std::pair<float, float>>> before;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
        if (j->GetType() == e_gearJoint) {
            auto* gear = static_cast<b2GearJoint*>(j);
            before.push_back({gear, {coordinate(gear->GetJoint1()), coordinate(gear->GetJoint2())}});
        }
    const float stepsPerSecond = codec.getSimulationFPS();
    for (int i = 0; i < int(2 * stepsPerSecond); i++)
        world->Step(1 / stepsPerSecond, codec.getSimulationVelocityIterations(),
                    codec.getSimulationPositionIterations());
    std::map<std::string, double> travel;
    for (const auto& [gear, start] : before)
        travel[codec.getJointName(gear)] = (double(coordinate(gear->GetJoint2())) - start.second)
                                           / (double(coordinate(gear->GetJoint1())) - start.first);
    return travel;
}

} // namespace

// A raw-format piece's pulley, mouse joint and gears are placed with it:
// every world point where the placing takes it, anchors, lengths and gear
// ratios as a hand transform gives them; stepped for 2 s, the placed piece
// goes where the same piece built by hand in plain Box2D at that place goes,
// and each gear moves its joints as in the file, a translation scaled and
// an angle mirrored (a pinion twice as large moves its rack twice as far per
// turn).
TEST(ObjectInstances, ARawPiecesPulleyMouseJointAndGearsHoldTogetherWherePlaced)
{
    SceneFolder folder;
    const QByteArray piece = rawPiece();
    folder.write("piece.json", piece);
    // The piece in its file, stepped alone.
    SceneCodec fileCodec;
    std::string error;
    std::unique_ptr<b2World> alone(fileCodec.readFromString(piece.toStdString(), error));
    ASSERT_TRUE(alone) << error;
    ASSERT_EQ(8, alone->GetJointCount());
    const std::map<std::string, double> fileTravel = travelPerGearStep(alone.get(), fileCodec);
    ASSERT_EQ(2u, fileTravel.size());

    const struct {
        const char* what;
        std::vector<Placing> placings;
        float gearRatio;  // hinge to rail
        float gear2Ratio; // rail to hinge
    } cases[] = {
        {"moved", {{3, -2, 0, 1, false}}, 1.5f, 0.8f},
        {"at scale 2", {{1, 1, 0, 2, false}}, 0.75f, 1.6f},
        {"mirrored at 2", {{1, 2, 0, 2, true}}, -0.75f, -1.6f},
        {"turned", {{4, 1, 0.7, 1, false}}, 1.5f, 0.8f},
        {"3 inside a mirror at 0.5, both turned", {{5, -2, 0.4, 0.5, true}, {1, 1, -0.9, 3, false}}, -1, -1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HandPlacing t{c.placings};
        writeLevel(folder, c.placings, "piece.json");
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        ReadBack back(rawInfoText(level.get(), folder.path("out.json")));
        ASSERT_TRUE(back.world);
        ASSERT_EQ(8, back.world->GetJointCount());

        const float size = t.size();
        const std::map<std::string, std::map<std::string, float>> expected = {
            {"pulley",
             {{"ground anchor A.x", t.point(s_groundAnchorA).x},
              {"ground anchor A.y", t.point(s_groundAnchorA).y},
              {"ground anchor B.x", t.point(s_groundAnchorB).x},
              {"ground anchor B.y", t.point(s_groundAnchorB).y},
              {"anchor A.x", t.point(worldPointOf("left load", s_pulleyAnchorA)).x},
              {"anchor A.y", t.point(worldPointOf("left load", s_pulleyAnchorA)).y},
              {"anchor B.x", t.point(worldPointOf("right load", s_pulleyAnchorB)).x},
              {"anchor B.y", t.point(worldPointOf("right load", s_pulleyAnchorB)).y},
              {"length A", size * s_lengthA},
              {"length B", size * s_lengthB},
              {"ratio", s_pulleyRatio}}},
            {"mouse",
             {{"target.x", t.point(s_mouseTarget).x},
              {"target.y", t.point(s_mouseTarget).y},
              {"anchor B.x", t.point(s_mouseAnchor).x},
              {"anchor B.y", t.point(s_mouseAnchor).y},
              {"max force", s_mouseForce},
              {"frequency", s_mouseFrequency},
              {"damping ratio", s_mouseDamping}}},
            {"gear", {{"ratio", c.gearRatio}}},
            {"gear 2", {{"ratio", c.gear2Ratio}}},
        };
        std::vector<std::string> jointOrder;
        for (b2Joint* j = back.world->GetJointList(); j; j = j->GetNext()) {
            const std::string name = back.codec.getJointName(j);
            if (!expected.count(name))
                continue;
            SCOPED_TRACE(name);
            const std::map<std::string, float> facts = heldFacts(j);
            ASSERT_EQ(expected.at(name).size(), facts.size());
            for (const auto& fact : expected.at(name))
                EXPECT_NEAR(fact.second, facts.at(fact.first), 2e-4f * std::max(1.0f, std::fabs(fact.second)))
                    << fact.first;
        }

        // Built by hand in the order the export gives.
        std::vector<std::string> bodyOrder;
        for (const Json::Value& body : back.json["body"])
            bodyOrder.push_back(body["name"].asString());
        for (const Json::Value& joint : back.json["joint"])
            jointOrder.push_back(joint["name"].asString());
        std::unique_ptr<b2World> hand =
            handBuiltPiece(t, c.gearRatio, c.gear2Ratio, back.world.get(), bodyOrder, jointOrder);
        ASSERT_EQ(back.world->GetBodyCount(), hand->GetBodyCount());
        ASSERT_EQ(back.world->GetJointCount(), hand->GetJointCount());
        const std::map<std::string, double> placedTravel = travelPerGearStep(back.world.get(), back.codec);
        SceneCodec handNames;
        handNames.setSimulationFPS(back.codec.getSimulationFPS());
        handNames.setSimulationVelocityIterations(back.codec.getSimulationVelocityIterations());
        handNames.setSimulationPositionIterations(back.codec.getSimulationPositionIterations());
        travelPerGearStep(hand.get(), handNames);
        std::map<std::string, b2Body*> placedBodies;
        for (b2Body* b : back.bodies)
            placedBodies[back.codec.getBodyName(b)] = b;
        ASSERT_EQ(std::size(s_rawBodies), placedBodies.size());
        for (b2Body* b = hand->GetBodyList(); b; b = b->GetNext()) {
            const std::string name = reinterpret_cast<const RawBody*>(b->GetUserData().pointer)->name;
            SCOPED_TRACE(name + " after 2 s");
            const b2Body* placed = placedBodies.at(name);
            EXPECT_NEAR(b->GetPosition().x, placed->GetPosition().x, 2e-3f * std::max(1.0f, size));
            EXPECT_NEAR(b->GetPosition().y, placed->GetPosition().y, 2e-3f * std::max(1.0f, size));
            EXPECT_NEAR(b->GetAngle(), placed->GetAngle(), 2e-3f);
        }

        // The gears move their joints as the file does: a translation
        // scaled, an angle turned the other way by a mirror.
        const double angle = t.between(1);
        const struct {
            const char* gear;
            double factor; // of the second joint's coordinate over the first's
        } gears[] = {{"gear", size / angle}, {"gear 2", angle / size}};
        for (const auto& g : gears) {
            SCOPED_TRACE(g.gear);
            ASSERT_TRUE(placedTravel.count(g.gear));
            const double want = g.factor * fileTravel.at(g.gear);
            EXPECT_NEAR(want, placedTravel.at(g.gear), 1e-3 * std::fabs(want));
        }
    }
}

namespace {

// Each image's corners in the world, with the texture point at each.
std::map<std::string, std::vector<std::pair<b2Vec2, b2Vec2>>> imageCorners(const ReadBack& back)
{
    std::map<std::string, std::vector<std::pair<b2Vec2, b2Vec2>>> images;
    std::vector<SceneCodecImage*> records;
    back.codec.getAllImages(records);
    for (SceneCodecImage* record : records)
        for (int i = 0; i < 4; i++) {
            const b2Vec2 corner = record->body ? b2Mul(record->body->GetTransform(), record->corners[i])
                                               : record->corners[i];
            images[record->name].emplace_back(corner, b2Vec2(record->uvs[2 * i], record->uvs[2 * i + 1]));
        }
    return images;
}

} // namespace

// Images, on a body or not, land where the placing takes the corners of
// their pictures, each corner showing the same point of the picture: a
// mirror shows them mirrored.
TEST(ObjectInstances, ImagesLandWhereThePlacingTakesTheirCorners)
{
    SceneFolder folder;
    folder.write("pictures.kelp",
                 scene(R"("metabody":[{"id":1,"type":"static","position":{"x":1,"y":0.5},"angle":0.3}],)"
                       R"("metaimage":[{"id":1,"name":"on body","file":"none.png","body":1,"center":{"x":0.2,"y":0.1},)"
                       R"("angle":0.4,"scale":1.5,"aspectScale":0.75,"opacity":1},)"
                       R"({"id":2,"name":"free","file":"none.png","center":{"x":-2,"y":1},"angle":0.6,"scale":2,)"
                       R"("aspectScale":1.2,"flip":true,"opacity":1}])"));
    auto alone = folder.open("pictures.kelp");
    ASSERT_TRUE(alone->isValid());
    const auto before = imageCorners(ReadBack(rawInfoText(alone.get(), folder.path("out.json"))));
    ASSERT_EQ(2u, before.size());
    const struct {
        const char* what;
        const char* file;
        std::vector<Placing> placings; // outermost first
    } cases[] = {
        {"mirrored, doubled, turned", "pictures.kelp", {{3, -1, 0.5, 2, true}}},
        {"halved and turned inside a mirror", "middle.kelp", {{-4, 2, -0.8, 1.5, true}, {1, 1, 1.1, 0.5, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.placings.size() > 1)
            folder.write("middle.kelp", scene(R"("metaobject":[)" + objectJson(1, "P", "pictures.kelp", c.placings[1]) + "]"));
        folder.write("level.kelp", scene(R"("metaobject":[)" + objectJson(1, "O", c.file, c.placings[0]) + "]"));
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        const auto after = imageCorners(ReadBack(rawInfoText(level.get(), folder.path("out.json"))));
        ASSERT_EQ(2u, after.size());
        for (const auto& image : before) {
            SCOPED_TRACE(image.first);
            ASSERT_TRUE(after.count(image.first));
            for (const auto& corner : image.second) {
                b2Vec2 expected = corner.first;
                for (auto it = c.placings.rbegin(); it != c.placings.rend(); ++it)
                    expected = placedPoint(*it, expected);
                bool found = false;
                for (const auto& placed : after.at(image.first))
                    found = found || ((placed.first - expected).Length() < 1e-4f && placed.second == corner.second);
                EXPECT_TRUE(found) << "texture point (" << corner.second.x << ", " << corner.second.y << ") at ("
                                   << expected.x << ", " << expected.y << ")";
            }
        }
    }
}

// A rounded outline keeps its thickness at the instance's size: its radius
// takes the scales down to it multiplied. One that builds nothing there is
// left out of both exports with the warning, as a circle is; a rounding
// too thin to count leaves the plain outline.
TEST(ObjectInstances, RoundedOutlinesKeepTheirThicknessOrAreLeftOut)
{
    SceneFolder folder;
    const auto outline = [](const char* shape, float radius, const char* xs, const char* ys) {
        return scene(QByteArray(R"("metabody":[{"id":1,"type":"static","fixture":[{"id":1,"name":"rounded",)"
                                R"("shapes":[{"type":")")
                     + shape + R"(","radius":)" + number(radius) + R"(}],"vertices":{"x":[)" + xs + R"(],"y":[)" + ys
                     + "]}}]}]");
    };
    folder.write("line.kelp", outline("line", 0.2f, "0,1", "0,0"));
    folder.write("loop.kelp", outline("loop", 0.1f, "0,1,1,0", "0,0,1,1"));
    folder.write("polygon.kelp", outline("polygon", 0.1f, "0,1,1,0", "0,0,1,1"));
    folder.write("halfLine.kelp", scene(R"("metaobject":[)" + objectJson(1, "L", "line.kelp", {0, 0, 0, 0.5, false}) + "]"));
    const struct {
        const char* what;
        const char* file;
        double scale;
        std::vector<float> circles;
        int polygons;
        b2AABB reach; // of the polygon pieces
    } cases[] = {
        {"a line at 10: 4 thick", "line.kelp", 10, {2, 2}, 1, {{0, -2}, {10, 2}}},
        {"a line at 0.5 inside 20", "halfLine.kelp", 20, {2, 2}, 1, {{0, -2}, {10, 2}}},
        {"a line at 0.001", "line.kelp", 0.001, {}, 0, {}},
        {"a loop at 10", "loop.kelp", 10, {1, 1, 1, 1}, 4, {{-1, -1}, {11, 11}}},
        {"a loop at 0.001", "loop.kelp", 0.001, {}, 0, {}},
        {"a polygon at 10", "polygon.kelp", 10, {1, 1, 1, 1}, 5, {{-1, -1}, {11, 11}}},
        {"a polygon at 0.001", "polygon.kelp", 0.001, {}, 0, {}},
        {"a polygon at 0.04, its rounding too thin to count", "polygon.kelp", 0.04, {}, 1, {{0, 0}, {0.04f, 0.04f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("level.kelp",
                     scene(R"("metaobject":[)" + objectJson(1, "O", c.file, {0, 0, 0, c.scale, false}) + "]"));
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        LogCapture log;
        ReadBack back(rawInfoText(level.get(), folder.path("out.json")));
        std::vector<float> circles;
        int polygons = 0;
        b2AABB reach;
        reach.lowerBound = b2Vec2(FLT_MAX, FLT_MAX);
        reach.upperBound = -reach.lowerBound;
        for (b2Body* body : back.bodies)
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                if (f->GetShape()->GetType() == b2Shape::e_circle) {
                    circles.push_back(f->GetShape()->m_radius);
                } else if (f->GetShape()->GetType() == b2Shape::e_polygon) {
                    polygons++;
                    auto* polygon = static_cast<b2PolygonShape*>(f->GetShape());
                    for (int i = 0; i < polygon->m_count; i++) {
                        const b2Vec2 v = b2Mul(body->GetTransform(), polygon->m_vertices[i]);
                        reach.lowerBound = b2Min(reach.lowerBound, v);
                        reach.upperBound = b2Max(reach.upperBound, v);
                    }
                } else {
                    ADD_FAILURE() << "an outline built as a chain";
                }
            }
        ASSERT_EQ(c.circles.size(), circles.size());
        for (size_t i = 0; i < circles.size(); i++)
            EXPECT_NEAR(c.circles[i], circles[i], 1e-5f);
        EXPECT_EQ(c.polygons, polygons);
        if (polygons > 0) {
            EXPECT_NEAR(c.reach.lowerBound.x, reach.lowerBound.x, 1e-4f);
            EXPECT_NEAR(c.reach.lowerBound.y, reach.lowerBound.y, 1e-4f);
            EXPECT_NEAR(c.reach.upperBound.x, reach.upperBound.x, 1e-4f);
            EXPECT_NEAR(c.reach.upperBound.y, reach.upperBound.y, 1e-4f);
        }
        const bool leftOut = polygons == 0;
        EXPECT_EQ(leftOut, log.text().contains("Some shapes generated by object instances were ignored during export "
                                               "because they became too small."))
            << log.text().toStdString();

        const std::string source = sourceCodeText(level.get(), folder.path("out.cpp"));
        EXPECT_EQ(c.circles.size(), occurrences(source, "b2CircleShape shape;"));
        EXPECT_EQ(size_t(c.polygons), occurrences(source, "b2PolygonShape shape;"));
        EXPECT_EQ(0u, occurrences(source, "b2ChainShape shape;") + occurrences(source, "b2EdgeShape shape;"));

        EXPECT_EQ(leftOut ? 0u : 1u, gatheredFixtureCount(level.get()));
    }
}

// An object placing the scene it lies in is left out with the loop warning,
// as a missing file is, under any spelling of the file: the scene's own
// bodies are exported once, by both exports.
TEST(ObjectInstances, AnObjectPlacingItsOwnSceneIsLeftOut)
{
    SceneFolder folder;
    ASSERT_TRUE(QFile::link(folder.path("self.kelp"), folder.path("alias.kelp")));
    ASSERT_TRUE(QFile::link(folder.dir.path(), folder.path("here")));
    for (const char* spelling : {"self.kelp", "alias.kelp", "here/self.kelp"}) {
        SCOPED_TRACE(spelling);
        folder.write("self.kelp", scene(R"("metabody":[)" + body(1, "own", 0, 0) + R"(],"metaobject":[)"
                                        + objectJson(1, "me", spelling, {5, 0, 0, 1, false}) + "]"));
        auto doc = openWithObjects(folder, "self.kelp");
        ASSERT_TRUE(doc->isValid());
        LogCapture log;
        ReadBack back(rawInfoText(doc.get(), folder.path("out.json")));
        ASSERT_EQ(1u, back.bodies.size());
        EXPECT_EQ("own", back.codec.getBodyName(back.bodies[0]));
        EXPECT_EQ(b2Vec2(0, 0), back.bodies[0]->GetPosition());
        EXPECT_TRUE(log.text().contains("Detected loop in object instances, ignoring object file:"))
            << log.text().toStdString();
        const std::string source = sourceCodeText(doc.get(), folder.path("out.cpp"));
        EXPECT_EQ(1u, occurrences(source, "b2BodyDef bd;"));
        EXPECT_EQ(1u, occurrences(source, bodyComment("own")));
    }
}

// An instance placed beyond the numbers a world holds, or at scale 0 (its
// own, a scale that reads as 0, or scales multiplying to 0), and one whose
// file gives no scene, are left out of both exports, with what they place,
// and an error names each; nothing that is not finite is written, no body
// stacked on one point, and the instances within reach stay.
TEST(ObjectInstances, PlacementsAWorldCannotHoldAreLeftOutWithAnError)
{
    SceneFolder folder;
    folder.write("deep.kelp", scene(R"("metabody":[)" + body(1, "deep", 1, 1) + "]"));
    folder.write("middle.kelp", scene(R"("metabody":[)" + body(1, "middle", 1, 1) + R"(],"metaobject":[)"
                                      + objectJson(1, "B", "deep.kelp", {1, 0, 0, 1e20, false}) + "]"));
    folder.write("small.kelp", scene(R"("metabody":[)" + body(1, "small", 1, 1) + R"(],"metaobject":[)"
                                     + objectJson(1, "B", "deep.kelp", {1, 0, 0, 1e-30, false}) + "]"));
    folder.write("far.kelp", scene(R"("metabody":[)" + body(1, "far", 10, 0) + "]"));
    const auto leftOut = [](const char* name, const char* why) {
        return QStringLiteral("Left out object '%1' (file '").arg(QLatin1String(name)) + "%1'): " + why;
    };
    const char* const tooFar = "its position, angle and scale, with those of the objects it lies in, place its "
                               "scene beyond the numbers a scene can hold";
    const char* const zero = "its scale, with those of the objects it lies in, is 0, which would put its whole "
                             "scene on one point";
    const struct {
        const char* what;
        QByteArray objects;
        std::vector<std::string> bodies;
        QString error; // %1: the file
        const char* file;
    } cases[] = {
        {"1e20 inside 1e10", objectJson(1, "A", "middle.kelp", {0, 0, 0, 1e10, false}), {"middle"}, leftOut("A/B", tooFar),
         "deep.kelp"},
        // The scene readers keep coordinates within 1e12: an export past it would not read back as written.
        {"a body 10 away at 1e12", objectJson(1, "E", "far.kelp", {0, 0, 0, 1e12, false}), {}, leftOut("E", tooFar),
         "far.kelp"},
        {"a body 10 away at 1e38", objectJson(1, "F", "far.kelp", {0, 0, 0, 1e38, false}), {}, leftOut("F", tooFar),
         "far.kelp"},
        {"a body 10 away at 1e38, turned", objectJson(1, "T", "far.kelp", {0, 0, 1, 1e38, true}), {},
         leftOut("T", tooFar), "far.kelp"},
        {"scale 0", objectJson(1, "Z", "far.kelp", {3, 1, 0.5, 0, true}), {}, leftOut("Z", zero), "far.kelp"},
        {"no scale", R"({"id":1,"name":"N","file":"far.kelp"})", {}, leftOut("N", zero), "far.kelp"},
        {"a scale of text", R"({"id":1,"name":"W","file":"far.kelp","scale":"wide"})", {}, leftOut("W", zero),
         "far.kelp"},
        {"a scale not finite, read as 0", R"({"id":1,"name":"H","file":"far.kelp","scale":"7FC00000"})", {},
         leftOut("H", zero), "far.kelp"},
        {"1e-30 inside 1e-30: 0 in single precision", objectJson(1, "S", "small.kelp", {0, 0, 0, 1e-30, false}),
         {"small"}, leftOut("S/B", zero), "deep.kelp"},
        {"scale 0 outside, its objects with it", objectJson(1, "M", "middle.kelp", {0, 0, 0, 0, false}), {},
         leftOut("M", zero), "middle.kelp"},
        {"a missing file", objectJson(1, "G", "gone.kelp", {0, 0, 0, 1, false}), {},
         QStringLiteral("Could not open file '%1' for reading."), "gone.kelp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("level.kelp", scene(R"("metaobject":[)" + c.objects + "]"));
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        LogCapture log;
        const std::string raw = rawInfoText(level.get(), folder.path("out.json"));
        EXPECT_EQ(1, log.text().count(c.error.arg(folder.path(c.file)))) << log.text().toStdString();
        for (const char* special : {"7F800000", "FF800000", "7FC00000", "FFC00000", "inf", "nan"})
            EXPECT_EQ(std::string::npos, raw.find(special)) << special;
        ReadBack back(raw);
        std::vector<std::string> names;
        for (b2Body* b : back.bodies) {
            names.push_back(back.codec.getBodyName(b));
            EXPECT_TRUE(std::isfinite(b->GetPosition().x) && std::isfinite(b->GetPosition().y));
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
                EXPECT_TRUE(box.IsValid());
            }
        }
        EXPECT_EQ(c.bodies, names);

        const std::string source = sourceCodeText(level.get(), folder.path("out.cpp"));
        EXPECT_EQ(c.bodies.size(), occurrences(source, "b2BodyDef bd;"));
        for (const std::string& name : c.bodies)
            EXPECT_EQ(1u, occurrences(source, bodyComment(name)));

        GatheredWorlds gathered(level.get());
        EXPECT_TRUE(gathered.complete());
        EXPECT_TRUE(gathered.instancesLeftOut());
    }
    // Within reach nothing is left out.
    folder.write("level.kelp", scene(R"("metaobject":[)" + objectJson(1, "N", "far.kelp", {0, 0, 0, 1e11, false}) + "]"));
    auto level = openWithObjects(folder, "level.kelp");
    GatheredWorlds gathered(level.get());
    EXPECT_FALSE(gathered.instancesLeftOut());
}
