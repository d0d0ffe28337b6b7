/*
 * Gives scripts a handle on a body of the document. The handle's item leads to the MetaBody, while
 * its pos, angle, id and valid fields are a snapshot that updatePODAttributes fills. Setters other
 * than setMass go through the document and refresh that snapshot; getters read the live body, and
 * list getters build arrays of handles. Liveness is tested before the item is used, so a stale
 * handle yields zeros, empty lists or no action. setupScripting binds all this to the script type
 * "body", which must already be registered.
 */
#include "scripting/script_body.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "document/PairsLimitedEdit.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_fixture.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_sampler.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QObject>

#include <cmath>
#include <set>
#include <vector>

using namespace AngelScript;

const char* const redezozuvi_body::s_kindWord = "body";

// ---- pointing, refreshing, validity

void redezozuvi_body::updatePODAttributes()
{
    // Zeros go in first, so a handle whose body is gone does not keep the old body's values.
    pos = redezozuvi_vec2(0, 0);
    angle = 0;
    id = 0;
    // A snapshot too: the body may be removed later while this copy stays true, so the methods ask
    // isLive() afresh and do not read this field.
    valid = isLive();
    if (!valid)
        return;
    const b2Body* body = item->getB2Body();
    pos = redezozuvi_vec2(body->GetPosition());
    angle = body->GetAngle();
    id = (uint32_t)scriptDocument()->getIDOfBody(item);
}

MetaItem* redezozuvi_body::valueHolder() const
{
    return item;
}

// ---- setters: validate, set through the document, refresh

void redezozuvi_body::setType(int type) { setThroughDocument(*this, &EditorDocument::body_setType, type); }
// Scripts reach this under two names, setPosition and setPos. The vec2 form below unpacks its
// argument and comes here too, so there is one way to the document.
void redezozuvi_body::setPosition_floatfloat(float x, float y) { setThroughDocument(*this, &EditorDocument::body_setPosition, b2Vec2(x, y)); }
void redezozuvi_body::setPosition_vec2(redezozuvi_vec2 position) { setPosition_floatfloat(position.x, position.y); }
void redezozuvi_body::setAngle(float a) { setThroughDocument(*this, &EditorDocument::body_setAngle, a); }
void redezozuvi_body::setGravityScale(float scale) { setThroughDocument(*this, &EditorDocument::body_setGravityScale, scale); }
void redezozuvi_body::setAngularVelocity(float velocity) { setThroughDocument(*this, &EditorDocument::body_setAngularVelocity, velocity); }
void redezozuvi_body::setLinearDamping(float damping) { setThroughDocument(*this, &EditorDocument::body_setLinearDamping, damping); }
void redezozuvi_body::setAngularDamping(float damping) { setThroughDocument(*this, &EditorDocument::body_setAngularDamping, damping); }
void redezozuvi_body::setLinearVelocity_floatfloat(float x, float y) { setThroughDocument(*this, &EditorDocument::body_setLinearVelocity, b2Vec2(x, y)); }
void redezozuvi_body::setLinearVelocity_vec2(redezozuvi_vec2 velocity) { setLinearVelocity_floatfloat(velocity.x, velocity.y); }
void redezozuvi_body::setBullet(int flag) { setThroughDocument(*this, &EditorDocument::body_setBullet, flag); }
void redezozuvi_body::setFixedRotation(int flag) { setThroughDocument(*this, &EditorDocument::body_setFixedRotation, flag); }
void redezozuvi_body::setSleepingAllowed(int flag) { setThroughDocument(*this, &EditorDocument::body_setSleepingAllowed, flag); }
void redezozuvi_body::setAwake(int flag) { setThroughDocument(*this, &EditorDocument::body_setAwake, flag); }
void redezozuvi_body::setActive(int flag) { setThroughDocument(*this, &EditorDocument::body_setActive, flag); }

// One call rather than several: in Box2D, putting a body to sleep zeroes its velocities, and
// giving a sleeping body a non-zero velocity wakes it, so separate steps cannot leave a body
// asleep with its velocities kept.
void redezozuvi_body::sleepWithVelocities(float vx, float vy, float w)
{
    if (!isLive())
        return;
    scriptDocument()->body_sleepWithVelocities(item, b2Vec2(vx, vy), w);
    // This call does not go through setThroughDocument, so the refresh is made here.
    updatePODAttributes();
}

void redezozuvi_body::setMass(float mass)
{
    // The fixtures are built first, since Box2D works out mass data from them and a later build
    // could replace the mass set here. No handle field holds the mass, so no refresh follows.
    if (isLive() && scriptMayAct("setMass"))
        item->setMass(scriptDocumentWithFixturesBuilt(), mass);
}

redezozuvi_fixture redezozuvi_body::addFixture(int fixtureId, const std::string& json)
{
    // Handed back as it is on each failing path below, so a script gets a handle in every case,
    // pointed at a fixture only on success.
    redezozuvi_fixture fixture;
    if (!isLive() || !scriptMayAct("addFixture"))
        return fixture;
    EditorDocument* doc = scriptDocument();
    PairsLimitedEdit edit(doc, QStringLiteral("addFixture"));
    MetaFixture* made = doc->body_addFixture(item, fixtureId, fromScriptString(json));
    // Asked before made is looked at: when the edit does not finish, the pointer is not used, null
    // or not.
    if (!edit.finish())
        return fixture;
    if (!made) {
        g_log.log(LL_WARNING, QStringLiteral("addFixture failed for body %1").arg(doc->getNameOfBody(item)));
        return fixture;
    }
    fixture.set(made);
    return fixture;
}

// ---- coordinates

namespace {
bool liveForCoordinates(const redezozuvi_body& handle, const char* function)
{
    if (handle.isLive())
        return true;
    // The caller then returns (0, 0), which is also a possible real answer; the line in the log is
    // what tells the two apart.
    g_log.log(LL_ERROR, "%s called on invalid body", function);
    return false;
}
} // namespace

// Turns by the body's angle, then shifts by its position: with the body at (10, 5) and a quarter
// turn counter-clockwise, (1, 2) becomes (-2, 1) and then (8, 6).
redezozuvi_vec2 redezozuvi_body::getWorldPoint(redezozuvi_vec2 point)
{
    if (!liveForCoordinates(*this, "getWorldPoint"))
        return redezozuvi_vec2(0, 0);
    return redezozuvi_vec2(item->getB2Body()->GetWorldPoint(point.b2()));
}

// The way back from getWorldPoint: for the same body, (8, 6) loses the position, giving (-2, 1),
// and is turned back to (1, 2).
redezozuvi_vec2 redezozuvi_body::getLocalPoint(redezozuvi_vec2 point)
{
    if (!liveForCoordinates(*this, "getLocalPoint"))
        return redezozuvi_vec2(0, 0);
    return redezozuvi_vec2(item->getB2Body()->GetLocalPoint(point.b2()));
}

// Only the rotation applies to a direction, not the position: at that quarter turn (1, 2) gives
// (-2, 1) wherever the body is.
redezozuvi_vec2 redezozuvi_body::getWorldVector(redezozuvi_vec2 vector)
{
    if (!liveForCoordinates(*this, "getWorldVector"))
        return redezozuvi_vec2(0, 0);
    return redezozuvi_vec2(item->getB2Body()->GetWorldVector(vector.b2()));
}

redezozuvi_vec2 redezozuvi_body::getLocalVector(redezozuvi_vec2 vector)
{
    if (!liveForCoordinates(*this, "getLocalVector"))
        return redezozuvi_vec2(0, 0);
    return redezozuvi_vec2(item->getB2Body()->GetLocalVector(vector.b2()));
}

redezozuvi_vec2 redezozuvi_body::getWorldCenter()
{
    if (!liveForCoordinates(*this, "getWorldCenter"))
        return redezozuvi_vec2(0, 0);
    // The centre of mass comes from the fixtures, so they have to exist in Box2D first. The point
    // and vector conversions above need only position and angle and skip this step.
    scriptDocumentWithFixturesBuilt();
    return redezozuvi_vec2(item->getB2Body()->GetWorldCenter());
}

redezozuvi_vec2 redezozuvi_body::getLocalCenter()
{
    if (!liveForCoordinates(*this, "getLocalCenter"))
        return redezozuvi_vec2(0, 0);
    // Needed as in getWorldCenter. The answer is relative to the body's origin, so moving or
    // turning the body does not change it.
    scriptDocumentWithFixturesBuilt();
    return redezozuvi_vec2(item->getB2Body()->GetLocalCenter());
}

// ---- lists

namespace {

// The body's items of one kind, in list order, as handles; an entry of
// another kind (the document stores none) is reported and left out.
template <typename Handle, typename Item>
CScriptArray* itemsOfBody(const redezozuvi_body& body,
                          int (EditorDocument::*itemsFor)(MetaBody*, ItemSet<MetaItem>&) const,
                          const char* declaration, const char* problem)
{
    // Stays empty for a body that is not live, and the script then gets an empty array.
    std::vector<Item*> items;
    if (body.isLive()) {
        ItemSet<MetaItem> found;
        (scriptDocument()->*itemsFor)(body.item, found);
        for (MetaItem* any : found) {
            if (Item* item = qobject_cast<Item*>(any))
                items.push_back(item);
            else
                g_log.log(LL_FATAL, "%s", problem);
        }
    }
    return handleArray<Handle>(declaration, items);
}

} // namespace

CScriptArray* redezozuvi_body::getFixtures()
{
    // getMetaFixturesForBody is a template, so the set type is spelled out to pick the instance
    // whose address fits itemsFor. The declaration has to name the script array whose element type
    // matches the Handle argument.
    return itemsOfBody<redezozuvi_fixture, MetaFixture>(*this, &EditorDocument::getMetaFixturesForBody<ItemSet<MetaItem>>, "array<fixture>",
                                                        "Problem in redezozuvi_body::getFixtures()");
}

CScriptArray* redezozuvi_body::getImages()
{
    return itemsOfBody<redezozuvi_image, MetaImage>(*this, &EditorDocument::getMetaImagesForBody<ItemSet<MetaItem>>, "array<image>",
                                                    "Problem in redezozuvi_body::getImages()");
}

CScriptArray* redezozuvi_body::getSamplers()
{
    return itemsOfBody<redezozuvi_sampler, MetaSampler>(*this, &EditorDocument::getMetaSamplersForBody<ItemSet<MetaItem>>, "array<sampler>",
                                                        "Problem in redezozuvi_body::getSamplers()");
}

CScriptArray* redezozuvi_body::getJoints()
{
    // A default-made handle is not live, which getJoints_toBody takes as no restriction.
    return getJoints_toBody(redezozuvi_body());
}

// Walks Box2D's own joint list for the body and maps each b2Joint back to its item. An other that
// is not live sets no filter, so joints to any body are then returned.
CScriptArray* redezozuvi_body::getJoints_toBody(const redezozuvi_body& other)
{
    EditorDocument* doc = scriptDocument();
    ItemSet<MetaJoint> joints;
    if (isLive()) {
        // The other body by its live item, never by the fields a script may have written.
        const b2Body* otherBody = other.isLive() ? other.item->getB2Body() : nullptr;
        for (b2JointEdge* edge = item->getB2Body()->GetJointList(); edge; edge = edge->next) {
            if (otherBody && edge->other != otherBody)
                continue;
            // A b2Joint for which the document finds no item is left out.
            if (MetaJoint* joint = doc->getJointByB2Joint(edge->joint))
                joints.insert(joint);
        }
    }
    return handleArray<redezozuvi_joint>("array<joint>", joints);
}

// ---- getters: the live body, or zero

int redezozuvi_body::getType() { return isLive() ? (int)item->getB2Body()->GetType() : 0; }
// In these getters isLive() stands first, so that the item is not touched through a dead handle.
bool redezozuvi_body::isBullet() { return isLive() && item->getB2Body()->IsBullet(); }
bool redezozuvi_body::isFixedRotation() { return isLive() && item->getB2Body()->IsFixedRotation(); }
bool redezozuvi_body::isSleepingAllowed() { return isLive() && item->getB2Body()->IsSleepingAllowed(); }
bool redezozuvi_body::isAwake() { return isLive() && item->getB2Body()->IsAwake(); }
bool redezozuvi_body::isActive() { return isLive() && item->isReallyActive(); }
redezozuvi_vec2 redezozuvi_body::getLinearVelocity() { return isLive() ? redezozuvi_vec2(item->getB2Body()->GetLinearVelocity()) : redezozuvi_vec2(0, 0); }
float redezozuvi_body::getAngularVelocity() { return isLive() ? item->getB2Body()->GetAngularVelocity() : 0; }
float redezozuvi_body::getLinearDamping() { return isLive() ? item->getB2Body()->GetLinearDamping() : 0; }
float redezozuvi_body::getAngularDamping() { return isLive() ? item->getB2Body()->GetAngularDamping() : 0; }
float redezozuvi_body::getGravityScale() { return isLive() ? item->getB2Body()->GetGravityScale() : 0; }
float redezozuvi_body::getMass()
{
    if (!isLive())
        return 0;
    // Box2D derives the mass from the fixtures, so reading it before they are built could give an
    // outdated value.
    scriptDocumentWithFixturesBuilt();
    return item->getB2Body()->GetMass();
}
// In radians, as Box2D keeps angles. This reads the body now, whereas the angle field holds the
// value of the last refresh or whatever the script wrote there.
float redezozuvi_body::getAngle() { return isLive() ? item->getB2Body()->GetAngle() : 0; }

// ---- global functions

bool body_opEquals_body(const redezozuvi_body& a, const redezozuvi_body& b)
{
    return redezozuvi_body::equals(a, b);
}

redezozuvi_body redezozuvi_getBody_int(int id) { return redezozuvi_body::byID(id); }

redezozuvi_body redezozuvi_getBody_string(const std::string& pattern) { return redezozuvi_body::byName(pattern); }

CScriptArray* redezozuvi_getBodies(const std::string& pattern) { return redezozuvi_body::byNames(pattern); }

// The body selected first leads and the rest follow in item order: with A, B and C in that order
// and B selected first, the array is B, A, C.
CScriptArray* redezozuvi_getSelectedBodies_firstSelected()
{
    EditorDocument* doc = scriptDocument();
    const ItemSet<MetaItem>& selected = doc->getSelectedItems(MetaItem::MIT_BODY);
    MetaBody* first = doc->getFirstSelectedBody();
    std::vector<MetaBody*> bodies;
    // The first selected body is asked for apart from the set and may be null, so it goes in only
    // when the set holds it too.
    if (first && selected.count(first))
        bodies.push_back(first);
    for (MetaItem* any : inItemOrder(selected)) {
        // Already at the front, so it must not be added a second time.
        if (any != first)
            bodies.push_back(itemOfKind<MetaBody>(any));
    }
    return handleArray<redezozuvi_body>("array<body>", bodies);
}

CScriptArray* redezozuvi_getAllBodies() { return redezozuvi_body::all(); }

redezozuvi_body redezozuvi_addBody(int id, const std::string& json)
{
    redezozuvi_body body;
    EditorDocument* doc = scriptDocument();
    if (!scriptMayAct("addBody"))
        return body;
    PairsLimitedEdit edit(doc, QStringLiteral("addBody"));
    MetaBody* made = doc->addBody(id, fromScriptString(json));
    // As in addFixture, the new body is handed out only when the edit finishes.
    if (!edit.finish())
        return body;
    if (!made)
        g_log.log(LL_WARNING, "addBody failed");
    body.set(made);
    return body;
}

void selectASArray_body(const CScriptArray& bodies) { redezozuvi_body::selectArray(bodies); }
void deselectASArray_body(const CScriptArray& bodies) { redezozuvi_body::deselectArray(bodies); }
void deleteASArray_body(const CScriptArray& bodies) { redezozuvi_body::deleteArray(bodies); }

// ---- registration

namespace {

// checkRegistration aborts on a negative result, so the type "body" has to be known to the engine
// before the first call.
void property(asIScriptEngine* engine, const char* declaration, int offset)
{
    checkRegistration(engine->RegisterObjectProperty("body", declaration, offset), declaration);
}

// With the generic convention the engine does not compare the declaration with the C++ function,
// so a change in one has to be matched in the other by hand.
void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    checkRegistration(engine->RegisterObjectMethod("body", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

// The engine reads each declaration as it is registered, so vec2, string, fixture, image, sampler,
// joint and the array type have to be registered earlier.
void redezozuvi_body::setupScripting(asIScriptEngine* engine)
{
    // These are bound by offset into the handle and are not const, so a script can write them.
    // Such a write changes only the handle's copy, not the body, which is why the methods go by
    // item.
    property(engine, "bool valid", asOFFSET(redezozuvi_body, valid));
    property(engine, "vec2 pos", asOFFSET(redezozuvi_body, pos));
    property(engine, "uint id", asOFFSET(redezozuvi_body, id));
    property(engine, "float angle", asOFFSET(redezozuvi_body, angle));

    redezozuvi_body::registerSharedMethods(engine, GENERIC_FUNCTION_OBJFIRST(body_opEquals_body));
    method(engine, "void setType(int)", GENERIC_METHOD(redezozuvi_body, setType));
    method(engine, "void setPosition(float, float)", GENERIC_METHOD(redezozuvi_body, setPosition_floatfloat));
    method(engine, "void setPos(float, float)", GENERIC_METHOD(redezozuvi_body, setPosition_floatfloat));
    method(engine, "void setPosition(vec2)", GENERIC_METHOD(redezozuvi_body, setPosition_vec2));
    method(engine, "void setPos(vec2)", GENERIC_METHOD(redezozuvi_body, setPosition_vec2));
    method(engine, "void setAngle(float)", GENERIC_METHOD(redezozuvi_body, setAngle));
    method(engine, "void setGravityScale(float)", GENERIC_METHOD(redezozuvi_body, setGravityScale));
    method(engine, "void setAngularVelocity(float)", GENERIC_METHOD(redezozuvi_body, setAngularVelocity));
    method(engine, "void setLinearDamping(float)", GENERIC_METHOD(redezozuvi_body, setLinearDamping));
    method(engine, "void setAngularDamping(float)", GENERIC_METHOD(redezozuvi_body, setAngularDamping));
    method(engine, "void setLinearVelocity(float, float)", GENERIC_METHOD(redezozuvi_body, setLinearVelocity_floatfloat));
    method(engine, "void setLinearVelocity(vec2)", GENERIC_METHOD(redezozuvi_body, setLinearVelocity_vec2));
    method(engine, "void setBullet(int)", GENERIC_METHOD(redezozuvi_body, setBullet));
    method(engine, "void setFixedRotation(int)", GENERIC_METHOD(redezozuvi_body, setFixedRotation));
    method(engine, "void setSleepingAllowed(int)", GENERIC_METHOD(redezozuvi_body, setSleepingAllowed));
    method(engine, "void setAwake(int)", GENERIC_METHOD(redezozuvi_body, setAwake));
    method(engine, "void setActive(int)", GENERIC_METHOD(redezozuvi_body, setActive));
    method(engine, "void sleepWithVelocities(float, float, float)", GENERIC_METHOD(redezozuvi_body, sleepWithVelocities));
    method(engine, "void setMass(float)", GENERIC_METHOD(redezozuvi_body, setMass));
    method(engine, "fixture addFixture(int, const string &in)", GENERIC_METHOD(redezozuvi_body, addFixture));
    method(engine, "void delete()", GENERIC_METHOD(redezozuvi_body, delete_));
    method(engine, "vec2 getWorldPoint(vec2)", GENERIC_METHOD(redezozuvi_body, getWorldPoint));
    method(engine, "vec2 getLocalPoint(vec2)", GENERIC_METHOD(redezozuvi_body, getLocalPoint));
    method(engine, "vec2 getWorldVector(vec2)", GENERIC_METHOD(redezozuvi_body, getWorldVector));
    method(engine, "vec2 getLocalVector(vec2)", GENERIC_METHOD(redezozuvi_body, getLocalVector));
    method(engine, "vec2 getWorldCenter()", GENERIC_METHOD(redezozuvi_body, getWorldCenter));
    method(engine, "vec2 getLocalCenter()", GENERIC_METHOD(redezozuvi_body, getLocalCenter));
    // The @ marks a returned handle: the script takes over the reference that the new array
    // carries.
    method(engine, "fixture[]@ getFixtures()", GENERIC_METHOD(redezozuvi_body, getFixtures));
    method(engine, "image[]@ getImages()", GENERIC_METHOD(redezozuvi_body, getImages));
    method(engine, "sampler[]@ getSamplers()", GENERIC_METHOD(redezozuvi_body, getSamplers));
    method(engine, "joint[]@ getJoints()", GENERIC_METHOD(redezozuvi_body, getJoints));
    method(engine, "joint[]@ getJoints(const body &in)", GENERIC_METHOD(redezozuvi_body, getJoints_toBody));
    registerCustomPropertyMethods<redezozuvi_body>(engine, "body");
    method(engine, "int getType()", GENERIC_METHOD(redezozuvi_body, getType));
    method(engine, "bool isBullet()", GENERIC_METHOD(redezozuvi_body, isBullet));
    method(engine, "bool isFixedRotation()", GENERIC_METHOD(redezozuvi_body, isFixedRotation));
    method(engine, "bool isSleepingAllowed()", GENERIC_METHOD(redezozuvi_body, isSleepingAllowed));
    method(engine, "bool isAwake()", GENERIC_METHOD(redezozuvi_body, isAwake));
    method(engine, "bool isActive()", GENERIC_METHOD(redezozuvi_body, isActive));
    method(engine, "vec2 getLinearVelocity()", GENERIC_METHOD(redezozuvi_body, getLinearVelocity));
    method(engine, "float getAngularVelocity()", GENERIC_METHOD(redezozuvi_body, getAngularVelocity));
    method(engine, "float getLinearDamping()", GENERIC_METHOD(redezozuvi_body, getLinearDamping));
    method(engine, "float getAngularDamping()", GENERIC_METHOD(redezozuvi_body, getAngularDamping));
    method(engine, "float getGravityScale()", GENERIC_METHOD(redezozuvi_body, getGravityScale));
    method(engine, "float getMass()", GENERIC_METHOD(redezozuvi_body, getMass));
    method(engine, "float getAngle()", GENERIC_METHOD(redezozuvi_body, getAngle));

    // The entries are filled in by position and the functions share one pointer type, so two in
    // the wrong order would still compile and bind a script name to the wrong function.
    redezozuvi_body::registerSharedGlobals(engine, {"sb", "ab",
        GENERIC_FUNCTION(redezozuvi_getBody_int), GENERIC_FUNCTION(redezozuvi_getBody_string),
        GENERIC_FUNCTION(redezozuvi_getBodies), GENERIC_FUNCTION(redezozuvi_getSelectedBodies_firstSelected),
        GENERIC_FUNCTION(redezozuvi_getAllBodies),
        {
            {"body addBody(int, const string &in)", GENERIC_FUNCTION(redezozuvi_addBody)},
        },
        GENERIC_FUNCTION(selectASArray_body), GENERIC_FUNCTION(deselectASArray_body),
        GENERIC_FUNCTION(deleteASArray_body)});
}
