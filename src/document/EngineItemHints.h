#ifndef ENGINEITEMHINTS_H
#define ENGINEITEMHINTS_H

#include "items/ItemOrder.h"

#include <cstddef>

class MetaBody;
class MetaJoint;
class b2Body;
class b2Joint;

// An engine body's or joint's item comes from the engine object's user data:
// a hint, trusted only when the item is one of the document's and still holds
// that engine object. A miss sets the hints of every item once, so that a
// pass asking about every engine object stays linear.
MetaBody* hintedBody(const ItemSet<MetaBody>& items, b2Body* body);
void setBodyHints(const ItemSet<MetaBody>& items);
MetaBody* bodyOfEngineBody(const ItemSet<MetaBody>& items, b2Body* body);
MetaJoint* jointOfEngineJoint(const ItemSet<MetaJoint>& items, b2Joint* joint);

// The items these lookups have looked at, in every document: a pass that
// looks at many more items than it asks about has gone quadratic.
extern std::size_t g_engineLookupVisits;

#endif
