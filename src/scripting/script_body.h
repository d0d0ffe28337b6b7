#ifndef SCRIPT_BODY_H
#define SCRIPT_BODY_H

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
class MetaBody;
class MetaItem;
struct redezozuvi_fixture;

// The script type "body": names a body of the running script's document by
// pointer, with a few cached fields scripts read as properties. The serial
// tells a live item from a later one at the same address. Methods never
// trust the cached fields: each tests the pointer and the serial first.
// The engine keeps script values on its stack at 4-byte boundaries: the
// handle asks for no more, so its pointer may sit at any of them.
#pragma pack(push, 4)
struct redezozuvi_body : redezozuvi_customPropertyMembers<redezozuvi_body>, redezozuvi_itemHandle<redezozuvi_body, MetaBody>
{
    MetaBody* item = nullptr;
    bool valid = false;
    redezozuvi_vec2 pos;
    float angle = 0;
    uint32_t id = 0;
    uint32_t serial = 0;

    static const char* const s_kindWord;

    // The cached fields from the live body; zeros and valid false when the
    // handle names no live body.
    void updatePODAttributes();
    MetaItem* valueHolder() const;

    void setType(int type);
    void setPosition_floatfloat(float x, float y);
    void setPosition_vec2(redezozuvi_vec2 position);
    void setAngle(float angle);
    void setGravityScale(float scale);
    void setAngularVelocity(float velocity);
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    void setLinearVelocity_floatfloat(float x, float y);
    void setLinearVelocity_vec2(redezozuvi_vec2 velocity);
    void setBullet(int flag);
    void setFixedRotation(int flag);
    void setSleepingAllowed(int flag);
    void setAwake(int flag);
    void setActive(int flag);
    // Asleep with these velocities, which the body keeps until woken: what
    // the undo texts give back to a body the engine woke.
    void sleepWithVelocities(float vx, float vy, float w);
    void setMass(float mass);
    redezozuvi_fixture addFixture(int id, const std::string& json);

    redezozuvi_vec2 getWorldPoint(redezozuvi_vec2 point);
    redezozuvi_vec2 getLocalPoint(redezozuvi_vec2 point);
    redezozuvi_vec2 getWorldVector(redezozuvi_vec2 vector);
    redezozuvi_vec2 getLocalVector(redezozuvi_vec2 vector);
    redezozuvi_vec2 getWorldCenter();
    redezozuvi_vec2 getLocalCenter();

    AngelScript::CScriptArray* getFixtures();
    AngelScript::CScriptArray* getImages();
    AngelScript::CScriptArray* getSamplers();
    AngelScript::CScriptArray* getJoints();
    // The joints between this body and the other's body; all of this body's
    // when the other handle names no live body.
    AngelScript::CScriptArray* getJoints_toBody(const redezozuvi_body& other);

    int getType();
    bool isBullet();
    bool isFixedRotation();
    bool isSleepingAllowed();
    bool isAwake();
    bool isActive();
    redezozuvi_vec2 getLinearVelocity();
    float getAngularVelocity();
    float getLinearDamping();
    float getAngularDamping();
    float getGravityScale();
    float getMass();
    float getAngle();

    // Registers the kind's properties, methods and global functions on the
    // type that the registration has declared.
    static void setupScripting(AngelScript::asIScriptEngine* engine);
};
#pragma pack(pop)
static_assert(sizeof(void*) != 8 || sizeof(redezozuvi_body) == 32, "the registered size of \"body\"");

// Equal when both name the same item (pointer and serial): two handles of
// failed lookups are equal, a stale handle never equals a new item.
bool body_opEquals_body(const redezozuvi_body& a, const redezozuvi_body& b);

redezozuvi_body redezozuvi_getBody_int(int id);
redezozuvi_body redezozuvi_getBody_string(const std::string& pattern);
AngelScript::CScriptArray* redezozuvi_getBodies(const std::string& pattern);
// The document's first selected body first while it is selected, then the others.
AngelScript::CScriptArray* redezozuvi_getSelectedBodies_firstSelected();
AngelScript::CScriptArray* redezozuvi_getAllBodies();
redezozuvi_body redezozuvi_addBody(int id, const std::string& json);
void selectASArray_body(const AngelScript::CScriptArray& bodies);
void deselectASArray_body(const AngelScript::CScriptArray& bodies);
void deleteASArray_body(const AngelScript::CScriptArray& bodies);

#endif
