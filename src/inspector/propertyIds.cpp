/*
 * Maps the numeric property ids of the inspector to text keys, and item types to the record
 * describing their kind. Each kind has its own key table in which the position is the id, and the
 * getPropertyName functions all look theirs up through keyOf.
 */
#include "inspector/propertyIds.h"

#include "app/util.h"
#include "items/MetaItem.h"

#include <QCoreApplication>

namespace {

// N is deduced from the table, so the accepted range follows its length. Ids below 0 or past the
// end give "error": with the six object keys, 5 gives "flip" and 6 gives "error".
template <size_t N>
std::string keyOf(const char* const (&keys)[N], int id)
{
    return id >= 0 && id < (int)N && keys[id] ? std::string(keys[id]) : std::string("error");
}

// The order is the contract: a key inserted in the middle shifts the id of every key after it.
const char* const s_bodyKeys[] = {"type", "name", "bullet", "fixedRotation", "sleepingAllowed", "linearDamping",
                                  "angularDamping", "mass", "gravityScale", "active", "position", "angle",
                                  "linearVelocity", "angularVelocity", "awake"};
// Id 9 is not used; the "Shapes" row has the empty key.
const char* const s_fixtureKeys[] = {"name", "friction", "restitution", "density", "sensor",
                                     "filterCategoryBits", "filterMaskBits", "filterGroupIndex", ""};
const char* const s_jointKeys[] = {"type", "name", "bodyA", "bodyB", "anchorALocal", "anchorBLocal",
                                   "anchorAWorld", "anchorBWorld", "collideConnected", "referenceAngle",
                                   "enableLimit", "lowerLimit", "upperLimit", "enableMotor", "motorSpeed",
                                   "maxMotorTorque", "maxMotorForce", "localAxis", "length", "frequency",
                                   "dampingRatio", "correctionFactor"};
const char* const s_worldKeys[] = {"gravity", "stepsPerSecond", "velocityIterations", "positionIterations"};
const char* const s_imageKeys[] = {"name", "body", "file", "center", "angle", "heightWorldUnits",
                                   "aspectScale", "opacity", "flip", "filter", "renderOrder", "colorTint"};
// The empty last key makes id 14 return an empty string, while 15 returns "error".
const char* const s_samplerKeys[] = {"name", "body", "center", "angle", "height", "file", "outputWidth",
                                     "outputHeight", "outputOpacity", "alphaEdgeThreshold", "outputColorTint",
                                     "outputFlip", "edgeRefresh", "useColorEdges", ""};
const char* const s_objectKeys[] = {"name", "file", "position", "angle", "scale", "flip"};

} // namespace

// Ids mean something only together with their kind: 1 is "name" for a body, "friction" for a
// fixture and "stepsPerSecond" for the world.
std::string getPropertyName_body(int id) { return keyOf(s_bodyKeys, id); }
std::string getPropertyName_fixture(int id) { return keyOf(s_fixtureKeys, id); }
std::string getPropertyName_joint(int id) { return keyOf(s_jointKeys, id); }
std::string getPropertyName_world(int id) { return keyOf(s_worldKeys, id); }
std::string getPropertyName_image(int id) { return keyOf(s_imageKeys, id); }
std::string getPropertyName_sampler(int id) { return keyOf(s_samplerKeys, id); }
std::string getPropertyName_object(int id) { return keyOf(s_objectKeys, id); }

// Returns a pointer to static data, valid for the whole run and not to be deleted, or null for an
// item type without a record.
const InspectorKind* inspectorKindOfItemType(int itemType)
{
    // Indexed by the item type itself, so the rows must stand in the order of the MIT_ values,
    // with the body's at 0.
    static const InspectorKind s_kinds[] = {
        {"body", BPI_MAX, BPI_AWAKE},
        {"fixture", FPI_MAX, FPI_FILTERGROUPINDEX},
        {"joint", JPI_MAX, JPI_CORRECTIONFACTOR},
        {"image", IPI_MAX, IPI_COLORTINT},
        {"sampler", SPI_MAX, SPI_USECOLOREDGES},
        {"object", OPI_MAX, OPI_FLIP},
    };
    static const InspectorKind s_world = {"world", WPI_MAX, WPI_POSITIONITERATIONS};
    // The world is tested separately, as its record is not part of the indexed table.
    if (itemType >= MetaItem::MIT_BODY && itemType <= MetaItem::MIT_OBJECT)
        return &s_kinds[itemType];
    return itemType == MetaItem::MIT_WORLD ? &s_world : nullptr;
}

// Translated on each call, so the name follows the translation installed at that moment.
QString getFilterTypeName(int filter)
{
    switch (filter) {
    case 0:
        return QCoreApplication::translate("EditorView", "Nearest");
    case 1:
        return QCoreApplication::translate("EditorView", "Linear");
    default:
        return getUnknownString();
    }
}
