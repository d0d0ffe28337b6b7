// Object instances in the exports: a sub-scene's joints placed as the
// editor's scale, rotate and move tools place them, rounded outlines at the
// instance's size, a scene placing itself, and placements beyond what a
// world can hold.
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
#include <map>
#include <set>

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
    std::set<MetaItem*> bodies(doc->getMetaBodies().begin(), doc->getMetaBodies().end());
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

// The level places the parts with the placings given, outermost first: one
// object, or an object of a scene that places the parts with the second.
void writeLevel(const SceneFolder& folder, const std::vector<Placing>& outermostFirst)
{
    if (outermostFirst.size() == 1) {
        folder.write("level.kelp", scene(R"("metaobject":[)" + objectJson(1, "P", "parts.kelp", outermostFirst[0]) + "]"));
        return;
    }
    folder.write("middle.kelp", scene(R"("metaobject":[)" + objectJson(1, "P", "parts.kelp", outermostFirst[1]) + "]"));
    folder.write("level.kelp", scene(R"("metaobject":[)" + objectJson(1, "M", "middle.kelp", outermostFirst[0]) + "]"));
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
// has asleep stays asleep in the instance, with the velocities the file gives.
TEST(ObjectInstances, AJointedBodyAsleepInItsFileSleepsInTheInstance)
{
    SceneFolder folder;
    QByteArray parts = jointedParts();
    const QByteArray dynamic = R"("type":"dynamic",)";
    ASSERT_EQ(1, parts.count(dynamic));
    parts.replace(dynamic, dynamic + R"("linearVelocity":{"x":1,"y":-2},"angularVelocity":0.5,)");
    folder.write("parts.kelp", parts);
    writeLevel(folder, {{3, 1, 0, 2, false}});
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
    // position + scale R(angle) F(p), F the mirror of x when flipped.
    const auto place = [](const Placing& p, b2Vec2 v) {
        const double x = p.flip ? -v.x : v.x, c = std::cos(p.angle), s = std::sin(p.angle);
        return b2Vec2(float(p.x + p.scale * (c * x - s * v.y)), float(p.y + p.scale * (s * x + c * v.y)));
    };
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
                    expected = place(*it, expected);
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

// An instance placed beyond the numbers a world holds is left out of both
// exports, with what it places, and an error names it; nothing that is not
// finite is written, and the instances within reach stay.
TEST(ObjectInstances, PlacementsBeyondWhatAWorldHoldsAreLeftOutWithAnError)
{
    SceneFolder folder;
    folder.write("deep.kelp", scene(R"("metabody":[)" + body(1, "deep", 1, 1) + "]"));
    folder.write("middle.kelp", scene(R"("metabody":[)" + body(1, "middle", 1, 1) + R"(],"metaobject":[)"
                                      + objectJson(1, "B", "deep.kelp", {1, 0, 0, 1e20, false}) + "]"));
    folder.write("far.kelp", scene(R"("metabody":[)" + body(1, "far", 10, 0) + "]"));
    const struct {
        const char* what;
        QByteArray objects;
        std::vector<std::string> bodies;
        const char* leftOut;
    } cases[] = {
        {"1e20 inside 1e30", objectJson(1, "A", "middle.kelp", {0, 0, 0, 1e30, false}), {"middle"}, "A/B"},
        {"a body 10 away at 1e38", objectJson(1, "F", "far.kelp", {0, 0, 0, 1e38, false}), {}, "F"},
        {"a body 10 away at 1e38, turned", objectJson(1, "T", "far.kelp", {0, 0, 1, 1e38, true}), {}, "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("level.kelp", scene(R"("metaobject":[)" + c.objects + "]"));
        auto level = openWithObjects(folder, "level.kelp");
        ASSERT_TRUE(level->isValid());
        LogCapture log;
        const std::string raw = rawInfoText(level.get(), folder.path("out.json"));
        EXPECT_TRUE(log.text().contains(QStringLiteral("Left out object '%1' (file '").arg(c.leftOut)))
            << log.text().toStdString();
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
    folder.write("level.kelp", scene(R"("metaobject":[)" + objectJson(1, "N", "far.kelp", {0, 0, 0, 1e30, false}) + "]"));
    auto level = openWithObjects(folder, "level.kelp");
    GatheredWorlds gathered(level.get());
    EXPECT_FALSE(gathered.instancesLeftOut());
}
