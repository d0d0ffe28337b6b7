/*
 * Records the sleep state and velocities of bodies before an edit and writes the script statements
 * that bring them back on undo. Bodies are added to a SleepStateUndo before the edit; text is
 * called after it, since it compares the recorded state with the body's present one. Statements
 * are written only for what differs or what the undo itself may disturb, and parts that the
 * command's own undo text restores are left out through ownParts.
 */
#include "document/bodySleepState.h"

#include "document/EditorDocument.h"
#include "document/ItemPropertyCommands.h"
#include "items/JointReplication.h"
#include "items/MetaBody.h"
#include "items/MetaJoint.h"

#include <box2d/b2_body.h>

#include <QStringList>

#include <cstring>

namespace {

// Compares bits, not values: 0 and -0 count as different, and a NaN equals one with the same bits.
// An undo therefore restores the exact number.
bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameVec(b2Vec2 a, b2Vec2 b)
{
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y);
}

// Putting a body to sleep with the engine's own setter zeroes both velocities.
bool hasMotion(const BodySleepState& s)
{
    return !sameVec(s.linearVelocity, b2Vec2(0, 0)) || !sameFloat(s.angularVelocity, 0);
}

} // namespace

BodySleepState sleepStateOf(const b2Body* body)
{
    return BodySleepState{body->IsAwake(), body->GetLinearVelocity(), body->GetAngularVelocity()};
}

bool sameSleepState(const BodySleepState& a, const BodySleepState& b)
{
    return a.awake == b.awake && sameVec(a.linearVelocity, b.linearVelocity)
           && sameFloat(a.angularVelocity, b.angularVelocity);
}

void setSleepState(b2Body* body, const BodySleepState& state)
{
    if (body->GetType() == b2_staticBody)
        return;
    // The awake flag has to come first: putting the body to sleep zeroes the velocities, so
    // setting them earlier would lose them.
    body->SetAwake(state.awake);
    body->SetLinearVelocity(state.linearVelocity, false);
    body->SetAngularVelocity(state.angularVelocity, false);
}

QString sleepWithVelocitiesArguments(b2Vec2 linearVelocity, float angularVelocity)
{
    return propertyValueText(linearVelocity) + QLatin1Char(',') + propertyValueText(angularVelocity);
}

void SleepStateUndo::add(MetaBody* body)
{
    if (!body || !body->getB2Body())
        return;
    // The first recorded state wins. Adding a body again, perhaps after it has changed, must not
    // replace the state from before the edit.
    for (const Before& b : m_before) {
        if (b.body == body)
            return;
    }
    const b2Body* b = body->getB2Body();
    m_before.push_back(Before{body, sleepStateOf(b), b->GetType() == b2_staticBody});
}

QString SleepStateUndo::text(EditorDocument* doc, int ownParts, bool undoMayWake) const
{
    QStringList statements;
    for (const Before& b : m_before) {
        const b2Body* body = b.body->getB2Body();
        // A static body sleeps without motion, and so does one made static again.
        if (b.isStatic || !body)
            continue;
        const BodySleepState now = sleepStateOf(body);
        const BodySleepState& was = b.state;
        const QString get = QStringLiteral("getBody(%1).").arg(doc->getIDOfBody(b.body));
        if (!was.awake) {
            // A body that still sleeps with the same velocities needs no statement, unless running
            // the undo may itself wake it.
            if (!undoMayWake && sameSleepState(now, was))
                continue;
            // Written even when ownParts covers the awake flag, because a plain setAwake(0) would
            // lose the recorded velocities.
            if (hasMotion(was))
                statements << get + QStringLiteral("sleepWithVelocities(%1);")
                                        .arg(sleepWithVelocitiesArguments(was.linearVelocity, was.angularVelocity));
            else if (!(ownParts & SSP_AWAKE))
                statements << get + QStringLiteral("setAwake(0);");
            continue;
        }
        // An awake body the edit left asleep: making it dynamic or kinematic
        // again wakes it, and so does the awake setter's own undo.
        if (!now.awake && body->GetType() != b2_staticBody && !(ownParts & SSP_AWAKE))
            statements << get + QStringLiteral("setAwake(1);");
        // For a body that was awake, each velocity is handled on its own: if only the angular one
        // changed from 2 to 0, a single setAngularVelocity statement with 2 is written.
        if (!(ownParts & SSP_LINEAR) && !sameVec(now.linearVelocity, was.linearVelocity))
            statements << get + QStringLiteral("setLinearVelocity(%1);").arg(propertyValueText(was.linearVelocity));
        if (!(ownParts & SSP_ANGULAR) && !sameFloat(now.angularVelocity, was.angularVelocity))
            statements << get + QStringLiteral("setAngularVelocity(%1);").arg(propertyValueText(was.angularVelocity));
    }
    return statements.join(QLatin1Char('\n'));
}

SleepStateUndo sleepOfJointBodies(EditorDocument* doc, MetaJoint* joint)
{
    SleepStateUndo sleep;
    // A joint without an engine joint yields an empty record, whose text is empty too. This has to
    // run before the joint is recreated, while the bodies still have their earlier state.
    if (b2Joint* j = joint->getB2Joint()) {
        for (b2Body* body : bodiesWokenByRecreating(j))
            sleep.add(doc->getBodyByB2Body(body));
    }
    return sleep;
}
