#ifndef JOINTSCENE_H
#define JOINTSCENE_H

#include <QString>

// The eight joint types the editor makes, each with every property it has
// set to the same value: lower limit -0.5, upper limit 0.5, both flags off,
// motor speed 1, max motor torque 2, max motor force 3, reference angle (or
// angular offset) 0.25, length (or maximum length) 1.5, frequency 5, damping
// ratio 0.5, correction factor 0.375, local axis (1, 0).
struct JointKind
{
    const char* name;
    int type; // the engine's type code
    const char* fields;
};

inline const JointKind (&everyJointKind())[8]
{
    static const JointKind kinds[8] = {
        {"revolute", 1,
         R"("referenceAngle":0.25,"enableLimit":false,"lowerLimit":-0.5,"upperLimit":0.5,"enableMotor":false,)"
         R"("motorSpeed":1,"maxMotorTorque":2)"},
        {"prismatic", 2,
         R"("localAxisA":{"x":1,"y":0},"referenceAngle":0.25,"enableLimit":false,"lowerLimit":-0.5,)"
         R"("upperLimit":0.5,"enableMotor":false,"motorSpeed":1,"maxMotorForce":3)"},
        {"distance", 3, R"("length":1.5,"frequency":5,"dampingRatio":0.5)"},
        {"wheel", 7,
         R"("localAxisA":{"x":1,"y":0},"enableMotor":false,"motorSpeed":1,"maxMotorTorque":2,)"
         R"("springFrequency":5,"springDampingRatio":0.5)"},
        {"rope", 10, R"("maxLength":1.5)"},
        {"motor", 11, R"("referenceAngle":0.25,"maxForce":3,"maxTorque":2,"correctionFactor":0.375)"},
        {"weld", 8, R"("referenceAngle":0.25,"frequency":5,"dampingRatio":0.5)"},
        {"friction", 9, R"("maxForce":3,"maxTorque":2)"},
    };
    return kinds;
}

// Item JSON of the kind between bodies a and b, named after its type, with
// anchors half a unit out from each body.
inline QString jointJson(const JointKind& kind, int bodyA, int bodyB)
{
    return QStringLiteral(R"({"type":"%1","name":"%1","bodyA":%2,"bodyB":%3,)"
                          R"("anchorA":{"x":0.5,"y":0},"anchorB":{"x":-0.5,"y":0},%4})")
        .arg(QLatin1String(kind.name))
        .arg(bodyA)
        .arg(bodyB)
        .arg(QLatin1String(kind.fields));
}

#endif
