#include "document/stepBodies.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/kelpmath.h"
#include "app/valueRange.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "document/ScriptCommand.h"
#include "document/bodyMotionParams.h"
#include "document/bodySleepState.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaSampler.h"

#include <box2d/box2d.h>

#include <QObject>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// The engine's own rule (groups, categories and masks): the editing world
// otherwise refuses every contact.
b2ContactFilter s_engineContactRule;

struct EngineFlags
{
    b2Body* body;
    bool enabled;
    BodySleepState sleep;
};

} // namespace

bool hasSceneMotion(const b2Body* body)
{
    return isScenePoint(body->GetPosition()) && std::isfinite(body->GetAngle())
           && isScenePoint(body->GetLinearVelocity()) && std::isfinite(body->GetAngularVelocity());
}

size_t firstRunaway(size_t count, const std::function<const b2Body*(size_t)>& bodyAt)
{
    size_t firstStatic = count;
    for (size_t i = 0; i < count; i++) {
        const b2Body* body = bodyAt(i);
        if (hasSceneMotion(body))
            continue;
        if (body->GetType() != b2_staticBody)
            return i;
        if (firstStatic == count)
            firstStatic = i;
    }
    return firstStatic;
}

bool stepBodies(EditorDocument* doc, const ItemSet<MetaBody>& bodies, int count,
                const std::function<bool()>& stopAsked)
{
    const float stepsPerSecond = doc->getStepsPerSecond();
    const float timeStep = 1.0f / stepsPerSecond;
    // The readers and the setter keep it within; a time step beyond makes the engine assert.
    if (!s_stepsPerSecondRange.holds(stepsPerSecond)) {
        g_log.log(LL_WARNING,
                  QObject::tr("Bodies not stepped: the simulation steps per second (%1) must be from %2 to %3")
                      .arg(QString::number(double(stepsPerSecond)), QString::number(double(s_stepsPerSecondRange.lowest)),
                           QString::number(double(s_stepsPerSecondRange.highest))));
        return false;
    }
    if (count < 0) {
        g_log.log(LL_WARNING, QObject::tr("step: %1 steps asked for, none made (the count must be 0 or more)").arg(count));
        return false;
    }
    if (count > g_maxStepsPerCall) {
        g_log.log(LL_WARNING, QObject::tr("step: %1 steps asked for, %2 made (at most %2 steps per call)")
                                  .arg(count)
                                  .arg(g_maxStepsPerCall));
        count = g_maxStepsPerCall;
    }
    // The bodies move with the shapes of their current outlines. The step
    // pairs every piece's proxy anew; a rebuild stopped at the limit left
    // fixtures unbuilt.
    if (!doc->piecesWithinPairsLimit()) {
        g_log.log(LL_ERROR, tooManyBroadPhasePairsText());
        return false;
    }
    b2World* world = doc->getWorld();

    // In item order: the steps are recorded in it.
    std::map<MetaBody*, bodyMotionParams, ItemOrder> before;
    // Enabled in the order of their IDs, the order opening the scene makes
    // them in: the engine pairs, and so solves, the contacts of bodies in the
    // order their proxies were made, so an undone deletion or a new body
    // must not change it. Each body makes its fixtures' proxies oldest first
    // (third_party/box2d/0021), as a loader making them one by one does.
    std::map<unsigned long, b2Body*> freeById;
    std::vector<MetaBody*> freeItems; // in item order, which the warning's choice follows
    for (MetaBody* body : bodies) {
        b2Body* b = body->getB2Body();
        if (!b)
            continue;
        before[body] = bodyMotionParams{b->GetPosition(), b->GetLinearVelocity(), b->GetAngle(), b->GetAngularVelocity()};
        if (body->isReallyActive()) {
            freeById[doc->getIDOfBody(body)] = b;
            freeItems.push_back(body);
        }
    }
    std::vector<b2Body*> free;
    for (const auto& entry : freeById)
        free.push_back(entry.second);
    std::vector<EngineFlags> flags;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        flags.push_back(EngineFlags{b, b->IsEnabled(), sleepStateOf(b)});

    // Disabled bodies are skipped by the solver and so are their joints;
    // enabling the free ones again makes the engine look for their contacts
    // before the first step, as for bodies that were just made.
    { MoveBufferFlush pending(world); }
    world->SetContactFilter(&s_engineContactRule);
    for (const EngineFlags& f : flags)
        f.body->SetEnabled(false);
    for (b2Body* b : free)
        b->SetEnabled(true);
    // The first step out of range ends the call: the steps after it would
    // only carry the values on, at the engine's slowest, to be refused all
    // the same. A stop asked for ends it after the step made, as between
    // calls of a loop.
    bool finite = true;
    int made = 0;
    MetaBody* runaway = nullptr; // the body the warning names
    const auto freeBody = [&freeItems](size_t k) -> const b2Body* { return freeItems[k]->getB2Body(); };
    while (made < count) {
        world->Step(timeStep, doc->getVelocityIterations(), doc->getPositionIterations());
        made++;
        const size_t k = firstRunaway(freeItems.size(), freeBody);
        if (k < freeItems.size()) {
            finite = false;
            runaway = freeItems[k];
            break;
        }
        reportProgress();
        if (made < count && stopAsked && stopAsked())
            break;
    }
    if (!finite) {
        // The solver writes the velocities of static bodies too (NaN when its
        // impulses overflow), which their setters would not give back.
        for (const auto& entry : before) {
            b2Body* b = entry.first->getB2Body();
            b->SetTransform(entry.second.position, entry.second.angle);
            b->RestoreVelocities(entry.second.linearVelocity, entry.second.angularVelocity);
        }
    }

    // Back to a world without contacts (disabling a body ends its contacts),
    // every body as enabled and as awake as it was (ending contacts and
    // setting velocities wake bodies); the bodies not stepped, and all of
    // them after a refused step, with their velocities too.
    for (b2Body* b : free)
        b->SetEnabled(false);
    for (const EngineFlags& f : flags)
        f.body->SetEnabled(f.enabled);
    { MoveBufferFlush refused(world); }
    std::set<b2Body*> stepped;
    if (finite)
        stepped.insert(free.begin(), free.end());
    for (const EngineFlags& f : flags) {
        if (stepped.count(f.body)) {
            if (f.body->IsAwake() != f.sleep.awake)
                f.body->SetAwake(f.sleep.awake);
        } else if (!sameSleepState(sleepStateOf(f.body), f.sleep)) {
            setSleepState(f.body, f.sleep);
        }
    }
    if (!finite) {
        g_log.log(LL_WARNING, QObject::tr("Bodies not stepped: the simulation gave values out of range for body %1 "
                                          "(id %2) at step %3 of %4")
                                  .arg(doc->getNameOfBody(runaway), QString::number(doc->getIDOfBody(runaway)),
                                       QString::number(made), QString::number(count)));
        return false;
    }

    if (made < count)
        g_log.log(LL_INFO, QObject::tr("step: cancelled after %1 of %2 steps, which are kept").arg(made).arg(count));

    NestedMacro macro(doc->getUndoStack(), QObject::tr("step bodies"), g_enableCommandRecording);
    for (const auto& entry : before) {
        doc->setMotionParamsOfBody(entry.first, entry.second);
        ItemSet<MetaItem> attached;
        doc->getMetaImagesForBody(entry.first, attached);
        for (MetaItem* image : attached)
            itemOfKind<MetaImage>(image)->setVertsDirty();
        attached.clear();
        doc->getMetaSamplersForBody(entry.first, attached);
        for (MetaItem* sampler : attached)
            itemOfKind<MetaSampler>(sampler)->setVertsDirty();
    }
    return true;
}
