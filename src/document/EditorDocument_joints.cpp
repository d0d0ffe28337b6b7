#include "document/EditorDocument.h"

#include "app/Log.h"
#include "items/JointReplication.h"
#include "items/MetaJoint.h"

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

void EditorDocument::replaceB2JointOfItem(MetaJoint* joint, const b2JointDef& def)
{
    std::vector<std::pair<b2Joint*, b2Joint*>> gears;
    joint->setB2Joint(recreateJointWithGears(m_world, joint->getB2Joint(), def, &gears));
    for (const auto& gear : gears) {
        MetaJoint* gearItem = getJointByB2Joint(gear.first);
        if (!gearItem)
            continue;
        gearItem->setB2Joint(gear.second);
        if (!gear.second)
            g_log.log(LL_WARNING, QObject::tr("Gear joint %1 could not be made again and was removed")
                                      .arg(getNameOfJoint(gearItem)));
    }
}
