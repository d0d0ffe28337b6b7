/*
 * Implements the joint handle that scripts hold: a pointer plus serial that is tested for life
 * before the joint is used, with cached id and valid fields beside it. Setters pass the item to
 * the running script's document and then refresh the cached fields, while getters read the item or
 * its engine joint directly. A dead handle makes setters return without effect and getters answer
 * a neutral value. The plain functions further down forward to the shared handle code, and
 * setupScripting binds the whole set to the script type "joint", which must already be declared.
 */
#include "scripting/script_joint.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaJoint.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_body.h"
#include "scripting/script_handleArrays.h"
#include "scripting/script_item.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <QObject>

#include <set>
#include <vector>

using namespace AngelScript;

// The header just declares this static member, so it needs this one definition. The word is the
// same as the type name used in the registrations below.
const char* const redezozuvi_joint::s_kindWord = "joint";

// ---- pointing, refreshing, validity

void redezozuvi_joint::updatePODAttributes()
{
    // Cleared before the test, so a handle whose joint has gone doesn't keep showing its last ID.
    id = 0;
    valid = isLive();
    if (!valid)
        return;
    id = (uint32_t)scriptDocument()->getIDOfJoint(item);
}

MetaItem* redezozuvi_joint::valueHolder() const
{
    // Hands out the pointer without a liveness test, and it is null for a handle that was never
    // set. The conversion to the base class needs the full MetaJoint type, hence its header above.
    return item;
}

// ---- bodies

void redezozuvi_joint::setBodyA_int(int bodyId)
{
    if (!isLive())
        return;
    // The last argument picks the side: 1 for body A, 2 for body B. The anchor calls use the same
    // numbers.
    scriptDocument()->joint_setBody(item, bodyId, 1);
    // Reads id and valid again after the change, which also overwrites anything a script has
    // written into those fields.
    updatePODAttributes();
}

void redezozuvi_joint::setBodyB_int(int bodyId)
{
    if (!isLive())
        return;
    scriptDocument()->joint_setBody(item, bodyId, 2);
    updatePODAttributes();
}

namespace {
// The body's ID from its live item, never from the id a script may have written.
bool liveBodyId(const redezozuvi_joint& joint, const redezozuvi_body& body, const char* setter, int& bodyId)
{
    // Fills bodyId on success and leaves it untouched on failure, so a caller may read it only
    // after true.
    EditorDocument* doc = scriptDocument();
    if (body.isLive()) {
        bodyId = (int)doc->getIDOfBody(body.item);
        return true;
    }
    // Needed for the message alone. The joint may be dead as well, and its item must not be looked
    // up then, so the warning shows joint id 0.
    const unsigned long jointId = joint.isLive() ? doc->getIDOfJoint(joint.item) : 0;
    g_log.log(LL_WARNING,
              QStringLiteral("Invalid body passed to %1 (joint id %2)").arg(QLatin1String(setter)).arg(jointId));
    return false;
}
} // namespace

void redezozuvi_joint::setBodyA_body(const redezozuvi_body& body)
{
    // Left without a value on purpose of the out parameter: it is read only in the branch where
    // liveBodyId has set it.
    int bodyId;
    // The body is tested before the joint. A dead body logs a warning even on a dead joint, while
    // a live body on a dead joint gets past this test and setBodyA_int then returns silently.
    if (liveBodyId(*this, body, "setBodyA", bodyId))
        setBodyA_int(bodyId);
}

void redezozuvi_joint::setBodyB_body(const redezozuvi_body& body)
{
    int bodyId;
    if (liveBodyId(*this, body, "setBodyB", bodyId))
        setBodyB_int(bodyId);
}

redezozuvi_body redezozuvi_joint::getBodyA()
{
    // Starts as an invalid handle, which is what a dead joint returns, without a warning.
    redezozuvi_body body;
    if (isLive())
        body.set(item->getBodyA());
    return body;
}

redezozuvi_body redezozuvi_joint::getBodyB()
{
    redezozuvi_body body;
    if (isLive())
        body.set(item->getBodyB());
    return body;
}

// ---- anchors

void redezozuvi_joint::setLocalAnchorA_floatfloat(float x, float y)
{
    if (!isLive())
        return;
    // The coordinates go on as given, with no conversion or range test here. Side 1 is A, as in
    // setBodyA_int.
    scriptDocument()->joint_setLocalAnchor(item, b2Vec2(x, y), 1);
    updatePODAttributes();
}

void redezozuvi_joint::setLocalAnchorB_floatfloat(float x, float y)
{
    if (!isLive())
        return;
    scriptDocument()->joint_setLocalAnchor(item, b2Vec2(x, y), 2);
    updatePODAttributes();
}

// The vec2 forms unpack and forward, so the liveness test, the document call and the refresh live
// in one place per side.
void redezozuvi_joint::setLocalAnchorA_vec2(redezozuvi_vec2 anchor) { setLocalAnchorA_floatfloat(anchor.x, anchor.y); }
void redezozuvi_joint::setLocalAnchorB_vec2(redezozuvi_vec2 anchor) { setLocalAnchorB_floatfloat(anchor.x, anchor.y); }

redezozuvi_vec2 redezozuvi_joint::getLocalAnchorA()
{
    // Box2D's base joint class has no local anchor accessor, since those belong to the concrete
    // joint types. A helper therefore takes the joint and the side number.
    return isLive() ? redezozuvi_vec2(getJointLocalAnchor(item->getB2Joint(), 1)) : redezozuvi_vec2(0, 0);
}

redezozuvi_vec2 redezozuvi_joint::getLocalAnchorB()
{
    return isLive() ? redezozuvi_vec2(getJointLocalAnchor(item->getB2Joint(), 2)) : redezozuvi_vec2(0, 0);
}

redezozuvi_vec2 redezozuvi_joint::getWorldAnchorA()
{
    // World anchors are virtual on the base joint, so no helper is needed. The item can be live
    // without an engine joint, hence the second test. The (0, 0) fallback can't be told from an
    // anchor that really lies at the origin.
    return isLive() && item->getB2Joint() ? redezozuvi_vec2(item->getB2Joint()->GetAnchorA()) : redezozuvi_vec2(0, 0);
}

redezozuvi_vec2 redezozuvi_joint::getWorldAnchorB()
{
    return isLive() && item->getB2Joint() ? redezozuvi_vec2(item->getB2Joint()->GetAnchorB()) : redezozuvi_vec2(0, 0);
}

// ---- type, collision, deletion

int redezozuvi_joint::getType()
{
    // Box2D numbers its joint types from 0 upward, so -1 can't be mistaken for one. It is also the
    // answer when the item has no engine joint.
    return isLive() && item->getB2Joint() ? (int)item->getB2Joint()->GetType() : -1;
}

bool redezozuvi_joint::getCollideConnected()
{
    // False means either that the bodies don't collide or that there is no joint to ask. Scripts
    // that care must look at valid or getType as well.
    return isLive() && item->getB2Joint() && item->getB2Joint()->GetCollideConnected();
}

void redezozuvi_joint::setCollideConnected(int flag)
{
    if (!isLive())
        return;
    // The int is passed on as it came, without being reduced to 0 or 1.
    scriptDocument()->joint_setCollideConnected(item, flag);
    updatePODAttributes();
}

// ---- global functions

bool joint_opEquals_joint(const redezozuvi_joint& a, const redezozuvi_joint& b)
{
    return redezozuvi_joint::equals(a, b);
}

redezozuvi_joint redezozuvi_getJoint_int(int id) { return redezozuvi_joint::byID(id); }

redezozuvi_joint redezozuvi_getJoint_string(const std::string& pattern) { return redezozuvi_joint::byName(pattern); }

CScriptArray* redezozuvi_getJoints(const std::string& pattern) { return redezozuvi_joint::byNames(pattern); }

CScriptArray* redezozuvi_getSelectedJoints() { return redezozuvi_joint::selected(); }

CScriptArray* redezozuvi_getAllJoints() { return redezozuvi_joint::all(); }

redezozuvi_joint redezozuvi_addJoint(int id, const std::string& json)
{
    redezozuvi_joint joint;
    // The text is converted from the script's string type first. The ID goes to the document
    // unchecked, and a null result is the sign of failure.
    MetaJoint* made = scriptDocument()->addJoint(id, fromScriptString(json));
    if (!made)
        g_log.log(LL_WARNING, "addJoint failed");
    // Runs on failure too, with a null pointer, so the warning above doesn't end the function.
    joint.set(made);
    return joint;
}

// Plain functions around the static members, there so that the registration at the end can wrap
// them by name.
void selectASArray_joint(const CScriptArray& joints) { redezozuvi_joint::selectArray(joints); }
void deselectASArray_joint(const CScriptArray& joints) { redezozuvi_joint::deselectArray(joints); }
void deleteASArray_joint(const CScriptArray& joints) { redezozuvi_joint::deleteArray(joints); }

// ---- registration

namespace {

void method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    // asCALL_GENERIC requires a function that takes the generic call object, so callers must pass
    // a GENERIC_ wrapper and not a raw member pointer. The declaration doubles as the label for
    // the registration check.
    checkRegistration(engine->RegisterObjectMethod("joint", declaration, function, asCALL_GENERIC), declaration);
}

} // namespace

// Besides "joint", the types named in the declarations, such as body, vec2 and string, must be
// known to the engine by now, or it can't parse them.
void redezozuvi_joint::setupScripting(asIScriptEngine* engine)
{
    using J = redezozuvi_joint;
    // Scripts read these two fields straight from memory by offset, so they see the state of the
    // last refresh. The pointer and the serial aren't exposed.
    checkRegistration(engine->RegisterObjectProperty("joint", "bool valid", asOFFSET(J, valid)), "joint valid");
    checkRegistration(engine->RegisterObjectProperty("joint", "uint id", asOFFSET(J, id)), "joint id");

    // The comparison is a free function, so this wrapper passes the script object as its first
    // argument.
    redezozuvi_joint::registerSharedMethods(engine, GENERIC_FUNCTION_OBJFIRST(joint_opEquals_joint));

    // Scripts see one overloaded name told apart by its parameters. The C++ members carry suffixes
    // so that each wrapper names exactly one function.
    method(engine, "void setBodyA(int)", GENERIC_METHOD(J, setBodyA_int));
    method(engine, "void setBodyB(int)", GENERIC_METHOD(J, setBodyB_int));
    method(engine, "void setBodyA(const body& in)", GENERIC_METHOD(J, setBodyA_body));
    method(engine, "void setBodyB(const body& in)", GENERIC_METHOD(J, setBodyB_body));
    method(engine, "body getBodyA()", GENERIC_METHOD(J, getBodyA));
    method(engine, "body getBodyB()", GENERIC_METHOD(J, getBodyB));

    method(engine, "void setLocalAnchorA(float, float)", GENERIC_METHOD(J, setLocalAnchorA_floatfloat));
    method(engine, "void setLocalAnchorB(float, float)", GENERIC_METHOD(J, setLocalAnchorB_floatfloat));
    method(engine, "void setLocalAnchorA(vec2)", GENERIC_METHOD(J, setLocalAnchorA_vec2));
    method(engine, "void setLocalAnchorB(vec2)", GENERIC_METHOD(J, setLocalAnchorB_vec2));

    method(engine, "void setCollideConnected(int)", GENERIC_METHOD(J, setCollideConnected));
    // Both int and bool forms are registered because AngelScript doesn't convert between the two
    // implicitly.
    method(engine, "void setEnableLimit(int)", GENERIC_METHOD(J, setEnableLimit_int));
    method(engine, "void setEnableMotor(int)", GENERIC_METHOD(J, setEnableMotor_int));
    method(engine, "void setEnableLimit(bool)", GENERIC_METHOD(J, setEnableLimit_bool));
    method(engine, "void setEnableMotor(bool)", GENERIC_METHOD(J, setEnableMotor_bool));

    method(engine, "void setReferenceAngle(float)", GENERIC_METHOD(J, setReferenceAngle));
    method(engine, "void setLowerLimit(float)", GENERIC_METHOD(J, setLowerLimit));
    method(engine, "void setUpperLimit(float)", GENERIC_METHOD(J, setUpperLimit));
    method(engine, "void setMotorSpeed(float)", GENERIC_METHOD(J, setMotorSpeed));
    method(engine, "void setMaxMotorTorque(float)", GENERIC_METHOD(J, setMaxMotorTorque));
    method(engine, "void setMaxMotorForce(float)", GENERIC_METHOD(J, setMaxMotorForce));
    method(engine, "void setLength(float)", GENERIC_METHOD(J, setLength));
    method(engine, "void setFrequency(float)", GENERIC_METHOD(J, setFrequency));
    method(engine, "void setDampingRatio(float)", GENERIC_METHOD(J, setDampingRatio));
    method(engine, "void setCorrectionFactor(float)", GENERIC_METHOD(J, setCorrectionFactor));
    method(engine, "void setLocalAxis(float, float)", GENERIC_METHOD(J, setLocalAxis_floatfloat));
    method(engine, "void setLocalAxis(vec2)", GENERIC_METHOD(J, setLocalAxis_vec2));

    // The trailing underscore is needed in C++, where delete is a keyword. The script name has no
    // such limit.
    method(engine, "void delete()", GENERIC_METHOD(J, delete_));

    // The getters are declared without const, so a script can't call them through a const
    // reference to a joint.
    method(engine, "int getType()", GENERIC_METHOD(J, getType));
    method(engine, "bool getCollideConnected()", GENERIC_METHOD(J, getCollideConnected));
    method(engine, "float getLength()", GENERIC_METHOD(J, getLength));
    method(engine, "vec2 getLocalAnchorA()", GENERIC_METHOD(J, getLocalAnchorA));
    method(engine, "vec2 getLocalAnchorB()", GENERIC_METHOD(J, getLocalAnchorB));
    method(engine, "vec2 getWorldAnchorA()", GENERIC_METHOD(J, getWorldAnchorA));
    method(engine, "vec2 getWorldAnchorB()", GENERIC_METHOD(J, getWorldAnchorB));
    method(engine, "float getFrequency()", GENERIC_METHOD(J, getFrequency));
    method(engine, "float getDampingRatio()", GENERIC_METHOD(J, getDampingRatio));
    method(engine, "float getReferenceAngle()", GENERIC_METHOD(J, getReferenceAngle));
    method(engine, "float getLowerLimit()", GENERIC_METHOD(J, getLowerLimit));
    method(engine, "float getUpperLimit()", GENERIC_METHOD(J, getUpperLimit));
    method(engine, "bool getEnableMotor()", GENERIC_METHOD(J, getEnableMotor));
    method(engine, "bool getEnableLimit()", GENERIC_METHOD(J, getEnableLimit));
    method(engine, "vec2 getLocalAxis()", GENERIC_METHOD(J, getLocalAxis));
    method(engine, "float getMotorSpeed()", GENERIC_METHOD(J, getMotorSpeed));
    method(engine, "float getMaxMotorTorque()", GENERIC_METHOD(J, getMaxMotorTorque));
    method(engine, "float getMaxMotorForce()", GENERIC_METHOD(J, getMaxMotorForce));
    method(engine, "float getCorrectionFactor()", GENERIC_METHOD(J, getCorrectionFactor));

    registerCustomPropertyMethods<redezozuvi_joint>(engine, "joint");

    // This list is matched by position: lookup by ID, lookup by pattern, list by pattern,
    // selected, all, the extra functions, then select, deselect and delete. The wrappers share a
    // type, so swapping two of them would still compile and bind the wrong function.
    redezozuvi_joint::registerSharedGlobals(engine, {"sj", "aj",
        GENERIC_FUNCTION(redezozuvi_getJoint_int), GENERIC_FUNCTION(redezozuvi_getJoint_string),
        GENERIC_FUNCTION(redezozuvi_getJoints), GENERIC_FUNCTION(redezozuvi_getSelectedJoints),
        GENERIC_FUNCTION(redezozuvi_getAllJoints),
        {
            {"joint addJoint(int, const string &in)", GENERIC_FUNCTION(redezozuvi_addJoint)},
        },
        GENERIC_FUNCTION(selectASArray_joint), GENERIC_FUNCTION(deselectASArray_joint),
        GENERIC_FUNCTION(deleteASArray_joint)});
}
