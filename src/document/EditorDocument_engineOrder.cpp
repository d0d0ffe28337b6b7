#include "document/EditorDocument.h"
#include "document/EngineItemHints.h"

#include "items/MetaBody.h"
#include "items/MetaJoint.h"

#include <cstdint>
#include <utility>

// The engine puts what it makes first in its lists. Reading a saved scene
// makes bodies and joints in the order of their IDs, gear joints after the
// others, so the lists run from the highest ID down: that order decides the
// order the solver takes bodies and joints in, and the order of an export.
// Every body and joint goes where that reading puts it as it is made: read
// from a file that lists it elsewhere (or whose ID was in use and renumbered),
// made by undo, a script, or a joint edited and made again, so that the scene
// plays and exports as it will when its save is opened. The neighbours are
// found through the ID maps and the lists themselves, never by walking a
// whole list.

namespace {

// A joint's place: gear joints after the others, then by ID.
using JointKey = std::pair<bool, unsigned long>;

bool isGear(const b2Joint* joint)
{
    return joint->GetType() == e_gearJoint;
}

bool attachedTo(b2Joint* joint, b2Body* body)
{
    return joint->GetBodyA() == body || joint->GetBodyB() == body;
}

} // namespace

void EditorDocument::placeBodyInEngineList(MetaBody* body)
{
    b2Body* engine = body->getB2Body();
    const unsigned long id = getIDOfBody(body);
    if (!engine || !id || !m_world)
        return;
    engine->GetUserData().pointer = reinterpret_cast<uintptr_t>(body);
    const auto& byId = m_items.bodies.m_itemsByID;
    b2Body* previous = nullptr;
    for (auto it = byId.upper_bound(id); it != byId.end() && !previous; ++it)
        previous = it->second->getB2Body();
    m_world->MoveBody(engine, previous);
}

void EditorDocument::placeJointInEngineLists(MetaJoint* joint, const AddressSet<b2Joint>& pending)
{
    b2Joint* engine = joint->getB2Joint();
    const unsigned long id = getIDOfJoint(joint);
    if (!engine || !id || !m_world)
        return;
    engine->GetUserData().pointer = reinterpret_cast<uintptr_t>(joint);
    const bool gear = isGear(engine);
    const JointKey key(gear, id);
    const auto& byId = m_items.joints.m_itemsByID;
    const ItemSet<MetaJoint>& items = m_items.jointItems.all;

    // An engine joint that is placed already, or null.
    const auto placed = [&](MetaJoint* item) -> b2Joint* {
        b2Joint* j = item ? item->getB2Joint() : nullptr;
        return j && j != engine && !pending.contains(j) && isGear(j) == gear ? j : nullptr;
    };
    // The joints of this kind above this one, the lowest first.
    struct Above
    {
        std::map<unsigned long, MetaJoint*>::const_iterator at, end;
    };
    const auto nextAbove = [&](Above& walk) -> b2Joint* {
        for (; walk.at != walk.end; ++walk.at) {
            if (b2Joint* j = placed(walk.at->second)) {
                ++walk.at;
                return j;
            }
        }
        return nullptr;
    };

    // In the joint list: the lowest joint above, of its kind; the lowest
    // gear joint (the last of those heading the list) above the highest of
    // the others.
    Above above{byId.upper_bound(id), byId.end()};
    b2Joint* previous = nextAbove(above);
    if (!previous && !gear) {
        for (b2Joint* j = m_world->GetJointList(); j; j = j->GetNext()) {
            if (j == engine || pending.contains(j))
                continue;
            if (!isGear(j))
                break;
            previous = j;
        }
    }

    // In a body's list, which runs down as the joint list does: the walk of
    // the body's list from its head and the walk of the IDs above take
    // turns, and the first to know ends it, so that a body of many joints
    // and a scene of many joints each cost only what lies between.
    const auto previousOnBody = [&](b2Body* body) -> b2Joint* {
        b2JointEdge* edge = body->GetJointList();
        b2Joint* lastAbove = nullptr;
        Above ids{byId.upper_bound(id), byId.end()};
        bool idsLeft = true;
        for (;;) {
            // One step down the body's list.
            while (edge && (edge->joint == engine || pending.contains(edge->joint)))
                edge = edge->next;
            if (!edge)
                return lastAbove;
            MetaJoint* item = jointOfEngineJoint(items, edge->joint);
            const JointKey edgeKey(isGear(edge->joint), item ? getIDOfJoint(item) : 0);
            if (!(key < edgeKey))
                return lastAbove;
            lastAbove = edge->joint;
            edge = edge->next;
            // One step up the IDs.
            if (idsLeft) {
                b2Joint* j = nextAbove(ids);
                if (j && attachedTo(j, body))
                    return j;
                // Past the highest of its kind: a gear joint is then first;
                // the others follow the body's gear joints, which only its
                // list knows.
                if (!j) {
                    if (gear)
                        return nullptr;
                    idsLeft = false;
                }
            }
        }
    };
    b2Joint* previousOnA = previousOnBody(engine->GetBodyA());
    b2Joint* previousOnB = previousOnBody(engine->GetBodyB());
    m_world->MoveJoint(engine, previous, previousOnA, previousOnB);
}
