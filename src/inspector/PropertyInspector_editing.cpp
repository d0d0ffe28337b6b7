// Edits of the value cells: each row's input rule and setter, custom
// property values, and the refresh that follows.
#include "inspector/PropertyInspector.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/util.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "geometry/Shape.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertyTreeNode.h"
#include "inspector/customPropertyEditing.h"
#include "inspector/inputRules.h"
#include "inspector/propertyIds.h"
#include "inspector/valueDisplay.h"
#include "items/MetaFixture.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

// Applies the rule's result, when there is one, through the setter.
template <typename Value, typename Set>
void ifValid(const std::optional<Value>& value, Set set)
{
    if (value)
        set(*value);
}

void showMassTip()
{
    if (!g_showTip_bodyMassChangesFixtureDensity)
        return;
    g_log.log(LL_DEBUG, QStringLiteral("Please note etc"));
    userInterface().queueTip(QCoreApplication::translate("EditorView", "Body mass"),
                             QCoreApplication::translate("EditorView",
                                                         "Please note that changing the mass of a body actually "
                                                         "changes the density of the fixtures belonging to that body."),
                             &g_showTip_bodyMassChangesFixtureDensity);
}

void setBodyValue(PropertyInspector& inspector, EditorDocument* doc, std::set<MetaItem*>& items, int id,
                  const QVariant& value)
{
    auto integer = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, int)) {
        ifValid(readInteger(value), [&](long long v) { (doc->*set)(items, (int)v); });
    };
    auto number = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, float)) {
        ifValid(readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    switch (id) {
    case BPI_NAME: inspector.doItemNameChange(items, value.toString()); break;
    case BPI_BULLET: integer(&EditorDocument::setBulletOfBodies); break;
    case BPI_FIXEDROTATION: integer(&EditorDocument::setFixedRotationOfBodies); break;
    case BPI_SLEEPINGALLOWED: integer(&EditorDocument::setSleepingAllowedOfBodies); break;
    case BPI_LINEARDAMPING: number(&EditorDocument::setLinearDampingOfBodies); break;
    case BPI_ANGULARDAMPING: number(&EditorDocument::setAngularDampingOfBodies); break;
    case BPI_MASS:
        ifValid(readNonNegativeNumber(value), [&](float v) {
            doc->setMassOfBodies(items, v);
            showMassTip();
        });
        break;
    case BPI_GRAVITYSCALE: number(&EditorDocument::setGravityScaleOfBodies); break;
    case BPI_ACTIVE: integer(&EditorDocument::setActiveOfBodies); break;
    case BPI_POSITION: ifValid(readPair(value), [&](b2Vec2 v) { doc->setPositionOfBodies(items, v); }); break;
    case BPI_ANGLE: ifValid(readAngle(value), [&](float v) { doc->setAngleOfBodies(items, v); }); break;
    case BPI_LINEARVELOCITY: ifValid(readPair(value), [&](b2Vec2 v) { doc->setLinearVelocityOfBodies(items, v); }); break;
    case BPI_ANGULARVELOCITY: ifValid(readAngle(value), [&](float v) { doc->setAngularVelocityOfBodies(items, v); }); break;
    case BPI_AWAKE: integer(&EditorDocument::setAwakeOfBodies); break;
    default: break; // the type has its own combo box
    }
}

void setFixtureValue(PropertyInspector& inspector, EditorDocument* doc, std::set<MetaItem*>& items, int id,
                     const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, float), bool nonNegative) {
        ifValid(nonNegative ? readNonNegativeNumber(value) : readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    // The bits are shown unsigned; -1 sets them all as well.
    auto bits = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, unsigned int)) {
        ifValid(readInteger(value, INT32_MIN, UINT32_MAX), [&](long long v) { (doc->*set)(items, (unsigned int)v); });
    };
    switch (id) {
    case FPI_NAME: inspector.doItemNameChange(items, value.toString()); break;
    case FPI_FRICTION: number(&EditorDocument::setFrictionOfFixtures, false); break;
    case FPI_RESTITUTION: number(&EditorDocument::setRestitutionOfFixtures, false); break;
    case FPI_DENSITY: number(&EditorDocument::setDensityOfFixtures, true); break;
    case FPI_SENSOR: ifValid(readInteger(value), [&](long long v) { doc->setSensorOfFixtures(items, (int)v); }); break;
    case FPI_FILTERCATEGORYBITS: bits(&EditorDocument::setFilterCategoryBitsOfFixtures); break;
    case FPI_FILTERMASKBITS: bits(&EditorDocument::setFilterMaskBitsOfFixtures); break;
    case FPI_FILTERGROUPINDEX:
        ifValid(readInteger(value), [&](long long v) { doc->setFilterGroupIndexOfFixtures(items, (int)v); });
        break;
    default: break;
    }
}

void setJointValue(PropertyInspector& inspector, EditorDocument* doc, std::set<MetaItem*>& items, int id,
                   const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, float)) {
        ifValid(readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    auto pair = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, b2Vec2)) {
        ifValid(readPair(value), [&](b2Vec2 v) { (doc->*set)(items, v); });
    };
    auto integer = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, int)) {
        ifValid(readInteger(value), [&](long long v) { (doc->*set)(items, (int)v); });
    };
    switch (id) {
    case JPI_NAME: inspector.doItemNameChange(items, value.toString()); break;
    case JPI_ANCHORA_LOCAL: pair(&EditorDocument::setAnchorAOfJoints); break;
    case JPI_ANCHORB_LOCAL: pair(&EditorDocument::setAnchorBOfJoints); break;
    case JPI_ANCHORA_WORLD: pair(&EditorDocument::setAnchorAOfJoints_world); break;
    case JPI_ANCHORB_WORLD: pair(&EditorDocument::setAnchorBOfJoints_world); break;
    case JPI_COLLIDECONNECTED: integer(&EditorDocument::setCollideConnectedOfJoints); break;
    case JPI_REFERENCEANGLE:
        ifValid(readAngle(value), [&](float v) { doc->setReferenceAngleOfJoints(items, v); });
        break;
    case JPI_ENABLELIMIT: integer(&EditorDocument::setEnableLimitOfJoints); break;
    // Limits and the motor speed go in the display unit: their setters convert.
    case JPI_LOWERLIMIT: number(&EditorDocument::setLowerLimitOfJoints); break;
    case JPI_UPPERLIMIT: number(&EditorDocument::setUpperLimitOfJoints); break;
    case JPI_ENABLEMOTOR: integer(&EditorDocument::setEnableMotorOfJoints); break;
    case JPI_MOTORSPEED: number(&EditorDocument::setMotorSpeedOfJoints); break;
    case JPI_MAXMOTORTORQUE: number(&EditorDocument::setMaxMotorTorqueOfJoints); break;
    case JPI_MAXMOTORFORCE: number(&EditorDocument::setMaxMotorForceOfJoints); break;
    case JPI_LOCALAXIS: pair(&EditorDocument::setLocalAxisOfJoints); break;
    case JPI_LENGTH: number(&EditorDocument::setLengthOfJoints); break;
    case JPI_FREQUENCY: number(&EditorDocument::setFrequencyOfJoints); break;
    case JPI_DAMPINGRATIO: number(&EditorDocument::setDampingRatioOfJoints); break;
    case JPI_CORRECTIONFACTOR: number(&EditorDocument::setCorrectionFactorOfJoints); break;
    default: break; // type and bodies
    }
}

void setImageValue(PropertyInspector& inspector, EditorDocument* doc, std::set<MetaItem*>& items, int id,
                   const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, float)) {
        ifValid(readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    switch (id) {
    case IPI_NAME: inspector.doItemNameChange(items, value.toString()); break;
    case IPI_CENTER: ifValid(readPair(value), [&](b2Vec2 v) { doc->setCenterOfImages(items, v); }); break;
    case IPI_ANGLE: ifValid(readAngle(value), [&](float v) { doc->setAngleOfImages(items, v); }); break;
    case IPI_HEIGHT: number(&EditorDocument::setScaleOfImages); break;
    case IPI_ASPECTSCALE: number(&EditorDocument::setAspectScaleOfImages); break;
    case IPI_OPACITY: number(&EditorDocument::setOpacityOfImages); break;
    case IPI_FLIP: ifValid(readInteger(value), [&](long long v) { doc->setFlipOfImages(items, (int)v); }); break;
    case IPI_RENDERORDER: number(&EditorDocument::setRenderOrderOfImages); break;
    case IPI_COLORTINT: doc->setColorTintOfImages(items, value.toString()); break;
    default: break; // body, file and filter have their own cells
    }
}

void setSamplerValue(PropertyInspector& inspector, EditorDocument* doc, std::set<MetaItem*>& items, int id,
                     const QVariant& value)
{
    auto number = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, float)) {
        ifValid(readNumber(value), [&](float v) { (doc->*set)(items, v); });
    };
    auto integer = [&](bool (EditorDocument::*set)(std::set<MetaItem*>&, int)) {
        ifValid(readInteger(value), [&](long long v) { (doc->*set)(items, (int)v); });
    };
    switch (id) {
    case SPI_NAME: inspector.doItemNameChange(items, value.toString()); break;
    case SPI_CENTER: ifValid(readPair(value), [&](b2Vec2 v) { doc->setCenterOfSamplers(items, v); }); break;
    case SPI_ANGLE: ifValid(readAngle(value), [&](float v) { doc->setAngleOfSamplers(items, v); }); break;
    case SPI_HEIGHT: number(&EditorDocument::setHeightOfSamplers); break;
    case SPI_OUTPUTWIDTH:
        ifValid(readSize(value, MetaSampler::s_maxOutputSize), [&](int v) { doc->setOutputWidthOfSamplers(items, v); });
        break;
    case SPI_OUTPUTHEIGHT:
        ifValid(readSize(value, MetaSampler::s_maxOutputSize), [&](int v) { doc->setOutputHeightOfSamplers(items, v); });
        break;
    case SPI_OUTPUTOPACITY: number(&EditorDocument::setOpacityOfSamplers); break;
    case SPI_ALPHAEDGETHRESHOLD: number(&EditorDocument::setAlphaEdgeThresholdOfSamplers); break;
    case SPI_OUTPUTCOLORTINT: doc->setColorTintOfSamplers(items, value.toString()); break;
    case SPI_OUTPUTFLIP: integer(&EditorDocument::setFlipOfSamplers); break;
    case SPI_EDGEREFRESH: integer(&EditorDocument::setAutoUpdateOfSamplers); break;
    case SPI_USECOLOREDGES: integer(&EditorDocument::setUseColorOfSamplers); break;
    default: break;
    }
}

void setObjectValue(PropertyInspector& inspector, EditorDocument* doc, std::set<MetaItem*>& items, int id,
                    const QVariant& value)
{
    switch (id) {
    case OPI_NAME: inspector.doItemNameChange(items, value.toString()); break;
    case OPI_POSITION: ifValid(readPair(value), [&](b2Vec2 v) { doc->setPositionOfObjects(items, v); }); break;
    case OPI_ANGLE: ifValid(readAngle(value), [&](float v) { doc->setAngleOfObjects(items, v); }); break;
    case OPI_SCALE: ifValid(readNumber(value), [&](float v) { doc->setScaleOfObjects(items, v); }); break;
    case OPI_FLIP: ifValid(readInteger(value), [&](long long v) { doc->setFlipOfObjects(items, (int)v); }); break;
    default: break;
    }
}

void setWorldValue(EditorDocument* doc, int id, const QVariant& value)
{
    switch (id) {
    case WPI_GRAVITY: ifValid(readPair(value), [&](b2Vec2 v) { doc->setGravityOfWorld(v); }); break;
    case WPI_STEPSPERSECOND: ifValid(readPositiveNumber(value), [&](float v) { doc->setFPSOfWorld(v); }); break;
    case WPI_VELOCITYITERATIONS:
        ifValid(readInteger(value), [&](long long v) { doc->setVelocityIterationsOfWorld((int)v); });
        break;
    case WPI_POSITIONITERATIONS:
        ifValid(readInteger(value), [&](long long v) { doc->setPositionIterationsOfWorld((int)v); });
        break;
    default: break;
    }
}

} // namespace

bool PropertyInspector::setPropertyValue(const QModelIndex& index, const QVariant& value)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return false;
    if (getEditMethod() != EM_WORLD && !haveSelection())
        return false;
    ItemPropertyTreeNode* node = nodeOf(index);
    if (node && node->isPropertyRow())
        setValueOfNode(node, value);
    updateAfterChange();
    return true;
}

void PropertyInspector::setValueOfNode(ItemPropertyTreeNode* node, const QVariant& value)
{
    EditorDocument* doc = getDocument();
    const int id = node->propertyId;
    if (getEditMethod() == EM_WORLD) {
        if (id < WPI_MAX) {
            setWorldValue(doc, id, value);
        } else {
            std::set<MetaItem*> world = worldItems();
            setCustomPropertyValue(doc, world, "world", WPI_MAX, id, value);
        }
        return;
    }
    // A typo must not flatten a shape or path: a radius follows the non-negative rule.
    if (Shape* shape = node->parentShape()) {
        if (id == FPI_SHAPE_RADIUS) {
            auto* fixture = static_cast<MetaFixture*>(shape->getOwner());
            ifValid(readNonNegativeNumber(value),
                  [&](float r) { doc->shape_setRadius(fixture, fixture->getShapeChildIndex(shape), r); });
        }
        return;
    }
    if (SamplerPath* path = node->parentPath()) {
        if (id == SPI_PATH_RADIUS) {
            MetaSampler* sampler = path->getSampler();
            ifValid(readNonNegativeNumber(value),
                  [&](float r) { doc->path_setRadius(sampler, sampler->getPathChildIndex(path), r); });
        }
        return;
    }
    std::set<MetaItem*> items;
    if (!getApplicableMetaItemsForProperty(node, items)) {
        if (getEditMethod() == EM_VERTEX) {
            std::set<MetaVertex> vertices = doc->getSelectedVertices();
            if (id == VPI_LOCALPOSITION)
                ifValid(readPair(value), [&](b2Vec2 v) { doc->setLocalPositionOfVertices(vertices, v); });
            else if (id == VPI_WORLDPOSITION)
                ifValid(readPair(value), [&](b2Vec2 v) { doc->setWorldPositionOfVertices(vertices, v); });
        }
        return;
    }
    const int type = (*items.begin())->itemType();
    const InspectorKind* kind = inspectorKindOfItemType(type);
    if (!kind)
        return;
    if (id > kind->lastEditedId) {
        setCustomPropertyValue(doc, items, kind->itemClass, kind->firstCustomId, id, value);
        return;
    }
    switch (type) {
    case MetaItem::MIT_BODY: setBodyValue(*this, doc, items, id, value); break;
    case MetaItem::MIT_FIXTURE: setFixtureValue(*this, doc, items, id, value); break;
    case MetaItem::MIT_JOINT: setJointValue(*this, doc, items, id, value); break;
    case MetaItem::MIT_IMAGE: setImageValue(*this, doc, items, id, value); break;
    case MetaItem::MIT_SAMPLER: setSamplerValue(*this, doc, items, id, value); break;
    case MetaItem::MIT_OBJECT: setObjectValue(*this, doc, items, id, value); break;
    default: break;
    }
}

void PropertyInspector::doItemNameChange(std::set<MetaItem*> items, QString name)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return;
    if (!EditorDocument::validateItemName(name)) {
        userInterface().queueMessageBox(
            UserInterface::Warning, QCoreApplication::translate("EditorView", "Invalid item name!"),
            QCoreApplication::translate("EditorView", "These characters cannot be used in item names:") +
                QStringLiteral("\n \" ' \\ < > "));
        return;
    }
    QMutexLocker lock(m_host->getViewMutex());
    doc->setNameOfItems(items, name);
}
