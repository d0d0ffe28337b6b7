#ifndef JOINTBODIESKEPT_H
#define JOINTBODIESKEPT_H

#include <QString>

class EditorDocument;
class MetaJoint;

// Why the editor does not set the joint's bodies (a gear's are body B of its
// two joints; pulley and mouse joints it does not edit), as the WARNING a
// change that passes the joint by logs; empty for a joint whose bodies it sets.
QString whyJointKeepsItsBodies(EditorDocument* doc, MetaJoint* joint);

#endif
