/*
 * Turns a Box2D world into text, so that two worlds can be compared as strings. Each describing
 * function walks one of the world's linked lists, fills a Line per item with name=value pairs and
 * joins the lines. Most pass them through sorted(), so order does not count; describePlaces and
 * describeMassData put the oldest body first instead, so there it does. The calls share nothing
 * but the world, which describeBodiesAfter alone changes, by stepping it: a description of the
 * start has to be taken before that call.
 */
#ifndef WORLDDESCRIPTION_H
#define WORLDDESCRIPTION_H

// A world's joints by their defining values, one line each, and its bodies
// after a number of steps. Included both by the tests and by the programs
// they build from an exported source, so that the two describe a world alike:
// it needs nothing but the engine and the standard library. Writers may list
// bodies and joints in another order, so a body is named by where it stands
// before any step and the lines are sorted.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace worlddescription {

// One line of text under construction. It has to stay an aggregate, without constructors or
// private members, because the functions below start it with its leading word, as in Line{"body"}.
struct Line
{
    std::string text;
    // Enums, bools and floats all arrive here by conversion to double, so a flag reads 0 or 1 and
    // a joint type its enum number. A length of 2.5 appends " length=2.5". A negative zero prints
    // as -0 and so differs from 0.
    void add(const char* name, double value)
    {
        // snprintf cuts a pair that does not fit in 63 characters rather than overrunning, so
        // names have to stay short; the number itself takes well under 20.
        char number[64];
        std::snprintf(number, sizeof number, " %s=%.9g", name, value);
        text += number;
    }
    void add(const char* name, b2Vec2 v)
    {
        add(name, double(v.x));
        text += ',';
        // The empty name still brings its space and equals sign: (1, 2) under "anchorA" reads "
        // anchorA=1, =2".
        add("", double(v.y));
    }
};

// Writes the values every joint has, then those of its own kind. Bodies are told by position, so
// the line only names the same bodies in two worlds if both are taken at the same moment, before
// any step.
inline std::string jointLine(b2Joint* joint)
{
    Line l;
    l.text = "joint";
    l.add("type", joint->GetType());
    l.add("bodyA", joint->GetBodyA()->GetPosition());
    l.add("bodyB", joint->GetBodyB()->GetPosition());
    l.add("collide", joint->GetCollideConnected());
    l.add("anchorA", joint->GetAnchorA());
    l.add("anchorB", joint->GetAnchorB());
    // The type decides which class the unchecked cast below may use, so each case has to pair the
    // enum with its own class.
    switch (joint->GetType()) {
    case e_revoluteJoint: {
        auto* j = static_cast<b2RevoluteJoint*>(joint);
        l.add("referenceAngle", j->GetReferenceAngle());
        l.add("enableLimit", j->IsLimitEnabled());
        l.add("lower", j->GetLowerLimit());
        l.add("upper", j->GetUpperLimit());
        l.add("enableMotor", j->IsMotorEnabled());
        l.add("motorSpeed", j->GetMotorSpeed());
        l.add("maxMotorTorque", j->GetMaxMotorTorque());
        break;
    }
    case e_prismaticJoint: {
        auto* j = static_cast<b2PrismaticJoint*>(joint);
        l.add("axis", j->GetLocalAxisA());
        l.add("referenceAngle", j->GetReferenceAngle());
        l.add("enableLimit", j->IsLimitEnabled());
        l.add("lower", j->GetLowerLimit());
        l.add("upper", j->GetUpperLimit());
        l.add("enableMotor", j->IsMotorEnabled());
        l.add("motorSpeed", j->GetMotorSpeed());
        l.add("maxMotorForce", j->GetMaxMotorForce());
        break;
    }
    case e_distanceJoint: {
        auto* j = static_cast<b2DistanceJoint*>(joint);
        l.add("length", j->GetLength());
        l.add("frequency", j->GetFrequency());
        l.add("dampingRatio", j->GetDampingRatio());
        break;
    }
    case e_pulleyJoint: {
        auto* j = static_cast<b2PulleyJoint*>(joint);
        l.add("groundA", j->GetGroundAnchorA());
        l.add("groundB", j->GetGroundAnchorB());
        l.add("lengthA", j->GetLengthA());
        l.add("lengthB", j->GetLengthB());
        l.add("ratio", j->GetRatio());
        break;
    }
    case e_mouseJoint: {
        auto* j = static_cast<b2MouseJoint*>(joint);
        l.add("target", j->GetTarget());
        l.add("maxForce", j->GetMaxForce());
        l.add("frequency", j->GetFrequency());
        l.add("dampingRatio", j->GetDampingRatio());
        break;
    }
    case e_gearJoint: {
        auto* j = static_cast<b2GearJoint*>(joint);
        // A gear refers to two other joints. As their place in the list may differ between worlds,
        // they are told by type and first anchor; both must still exist when this runs.
        l.add("joint1", j->GetJoint1()->GetType());
        l.add("joint1anchor", j->GetJoint1()->GetAnchorA());
        l.add("joint2", j->GetJoint2()->GetType());
        l.add("joint2anchor", j->GetJoint2()->GetAnchorA());
        l.add("ratio", j->GetRatio());
        break;
    }
    case e_wheelJoint: {
        auto* j = static_cast<b2WheelJoint*>(joint);
        l.add("axis", j->GetLocalAxisA());
        l.add("enableMotor", j->IsMotorEnabled());
        l.add("motorSpeed", j->GetMotorSpeed());
        l.add("maxMotorTorque", j->GetMaxMotorTorque());
        l.add("frequency", j->GetSpringFrequencyHz());
        l.add("dampingRatio", j->GetSpringDampingRatio());
        break;
    }
    case e_weldJoint: {
        auto* j = static_cast<b2WeldJoint*>(joint);
        l.add("referenceAngle", j->GetReferenceAngle());
        l.add("frequency", j->GetFrequency());
        l.add("dampingRatio", j->GetDampingRatio());
        break;
    }
    case e_frictionJoint: {
        auto* j = static_cast<b2FrictionJoint*>(joint);
        l.add("maxForce", j->GetMaxForce());
        l.add("maxTorque", j->GetMaxTorque());
        break;
    }
    case e_ropeJoint: {
        auto* j = static_cast<b2RopeJoint*>(joint);
        l.add("maxLength", j->GetMaxLength());
        break;
    }
    case e_motorJoint: {
        auto* j = static_cast<b2MotorJoint*>(joint);
        l.add("angularOffset", j->GetAngularOffset());
        l.add("maxForce", j->GetMaxForce());
        l.add("maxTorque", j->GetMaxTorque());
        l.add("correctionFactor", j->GetCorrectionFactor());
        break;
    }
    // A type not listed keeps just the common values above.
    default:
        break;
    }
    return l.text + "\n";
}

// Sorts its own copy of the lines as text, not by number, which is enough to give equal sets equal
// strings. Duplicates stay, so a missing twin still shows. Nothing is put between lines: each has
// to bring its own newline. No lines give an empty string.
inline std::string sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

// The joints as they are made.
inline std::string describeJoints(b2World* world)
{
    std::vector<std::string> lines;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
        lines.push_back(jointLine(j));
    return sorted(lines);
}

// A joint's local anchors and reference angle as it holds them.
template <typename Joint>
std::string frameLine(b2Joint* joint)
{
    // Unchecked: the caller has to pick the template argument that matches the joint's type, as
    // the switch in describeJointFrames does.
    auto* j = static_cast<Joint*>(joint);
    Line l;
    l.text = "frame";
    l.add("type", joint->GetType());
    l.add("bodyA", joint->GetBodyA()->GetPosition());
    l.add("bodyB", joint->GetBodyB()->GetPosition());
    l.add("localA", j->GetLocalAnchorA());
    l.add("localB", j->GetLocalAnchorB());
    // Decided at compile time because other joint classes, such as the distance joint, have no
    // GetReferenceAngle: with a plain if the template would not compile for them.
    if constexpr (std::is_same_v<Joint, b2RevoluteJoint> || std::is_same_v<Joint, b2PrismaticJoint>
                  || std::is_same_v<Joint, b2WeldJoint>)
        l.add("reference", j->GetReferenceAngle());
    return l.text + "\n";
}

// The pulley's local anchors, which the engine keeps without a getter: a
// pointer to the member, named through a derived class, reads them.
struct PulleyFrame : b2PulleyJoint {
    static std::string line(b2Joint* joint)
    {
        const auto* j = static_cast<const b2PulleyJoint*>(joint);
        Line l;
        l.text = "frame";
        l.add("type", joint->GetType());
        l.add("bodyA", joint->GetBodyA()->GetPosition());
        l.add("bodyB", joint->GetBodyB()->GetPosition());
        // Naming the member through PulleyFrame satisfies the protected access, yet the pointer's
        // type still belongs to b2PulleyJoint. It therefore applies to an ordinary pulley, and no
        // PulleyFrame object is ever made or cast to.
        l.add("localA", j->*(&PulleyFrame::m_localAnchorA));
        l.add("localB", j->*(&PulleyFrame::m_localAnchorB));
        return l.text + "\n";
    }
};

// The frames of the joints that have local anchors: compared exactly, as
// %.9g gives a float back whole.
inline std::string describeJointFrames(b2World* world)
{
    std::vector<std::string> lines;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        switch (j->GetType()) {
        case e_revoluteJoint: lines.push_back(frameLine<b2RevoluteJoint>(j)); break;
        case e_prismaticJoint: lines.push_back(frameLine<b2PrismaticJoint>(j)); break;
        case e_distanceJoint: lines.push_back(frameLine<b2DistanceJoint>(j)); break;
        case e_wheelJoint: lines.push_back(frameLine<b2WheelJoint>(j)); break;
        case e_weldJoint: lines.push_back(frameLine<b2WeldJoint>(j)); break;
        case e_frictionJoint: lines.push_back(frameLine<b2FrictionJoint>(j)); break;
        case e_ropeJoint: lines.push_back(frameLine<b2RopeJoint>(j)); break;
        case e_motorJoint: lines.push_back(frameLine<b2MotorJoint>(j)); break;
        case e_pulleyJoint: lines.push_back(PulleyFrame::line(j)); break;
        // Mouse and gear joints end here and give no line, so a difference in them shows only in
        // describeJoints.
        default: break;
        }
    }
    return sorted(lines);
}

// Every body as it starts: its velocities and whether it is awake.
inline std::string describeBodyStarts(b2World* world)
{
    std::vector<std::string> lines;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        Line l{"start"};
        l.add("from", b->GetPosition());
        l.add("velocity", b->GetLinearVelocity());
        l.add("angular", b->GetAngularVelocity());
        l.add("awake", b->IsAwake());
        lines.push_back(l.text + "\n");
    }
    return sorted(lines);
}

// Every body after steps steps at the given rate.
inline std::string describeBodiesAfter(b2World* world, int steps, float stepsPerSecond, int velocityIterations,
                                       int positionIterations)
{
    // The starting position is written before the first step and the rest after the last, so each
    // body keeps the name it had at rest while it moves. The pointers are held across the steps,
    // so no body may be destroyed by a listener meanwhile.
    std::vector<std::pair<b2Body*, Line>> bodies;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        bodies.emplace_back(b, Line{"body"});
        bodies.back().second.add("from", b->GetPosition());
    }
    // 120 steps at 60 per second advance the world by 2 seconds in slices of 1/60. With 0 steps
    // the end position equals the start. The rate must not be 0, as it divides.
    for (int i = 0; i < steps; i++)
        world->Step(1.0f / stepsPerSecond, velocityIterations, positionIterations);
    std::vector<std::string> lines;
    for (auto& [b, l] : bodies) {
        l.add("position", b->GetPosition());
        l.add("angle", b->GetAngle());
        lines.push_back(l.text + "\n");
    }
    return sorted(lines);
}

// Every body where it stands, one line each in the order made (the engine's
// list from its end), to the last digit.
inline std::string describePlaces(b2World* world)
{
    std::vector<std::string> lines;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        Line l{"body"};
        l.add("position", b->GetPosition());
        l.add("angle", b->GetAngle());
        lines.push_back(l.text + "\n");
    }
    std::string text;
    // The engine puts a new body at the head of its list, so bodies made as A, B, C are walked as
    // C, B, A; reading the lines backwards restores A, B, C.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        text += *line;
    return text;
}

// Every dynamic body's mass data, in the order made.
inline std::string describeMassData(b2World* world)
{
    std::string text;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        // Static and kinematic bodies are passed over, since the engine gives them no mass of
        // their own.
        if (b->GetType() != b2_dynamicBody)
            continue;
        b2MassData mass;
        b->GetMassData(&mass);
        Line l{"mass"};
        l.add("mass", mass.mass);
        l.add("center", mass.center);
        // The engine reports this inertia about the body's origin, not about its center of mass,
        // so a shifted center changes it too.
        l.add("I", mass.I);
        // Putting each line in front of the earlier ones turns the newest-first list into the
        // order made, without a second pass.
        text = l.text + "\n" + text;
    }
    return text;
}

// The gravity, and every body where it stands with each fixture's material
// and shape, before any step.
inline std::string describeMaterials(b2World* world)
{
    std::vector<std::string> lines;
    Line gravity{"gravity"};
    // With no name, a gravity of (0, -10) makes the line "gravity =0, =-10".
    gravity.add("", world->GetGravity());
    lines.push_back(gravity.text + "\n");
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        Line l{"body"};
        l.add("from", b->GetPosition());
        l.add("angle", b->GetAngle());
        std::vector<std::string> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            Line fixture{" fixture"};
            fixture.add("density", f->GetDensity());
            fixture.add("friction", f->GetFriction());
            fixture.add("restitution", f->GetRestitution());
            fixture.add("radius", f->GetShape()->m_radius);
            b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
            case b2Shape::e_circle:
                fixture.add("center", static_cast<b2CircleShape*>(shape)->m_p);
                break;
            case b2Shape::e_polygon: {
                auto* polygon = static_cast<b2PolygonShape*>(shape);
                // Vertices keep their stored order, so the same outline started from another
                // corner reads as different.
                for (int i = 0; i < polygon->m_count; i++)
                    fixture.add("vertex", polygon->m_vertices[i]);
                break;
            }
            case b2Shape::e_edge:
                // Just the two ends are told; neighbouring vertices an edge may hold for smooth
                // collision are not compared.
                fixture.add("vertex", static_cast<b2EdgeShape*>(shape)->m_vertex1);
                fixture.add("vertex", static_cast<b2EdgeShape*>(shape)->m_vertex2);
                break;
            case b2Shape::e_chain: {
                auto* chain = static_cast<b2ChainShape*>(shape);
                // A loop is stored with its first vertex repeated at the end, so one made from 4
                // vertices lists 5.
                for (int i = 0; i < chain->m_count; i++)
                    fixture.add("vertex", chain->m_vertices[i]);
                break;
            }
            default:
                break;
            }
            fixtures.push_back(fixture.text);
        }
        // Fixtures are sorted within their body and joined to its line without newlines, so their
        // order does not count but the outer sort cannot part them from their body.
        std::sort(fixtures.begin(), fixtures.end());
        for (const std::string& fixture : fixtures)
            l.text += fixture;
        lines.push_back(l.text + "\n");
    }
    return sorted(lines);
}

} // namespace worlddescription

#endif
