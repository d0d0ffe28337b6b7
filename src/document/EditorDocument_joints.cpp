#include "document/EditorDocument.h"

#include "items/MetaJoint.h"

EditorDocument::JointItems::~JointItems()
{
    for (MetaJoint* joint : all)
        delete joint;
}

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
    m_jointItems.all.insert(joint);
}

void EditorDocument::addMetaJointToBody(MetaJoint* joint, MetaBody* body)
{
    m_jointItems.byBody[body].insert(joint);
}

int EditorDocument::getMetaJointsForBody(MetaBody* body, std::set<MetaItem*>& out)
{
    auto it = m_jointItems.byBody.find(body);
    if (it == m_jointItems.byBody.end() || it->second.empty())
        return 0;
    out.insert(it->second.begin(), it->second.end());
    return (int)out.size();
}
