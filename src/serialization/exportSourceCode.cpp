#include "serialization/exportSourceCode.h"

#include "app/Log.h"
#include "app/kelpmath.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "items/jointDefs.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportBuildOrder.h"
#include "serialization/gatherWorlds.h"
#include "serialization/sceneFiles.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

namespace {
// "%.9g" as the C locale writes it: a C++ literal takes the point whatever
// language the desktop speaks.
std::string real(float f)
{
    if (!std::isfinite(f))
        return "0.0f";
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, double(f), std::chars_format::general, 9);
    std::string s(text, written.ptr);
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".0";
    return s + "f";
}

std::string vec(b2Vec2 v)
{
    return "b2Vec2(" + real(v.x) + ", " + real(v.y) + ")";
}

const char* boolean(bool b)
{
    return b ? "true" : "false";
}

std::string bits(uint32 value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIX32 "u", value);
    return text;
}

// A name as comment text: one line, nothing that could join the next line to
// it (a backslash, or the "??/" trigraph of older standards).
std::string commentText(const std::string& name)
{
    std::string out;
    for (unsigned char c : name)
        out += (c < 0x20 || c == 0x7f || c == '\\' || c == '?') ? '_' : char(c);
    return out;
}

class Writer
{
public:
    Writer(SceneCodec& codec, std::ostringstream& out) : m_codec(codec), m_out(out) {}

    void world(b2World* first, const std::vector<b2World*>& worlds)
    {
        m_out << "    b2World* world = new b2World(" << vec(first->GetGravity()) << ");\n";
        m_out << "    world->SetAllowSleeping(" << boolean(first->GetAllowSleeping()) << ");\n";
        m_out << "    world->SetAutoClearForces(" << boolean(first->GetAutoClearForces()) << ");\n";
        m_out << "    world->SetWarmStarting(" << boolean(first->GetWarmStarting()) << ");\n";
        m_out << "    world->SetContinuousPhysics(" << boolean(first->GetContinuousPhysics()) << ");\n";
        m_out << "    world->SetSubStepping(" << boolean(first->GetSubStepping()) << ");\n\n";
        int bodyCount = 0;
        int jointCount = 0;
        for (b2World* w : worlds) {
            bodyCount += w->GetBodyCount();
            jointCount += w->GetJointCount();
        }
        m_out << "    b2Body* bodies[" << std::max(bodyCount, 1) << "] = {};\n";
        m_out << "    b2Joint* joints[" << std::max(jointCount, 1) << "] = {};\n";
        m_out << "    (void)bodies;\n    (void)joints;\n\n";
        // Bodies, fixtures and joints are made in the order the raw info
        // export lists them, the order a loader of that file makes them in:
        // the solver visits them in that order, so the two worlds move alike,
        // and bodies[i] is body i of that file.
        for (b2World* w : worlds)
            for (b2Body* b : bodiesInOrderMade(w))
                body(b);
        // Gear joints name other joints, so they come last.
        for (bool gears : {false, true})
            for (b2World* w : worlds)
                for (b2Joint* j : jointsInOrderMade(w))
                    if ((j->GetType() == e_gearJoint) == gears)
                        joint(j);
        m_out << "    return world;\n";
    }

private:
    void body(b2Body* b)
    {
        const int index = int(m_bodyIndex.size());
        m_bodyIndex[b] = index;
        m_out << "    {\n";
        const std::string name = m_codec.getBodyName(b);
        if (!name.empty())
            m_out << "        // " << commentText(name) << "\n";
        m_out << "        b2BodyDef bd;\n";
        m_out << "        bd.type = b2BodyType(" << int(b->GetType()) << ");\n";
        m_out << "        bd.position = " << vec(b->GetPosition()) << ";\n";
        m_out << "        bd.angle = " << real(b->GetAngle()) << ";\n";
        m_out << "        bd.linearVelocity = " << vec(b->GetLinearVelocity()) << ";\n";
        m_out << "        bd.angularVelocity = " << real(b->GetAngularVelocity()) << ";\n";
        m_out << "        bd.linearDamping = " << real(b->GetLinearDamping()) << ";\n";
        m_out << "        bd.angularDamping = " << real(b->GetAngularDamping()) << ";\n";
        m_out << "        bd.allowSleep = " << boolean(b->IsSleepingAllowed()) << ";\n";
        m_out << "        bd.awake = " << boolean(b->IsAwake()) << ";\n";
        m_out << "        bd.fixedRotation = " << boolean(b->IsFixedRotation()) << ";\n";
        m_out << "        bd.bullet = " << boolean(b->IsBullet()) << ";\n";
        m_out << "        bd.enabled = " << boolean(b->IsEnabled()) << ";\n";
        m_out << "        bd.gravityScale = " << real(b->GetGravityScale()) << ";\n";
        m_out << "        b2Body* body = world->CreateBody(&bd);\n";
        m_out << "        bodies[" << index << "] = body;\n";
        // In the raw info export's order: each CreateFixture's mass update
        // sums what the body holds at that point, which the engine holds.
        b2Fixture* stuck = nullptr;
        for (b2Fixture* f : fixturesInOrderToBuild(b, &stuck))
            fixture(f);
        if (b->GetType() == b2_dynamicBody) {
            // What SetMassData takes back: no inertia the body lacks about its centre.
            const b2MassData mass = massDataToStore(b);
            m_out << "        b2MassData mass;\n";
            m_out << "        mass.mass = " << real(mass.mass) << ";\n";
            m_out << "        mass.center = " << vec(mass.center) << ";\n";
            m_out << "        mass.I = " << real(mass.I) << ";\n";
            m_out << "        body->SetMassData(&mass);\n";
            m_out << "        // The body's own velocity, not waking it: the mass moved it by w x c.\n";
            m_out << "        body->SetLinearVelocity(" << vec(b->GetLinearVelocity()) << ", false);\n";
        }
        m_out << "    }\n";
    }

    void fixture(b2Fixture* f)
    {
        m_out << "        {\n";
        const std::string name = m_codec.getFixtureName(f);
        if (!name.empty())
            m_out << "            // " << commentText(name) << "\n";
        m_out << "            b2FixtureDef fd;\n";
        m_out << "            fd.friction = " << real(f->GetFriction()) << ";\n";
        m_out << "            fd.restitution = " << real(f->GetRestitution()) << ";\n";
        m_out << "            fd.restitutionThreshold = " << real(f->GetRestitutionThreshold()) << ";\n";
        m_out << "            fd.density = " << real(f->GetDensity()) << ";\n";
        m_out << "            fd.isSensor = " << boolean(f->IsSensor()) << ";\n";
        const b2Filter& filter = f->GetFilterData();
        m_out << "            fd.filter.categoryBits = " << bits(filter.categoryBits) << ";\n";
        m_out << "            fd.filter.maskBits = " << bits(filter.maskBits) << ";\n";
        m_out << "            fd.filter.groupIndex = " << int(filter.groupIndex) << ";\n";
        shape(f->GetShape());
        m_out << "            fd.shape = &shape;\n";
        m_out << "            body->CreateFixture(&fd);\n";
        m_out << "        }\n";
    }

    void shape(b2Shape* s)
    {
        const std::string in = "            ";
        switch (s->GetType()) {
        case b2Shape::e_circle: {
            b2CircleShape* c = static_cast<b2CircleShape*>(s);
            m_out << in << "b2CircleShape shape;\n";
            m_out << in << "shape.m_radius = " << real(c->m_radius) << ";\n";
            m_out << in << "shape.m_p = " << vec(c->m_p) << ";\n";
            break;
        }
        case b2Shape::e_edge: {
            b2EdgeShape* e = static_cast<b2EdgeShape*>(s);
            m_out << in << "b2EdgeShape shape;\n";
            m_out << in << "shape.m_vertex0 = " << vec(e->m_vertex0) << ";\n";
            m_out << in << "shape.m_vertex1 = " << vec(e->m_vertex1) << ";\n";
            m_out << in << "shape.m_vertex2 = " << vec(e->m_vertex2) << ";\n";
            m_out << in << "shape.m_vertex3 = " << vec(e->m_vertex3) << ";\n";
            m_out << in << "shape.m_hasVertex0 = " << boolean(e->m_hasVertex0) << ";\n";
            m_out << in << "shape.m_hasVertex3 = " << boolean(e->m_hasVertex3) << ";\n";
            m_out << in << "shape.m_oneSided = " << boolean(e->m_oneSided) << ";\n";
            break;
        }
        case b2Shape::e_polygon: {
            // The shape's own vertices, normals and centroid, as they are:
            // Set would recompute the hull and may start it elsewhere.
            b2PolygonShape* p = static_cast<b2PolygonShape*>(s);
            m_out << in << "b2PolygonShape shape;\n";
            m_out << in << "shape.m_count = " << p->m_count << ";\n";
            for (int i = 0; i < p->m_count; i++) {
                m_out << in << "shape.m_vertices[" << i << "] = " << vec(p->m_vertices[i]) << ";\n";
                m_out << in << "shape.m_normals[" << i << "] = " << vec(p->m_normals[i]) << ";\n";
            }
            m_out << in << "shape.m_centroid = " << vec(p->m_centroid) << ";\n";
            m_out << in << "shape.m_radius = " << real(p->m_radius) << ";\n";
            break;
        }
        case b2Shape::e_chain: {
            b2ChainShape* c = static_cast<b2ChainShape*>(s);
            m_out << in << "const b2Vec2 vertices[" << c->m_count << "] = {\n";
            for (int i = 0; i < c->m_count; i++)
                m_out << in << "    " << vec(c->m_vertices[i]) << ",\n";
            m_out << in << "};\n";
            m_out << in << "b2ChainShape shape;\n";
            m_out << in << "shape.CreateChain(vertices, " << c->m_count << ");\n";
            if (c->m_hasPrevVertex)
                m_out << in << "shape.SetPrevVertex(" << vec(c->m_prevVertex) << ");\n";
            if (c->m_hasNextVertex)
                m_out << in << "shape.SetNextVertex(" << vec(c->m_nextVertex) << ");\n";
            break;
        }
        default:
            break;
        }
    }

    void joint(b2Joint* joint)
    {
        const auto a = m_bodyIndex.find(joint->GetBodyA());
        const auto b = m_bodyIndex.find(joint->GetBodyB());
        if (a == m_bodyIndex.end() || b == m_bodyIndex.end())
            return;
        const std::string in = "        ";
        const b2Vec2 anchorA = heldLocalAnchor(joint, 1);
        const b2Vec2 anchorB = heldLocalAnchor(joint, 2);
        auto anchors = [&]() {
            m_out << in << "jd.localAnchorA = " << vec(anchorA) << ";\n";
            m_out << in << "jd.localAnchorB = " << vec(anchorB) << ";\n";
        };
        switch (joint->GetType()) {
        case e_revoluteJoint: {
            b2RevoluteJoint* j = static_cast<b2RevoluteJoint*>(joint);
            m_out << "    {\n" << in << "b2RevoluteJointDef jd;\n";
            anchors();
            m_out << in << "jd.referenceAngle = " << real(j->GetReferenceAngle()) << ";\n";
            m_out << in << "jd.enableLimit = " << boolean(j->IsLimitEnabled()) << ";\n";
            m_out << in << "jd.lowerAngle = " << real(j->GetLowerLimit()) << ";\n";
            m_out << in << "jd.upperAngle = " << real(j->GetUpperLimit()) << ";\n";
            m_out << in << "jd.enableMotor = " << boolean(j->IsMotorEnabled()) << ";\n";
            m_out << in << "jd.motorSpeed = " << real(j->GetMotorSpeed()) << ";\n";
            m_out << in << "jd.maxMotorTorque = " << real(j->GetMaxMotorTorque()) << ";\n";
            break;
        }
        case e_prismaticJoint: {
            b2PrismaticJoint* j = static_cast<b2PrismaticJoint*>(joint);
            m_out << "    {\n" << in << "b2PrismaticJointDef jd;\n";
            anchors();
            m_out << in << "jd.localAxisA = " << vec(j->GetLocalAxisA()) << ";\n";
            m_out << in << "jd.referenceAngle = " << real(j->GetReferenceAngle()) << ";\n";
            m_out << in << "jd.enableLimit = " << boolean(j->IsLimitEnabled()) << ";\n";
            m_out << in << "jd.lowerTranslation = " << real(j->GetLowerLimit()) << ";\n";
            m_out << in << "jd.upperTranslation = " << real(j->GetUpperLimit()) << ";\n";
            m_out << in << "jd.enableMotor = " << boolean(j->IsMotorEnabled()) << ";\n";
            m_out << in << "jd.maxMotorForce = " << real(j->GetMaxMotorForce()) << ";\n";
            m_out << in << "jd.motorSpeed = " << real(j->GetMotorSpeed()) << ";\n";
            break;
        }
        case e_distanceJoint: {
            b2DistanceJoint* j = static_cast<b2DistanceJoint*>(joint);
            m_out << "    {\n" << in << "b2DistanceJointDef jd;\n";
            anchors();
            m_out << in << "jd.length = " << real(j->GetLength()) << ";\n";
            m_out << in << "jd.frequencyHz = " << real(j->GetFrequency()) << ";\n";
            m_out << in << "jd.dampingRatio = " << real(j->GetDampingRatio()) << ";\n";
            break;
        }
        case e_pulleyJoint: {
            b2PulleyJoint* j = static_cast<b2PulleyJoint*>(joint);
            m_out << "    {\n" << in << "b2PulleyJointDef jd;\n";
            m_out << in << "jd.groundAnchorA = " << vec(j->GetGroundAnchorA()) << ";\n";
            m_out << in << "jd.groundAnchorB = " << vec(j->GetGroundAnchorB()) << ";\n";
            anchors();
            m_out << in << "jd.lengthA = " << real(j->GetLengthA()) << ";\n";
            m_out << in << "jd.lengthB = " << real(j->GetLengthB()) << ";\n";
            m_out << in << "jd.ratio = " << real(j->GetRatio()) << ";\n";
            break;
        }
        case e_mouseJoint: {
            b2MouseJoint* j = static_cast<b2MouseJoint*>(joint);
            m_out << "    {\n" << in << "b2MouseJointDef jd;\n";
            // The definition's target is where the body is grabbed; the
            // target proper is set once the joint exists: the engine's
            // interface has no other way to give both.
            m_out << in << "jd.target = " << vec(j->GetAnchorB()) << ";\n";
            m_out << in << "jd.maxForce = " << real(j->GetMaxForce()) << ";\n";
            m_out << in << "jd.frequencyHz = " << real(j->GetFrequency()) << ";\n";
            m_out << in << "jd.dampingRatio = " << real(j->GetDampingRatio()) << ";\n";
            break;
        }
        case e_gearJoint: {
            b2GearJoint* j = static_cast<b2GearJoint*>(joint);
            const auto j1 = m_jointIndex.find(j->GetJoint1());
            const auto j2 = m_jointIndex.find(j->GetJoint2());
            if (j1 == m_jointIndex.end() || j2 == m_jointIndex.end())
                return;
            m_out << "    {\n" << in << "b2GearJointDef jd;\n";
            m_out << in << "jd.joint1 = joints[" << j1->second << "];\n";
            m_out << in << "jd.joint2 = joints[" << j2->second << "];\n";
            m_out << in << "jd.ratio = " << real(j->GetRatio()) << ";\n";
            break;
        }
        case e_wheelJoint: {
            b2WheelJoint* j = static_cast<b2WheelJoint*>(joint);
            m_out << "    {\n" << in << "b2WheelJointDef jd;\n";
            anchors();
            m_out << in << "jd.localAxisA = " << vec(j->GetLocalAxisA()) << ";\n";
            m_out << in << "jd.enableLimit = " << boolean(j->IsLimitEnabled()) << ";\n";
            m_out << in << "jd.lowerTranslation = " << real(j->GetLowerLimit()) << ";\n";
            m_out << in << "jd.upperTranslation = " << real(j->GetUpperLimit()) << ";\n";
            m_out << in << "jd.enableMotor = " << boolean(j->IsMotorEnabled()) << ";\n";
            m_out << in << "jd.maxMotorTorque = " << real(j->GetMaxMotorTorque()) << ";\n";
            m_out << in << "jd.motorSpeed = " << real(j->GetMotorSpeed()) << ";\n";
            m_out << in << "jd.frequencyHz = " << real(j->GetSpringFrequencyHz()) << ";\n";
            m_out << in << "jd.dampingRatio = " << real(j->GetSpringDampingRatio()) << ";\n";
            break;
        }
        case e_weldJoint: {
            b2WeldJoint* j = static_cast<b2WeldJoint*>(joint);
            m_out << "    {\n" << in << "b2WeldJointDef jd;\n";
            anchors();
            m_out << in << "jd.referenceAngle = " << real(j->GetReferenceAngle()) << ";\n";
            m_out << in << "jd.frequencyHz = " << real(j->GetFrequency()) << ";\n";
            m_out << in << "jd.dampingRatio = " << real(j->GetDampingRatio()) << ";\n";
            break;
        }
        case e_frictionJoint: {
            b2FrictionJoint* j = static_cast<b2FrictionJoint*>(joint);
            m_out << "    {\n" << in << "b2FrictionJointDef jd;\n";
            anchors();
            m_out << in << "jd.maxForce = " << real(j->GetMaxForce()) << ";\n";
            m_out << in << "jd.maxTorque = " << real(j->GetMaxTorque()) << ";\n";
            break;
        }
        case e_ropeJoint: {
            b2RopeJoint* j = static_cast<b2RopeJoint*>(joint);
            m_out << "    {\n" << in << "b2RopeJointDef jd;\n";
            anchors();
            m_out << in << "jd.maxLength = " << real(j->GetMaxLength()) << ";\n";
            break;
        }
        case e_motorJoint: {
            b2MotorJoint* j = static_cast<b2MotorJoint*>(joint);
            m_out << "    {\n" << in << "b2MotorJointDef jd;\n";
            anchors();
            m_out << in << "jd.angularOffset = " << real(j->GetAngularOffset()) << ";\n";
            m_out << in << "jd.maxForce = " << real(j->GetMaxForce()) << ";\n";
            m_out << in << "jd.maxTorque = " << real(j->GetMaxTorque()) << ";\n";
            m_out << in << "jd.correctionFactor = " << real(j->GetCorrectionFactor()) << ";\n";
            break;
        }
        default:
            return;
        }
        const int index = int(m_jointIndex.size());
        m_jointIndex[joint] = index;
        const std::string name = m_codec.getJointName(joint);
        if (!name.empty())
            m_out << in << "// " << commentText(name) << "\n";
        m_out << in << "jd.bodyA = bodies[" << a->second << "];\n";
        m_out << in << "jd.bodyB = bodies[" << b->second << "];\n";
        m_out << in << "jd.collideConnected = " << boolean(joint->GetCollideConnected()) << ";\n";
        m_out << in << "joints[" << index << "] = world->CreateJoint(&jd);\n";
        if (joint->GetType() == e_mouseJoint) {
            m_out << in << "static_cast<b2MouseJoint*>(joints[" << index << "])->SetTarget("
                  << vec(static_cast<b2MouseJoint*>(joint)->GetTarget()) << ");\n";
            const b2Body* grabbed = joint->GetBodyB();
            if (!grabbed->IsAwake()) {
                m_out << in << "// SetTarget woke the body; it sleeps on as read, with its velocities.\n";
                m_out << in << "jd.bodyB->SetAwake(false);\n";
                m_out << in << "jd.bodyB->SetLinearVelocity(" << vec(grabbed->GetLinearVelocity()) << ", false);\n";
                m_out << in << "jd.bodyB->SetAngularVelocity(" << real(grabbed->GetAngularVelocity())
                      << ", false);\n";
            }
        }
        m_out << "    }\n";
    }

    SceneCodec& m_codec;
    std::ostringstream& m_out;
    std::map<b2Body*, int> m_bodyIndex;
    std::map<b2Joint*, int> m_jointIndex;
};
} // namespace

std::string sourceCodeText(EditorDocument* doc, QString outputPath, const GatheredWorlds* shared)
{
    std::optional<GatheredWorlds> own;
    if (!shared)
        own.emplace(doc);
    const GatheredWorlds& gathered = shared ? *shared : *own;
    if (!gathered.complete())
        return std::string();
    SceneCodec codec;
    const std::vector<b2World*> worlds = gathered.registerWith(codec, outputPath);
    std::ostringstream out;
    out << "// Made by kelp: the scene's world, rebuilt with the Box2D API.\n"
           "// kelpCreateWorld() returns a new world; the caller owns it.\n\n"
           "#include <box2d/box2d.h>\n\n";
    out << "const int kelpPositionIterations = " << doc->getPositionIterations() << ";\n";
    out << "const int kelpVelocityIterations = " << doc->getVelocityIterations() << ";\n";
    out << "const float kelpStepsPerSecond = " << real(doc->getStepsPerSecond()) << ";\n\n";
    out << "b2World* kelpCreateWorld()\n{\n";
    Writer(codec, out).world(worlds.front(), worlds);
    out << "}\n";
    return out.str();
}

bool exportSourceCode(EditorDocument* doc, QString path, const GatheredWorlds* gathered, QString* failure)
{
    if (!doc || !doc->isValid()) {
        g_log.log(LL_ERROR, QObject::tr("Could not export '%1': no scene.").arg(path));
        return false;
    }
    std::optional<GatheredWorlds> own;
    if (!gathered)
        gathered = &own.emplace(doc);
    if (!gathered->complete() || !exportedBodiesBuildOneByOne(*gathered, path, failure))
        return false;
    const std::string text = sourceCodeText(doc, path, gathered);
    return !text.empty() && writeFileAtomically(path, text, LL_ERROR, failure);
}
