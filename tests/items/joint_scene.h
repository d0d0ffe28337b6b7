/*
 * Gives joint tests a live document in which a joint can be read from JSON text and then destroyed
 * and made again. Command recording is a global switch, so it is turned off for the scene's
 * lifetime and put back to its earlier value by the destructor.
 */
#ifndef JOINT_SCENE_H
#define JOINT_SCENE_H

// A document with two dynamic bodies (IDs 1 and 2) for tests of joint items.

#include "fixtureScene.h"

#include "document/ScriptCommand.h"
#include "document/jointProperties.h"
#include "document/jsonText.h"
#include "items/MetaJoint.h"
#include "items/jointDefs.h"

#include <gtest/gtest.h>

#include <string>

inline Json::Value parseJson(const std::string& text)
{
    // A parse failure marks the test as failed but does not stop it, so the caller still gets a
    // value back.
    Json::Value value;
    QString errors;
    EXPECT_TRUE(parseJsonText(QString::fromStdString(text), value, errors)) << errors.toStdString();
    return value;
}

struct JointScene
{
    JointScene()
        : m_wasRecording(g_enableCommandRecording)
    {
        g_enableCommandRecording = false;
        doc.setUseHumanReadableFloats(true);
        bodyA = addBody(1, b2Vec2(0, 0));
        bodyB = addBody(2, b2Vec2(3, 1));
    }
    ~JointScene() { g_enableCommandRecording = m_wasRecording; }

    MetaBody* addBody(unsigned long id, b2Vec2 position)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        MetaBody* body = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(body);
        doc.setIDOfBody(body, id);
        return body;
    }

    MetaJoint* read(const std::string& json, int id = -1)
    {
        Json::Value value = parseJson(json);
        return MetaJoint::addJoint(&doc, id, value, nullptr, nullptr);
    }

    // What the document does to change a property: the live joint is
    // destroyed and made again from its rebuilt definition.
    bool rebuild(MetaJoint* joint)
    {
        b2Joint* old = joint->getB2Joint();
        // The definition must be complete before the callback runs, because DestroyJoint frees the
        // old joint. The item's pointer is stale from then until setB2Joint stores the new one.
        return visitJointDef(old, [&](auto& def) {
            doc.getWorld()->DestroyJoint(old);
            joint->setB2Joint(doc.getWorld()->CreateJoint(&def));
        });
    }

    EditorDocument doc;
    MetaBody* bodyA;
    MetaBody* bodyB;
    bool m_wasRecording;
};

#endif
