#include "document/EditorDocument.h"

#include "app/Log.h"
#include "items/JointReplication.h"
#include "items/MetaBody.h"
#include "items/MetaJoint.h"

#include <map>
#include <utility>
#include <vector>

bool EditorDocument::isSupportedJointType(b2JointType type)
{
    switch (type) {
    case e_revoluteJoint:
    case e_prismaticJoint:
    case e_distanceJoint:
    case e_wheelJoint:
    case e_weldJoint:
    case e_frictionJoint:
    case e_ropeJoint:
    case e_motorJoint:
        return true;
    default:
        return false;
    }
}

void EditorDocument::addJointToScene(MetaJoint* joint)
{
    m_items.jointItems.all.insert(joint);
}

void EditorDocument::addMetaJointToBody(MetaJoint* joint, MetaBody* body)
{
    m_items.jointItems.byBody[body].insert(joint);
}

ItemSet<MetaJoint> EditorDocument::getGearItemsOfJoint(MetaJoint* joint)
{
    ItemSet<MetaJoint> gears;
    if (b2Joint* engine = joint->getB2Joint()) {
        for (b2GearJoint* gear : gearJointsOf(engine)) {
            if (MetaJoint* item = getJointByB2Joint(gear))
                gears.insert(item);
        }
    }
    return gears;
}

namespace {

// Why the gear goes, in the words of its items; remade is the joint being
// made again, which the loss names by null.
QString gearLossReason(EditorDocument* doc, const GearLoss& loss, MetaJoint* remade)
{
    const auto jointNamed = [doc](MetaJoint* joint) { return joint ? doc->getNameOfJoint(joint) : QString(); };
    const QString jointName = jointNamed(loss.joint ? doc->getJointByB2Joint(loss.joint) : remade);
    MetaBody* body = loss.body ? doc->getBodyByB2Body(loss.body) : nullptr;
    const QString bodyName = body ? doc->getNameOfBody(body) : QString();
    switch (loss.kind) {
    case GEAR_JOINT_TYPE: return QObject::tr("joint %1 is neither revolute nor prismatic").arg(jointName);
    case GEAR_BODY_NOT_DYNAMIC:
        return (loss.joint ? QObject::tr("body %1, body B of joint %2, is not dynamic")
                           : QObject::tr("body %1, now body B of joint %2, is not dynamic"))
            .arg(bodyName, jointName);
    case GEAR_BODY_NO_LONGER_DYNAMIC: return QObject::tr("body %1 is no longer dynamic").arg(bodyName);
    case GEAR_ONE_BODY_B:
        return QObject::tr("joints %1 and %2 now have the same body B, %3")
            .arg(jointNamed(remade), jointName, bodyName);
    case GEAR_KEPT: break;
    }
    return QString();
}

// Every removal of a gear the engine cannot keep says why.
void warnOfLostGear(EditorDocument* doc, MetaJoint* gear, const GearLoss& loss, MetaJoint* remade)
{
    g_log.log(LL_WARNING, QObject::tr("Gear joint %1 was removed: %2")
                              .arg(doc->getNameOfJoint(gear), gearLossReason(doc, loss, remade)));
}

} // namespace

void EditorDocument::removeGearsOfBody(MetaBody* body)
{
    ItemSet<MetaJoint> joints;
    getMetaJointsForBody(body, joints);
    for (MetaJoint* joint : joints) {
        if (joint->getType() != e_gearJoint)
            continue;
        warnOfLostGear(this, joint, {GEAR_BODY_NO_LONGER_DYNAMIC, nullptr, body->getB2Body()}, nullptr);
        deleteJointItem(joint);
    }
}

void EditorDocument::followEngineBodies(MetaJoint* joint)
{
    b2Joint* engine = joint->getB2Joint();
    MetaBody* a = getBodyByB2Body(engine->GetBodyA());
    MetaBody* b = getBodyByB2Body(engine->GetBodyB());
    if (a == joint->getBodyA() && b == joint->getBodyB())
        return;
    removeMetaJointFromBody(joint, joint->getBodyA());
    removeMetaJointFromBody(joint, joint->getBodyB());
    joint->setBodyA(a);
    joint->setBodyB(b);
    addMetaJointToBody(joint, a);
    addMetaJointToBody(joint, b);
}

void EditorDocument::replaceB2JointOfItem(MetaJoint* joint, const b2JointDef& def)
{
    // The items are looked up while their engine gears live: the re-creation
    // frees them. A gear that cannot be made again goes first, recorded, so
    // that undo gives it back after the change that lost it is undone.
    std::map<b2Joint*, MetaJoint*> gearItems;
    for (MetaJoint* gear : getGearItemsOfJoint(joint)) {
        const GearLoss loss = gearLoss(static_cast<b2GearJoint*>(gear->getB2Joint()), joint->getB2Joint(), def);
        if (loss.kind == GEAR_KEPT) {
            gearItems[gear->getB2Joint()] = gear;
            continue;
        }
        warnOfLostGear(this, gear, loss, joint);
        deleteJointItem(gear);
    }
    std::vector<std::pair<b2Joint*, b2Joint*>> gears;
    joint->setB2Joint(recreateJointWithGears(m_world, joint->getB2Joint(), def, &gears));
    // The engine put the new joints first; each goes back to its place.
    AddressSet<b2Joint> pending;
    pending.insert(joint->getB2Joint());
    std::vector<MetaJoint*> remade{joint};
    for (const auto& gear : gears) {
        const auto it = gearItems.find(gear.first);
        if (it == gearItems.end() || !gear.second)
            continue;
        it->second->setB2Joint(gear.second);
        // A gear's bodies are the B bodies of its joints: a joint given
        // another body B takes its gears along.
        followEngineBodies(it->second);
        pending.insert(gear.second);
        remade.push_back(it->second);
    }
    for (MetaJoint* item : remade) {
        pending.erase(item->getB2Joint());
        placeJointInEngineLists(item, pending);
    }
}
