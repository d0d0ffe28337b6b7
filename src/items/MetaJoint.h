#ifndef METAJOINT_H
#define METAJOINT_H

#include "items/MetaItem.h"

#include <json/json.h>

#include <vector>

class MetaBody;

// The scene item for one live joint of the document's editing world and the
// items of its two bodies. The world owns the b2Joint; the item never deletes it.
class MetaJoint : public MetaItem
{
    Q_OBJECT

public:
    MetaJoint(b2Joint* joint, MetaBody* bodyA, MetaBody* bodyB);
    ~MetaJoint() override;

    int itemType() override { return MIT_JOINT; }
    QString itemTypeName() override { return QStringLiteral("joint"); }
    QString getLocalizedTypeName(bool plural) override;
    // The midpoint of the two world anchors.
    b2Vec2 getCenter() override;
    // World anchor A, where the line from the name label ends.
    b2Vec2 getCenterForLabelLine() override;

    // e_unknownJoint when the item has no joint.
    b2JointType getType();
    // A joint's type is fixed when it is created; nothing changes it in place.
    void setType(b2JointType) {}
    // The box spanned by the two world anchors.
    b2AABB getAABB();

    b2Joint* getB2Joint() { return m_joint; }
    // For the document, after it has created the joint again from a rebuilt definition.
    void setB2Joint(b2Joint* joint) { m_joint = joint; }
    MetaBody* getBodyA() { return m_bodyA; }
    MetaBody* getBodyB() { return m_bodyB; }
    // For the document, after it has created the joint again on other bodies.
    void setBodyA(MetaBody* body) { m_bodyA = body; }
    void setBodyB(MetaBody* body) { m_bodyB = body; }

    Json::Value writeToInternalJsonValues(EditorDocument* doc);
    // Exactly the internal JSON; the document adds "bodyA-copy"/"bodyB-copy".
    Json::Value writeToClipboardJsonValues(EditorDocument* doc);

    // Creates a joint from item JSON, or returns null. clipboardRoot and
    // pastedBodies form the paste context (both null outside pasting). value is
    // rewritten to what was applied: no "-copy" keys, "bodyA"/"bodyB" the real
    // IDs. Never throws; numbers the engine cannot take are refused with a WARNING.
    static MetaJoint* addJoint(EditorDocument* doc, int id, Json::Value& value, Json::Value* clipboardRoot,
                               std::vector<MetaBody*>* pastedBodies);
    static MetaJoint* addJoint(EditorDocument* doc, int id, QString& text);
    // Whether the item JSON is of a gear joint, which names the two joints it
    // gears by ID: a reader makes it after every other joint.
    static bool namesOtherJoints(const Json::Value& value);

private:
    b2Joint* m_joint;
    MetaBody* m_bodyA;
    MetaBody* m_bodyB;
};

// Local anchor A for which == 1, local anchor B for any other value; (0, 0)
// for the pulley, mouse and gear joints and for no joint.
b2Vec2 getJointLocalAnchor(b2Joint* joint, int which);

// The name of a joint type in item JSON ("revolute", ...); null for type 0 and
// values outside the engine's list.
const char* getJointTypeName(b2JointType type);

#endif
