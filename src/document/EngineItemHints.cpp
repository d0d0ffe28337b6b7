/*
 * Finds the item behind an engine body or joint through the pointer kept in its user data,
 * checking it against the given set before use. A miss rewrites the pointers from the items and
 * looks once more; bodies and joints follow the same path.
 */
#include "document/EngineItemHints.h"

#include "items/MetaBody.h"
#include "items/MetaJoint.h"

#include <box2d/box2d.h>

std::size_t g_engineLookupVisits = 0;

MetaBody* hintedBody(const ItemSet<MetaBody>& items, b2Body* body)
{
    MetaBody* item = reinterpret_cast<MetaBody*>(body->GetUserData().pointer);
    // Membership is tested first, so getB2Body() is called only on an item in the set.
    return item && items.count(item) && item->getB2Body() == body ? item : nullptr;
}

void setBodyHints(const ItemSet<MetaBody>& items)
{
    for (MetaBody* item : items) {
        if (b2Body* body = item->getB2Body())
            body->GetUserData().pointer = reinterpret_cast<uintptr_t>(item);
    }
    g_engineLookupVisits += items.size();
}

MetaBody* bodyOfEngineBody(const ItemSet<MetaBody>& items, b2Body* body)
{
    if (!body)
        return nullptr;
    // A hit adds 1 to the count; a miss over 100 items adds 101.
    g_engineLookupVisits++;
    if (MetaBody* item = hintedBody(items, body))
        return item;
    setBodyHints(items);
    return hintedBody(items, body);
}

namespace {

MetaJoint* hintedJoint(const ItemSet<MetaJoint>& items, b2Joint* joint)
{
    MetaJoint* item = reinterpret_cast<MetaJoint*>(joint->GetUserData().pointer);
    return item && items.count(item) && item->getB2Joint() == joint ? item : nullptr;
}

} // namespace

MetaJoint* jointOfEngineJoint(const ItemSet<MetaJoint>& items, b2Joint* joint)
{
    if (!joint)
        return nullptr;
    g_engineLookupVisits++;
    if (MetaJoint* item = hintedJoint(items, joint))
        return item;
    for (MetaJoint* item : items) {
        if (b2Joint* engine = item->getB2Joint())
            engine->GetUserData().pointer = reinterpret_cast<uintptr_t>(item);
    }
    g_engineLookupVisits += items.size();
    // Still null when no item in the set holds this joint.
    return hintedJoint(items, joint);
}
