/*
 * Describes each body property once, as a constant that holds how to read it, write it, check it
 * and what else must happen around a change, and offers it through a setter for a set of items and
 * one for a single body. Both pass the same constant to the shared setPropertyOfItems or
 * setPropertyOfItem, so they follow the same rules. Two methods work without a constant because
 * they deal with several values at once: body_sleepWithVelocities applies and records a sleeping
 * state, and setMotionParamsOfBody records a movement that has already taken place.
 */
#include "document/setterKinds.h"

#include "app/kelpmath.h"
#include "document/bodyMotionParams.h"
#include "document/massPieces.h"
#include "items/MetaBody.h"

namespace {
using BodyFloat = SetterProperty<MetaBody, float>;
using BodyVec = SetterProperty<MetaBody, b2Vec2>;
using BodyInt = SetterProperty<MetaBody, int>;

b2Body* b2(MetaBody* body) { return body->getB2Body(); }
// The body whose sleep state the engine changes when one of its properties changes.
MetaBody* itself(MetaBody* body) { return body; }

// A value that would leave the body's save with mass data the readers do not
// take back (a world centre, or the pull of the gravity on its mass, beyond
// a float) is refused, where the body's save reads back now.
bool massReadsBackWith(MetaBody* b, const char* setter, const QString& valueText, const b2Transform& xf,
                       float gravityScale)
{
    // The callers pass the transform and gravity scale the body would have, with the new value in
    // one place and the present values in the others; nothing is written to the body here.
    const b2Body* body = b2(b);
    const b2Vec2 gravity = body->GetWorld()->GetGravity();
    // The second test asks the same of the body as it stands. If its mass data already fails to
    // read back, the new value is let through, so such a body can still be edited, perhaps back
    // into range.
    if (savedMassReadsBack(body, xf, gravityScale, gravity)
        || !savedMassReadsBack(body, body->GetTransform(), body->GetGravityScale(), gravity))
        return true;
    // A refusal is both counted and logged; the false returned then keeps the value from being
    // written.
    refusedSetterValues()++;
    g_log.log(LL_WARNING, QObject::tr("Ignoring invalid value for body::%1: %2 (the engine cannot hold the body's "
                                      "mass data with it)")
                              .arg(QLatin1String(setter), valueText));
    return false;
}

// The engine sets position and angle together, so the write hands back the present angle. The
// check pairs the new position with the present rotation, since the world centre of mass depends
// on both.
const BodyVec s_position{"position", "setPosition", [](MetaBody* b) { return b2(b)->GetPosition(); },
                         [](MetaBody* b, b2Vec2 v) { b2(b)->SetTransform(v, b2(b)->GetAngle()); }, SVR_COORDINATE,
                         nullptr, [](MetaBody* b, b2Vec2 v) {
                             return massReadsBackWith(b, "setPosition", setterValueText(v),
                                                      b2Transform(v, b2(b)->GetTransform().q),
                                                      b2(b)->GetGravityScale());
                         }};
// Turning a body moves its world centre of mass unless that lies at the body's origin: at position
// (10, 0) with a local centre of (1, 0), a quarter turn moves it from (11, 0) to (10, 1). Hence an
// angle needs the same check as a position.
const BodyFloat s_angle{"angle", "setAngle", [](MetaBody* b) { return b2(b)->GetAngle(); },
                        [](MetaBody* b, float v) { b2(b)->SetTransform(b2(b)->GetPosition(), v); }, SVR_FINITE,
                        nullptr, [](MetaBody* b, float v) {
                            return massReadsBackWith(b, "setAngle", setterValueText(v),
                                                     b2Transform(b2(b)->GetPosition(), b2Rot(v)),
                                                     b2(b)->GetGravityScale());
                        }};
// The pull is mass times scale times gravity, for example 2 * 3 * -10 = -60. Each factor may be
// finite and the product still overflow a float, so SVR_FINITE alone is not enough.
const BodyFloat s_gravityScale{"gravity scale", "setGravityScale", [](MetaBody* b) { return b2(b)->GetGravityScale(); },
                               [](MetaBody* b, float v) { b2(b)->SetGravityScale(v); }, SVR_FINITE, nullptr,
                               [](MetaBody* b, float v) {
                                   return massReadsBackWith(b, "setGravityScale", setterValueText(v),
                                                            b2(b)->GetTransform(), v);
                               }};
// Box2D wakes a sleeping body that is given a non-zero velocity, so the entry names the body
// itself as one whose sleep state the write may change. The linear velocity below does the same.
const BodyFloat s_angularVelocity{"angular velocity", "setAngularVelocity",
                                  [](MetaBody* b) { return b2(b)->GetAngularVelocity(); },
                                  [](MetaBody* b, float v) { b2(b)->SetAngularVelocity(v); }, SVR_FINITE, nullptr,
                                  nullptr, {itself, SSP_ANGULAR}};
// The engine asserts on negative damping when a body is made from a definition.
const BodyFloat s_linearDamping{"linear damping", "setLinearDamping",
                                [](MetaBody* b) { return b2(b)->GetLinearDamping(); },
                                [](MetaBody* b, float v) { b2(b)->SetLinearDamping(v); }, SVR_FINITE_NONNEGATIVE};
const BodyFloat s_angularDamping{"angular damping", "setAngularDamping",
                                 [](MetaBody* b) { return b2(b)->GetAngularDamping(); },
                                 [](MetaBody* b, float v) { b2(b)->SetAngularDamping(v); }, SVR_FINITE_NONNEGATIVE};
const BodyVec s_linearVelocity{"linear velocity", "setLinearVelocity",
                               [](MetaBody* b) { return b2(b)->GetLinearVelocity(); },
                               [](MetaBody* b, b2Vec2 v) { b2(b)->SetLinearVelocity(v); }, SVR_COORDINATE, nullptr,
                               nullptr, {itself, SSP_LINEAR}};
const BodyInt s_type{"type", "setType", [](MetaBody* b) { return (int)b2(b)->GetType(); },
                     [](MetaBody* b, int v) {
                         // The engine's mass update moves the velocity by the angular velocity times the
                         // shift of the centre of mass; the body keeps its own, as after any mass change.
                         const b2Vec2 velocity = b2(b)->GetLinearVelocity();
                         // Has to run while the body still has its old type, and is told the type
                         // to come. The velocity is read before this call, ahead of anything that
                         // touches the mass.
                         dropMassBeforeTypeChange(b, (b2BodyType)v, b2(b)->IsFixedRotation());
                         b2(b)->SetType((b2BodyType)v);
                         // With an angular velocity of 2 and a centre shifted by (1, 0), the
                         // engine's mass update would add (0, 2) to the linear velocity.
                         restoreLinearVelocity(b2(b), velocity);
                     },
                     SVR_ANY, nullptr, nullptr,
                     {itself},
                     [](EditorDocument* doc, MetaBody* b, int v) {
                         // Static and kinematic bodies both lose their gears; only a change to
                         // dynamic keeps them.
                         if (v != b2_dynamicBody)
                             doc->removeGearsOfBody(b);
                     },
                     rebuildPiecesForTypeChange};
// The flags travel as int but are stored as bool, so setting 5 reads back as 1.
const BodyInt s_bullet{"bullet", "setBullet", [](MetaBody* b) { return (int)b2(b)->IsBullet(); },
                       [](MetaBody* b, int v) { b2(b)->SetBullet(v != 0); }, SVR_ANY};
const BodyInt s_fixedRotation{"fixed rotation", "setFixedRotation",
                              [](MetaBody* b) { return (int)b2(b)->IsFixedRotation(); },
                              [](MetaBody* b, int v) {
                                  // The counterpart of the call in s_type: here the type stays and
                                  // the flag is the value to come. It must precede
                                  // SetFixedRotation, which makes the engine compute the mass data
                                  // anew.
                                  dropMassBeforeTypeChange(b, b2(b)->GetType(), v != 0);
                                  b2(b)->SetFixedRotation(v != 0);
                              },
                              SVR_ANY, nullptr, nullptr,
                              // It zeroes the angular velocity; it wakes nobody.
                              {itself, SSP_NONE, false}, nullptr, rebuildPiecesForTypeChange};
// Forbidding sleep wakes a sleeping body in Box2D, so this flag too is tied to the body's sleep
// state.
const BodyInt s_sleepingAllowed{"allow sleep", "setSleepingAllowed",
                                [](MetaBody* b) { return (int)b2(b)->IsSleepingAllowed(); },
                                [](MetaBody* b, int v) { b2(b)->SetSleepingAllowed(v != 0); }, SVR_ANY, nullptr,
                                nullptr, {itself}};
// Putting a body to sleep in Box2D also zeroes its velocities, force and torque, so the flag alone
// does not describe what the write changes.
const BodyInt s_awake{"awake", "setAwake", [](MetaBody* b) { return (int)b2(b)->IsAwake(); },
                      [](MetaBody* b, int v) { b2(b)->SetAwake(v != 0); }, SVR_ANY, nullptr, nullptr,
                      {itself, SSP_AWAKE}};
// The editing world keeps every body enabled; the flag reaches the engine when played.
const BodyInt s_active{"active", "setActive", [](MetaBody* b) { return (int)b->isReallyActive(); },
                       [](MetaBody* b, int v) { b->setReallyActive(v != 0); }, SVR_ANY};

// Any other value stops the engine (its mass update asserts on the type).
bool acceptBodyType(int type)
{
    // Relies on the engine's enum running from static (0) through kinematic (1) to dynamic (2); -1
    // and 3 are refused.
    if (type >= b2_staticBody && type <= b2_dynamicBody)
        return true;
    g_log.log(LL_WARNING, QObject::tr("Ignoring invalid body type: %1").arg(type));
    return false;
}
} // namespace

// These and the body_ setters below add no rules of their own. A change to how a property is
// checked or written belongs in its constant, where both forms pick it up.
bool EditorDocument::setPositionOfBodies(ItemSet<MetaItem>& items, b2Vec2 v) { return setPropertyOfItems(this, items, s_position, v); }
bool EditorDocument::setAngleOfBodies(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_angle, v); }
bool EditorDocument::setGravityScaleOfBodies(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_gravityScale, v); }
bool EditorDocument::setAngularVelocityOfBodies(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_angularVelocity, v); }
bool EditorDocument::setLinearDampingOfBodies(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_linearDamping, v); }
bool EditorDocument::setAngularDampingOfBodies(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_angularDamping, v); }
bool EditorDocument::setLinearVelocityOfBodies(ItemSet<MetaItem>& items, b2Vec2 v) { return setPropertyOfItems(this, items, s_linearVelocity, v); }
bool EditorDocument::setBulletOfBodies(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_bullet, v); }
bool EditorDocument::setFixedRotationOfBodies(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_fixedRotation, v); }
bool EditorDocument::setSleepingAllowedOfBodies(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_sleepingAllowed, v); }
bool EditorDocument::setAwakeOfBodies(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_awake, v); }
bool EditorDocument::setActiveOfBodies(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_active, v); }

bool EditorDocument::setTypeOfBodies(ItemSet<MetaItem>& items, b2BodyType v)
{
    // s_type itself accepts any int (SVR_ANY), so the range has to be checked before the shared
    // setter is reached. An empty set is turned down first, without a log line.
    if (items.empty() || !acceptBodyType((int)v))
        return false;
    return setPropertyOfItems(this, items, s_type, (int)v);
}

bool EditorDocument::body_setPosition(MetaBody* body, b2Vec2 v) { return setPropertyOfItem(this, body, s_position, v); }
bool EditorDocument::body_setAngle(MetaBody* body, float v) { return setPropertyOfItem(this, body, s_angle, v); }
bool EditorDocument::body_setGravityScale(MetaBody* body, float v) { return setPropertyOfItem(this, body, s_gravityScale, v); }
bool EditorDocument::body_setAngularVelocity(MetaBody* body, float v) { return setPropertyOfItem(this, body, s_angularVelocity, v); }
bool EditorDocument::body_setLinearDamping(MetaBody* body, float v) { return setPropertyOfItem(this, body, s_linearDamping, v); }
bool EditorDocument::body_setAngularDamping(MetaBody* body, float v) { return setPropertyOfItem(this, body, s_angularDamping, v); }
bool EditorDocument::body_setLinearVelocity(MetaBody* body, b2Vec2 v) { return setPropertyOfItem(this, body, s_linearVelocity, v); }
bool EditorDocument::body_setBullet(MetaBody* body, int v) { return setPropertyOfItem(this, body, s_bullet, v); }
bool EditorDocument::body_setFixedRotation(MetaBody* body, int v) { return setPropertyOfItem(this, body, s_fixedRotation, v); }
bool EditorDocument::body_setSleepingAllowed(MetaBody* body, int v) { return setPropertyOfItem(this, body, s_sleepingAllowed, v); }
bool EditorDocument::body_setAwake(MetaBody* body, int v) { return setPropertyOfItem(this, body, s_awake, v); }
bool EditorDocument::body_setActive(MetaBody* body, int v) { return setPropertyOfItem(this, body, s_active, v); }

bool EditorDocument::body_setType(MetaBody* body, int v)
{
    // The && stops at a bad type, so the shared setter never sees it.
    return acceptBodyType(v) && setPropertyOfItem(this, body, s_type, v);
}

bool EditorDocument::body_sleepWithVelocities(MetaBody* body, b2Vec2 linearVelocity, float angularVelocity)
{
    // Produces a state the separate setters cannot reach in any order: a non-zero velocity wakes
    // the body, and putting it to sleep zeroes the velocities.
    const char* setter = "sleepWithVelocities";
    // Both values are checked before anything is written, so a good linear velocity with a bad
    // angular one changes nothing.
    if (!scriptMayAct(setter) || !acceptSetterValue(SVR_COORDINATE, "body", setter, linearVelocity)
        || !acceptSetterValue(SVR_FINITE, "body", setter, angularVelocity))
        return false;
    // A null body gets ID 0, as if it were unknown: debug builds stop at the assert, others return
    // false.
    const unsigned long id = body ? getIDOfBody(body) : 0;
    assert(id != 0 && "bodyId");
    if (id == 0)
        return false;
    b2Body* b = body->getB2Body();
    // Must be read before setSleepState overwrites it; the undo text is built from it.
    const BodySleepState before = sleepStateOf(b);
    setSleepState(b, BodySleepState{false, linearVelocity, angularVelocity});
    if (g_enableCommandRecording) {
        // Undo and redo call this same setter, with the old velocities and the new ones.
        ScriptCommand* command = new SetItemPropertyCommand(
            this, QStringLiteral("getBody"), QLatin1String(setter), id,
            sleepWithVelocitiesArguments(before.linearVelocity, before.angularVelocity),
            sleepWithVelocitiesArguments(linearVelocity, angularVelocity));
        // The setter leaves the body asleep, so undoing the step for a body that was awake needs a
        // wake-up after it. A body awake at (3, 0) gets (3, 0) back asleep and is then woken.
        if (before.awake)
            command->appendToUndoScript(QStringLiteral("getBody(%1).setAwake(1);").arg(id));
        pushCommand(command);
    }
    return true;
}

bool EditorDocument::setMotionParamsOfBody(MetaBody* body, const bodyMotionParams& before)
{
    // Only records: the body already has its new position, angle and velocities, which are read
    // from it below, while the caller supplies the old ones. With recording off there is nothing
    // to do, and that counts as success.
    if (!body)
        return false;
    if (!g_enableCommandRecording)
        return true;
    b2Body* b = body->getB2Body();
    const QString getter = QStringLiteral("getBody");
    const unsigned long id = getIDOfBody(body);
    // The step gives every body its awake flag back. A sleeping body that
    // moves, or is to move once woken, would be woken by the velocity setters
    // of the texts: it takes its velocities asleep instead.
    const auto still = [](b2Vec2 v, float w) { return v.x == 0 && v.y == 0 && w == 0; };
    // Either side of the step is enough. A body now asleep at rest that had a velocity of (0, 2)
    // before still counts, because undo must give it that velocity without waking it. Static
    // bodies are left out, as the engine gives them no velocity.
    const bool sleepsMoving = !b->IsAwake() && b->GetType() != b2_staticBody
                              && !(still(before.linearVelocity, before.angularVelocity)
                                   && still(b->GetLinearVelocity(), b->GetAngularVelocity()));
    pushCommand(new SetItemPropertyVecCommand(this, getter, QStringLiteral("setPosition"), id, before.position,
                                              b->GetPosition()));
    // Carries both velocities in one command, which is why the separate angular velocity command
    // further down is left out in this case.
    if (sleepsMoving)
        pushCommand(new SetItemPropertyCommand(
            this, getter, QStringLiteral("sleepWithVelocities"), id,
            sleepWithVelocitiesArguments(before.linearVelocity, before.angularVelocity),
            sleepWithVelocitiesArguments(b->GetLinearVelocity(), b->GetAngularVelocity())));
    else
        pushCommand(new SetItemPropertyVecCommand(this, getter, QStringLiteral("setLinearVelocity"), id,
                                                  before.linearVelocity, b->GetLinearVelocity()));
    pushCommand(new SetItemPropertyFloatCommand(this, getter, QStringLiteral("setAngle"), id, before.angle,
                                                b->GetAngle()));
    if (!sleepsMoving)
        pushCommand(new SetItemPropertyFloatCommand(this, getter, QStringLiteral("setAngularVelocity"), id,
                                                    before.angularVelocity, b->GetAngularVelocity()));
    return true;
}
