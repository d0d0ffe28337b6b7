/*
 * Builds the translated text that explains why a joint's bodies stay as they are, with a wording
 * of its own for gear joints.
 */
#include "document/jointBodiesKept.h"

#include "document/EditorDocument.h"
#include "items/MetaJoint.h"

#include <QObject>

QString whyJointKeepsItsBodies(EditorDocument* doc, MetaJoint* joint)
{
    if (!joint || !joint->getB2Joint() || EditorDocument::isSupportedJointType(joint->getType()))
        return QString();
    if (joint->getType() == e_gearJoint)
        return QObject::tr("The bodies of gear joint %1 are not changed: they are body B of each of the two joints "
                           "it couples, whose bodies can be changed instead")
            .arg(doc->getNameOfJoint(joint));
    // One arg call fills both places, so a "%1" inside the joint's name is left as it stands.
    return QObject::tr("The bodies of %1 joint %2 are not changed: the editor does not change the bodies of %1 "
                       "joints")
        .arg(EditorDocument::getJointTypeName(joint->getType()), doc->getNameOfJoint(joint));
}
