#include "document/EditorDocument.h"

#include "app/Log.h"
#include "items/JointReplication.h"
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

void EditorDocument::removeGearsOfBody(MetaBody* body)
{
    ItemSet<MetaJoint> joints;
    getMetaJointsForBody(body, joints);
    for (MetaJoint* joint : joints) {
        if (joint->getType() != e_gearJoint)
            continue;
        g_log.log(LL_WARNING, QObject::tr("Gear joint %1 was removed: body %2 is no longer dynamic")
                                  .arg(getNameOfJoint(joint), getNameOfBody(body)));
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
        if (gearSurvives(static_cast<b2GearJoint*>(gear->getB2Joint()), joint->getB2Joint(), def)) {
            gearItems[gear->getB2Joint()] = gear;
            continue;
        }
        g_log.log(LL_WARNING, QObject::tr("Gear joint %1 could not be made again and was removed")
                                  .arg(getNameOfJoint(gear)));
        deleteJointItem(gear);
    }
    std::vector<std::pair<b2Joint*, b2Joint*>> gears;
    joint->setB2Joint(recreateJointWithGears(m_world, joint->getB2Joint(), def, &gears));
    for (const auto& gear : gears) {
        const auto it = gearItems.find(gear.first);
        if (it == gearItems.end() || !gear.second)
            continue;
        it->second->setB2Joint(gear.second);
        // A gear's bodies are the B bodies of its joints: a joint given
        // another body B takes its gears along.
        followEngineBodies(it->second);
    }
}
