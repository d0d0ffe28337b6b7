#ifndef JOINTPROPERTIES_H
#define JOINTPROPERTIES_H

#include "items/ItemOrder.h"

#include <box2d/box2d.h>

#include <set>

class MetaItem;
class MetaJoint;

// The property inspector's rows of a joint; custom property rows follow from 22.
enum _jointPropertyId {
    JPI_TYPE = 0,
    JPI_NAME,
    JPI_BODYA,
    JPI_BODYB,
    JPI_ANCHORA_LOCAL,
    JPI_ANCHORB_LOCAL,
    JPI_ANCHORA_WORLD,
    JPI_ANCHORB_WORLD,
    JPI_COLLIDECONNECTED,
    JPI_REFERENCEANGLE,
    JPI_ENABLELIMIT,
    JPI_LOWERLIMIT,
    JPI_UPPERLIMIT,
    JPI_ENABLEMOTOR,
    JPI_MOTORSPEED,
    JPI_MAXMOTORTORQUE,
    JPI_MAXMOTORFORCE,
    JPI_LOCALAXIS,
    JPI_LENGTH,
    JPI_FREQUENCY,
    JPI_DAMPINGRATIO,
    JPI_CORRECTIONFACTOR,
    JPI_MAX // the first custom property row
};

// Whether the joint's type has the property (the type row: never).
bool jointHasProperty(MetaJoint* joint, int propertyId);
// False only for the B anchors of a motor joint, which are for display.
bool jointCanEditProperty(MetaJoint* joint, int propertyId);
// False for an empty set; otherwise whether every item is a joint that has
// (and may edit) the property.
bool allJointsInSetHaveProperty(const ItemSet<MetaItem>& items, int propertyId);
bool allJointsInSetCanEditProperty(const ItemSet<MetaItem>& items, int propertyId);

// Raw engine values (angles in radians); another combination of property and
// type logs DEBUG and gives 0, false or (0, 0).
float getJointProperty_float(MetaJoint* joint, int propertyId);
bool getJointProperty_bool(MetaJoint* joint, int propertyId);
b2Vec2 getJointProperty_vec(MetaJoint* joint, int propertyId);

// True for an empty set; otherwise whether every item is a joint of a
// supported type (of one of the given types).
bool setContainsOnlySupportedJointTypes(const ItemSet<MetaItem>& items);
bool setContainsOnlyJointsOfType(const ItemSet<MetaItem>& items, const std::set<b2JointType>& types);

#endif
