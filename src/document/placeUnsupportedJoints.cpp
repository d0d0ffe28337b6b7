#include "document/placeUnsupportedJoints.h"

#include "document/EditorDocument.h"
#include "document/setterPattern.h"
#include "items/MetaJoint.h"
#include "items/jointDefs.h"

#include <vector>

namespace {

struct Placement
{
    b2Vec2 position;
    b2Rot turn;
    float scale;
    bool flip;

    b2Vec2 mirrored(b2Vec2 p) const { return flip ? b2Vec2(-p.x, p.y) : p; }
    b2Vec2 worldPoint(b2Vec2 p) const { return position + scale * b2Mul(turn, mirrored(p)); }
    // A point kept in a body's frame: the tools turn the body with the scene
    // and mirror its angle, so only the scale and the mirror reach it.
    b2Vec2 bodyPoint(b2Vec2 p) const { return scale * mirrored(p); }
};

bool accepted(const char* setter, float value)
{
    return acceptSetterValue(SVR_FINITE, "joint", setter, value);
}

bool accepted(const char* setter, b2Vec2 value)
{
    return acceptSetterValue(SVR_COORDINATE, "joint", setter, value);
}

void placePulley(EditorDocument* doc, MetaJoint* item, const Placement& placing)
{
    auto* joint = static_cast<b2PulleyJoint*>(item->getB2Joint());
    b2PulleyJointDef def;
    def.bodyA = joint->GetBodyA();
    def.bodyB = joint->GetBodyB();
    def.collideConnected = joint->GetCollideConnected();
    def.groundAnchorA = placing.worldPoint(joint->GetGroundAnchorA());
    def.groundAnchorB = placing.worldPoint(joint->GetGroundAnchorB());
    def.localAnchorA = placing.bodyPoint(heldLocalAnchor(joint, 1));
    def.localAnchorB = placing.bodyPoint(heldLocalAnchor(joint, 2));
    def.lengthA = placing.scale * joint->GetLengthA();
    def.lengthB = placing.scale * joint->GetLengthB();
    def.ratio = joint->GetRatio();
    if (accepted("groundAnchorA", def.groundAnchorA) && accepted("groundAnchorB", def.groundAnchorB)
        && accepted("localAnchorA", def.localAnchorA) && accepted("localAnchorB", def.localAnchorB)
        && accepted("lengthA", def.lengthA) && accepted("lengthB", def.lengthB))
        doc->replaceB2JointOfItem(item, def);
}

// The new joint holds the placed anchor itself, as createMouseJoint does;
// its target goes in with the definition, waking nobody.
void placeMouse(EditorDocument* doc, MetaJoint* item, const Placement& placing)
{
    auto* joint = static_cast<b2MouseJoint*>(item->getB2Joint());
    b2MouseJointDef def;
    def.bodyA = joint->GetBodyA();
    def.bodyB = joint->GetBodyB();
    def.collideConnected = joint->GetCollideConnected();
    const b2Vec2 anchorB = placing.bodyPoint(heldLocalAnchor(joint, 2));
    def.target = placing.worldPoint(joint->GetTarget());
    def.maxForce = joint->GetMaxForce();
    def.frequencyHz = joint->GetFrequency();
    def.dampingRatio = joint->GetDampingRatio();
    if (!accepted("anchorB", b2Mul(def.bodyB->GetTransform(), anchorB)) || !accepted("target", def.target))
        return;
    doc->replaceB2JointOfItem(item, def);
    holdMouseAnchor(static_cast<b2MouseJoint*>(item->getB2Joint()), anchorB);
}

void placeGear(EditorDocument* doc, MetaJoint* item, const Placement& placing)
{
    auto* joint = static_cast<b2GearJoint*>(item->getB2Joint());
    b2GearJointDef def;
    def.bodyA = joint->GetBodyA();
    def.bodyB = joint->GetBodyB();
    def.collideConnected = joint->GetCollideConnected();
    def.joint1 = joint->GetJoint1();
    def.joint2 = joint->GetJoint2();
    def.ratio = joint->GetRatio()
                * placedGearRatioFactor(def.joint1->GetType(), def.joint2->GetType(), placing.scale, placing.flip);
    // Made again even with its ratio kept: remade on the way, with their
    // joints half placed, gears hold a position of those joints that
    // nothing should return to.
    if (accepted("ratio", def.ratio))
        doc->replaceB2JointOfItem(item, def);
}

} // namespace

float placedGearRatioFactor(b2JointType joint1, b2JointType joint2, float scale, bool flip)
{
    if (joint1 == joint2)
        return 1;
    const float angle = flip ? -1.0f : 1.0f;
    // Angle per translation, or translation per angle.
    return joint1 == e_revoluteJoint ? angle / scale : angle * scale;
}

void placeUnsupportedJoints(EditorDocument* doc, b2Vec2 position, float angle, float scale, bool flip)
{
    const Placement placing{position, b2Rot(angle), scale, flip};
    std::vector<MetaJoint*> gears;
    for (MetaJoint* item : doc->getMetaJoints()) {
        b2Joint* joint = item->getB2Joint();
        if (!joint)
            continue;
        switch (joint->GetType()) {
        case e_pulleyJoint: placePulley(doc, item, placing); break;
        case e_mouseJoint: placeMouse(doc, item, placing); break;
        case e_gearJoint: gears.push_back(item); break;
        default: break;
        }
    }
    for (MetaJoint* gear : gears)
        placeGear(doc, gear, placing);
}
