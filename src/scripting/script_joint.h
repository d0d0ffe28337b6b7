#ifndef SCRIPT_JOINT_H
#define SCRIPT_JOINT_H

#include "scripting/script_customProperties.h"
#include "scripting/script_itemHandle.h"
#include "scripting/script_vec2.h"

#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptEngine;
class asIScriptGeneric;
class CScriptArray;
}
class MetaJoint;
class MetaItem;
struct redezozuvi_body;

// The script type "joint": names a joint of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// Every property change makes the engine joint again; the item, and so the
// handle, stays.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_joint : redezozuvi_customPropertyMembers<redezozuvi_joint>, redezozuvi_itemHandle<redezozuvi_joint, MetaJoint>
{
    MetaJoint* item = nullptr;
    bool valid = false;
    uint32_t id = 0;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    // The cached fields from the live joint; zeros and valid false when the
    // handle names no live joint.
    void updatePODAttributes();
    MetaItem* valueHolder() const;

    // By body ID: the joint's other body switches the two; an ID that names
    // no body changes nothing (the document warns).
    void setBodyA_int(int bodyId);
    void setBodyB_int(int bodyId);
    // The body by its live item; WARNING for a handle that names no live body.
    void setBodyA_body(const redezozuvi_body& body);
    void setBodyB_body(const redezozuvi_body& body);
    redezozuvi_body getBodyA();
    redezozuvi_body getBodyB();

    void setLocalAnchorA_floatfloat(float x, float y);
    void setLocalAnchorB_floatfloat(float x, float y);
    void setLocalAnchorA_vec2(redezozuvi_vec2 anchor);
    void setLocalAnchorB_vec2(redezozuvi_vec2 anchor);
    redezozuvi_vec2 getLocalAnchorA();
    redezozuvi_vec2 getLocalAnchorB();
    redezozuvi_vec2 getWorldAnchorA();
    redezozuvi_vec2 getWorldAnchorB();

    // -1 for a handle that names no live joint.
    int getType();
    bool getCollideConnected();
    void setCollideConnected(int flag);

    // ---- the properties that depend on the joint type
    // (script_jointTypeProperties.cpp). A getter on a type without the
    // property logs "<getter> failed: wrong joint type" and gives 0 or false
    // (getLocalAxis: (0, 0), silently). A setter hands the value to the
    // document unchanged, which leaves a type without the property as it is.

    void setEnableLimit_int(int flag);
    void setEnableMotor_int(int flag);
    void setEnableLimit_bool(bool flag);
    void setEnableMotor_bool(bool flag);
    void setReferenceAngle(float angle);
    void setLowerLimit(float limit);
    void setUpperLimit(float limit);
    void setMotorSpeed(float speed);
    void setMaxMotorTorque(float torque);
    void setMaxMotorForce(float force);
    void setLength(float length);
    void setFrequency(float frequency);
    void setDampingRatio(float ratio);
    void setCorrectionFactor(float factor);
    void setLocalAxis_floatfloat(float x, float y);
    void setLocalAxis_vec2(redezozuvi_vec2 axis);

    float getLength();
    float getFrequency();
    float getDampingRatio();
    float getReferenceAngle();
    float getLowerLimit();
    float getUpperLimit();
    bool getEnableMotor();
    bool getEnableLimit();
    redezozuvi_vec2 getLocalAxis();
    float getMotorSpeed();
    float getMaxMotorTorque();
    float getMaxMotorForce();
    float getCorrectionFactor();

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_joint) == 20, "the registered size of \"joint\"");

// Equal when both name the same item (pointer and serial).
bool joint_opEquals_joint(const redezozuvi_joint& a, const redezozuvi_joint& b);

// The joint with the ID; WARNING "getJoint failed: %d" and the invalid handle when there is none.
redezozuvi_joint redezozuvi_getJoint_int(int id);
redezozuvi_joint redezozuvi_getJoint_string(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getJoints(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getSelectedJoints();
AngelScript::CScriptArray* redezozuvi_getAllJoints();
redezozuvi_joint redezozuvi_addJoint(int id, const std::string& json);
void selectASArray_joint(const AngelScript::CScriptArray& joints);
void deselectASArray_joint(const AngelScript::CScriptArray& joints);
void deleteASArray_joint(const AngelScript::CScriptArray& joints);

#endif
