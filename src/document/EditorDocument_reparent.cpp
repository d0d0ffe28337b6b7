/*
 * Moves images, samplers and joints from one body to another, both for a set of items and for a
 * single item addressed by ids from a script. Images and samplers share templates that record the
 * change, detach the item, convert its position between world and body coordinates and attach it
 * again. A joint needs more: its Box2D joint is made again on the new bodies, then the command is
 * recorded, and then the joint item and the bodies' lists follow. Refusals are decided before the
 * joint or item in question is changed, so engine and item sides keep agreeing.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/unattendedScripts.h"
#include "document/ItemPropertyCommands.h"
#include "document/RecordingAside.h"
#include "document/ScriptCommand.h"
#include "document/bodySleepState.h"
#include "document/jointBodiesKept.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "items/jointDefs.h"

#include <QObject>

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>


namespace {

// What differs between hanging an image and hanging a sampler.
template <typename Item>
struct Hanging;

// Hanging supplies the calls that differ by item type, chosen at compile time. getter names the
// script function that, with the item's id, finds the item again when the command text is
// replayed. The general template has no body, so using an unsupported item type fails to compile.
template <>
struct Hanging<MetaImage>
{
    static const char* getter() { return "getImage"; }
    static unsigned long id(EditorDocument* doc, MetaImage* item) { return doc->getIDOfImage(item); }
    static void leave(EditorDocument* doc, MetaImage* item, MetaBody* body)
    {
        doc->removeMetaImageFromBody(item, body);
    }
    static void join(EditorDocument* doc, MetaImage* item, MetaBody* body) { doc->addMetaImageToBody(item, body); }
};

// Mirrors the image version member for member; the templates below use the same four names on
// both.
template <>
struct Hanging<MetaSampler>
{
    static const char* getter() { return "getSampler"; }
    static unsigned long id(EditorDocument* doc, MetaSampler* item) { return doc->getIDOfSampler(item); }
    static void leave(EditorDocument* doc, MetaSampler* item, MetaBody* body)
    {
        doc->removeMetaSamplerFromBody(item, body);
    }
    static void join(EditorDocument* doc, MetaSampler* item, MetaBody* body) { doc->addMetaSamplerToBody(item, body); }
};

// Hangs one image or sampler on body (null frees it), recording newId as the
// value the undo text replays.
template <typename Item>
void hangOnBody(EditorDocument* doc, Item* item, MetaBody* body, int newId)
{
    MetaBody* old = item->getBody();
    // Id 0 stands for no body. Freeing image 7 from body 3 records old 3 and new 0, and setBody
    // accepts 0 as "free", so both directions can be replayed.
    const int oldId = old ? (int)doc->getIDOfBody(old) : 0;
    if (g_enableCommandRecording)
        doc->pushCommand(new SetItemPropertyIntCommand(doc, QLatin1String(Hanging<Item>::getter()),
                                                       QStringLiteral("setBody"), Hanging<Item>::id(doc, item),
                                                       oldId, newId));
    // The old body is left before the new one is joined, so an item set to the body it already has
    // ends up attached to it once, at the same offset.
    if (old)
        Hanging<Item>::leave(doc, item, old);
    if (body)
        Hanging<Item>::join(doc, item, body);

    // Between the world and a body the item keeps its place in the world;
    // from body to body it keeps its offset and goes with the new body.
    if (!old && body) {
        b2Body* b = body->getB2Body();
        // b2MulT applies the inverse transform, world to body. With the body at (10, 0) turned by
        // 90 degrees, an image at world (10, 2) gets the offset (2, 0), and an image angle of 90
        // degrees becomes 0.
        item->setCenter(b2MulT(b->GetTransform(), item->getCenter()));
        item->setAngle(item->getAngle() - b->GetAngle());
    } else if (old && !body) {
        b2Body* b = old->getB2Body();
        // The reverse step: offset (2, 0) on that same body goes back to world (10, 2), and the
        // body's angle is added again.
        item->setCenter(b2Mul(b->GetTransform(), item->getCenter()));
        item->setAngle(item->getAngle() + b->GetAngle());
    }
    item->setBody(body);
}

// Returns true for a set that is not empty, even if items in it were of the wrong type and
// skipped. one and many are untranslated texts marked by the callers and translated here.
template <typename Item>
bool setBodyOfItems(EditorDocument* doc, ItemSet<MetaItem>& items, MetaBody* body, const char* one,
                    const char* many, const char* warning)
{
    if (items.empty())
        return false;
    // Groups the commands of the whole set into one undo step. The number in its title is the size
    // of the set, skipped items included.
    NestedMacro macro(doc->getUndoStack(),
                      QObject::tr("set body of %1 %2")
                          .arg(items.size())
                          .arg(items.size() == 1 ? QObject::tr(one) : QObject::tr(many)),
                      g_enableCommandRecording);
    const int newId = body ? (int)doc->getIDOfBody(body) : 0;
    for (MetaItem* any : items) {
        Item* item = qobject_cast<Item*>(any);
        if (!item) {
            g_log.log(LL_WARNING, QLatin1String(warning));
            continue;
        }
        hangOnBody(doc, item, body, newId);
    }
    return true;
}

// The script form for one item. A bodyId of 0 or below frees the item; a positive id that no body
// has is refused with a warning, before anything changes.
template <typename Item>
bool setBodyOfItem(EditorDocument* doc, Item* item, int bodyId, const char* warning)
{
    // Id 0 covers both a null item and one the document has no id for. Debug builds stop at the
    // assert; builds without asserts return false.
    const unsigned long itemId = item ? Hanging<Item>::id(doc, item) : 0;
    assert(itemId != 0 && "itemId");
    if (itemId == 0)
        return false;
    MetaBody* body = bodyId > 0 ? doc->getBodyByID((unsigned long)bodyId) : nullptr;
    if (bodyId > 0 && !body) {
        g_log.log(LL_WARNING, QObject::tr(warning).arg(bodyId));
        return false;
    }
    hangOnBody(doc, item, body, bodyId);
    return true;
}

// 1 means side A; other values mean side B.
MetaBody* bodyOnSide(MetaJoint* joint, int which) { return which == 1 ? joint->getBodyA() : joint->getBodyB(); }

// Makes the joint's b2Joint again, either with the two bodies (and, but for the
// motor joint, the two local anchors) exchanged, or with body on the side.
// Gear joints on it are made again too and their items follow.
bool rebuildJointOnBodies(EditorDocument* doc, MetaJoint* joint, MetaBody* body, int which, bool switchBodies)
{
    // The generic lambda is compiled for each joint definition type that visitJointDef passes in.
    // Outside a switch, body must not be null; in a switch it is not read. A false result means
    // the item side must stay as it is.
    return visitJointDef(joint->getB2Joint(), [&](auto& def) {
        // The anchors are in body coordinates, so each has to travel with its body: if A holds (1,
        // 0) and B holds (0, 2), exchanging only the bodies would attach both at the wrong points.
        // b2MotorJointDef has no such anchors, and without the compile-time test the swap would
        // not compile for it.
        if (switchBodies) {
            std::swap(def.bodyA, def.bodyB);
            if constexpr (!std::is_same_v<std::decay_t<decltype(def)>, b2MotorJointDef>)
                std::swap(def.localAnchorA, def.localAnchorB);
        } else if (which == 1) {
            def.bodyA = body->getB2Body();
        } else {
            def.bodyB = body->getB2Body();
        }
        doc->replaceB2JointOfItem(joint, def);
    });
}

// The item side of a change whose b2Joint is already rebuilt.
void moveJointItem(EditorDocument* doc, MetaJoint* joint, MetaBody* body, int which, bool switchBodies)
{
    // Both bodies already list the joint, and a switch changes only which side each is on, so the
    // bodies' lists need no update.
    if (switchBodies) {
        MetaBody* a = joint->getBodyA();
        joint->setBodyA(joint->getBodyB());
        joint->setBodyB(a);
        // Said of the edit only, not again by its undo and redo.
        if (recordsEditOf(doc))
            g_log.log(LL_WARNING, QObject::tr("Switched body A and B for joint %1 (id: %2)")
                                      .arg(doc->getNameOfJoint(joint))
                                      .arg(doc->getIDOfJoint(joint)));
        return;
    }
    // Must come before the setter, because bodyOnSide reads the old body from the item.
    doc->removeMetaJointFromBody(joint, bodyOnSide(joint, which));
    if (which == 1)
        joint->setBodyA(body);
    else
        joint->setBodyB(body);
    doc->addMetaJointToBody(joint, body);
}

// The engine woke the bodies of the destroyed joint; the undo, which makes
// the joint again on the new body too, wakes that one as well: the undo text
// ends with what gives each its state back.
void pushJointBodyCommand(EditorDocument* doc, MetaJoint* joint, int which, int oldId, int newId,
                          const SleepStateUndo& sleep)
{
    if (!g_enableCommandRecording)
        return;
    ScriptCommand* command = new SetItemPropertyIntCommand(
        doc, QStringLiteral("getJoint"), QStringLiteral("setBody%1").arg(which == 1 ? "A" : "B"),
        doc->getIDOfJoint(joint), oldId, newId);
    // Added before the document receives the command, so the sleep states are part of the undo
    // text from the start.
    command->appendToUndoScript(sleep.text(doc, SSP_NONE, true));
    doc->pushCommand(command);
}

// Has to be called before the joint is rebuilt, since the rebuild wakes bodies and their earlier
// state would be lost. The new body is added because it is not yet one of the joint's own.
SleepStateUndo sleepOfRebuiltJoint(EditorDocument* doc, MetaJoint* joint, MetaBody* body)
{
    SleepStateUndo sleep = sleepOfJointBodies(doc, joint);
    sleep.add(body);
    return sleep;
}

// Only the set version asks. joint_setBody makes the switch without a question, which also lets
// undo and redo replay it unattended.
bool askToSwitchBodies(EditorDocument* doc, MetaJoint* joint)
{
    g_log.log(LL_WARNING, QObject::tr("Cannot set same body for both bodyA and bodyB of joint."));
    return userInterface().askYesNo(QObject::tr("Invalid joint setting"),
                                    QObject::tr("The same body cannot be set for both bodies of a joint.\n"
                                                "Would you like to switch bodyA and bodyB for joint '%1'?")
                                        .arg(doc->getNameOfJoint(joint)),
                                    UserInterface::DefaultYes, false);
}

} // namespace

bool EditorDocument::setBodyOfImages(ItemSet<MetaItem>& images, MetaBody* body)
{
    return setBodyOfItems<MetaImage>(this, images, body, QT_TR_NOOP("image"), QT_TR_NOOP("images"),
                                     "Tried to set body of non-image meta item");
}

bool EditorDocument::setBodyOfSamplers(ItemSet<MetaItem>& samplers, MetaBody* body)
{
    return setBodyOfItems<MetaSampler>(this, samplers, body, QT_TR_NOOP("sampler"), QT_TR_NOOP("samplers"),
                                       "Tried to set body of non-sampler meta item");
}

// The permission check comes first, so a script that may not act changes nothing and gets false.
// Replayed "setBody" text has this same form: an item and a body id.
bool EditorDocument::image_setBody(MetaImage* image, int bodyId)
{
    if (!scriptMayAct("setBody"))
        return false;
    return setBodyOfItem(this, image, bodyId, QT_TR_NOOP("Could not find body of id %1 to set for image."));
}

bool EditorDocument::sampler_setBody(MetaSampler* sampler, int bodyId)
{
    if (!scriptMayAct("setBody"))
        return false;
    return setBodyOfItem(this, sampler, bodyId, QT_TR_NOOP("Could not find body of id %1 to set for sampler."));
}

// Returns true for a set that is not empty, even when each joint in it was skipped. A null body
// does not free a joint: its id becomes 0 and the check below refuses it.
bool EditorDocument::setBodyOfJoints(ItemSet<MetaItem>& joints, MetaBody* body, int which)
{
    if (joints.empty())
        return false;
    const QString side = which == 1 ? QStringLiteral("A") : QStringLiteral("B");
    // Opened with the first change: a declined switch or a body already in
    // place must not leave an empty step, which would wipe the redo history.
    std::optional<NestedMacro> macro;
    // Sorted out first: a joint's new body can take a gear of the set with it.
    std::vector<MetaJoint*> supported;
    // Joints without an engine joint are left out silently; other items that cannot be moved get a
    // warning.
    for (MetaItem* item : joints) {
        MetaJoint* joint = qobject_cast<MetaJoint*>(item);
        if (!joint)
            g_log.log(LL_WARNING, QStringLiteral("Tried to set body A of non-joint meta item"));
        else if (joint->getB2Joint() && isSupportedJointType(joint->getType()))
            supported.push_back(joint);
        else if (joint->getB2Joint())
            g_log.log(LL_WARNING, whyJointKeepsItsBodies(this, joint));
    }
    for (MetaJoint* joint : supported) {
        // With A on body 2 and B on body 5, asking for A = 5 finds the body on the other side. A
        // yes gives A = 5 and B = 2, a no leaves this joint alone and goes on with the next.
        MetaBody* other = bodyOnSide(joint, which == 1 ? 2 : 1);
        bool switchBodies = false;
        if (body && body == other) {
            if (!askToSwitchBodies(this, joint))
                continue;
            switchBodies = true;
        }
        // Read anew for each joint: rebuilding an earlier one also remakes gear joints on it, so a
        // pointer saved while sorting could already be dead.
        b2Joint* b2joint = joint->getB2Joint();
        b2Body* current = which == 1 ? b2joint->GetBodyA() : b2joint->GetBodyB();
        if (!switchBodies && body && current == body->getB2Body())
            continue;
        // Checked before the b2Joint is made again, so a joint that is
        // refused keeps its engine joint on the bodies its item names.
        const int oldId = (int)getIDOfBody(bodyOnSide(joint, which));
        const int newId = body ? (int)getIDOfBody(body) : 0;
        if (oldId < 1) {
            g_log.log(LL_WARNING, QStringLiteral("Could not find id for old body when setting body in joint"));
            continue;
        }
        // This also stops a null body before the rebuild, which would dereference it.
        if (newId < 1) {
            g_log.log(LL_WARNING, QStringLiteral("Could not find id for new body being set in joint"));
            continue;
        }
        if (!macro)
            macro.emplace(m_undo.stack(),
                          QObject::tr("set body %1 of %2 %3")
                              .arg(side)
                              .arg(joints.size())
                              .arg(joints.size() == 1 ? QObject::tr("joint") : QObject::tr("joints")),
                          g_enableCommandRecording);
        const SleepStateUndo sleep = sleepOfRebuiltJoint(this, joint, body);
        // A failed rebuild skips both the command and the item change, so nothing is recorded for
        // a joint that did not move.
        if (!rebuildJointOnBodies(this, joint, body, which, switchBodies))
            continue;
        pushJointBodyCommand(this, joint, which, oldId, newId, sleep);
        moveJointItem(this, joint, body, which, switchBodies);
    }
    return true;
}

bool EditorDocument::setBodyAOfJoints(ItemSet<MetaItem>& joints, MetaBody* body)
{
    return setBodyOfJoints(joints, body, 1);
}

bool EditorDocument::setBodyBOfJoints(ItemSet<MetaItem>& joints, MetaBody* body)
{
    return setBodyOfJoints(joints, body, 2);
}

// The script form for one joint, true only when the joint was changed. Asking for the body already
// on that side returns false without a command.
bool EditorDocument::joint_setBody(MetaJoint* joint, int bodyId, int which)
{
    if (!scriptMayAct("setBody"))
        return false;
    const unsigned long jointId = joint ? getIDOfJoint(joint) : 0;
    assert(jointId != 0 && "jointId");
    if (jointId == 0)
        return false;
    const int idA = (int)getIDOfBody(joint->getBodyA());
    const int idB = (int)getIDOfBody(joint->getBodyB());
    const int current = which == 1 ? idA : idB;
    if (bodyId == current)
        return false;
    if (!joint->getB2Joint())
        return false;
    if (!isSupportedJointType(joint->getType())) {
        g_log.log(LL_WARNING, whyJointKeepsItsBodies(this, joint));
        return false;
    }
    // One command is enough to undo a switch. With A = 2 and B = 5, setting A to 5 switches them
    // and records old 2, new 5. Undo then sets A to 2, finds 2 on side B, and switches back.
    const bool switchBodies = bodyId == (which == 1 ? idB : idA);
    MetaBody* body = switchBodies ? bodyOnSide(joint, which == 1 ? 2 : 1)
                                  : (bodyId > 0 ? getBodyByID((unsigned long)bodyId) : nullptr);
    // A joint cannot be left without a body.
    if (!body) {
        // Ids of 0 or below and ids no body has all end here, before the engine joint is touched.
        g_log.log(LL_WARNING, QObject::tr("Could not find body of id %1 to set for joint.").arg(bodyId));
        return false;
    }
    // Order matters from here: sleep states first, then the engine joint, then the command, then
    // the item.
    const SleepStateUndo sleep = sleepOfRebuiltJoint(this, joint, body);
    if (!rebuildJointOnBodies(this, joint, body, which, switchBodies))
        return false;
    pushJointBodyCommand(this, joint, which, current, bodyId, sleep);
    moveJointItem(this, joint, body, which, switchBodies);
    return true;
}
