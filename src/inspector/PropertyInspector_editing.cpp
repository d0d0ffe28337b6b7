// Edits of the value cells: each row's input rule and setter, custom
// property values, and the refresh that follows.
#include "inspector/PropertyInspector.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/util.h"
#include "app/valueRange.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/keptItemName.h"
#include "geometry/Shape.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertyTreeNode.h"
#include "inspector/customPropertyEditing.h"
#include "inspector/inputRules.h"
#include "inspector/propertyIds.h"
#include "inspector/valueDisplay.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

// Applies the rule's result, when there is one, through the setter; false
// when the rule refused the input.
template <typename Value, typename Set>
bool ifValid(const std::optional<Value>& value, Set set)
{
    // Tests whether a value is present and not what it is, so a valid 0 is still applied.
    if (!value)
        return false;
    set(*value);
    // True means that the input passed its rule. Whatever the setter itself returned is dropped by
    // the lambdas passed in.
    return true;
}

// These texts are only marked for translation here and stay plain strings until they are used.
// Each needs its %1, the place for the input that was refused.
const char* const s_noMassToSetMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nOnly a dynamic body with fixtures of "
                  "density above 0 has a mass to set.");
const char* const s_massBeyondEngineMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nThe physics engine cannot hold a body "
                  "of this mass with its fixtures.");
// readLimit chooses between this text and the next by which of the two limits is being edited.
const char* const s_lowerAboveUpperMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nThe lower limit of a prismatic joint "
                  "cannot be above its upper limit.");
const char* const s_upperBelowLowerMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nThe upper limit of a prismatic joint "
                  "cannot be below its lower limit.");

// A mass of 0 or more, refused as setMass judges it for any body of the
// selection, whatever the value.
std::optional<float> readMass(EditorDocument* doc, ItemSet<MetaItem>& items, const QVariant& value)
{
    // The plain number rule comes first, so the bodies are judged only against a usable mass.
    const std::optional<float> mass = readNonNegativeNumber(value);
    if (!mass)
        return mass;
    // The selection is accepted or refused as a whole. If the second of three bodies cannot take
    // the mass, the third is not judged, one message appears, and none of the three is changed,
    // because setMassOfBodies runs only after this function returns a value.
    for (MetaItem* item : items) {
        MetaBody* body = qobject_cast<MetaBody*>(item);
        // An item without an engine body cannot be judged and does not block the others.
        if (!body || !body->getB2Body())
            continue;
        switch (body->judgeMass(doc, *mass)) {
        case MetaBody::MassJudgement::Taken:
        case MetaBody::MassJudgement::Invalid: // not after readNonNegativeNumber
            break;
        case MetaBody::MassJudgement::NoMassToSet:
            // Returns at once, so that a large selection does not raise one message per body.
            refuseInput(s_noMassToSetMessage, value);
            return std::nullopt;
        case MetaBody::MassJudgement::BeyondEngine:
            refuseInput(s_massBeyondEngineMessage, value);
            return std::nullopt;
        }
    }
    return mass;
}

// A limit in the display unit, refused when a joint could not be made with it.
std::optional<float> readLimit(EditorDocument* doc, ItemSet<MetaItem>& items, bool lower, const QVariant& value)
{
    // An input that is no number skips the joint check and returns empty from the last line.
    const std::optional<float> limit = readNumber(value);
    // The limit is still in the unit the user typed, so the check is told whether that is degrees.
    // It is returned unconverted as well.
    if (limit && doc->jointRefusingLimit(items, lower, *limit, g_angleDisplayDegrees)) {
        refuseInput(lower ? s_lowerAboveUpperMessage : s_upperBelowLowerMessage, value);
        return std::nullopt;
    }
    return limit;
}

void showMassTip()
{
    if (!g_showTip_bodyMassChangesFixtureDensity)
        return;
    g_log.log(LL_DEBUG, QStringLiteral("Please note etc"));
    // The tip is given the address of the flag tested above and not a copy of its value, so the
    // flag must be a variable that lasts, as this global does.
    userInterface().queueTip(QCoreApplication::translate("EditorView", "Body mass"),
                             QCoreApplication::translate("EditorView",
                                                         "Please note that changing the mass of a body actually "
                                                         "changes the density of the fixtures belonging to that body."),
                             &g_showTip_bodyMassChangesFixtureDensity);
}

bool setBodyValue(PropertyInspector& inspector, EditorDocument* doc, ItemSet<MetaItem>& items, int id,
                  const QVariant& value)
{
    // The three helpers pair an input rule with a setter, so that a case below only has to name
    // the setter. The cast to int depends on readInteger keeping the value within the range of
    // int.
    auto integer = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, int)) {
        return ifValid(readInteger(value), [&](long long v) { (doc->*set)(items, (int)v); });
    };
    auto number = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, float), bool nonNegative) {
        // The flag selects the rule by sign: -1 is refused as a damping but accepted as a gravity
        // scale.
        return ifValid(nonNegative ? readNonNegativeNumber(value) : readNumber(value),
                       [&](float v) { (doc->*set)(items, v); });
    };
    auto point = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, b2Vec2)) {
        // Position and linear velocity share this rule; both components must be readable before
        // the setter is called.
        return ifValid(readScenePoint(value), [&](b2Vec2 v) { (doc->*set)(items, v); });
    };
    switch (id) {
    case BPI_NAME: return inspector.doItemNameChange(items, value.toString());
    // On/off properties travel as integers, like the check states of their cells.
    case BPI_BULLET: return integer(&EditorDocument::setBulletOfBodies);
    case BPI_FIXEDROTATION: return integer(&EditorDocument::setFixedRotationOfBodies);
    case BPI_SLEEPINGALLOWED: return integer(&EditorDocument::setSleepingAllowedOfBodies);
    case BPI_LINEARDAMPING: return number(&EditorDocument::setLinearDampingOfBodies, true);
    case BPI_ANGULARDAMPING: return number(&EditorDocument::setAngularDampingOfBodies, true);
    case BPI_MASS:
        // Mass has a rule of its own because it depends on the bodies and not just on the number.
        // The tip follows only when a mass has been accepted.
        return ifValid(readMass(doc, items, value), [&](float v) {
            doc->setMassOfBodies(items, v);
            showMassTip();
        });
    case BPI_GRAVITYSCALE: return number(&EditorDocument::setGravityScaleOfBodies, false);
    case BPI_ACTIVE: return integer(&EditorDocument::setActiveOfBodies);
    case BPI_POSITION: return point(&EditorDocument::setPositionOfBodies);
    // Angle and angular velocity are read by the angle rule, unlike plain numbers such as the
    // damping.
    case BPI_ANGLE: return ifValid(readAngle(value), [&](float v) { doc->setAngleOfBodies(items, v); });
    case BPI_LINEARVELOCITY: return point(&EditorDocument::setLinearVelocityOfBodies);
    case BPI_ANGULARVELOCITY: return ifValid(readAngle(value), [&](float v) { doc->setAngularVelocityOfBodies(items, v); });
    case BPI_AWAKE: return integer(&EditorDocument::setAwakeOfBodies);
    default: return true; // the type has its own combo box
    }
}

bool setFixtureValue(PropertyInspector& inspector, EditorDocument* doc, ItemSet<MetaItem>& items, int id,
                     const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, float), bool nonNegative) {
        // Friction and density use the non-negative rule, while restitution below passes false and
        // may be negative.
        return ifValid(nonNegative ? readNonNegativeNumber(value) : readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    // The bits are shown unsigned; -1 sets them all as well.
    auto bits = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, unsigned int)) {
        // The range covers both the signed and the unsigned way of writing 32 bits, and long long
        // holds either. -1 becomes 4294967295, with all bits set; 65535 stays as it is; 4294967296
        // is refused.
        return ifValid(readInteger(value, INT32_MIN, UINT32_MAX), [&](long long v) { (doc->*set)(items, (unsigned int)v); });
    };
    switch (id) {
    case FPI_NAME: return inspector.doItemNameChange(items, value.toString());
    case FPI_FRICTION: return number(&EditorDocument::setFrictionOfFixtures, true);
    case FPI_RESTITUTION: return number(&EditorDocument::setRestitutionOfFixtures, false);
    case FPI_DENSITY: return number(&EditorDocument::setDensityOfFixtures, true);
    case FPI_SENSOR: return ifValid(readInteger(value), [&](long long v) { doc->setSensorOfFixtures(items, (int)v); });
    case FPI_FILTERCATEGORYBITS: return bits(&EditorDocument::setFilterCategoryBitsOfFixtures);
    case FPI_FILTERMASKBITS: return bits(&EditorDocument::setFilterMaskBitsOfFixtures);
    case FPI_FILTERGROUPINDEX:
        // The group index keeps its sign and so does not go through the bits helper: in Box2D,
        // fixtures that share a negative group never collide, and those that share a positive one
        // always do.
        return ifValid(readInteger(value), [&](long long v) { doc->setFilterGroupIndexOfFixtures(items, (int)v); });
    // Reached by rows without a text setter here; true keeps them from counting as refused input.
    default: return true;
    }
}

bool setJointValue(PropertyInspector& inspector, EditorDocument* doc, ItemSet<MetaItem>& items, int id,
                   const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, float), std::optional<float> v) {
        // Unlike the helpers for bodies, this one takes a value that has already been read, so
        // each case picks its own rule. The reading, with any message it raises, is done before
        // the setter is considered.
        return ifValid(v, [&](float f) { (doc->*set)(items, f); });
    };
    auto pair = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, b2Vec2)) {
        // Used for the anchors and also for the local axis, which is typed as a pair in the same
        // way.
        return ifValid(readScenePoint(value), [&](b2Vec2 v) { (doc->*set)(items, v); });
    };
    auto integer = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, int)) {
        return ifValid(readInteger(value), [&](long long v) { (doc->*set)(items, (int)v); });
    };
    switch (id) {
    case JPI_NAME: return inspector.doItemNameChange(items, value.toString());
    case JPI_ANCHORA_LOCAL: return pair(&EditorDocument::setAnchorAOfJoints);
    case JPI_ANCHORB_LOCAL: return pair(&EditorDocument::setAnchorBOfJoints);
    // Local and world rows take the same kind of input but need different setters, since the same
    // pair means another point in each.
    case JPI_ANCHORA_WORLD: return pair(&EditorDocument::setAnchorAOfJoints_world);
    case JPI_ANCHORB_WORLD: return pair(&EditorDocument::setAnchorBOfJoints_world);
    case JPI_COLLIDECONNECTED: return integer(&EditorDocument::setCollideConnectedOfJoints);
    case JPI_REFERENCEANGLE:
        // The reference angle goes through the angle rule, in contrast to the limits and motor
        // speed below.
        return ifValid(readAngle(value), [&](float v) { doc->setReferenceAngleOfJoints(items, v); });
    case JPI_ENABLELIMIT: return integer(&EditorDocument::setEnableLimitOfJoints);
    // Limits and the motor speed go in the display unit: their setters convert.
    case JPI_LOWERLIMIT: return number(&EditorDocument::setLowerLimitOfJoints, readLimit(doc, items, true, value));
    // The false marks this as the upper limit, for the joint check as well as for the message.
    case JPI_UPPERLIMIT: return number(&EditorDocument::setUpperLimitOfJoints, readLimit(doc, items, false, value));
    case JPI_ENABLEMOTOR: return integer(&EditorDocument::setEnableMotorOfJoints);
    // A motor may turn or push either way, so its speed can be negative; the maximum torque and
    // force below cannot.
    case JPI_MOTORSPEED: return number(&EditorDocument::setMotorSpeedOfJoints, readNumber(value));
    case JPI_MAXMOTORTORQUE: return number(&EditorDocument::setMaxMotorTorqueOfJoints, readNonNegativeNumber(value));
    case JPI_MAXMOTORFORCE: return number(&EditorDocument::setMaxMotorForceOfJoints, readNonNegativeNumber(value));
    case JPI_LOCALAXIS: return pair(&EditorDocument::setLocalAxisOfJoints);
    case JPI_LENGTH: return number(&EditorDocument::setLengthOfJoints, readNonNegativeNumber(value));
    case JPI_FREQUENCY: return number(&EditorDocument::setFrequencyOfJoints, readNonNegativeNumber(value));
    case JPI_DAMPINGRATIO: return number(&EditorDocument::setDampingRatioOfJoints, readNonNegativeNumber(value));
    case JPI_CORRECTIONFACTOR:
        // The correction factor is bounded on both sides, so it needs a range and not just the
        // non-negative rule.
        return number(&EditorDocument::setCorrectionFactorOfJoints, readNumberWithin(value, s_fractionRange));
    default: return true; // type and bodies
    }
}

bool setImageValue(PropertyInspector& inspector, EditorDocument* doc, ItemSet<MetaItem>& items, int id,
                   const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, float)) {
        // Height, aspect, opacity and render order all pass this plain number rule, which does not
        // test the sign. Any tighter bound has to come from the setter.
        return ifValid(readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    switch (id) {
    case IPI_NAME: return inspector.doItemNameChange(items, value.toString());
    case IPI_CENTER: return ifValid(readScenePoint(value), [&](b2Vec2 v) { doc->setCenterOfImages(items, v); });
    case IPI_ANGLE: return ifValid(readAngle(value), [&](float v) { doc->setAngleOfImages(items, v); });
    // The height row edits the image's scale, so the typed number goes to the scale setter.
    case IPI_HEIGHT: return number(&EditorDocument::setScaleOfImages);
    case IPI_ASPECTSCALE: return number(&EditorDocument::setAspectScaleOfImages);
    case IPI_OPACITY: return number(&EditorDocument::setOpacityOfImages);
    case IPI_FLIP: return ifValid(readInteger(value), [&](long long v) { doc->setFlipOfImages(items, (int)v); });
    case IPI_RENDERORDER: return number(&EditorDocument::setRenderOrderOfImages);
    // No input rule comes first here: the setter judges the text itself, and its false is passed
    // on as a refusal.
    case IPI_COLORTINT: return doc->setColorTintOfImages(items, value.toString());
    default: return true; // body, file and filter have their own cells
    }
}

bool setSamplerValue(PropertyInspector& inspector, EditorDocument* doc, ItemSet<MetaItem>& items, int id,
                     const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, float)) {
        // Serves the opacity and the edge threshold; the height below has a scene coordinate rule
        // instead.
        return ifValid(readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    auto integer = [&](bool (EditorDocument::*set)(ItemSet<MetaItem>&, int)) {
        return ifValid(readInteger(value), [&](long long v) { (doc->*set)(items, (int)v); });
    };
    switch (id) {
    case SPI_NAME: return inspector.doItemNameChange(items, value.toString());
    case SPI_CENTER: return ifValid(readScenePoint(value), [&](b2Vec2 v) { doc->setCenterOfSamplers(items, v); });
    case SPI_ANGLE: return ifValid(readAngle(value), [&](float v) { doc->setAngleOfSamplers(items, v); });
    case SPI_HEIGHT:
        return ifValid(readSceneCoordinate(value), [&](float v) { doc->setHeightOfSamplers(items, v); });
    case SPI_OUTPUTWIDTH:
        // The output size has an upper bound set by MetaSampler. Width and height are checked
        // separately, each against that same maximum.
        return ifValid(readSize(value, MetaSampler::s_maxOutputSize), [&](int v) { doc->setOutputWidthOfSamplers(items, v); });
    case SPI_OUTPUTHEIGHT:
        return ifValid(readSize(value, MetaSampler::s_maxOutputSize), [&](int v) { doc->setOutputHeightOfSamplers(items, v); });
    case SPI_OUTPUTOPACITY: return number(&EditorDocument::setOpacityOfSamplers);
    case SPI_ALPHAEDGETHRESHOLD: return number(&EditorDocument::setAlphaEdgeThresholdOfSamplers);
    // As with images, the text is judged by the setter and its result is returned.
    case SPI_OUTPUTCOLORTINT: return doc->setColorTintOfSamplers(items, value.toString());
    case SPI_OUTPUTFLIP: return integer(&EditorDocument::setFlipOfSamplers);
    // Uses the same setter as the slot for the checkbox of this row, doSamplerAutoUpdateToggled.
    case SPI_EDGEREFRESH: return integer(&EditorDocument::setAutoUpdateOfSamplers);
    case SPI_USECOLOREDGES: return integer(&EditorDocument::setUseColorOfSamplers);
    default: return true;
    }
}

bool setObjectValue(PropertyInspector& inspector, EditorDocument* doc, ItemSet<MetaItem>& items, int id,
                    const QVariant& value)
{
    // Objects have few editable rows, so the rules are written out in the cases without helpers.
    switch (id) {
    case OPI_NAME: return inspector.doItemNameChange(items, value.toString());
    case OPI_POSITION: return ifValid(readScenePoint(value), [&](b2Vec2 v) { doc->setPositionOfObjects(items, v); });
    case OPI_ANGLE: return ifValid(readAngle(value), [&](float v) { doc->setAngleOfObjects(items, v); });
    // The scale is read by the plain number rule, so a negative value is not refused at this
    // point.
    case OPI_SCALE: return ifValid(readNumber(value), [&](float v) { doc->setScaleOfObjects(items, v); });
    case OPI_FLIP: return ifValid(readInteger(value), [&](long long v) { doc->setFlipOfObjects(items, (int)v); });
    default: return true;
    }
}

bool setWorldValue(EditorDocument* doc, int id, const QVariant& value)
{
    switch (id) {
    // The world setters take no item set, as there is one world per document.
    case WPI_GRAVITY: return ifValid(readScenePoint(value), [&](b2Vec2 v) { doc->setGravityOfWorld(v); });
    case WPI_STEPSPERSECOND:
        // Kept within a range, so a step rate outside s_stepsPerSecondRange is refused before it
        // reaches the world.
        return ifValid(readNumberWithin(value, s_stepsPerSecondRange), [&](float v) { doc->setFPSOfWorld(v); });
    case WPI_VELOCITYITERATIONS:
        // Both iteration counts share one upper bound, which also limits how much work a single
        // simulation step can be told to do.
        return ifValid(readSize(value, g_maxSimulationIterations),
                       [&](int v) { doc->setVelocityIterationsOfWorld(v); });
    case WPI_POSITIONITERATIONS:
        return ifValid(readSize(value, g_maxSimulationIterations),
                       [&](int v) { doc->setPositionIterationsOfWorld(v); });
    default: return true;
    }
}

} // namespace

bool PropertyInspector::setPropertyValue(const QModelIndex& index, const QVariant& value)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return false;
    // The world method is exempt because it has no selection. Selected vertices count, since
    // haveSelection goes by the edit method.
    if (getEditMethod() != EM_WORLD && !haveSelection())
        return false;
    ItemPropertyTreeNode* node = nodeOf(index);
    // A missing node or a group row has nothing to set and counts as taken. The short circuit
    // keeps setValueOfNode from being called with a null node.
    const bool taken = !node || !node->isPropertyRow() || setValueOfNode(node, value);
    // Runs after a refusal too, so the cell goes back to showing the stored value. It may delete
    // the node, so the result is worked out beforehand and node must not be used below.
    updateAfterChange();
    return taken;
}

bool PropertyInspector::setValueOfNode(ItemPropertyTreeNode* node, const QVariant& value)
{
    EditorDocument* doc = getDocument();
    const int id = node->propertyId;
    // Handled first because the world has no selected items and would otherwise end in the empty
    // selection branch.
    if (getEditMethod() == EM_WORLD) {
        if (id < WPI_MAX)
            return setWorldValue(doc, id, value);
        // Ids from WPI_MAX upwards are custom properties: WPI_MAX + 2 is the third name in the
        // list that addCustomRows numbered.
        ItemSet<MetaItem> world = worldItems();
        return setCustomPropertyValue(doc, world, "world", WPI_MAX, id, value);
    }
    // A typo must not flatten a shape or path: a radius follows the non-negative
    // rule, and a shape refuses a radius it cannot be built with.
    if (Shape* shape = node->parentShape()) {
        // The type row is changed by its combo box, so an edit that arrives here is accepted
        // without effect.
        if (id != FPI_SHAPE_RADIUS)
            return true;
        MetaFixture* fixture = fixtureOwning(shape->getOwner());
        // Changes just the shape this row belongs to, in contrast to the type box, which acts on
        // the selected fixtures.
        const std::optional<float> r = readSceneCoordinate(value, true);
        // r is tested for being present, so a radius of 0 gets as far as shape_setRadius, which
        // has the last word.
        return r && fixture && doc->shape_setRadius(fixture, fixture->getShapeChildIndex(shape), *r);
    }
    if (SamplerPath* path = node->parentPath()) {
        // Path rows other than the radius have a combo box or sliders, whose slots make the
        // change.
        if (id != SPI_PATH_RADIUS)
            return true;
        MetaSampler* sampler = path->getSampler();
        const std::optional<float> r = readNonNegativeNumber(value);
        // The setter wants the path's position in its sampler, so it is looked up at the time of
        // the edit. A false from the setter is returned as a refusal.
        return r && doc->path_setRadius(sampler, sampler->getPathChildIndex(path), *r);
    }
    ItemSet<MetaItem> items;
    // Zero means either the vertices method, handled in this branch, or an item method with
    // nothing to change.
    if (!getApplicableMetaItemsForProperty(node, items)) {
        if (getEditMethod() != EM_VERTEX)
            return true;
        // Vertices are not MetaItems and so have a set type and setters of their own. The set is
        // copied before it is passed on.
        std::set<MetaVertex> vertices = doc->getSelectedVertices();
        if (id == VPI_LOCALPOSITION)
            return ifValid(readScenePoint(value), [&](b2Vec2 v) { doc->setLocalPositionOfVertices(vertices, v); });
        if (id == VPI_WORLDPOSITION)
            return ifValid(readScenePoint(value), [&](b2Vec2 v) { doc->setWorldPositionOfVertices(vertices, v); });
        return true;
    }
    // The selection was fetched for one edit method and so holds one kind of item, which lets the
    // first item speak for the rest. The set cannot be empty here.
    const int type = (*items.begin())->itemType();
    const InspectorKind* kind = inspectorKindOfItemType(type);
    if (!kind)
        return true;
    // Ids above the last built-in one that is edited here are taken as custom properties and
    // counted from firstCustomId, the numbering that addCustomRows gave the rows. This test must
    // come before the switch, whose functions would accept an unknown id without doing anything.
    if (id > kind->lastEditedId)
        return setCustomPropertyValue(doc, items, kind->itemClass, kind->firstCustomId, id, value);
    switch (type) {
    case MetaItem::MIT_BODY: return setBodyValue(*this, doc, items, id, value);
    case MetaItem::MIT_FIXTURE: return setFixtureValue(*this, doc, items, id, value);
    case MetaItem::MIT_JOINT: return setJointValue(*this, doc, items, id, value);
    case MetaItem::MIT_IMAGE: return setImageValue(*this, doc, items, id, value);
    case MetaItem::MIT_SAMPLER: return setSamplerValue(*this, doc, items, id, value);
    case MetaItem::MIT_OBJECT: return setObjectValue(*this, doc, items, id, value);
    default: return true;
    }
}

bool PropertyInspector::doItemNameChange(ItemSet<MetaItem> items, QString name)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return false;
    // The character rule depends on the name alone and comes before the rule that looks at the
    // items.
    if (!EditorDocument::validateItemName(name)) {
        userInterface().queueMessageBox(
            UserInterface::Warning, QCoreApplication::translate("EditorView", "Invalid item name!"),
            QCoreApplication::translate("EditorView", "These characters cannot be used in item names:") +
                QStringLiteral("\n \" ' \\ < > "));
        return false;
    }
    // A single item that refuses the name stops the whole rename, so the selection does not end up
    // half renamed.
    if (MetaItem* refusing = itemRefusingName(items, name)) {
        refuseNameInPanel(refusing, name);
        return false;
    }
    // Taken after both refusals, so the view's lock is not held while a message is raised, only
    // while the names change.
    QMutexLocker lock(m_host->getViewMutex());
    // No refresh follows here. For a name typed in a cell setPropertyValue does it; other callers
    // have to call updateAfterChange themselves.
    doc->setNameOfItems(items, name);
    return true;
}
