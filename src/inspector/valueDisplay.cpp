/*
 * Turns the values that a set of items holds for one inspector row into what its cell shows. The
 * custom getter first finds the row's definition and the joint getters first check that the row
 * fits the joint types; then they compare the values across the set and format the common one as
 * text, a check state or a bare number. A set that disagrees yields a marker instead. Angles are
 * compared in radians and converted only for output, so the unit of display cannot change whether
 * values count as equal.
 */
#include "inspector/valueDisplay.h"

#include "app/Settings.h"
#include "app/util.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/jointProperties.h"
#include "items/MetaJoint.h"

#include <QCoreApplication>

#include <vector>

namespace {
// Degrees per radian as a single-precision constant.
constexpr float s_degreesPerRadian = 57.29578f;

MetaJoint* jointOf(MetaItem* item)
{
    return itemOfKind<MetaJoint>(item);
}

// Motor speed is a rate, so its unit is followed by "/sec"; other ids get the angle unit alone.
// The leading space is part of the suffix because the caller appends it straight to the number.
QString unitSuffix(int propertyId)
{
    return propertyId == JPI_MOTORSPEED
               ? QCoreApplication::translate("EditorView", " %1/sec").arg(getAngleUnitsDisplayString())
               : QCoreApplication::translate("EditorView", " %1").arg(getAngleUnitsDisplayString());
}

// The first two steps of every joint rule.
bool jointsServeProperty(const ItemSet<MetaItem>& joints, int propertyId)
{
    // On false the callers return the joint types text before reading any value, so a property is
    // not read from a set in which some joint lacks it.
    return setContainsOnlySupportedJointTypes(joints) && allJointsInSetHaveProperty(joints, propertyId);
}
} // namespace

QString realText(float value)
{
    // Precision -1 selects the default six digits, which hides the noise of widening to double:
    // 0.1f gives "0.1", while 1234567 gives "1.23457e+06".
    return QStringLiteral("%1").arg((double)value, 0, 'g', -1);
}

QString pairText(b2Vec2 value)
{
    return QStringLiteral("%1, %2").arg((double)value.x, 0, 'g', -1).arg((double)value.y, 0, 'g', -1);
}

QVariant checkState(bool on)
{
    return on ? int(Qt::Checked) : int(Qt::Unchecked);
}

float angleForDisplay(float radians)
{
    // One factor serves angles and angular speeds alike: about 1.5708 becomes 90 when degrees are
    // displayed and is returned unchanged otherwise.
    return g_angleDisplayDegrees ? radians * s_degreesPerRadian : radians;
}

CustomProperty* customPropertyOfRow(EditorDocument* document, const std::string& itemClass, int firstCustomId,
                                    int propertyId)
{
    if (!document)
        return nullptr;
    std::vector<std::string> names;
    document->getCustomPropertyNamesInNamespace(itemClass, names);
    // Row ids follow the order of names: with a first custom id of 15, row 17 gives k = 2, the
    // third name. A built-in row gives a negative k.
    const int k = propertyId - firstCustomId;
    if (k < 0 || k >= (int)names.size())
        return nullptr;
    return document->getCustomProperty(QString::fromStdString(itemClass), QString::fromStdString(names[(size_t)k]));
}

QVariant getCustomPropertyValueDisplay(EditorDocument* document, const ItemSet<MetaItem>& items,
                                       const std::string& itemClass, int firstCustomId, int propertyId,
                                       bool forEditing)
{
    CustomProperty* definition = customPropertyOfRow(document, itemClass, firstCustomId, propertyId);
    // Checked before the empty set, so a row without a definition shows the error even when there
    // are no items.
    if (!definition)
        return QStringLiteral("Error - no such property");
    if (items.empty())
        return QString();
    const QString key = definition->getShortName();
    // The getters below pass a default for items without a value, so values alone cannot tell a
    // held 0 from none. Comparing each item's holding with the first's makes such a pair mixed.
    const bool firstHolds = (*items.begin())->hasCustomProperty(key);
    // Holding a value is part of the value: holders and non-holders differ.
    auto mixed = [&](auto get) {
        // The loop visits the first item again, which matters for a NaN: it is unequal to itself,
        // so even a single item holding one counts as mixed.
        auto first = get(*items.begin());
        for (MetaItem* item : items) {
            if (item->hasCustomProperty(key) != firstHolds || !sameValue(get(item), first))
                return true;
        }
        return false;
    };
    const QString multiple = getMultipleValuesString();
    switch (definition->m_type) {
    case CPT_INT: {
        auto get = [&](MetaItem* i) { return i->getCustomProperty_int(key, 0); };
        if (mixed(get))
            return multiple;
        // Past the mixed test firstHolds speaks for the whole set: when it is false no item holds
        // a value, and the cell stays empty.
        return firstHolds ? QString::number(get(*items.begin())) : QString();
    }
    case CPT_FLOAT: {
        auto get = [&](MetaItem* i) { return i->getCustomProperty_float(key, 0); };
        if (mixed(get))
            return multiple;
        return firstHolds ? realText(get(*items.begin())) : QString();
    }
    case CPT_STRING: {
        auto get = [&](MetaItem* i) { return i->getCustomProperty_string(key, QString()); };
        if (mixed(get))
            return multiple;
        return firstHolds ? get(*items.begin()) : QString();
    }
    case CPT_VEC2: {
        auto get = [&](MetaItem* i) { return i->getCustomProperty_vec2(key, b2Vec2(0, 0)); };
        if (mixed(get))
            return multiple;
        return firstHolds ? pairText(get(*items.begin())) : QString();
    }
    case CPT_BOOL: {
        auto get = [&](MetaItem* i) { return i->getCustomProperty_bool(key, false); };
        if (mixed(get))
            return int(Qt::PartiallyChecked);
        // With no holder the cell gets a text instead of a check state, so an unset value is not
        // shown as false.
        return firstHolds ? checkState(get(*items.begin())) : QVariant(getUnsetCustomPropertyValueString());
    }
    case CPT_COLOR: {
        if (!forEditing)
            return QString();
        auto get = [&](MetaItem* i) { return i->getCustomProperty_color(key, QColor(255, 255, 255, 255)); };
        // The editor receives codes in place of a color: "-1" for differing values and "-2" when
        // no item holds one. A real color has four parts, such as "255, 0, 0, 255", so it cannot
        // be mistaken for either.
        if (mixed(get))
            return QStringLiteral("-1");
        if (!firstHolds)
            return QStringLiteral("-2");
        const QColor c = get(*items.begin());
        return QStringLiteral("%1, %2, %3, %4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    }
    default:
        return QString();
    }
}

QVariant getJointPropertyValueDisplay_bool(const ItemSet<MetaItem>& joints, int propertyId)
{
    if (!jointsServeProperty(joints, propertyId))
        return getMultipleJointTypesString();
    bool first = false;
    if (!commonValue(joints, [propertyId](MetaItem* j) { return getJointProperty_bool(jointOf(j), propertyId); }, first))
        return int(Qt::PartiallyChecked);
    return checkState(first);
}

QVariant getJointPropertyValueDisplay_vec(const ItemSet<MetaItem>& joints, int propertyId)
{
    if (!jointsServeProperty(joints, propertyId))
        return getMultipleJointTypesString();
    // Needs no initial value, because commonValue assigns it before the first comparison.
    b2Vec2 first;
    if (!commonValue(joints, [propertyId](MetaItem* j) { return getJointProperty_vec(jointOf(j), propertyId); }, first))
        return getMultipleValuesString();
    return pairText(first);
}

QVariant getJointPropertyValueDisplay_float(const ItemSet<MetaItem>& joints, int propertyId, bool forEditing)
{
    if (!jointsServeProperty(joints, propertyId))
        return getMultipleJointTypesString();
    if (propertyId == JPI_LOWERLIMIT || propertyId == JPI_UPPERLIMIT || propertyId == JPI_MOTORSPEED) {
        // Lengths and angles in one row would compare metres with radians and
        // take one typed number as both; whichever joint comes first.
        static const std::set<b2JointType> s_prismatic{e_prismaticJoint};
        // Prismatic joints alone have lengths here and go on to the plain number below. A revolute
        // and a prismatic joint together end in the joint types text, and sets without a prismatic
        // joint are shown as angles.
        if (!setContainsOnlyJointsOfType(joints, s_prismatic)) {
            for (MetaItem* item : joints) {
                if (jointOf(item)->getType() == e_prismaticJoint)
                    return getMultipleJointTypesString();
            }
            return getJointPropertyValueDisplay_float_angle(joints, propertyId, forEditing);
        }
    }
    float first = 0;
    if (!commonValue(joints, [propertyId](MetaItem* j) { return getJointProperty_float(jointOf(j), propertyId); }, first))
        return getMultipleValuesString();
    return first;
}

QVariant getJointPropertyValueDisplay_float_angle(const ItemSet<MetaItem>& joints, int propertyId, bool forEditing)
{
    if (!jointsServeProperty(joints, propertyId))
        return getMultipleJointTypesString();
    // A prismatic joint's reference angle is a true angle, while its limits and motor speed are
    // linear, so the type appears in this set and not in the next.
    static const std::set<b2JointType> s_referenceAngleTypes{e_revoluteJoint, e_prismaticJoint, e_weldJoint,
                                                             e_motorJoint};
    static const std::set<b2JointType> s_angularTypes{e_revoluteJoint, e_wheelJoint};
    if (!setContainsOnlyJointsOfType(joints, propertyId == JPI_REFERENCEANGLE ? s_referenceAngleTypes : s_angularTypes))
        return getMultipleJointTypesString();
    float first = 0;
    if (!commonValue(joints, [propertyId](MetaItem* j) { return getJointProperty_float(jointOf(j), propertyId); }, first))
        return getMultipleValuesString();
    const float shown = angleForDisplay(first);
    // An editor gets the bare number in the unit of display; the cell gets it rounded to six
    // digits with the unit behind it.
    if (forEditing)
        return shown;
    return realText(shown) + unitSuffix(propertyId);
}

QVariant getJointAnchorValueDisplay(const ItemSet<MetaItem>& joints, int propertyId)
{
    // The editor keeps no anchors of a pulley, mouse or gear joint (a gear's
    // are its joints'): joints of one such type have none to show.
    if (!setContainsOnlySupportedJointTypes(joints)) {
        // Both this branch and commonValue below read the first item, so the set must not be
        // empty. Two pulleys give the not applicable text, a pulley and a gear the joint types
        // text.
        MetaJoint* first = qobject_cast<MetaJoint*>(*joints.begin());
        return first && setContainsOnlyJointsOfType(joints, {first->getType()}) ? getNotApplicableString()
                                                                                 : getMultipleJointTypesString();
    }
    // Ids other than the two for A count as anchor B, so callers must pass only anchor rows.
    const bool anchorA = propertyId == JPI_ANCHORA_LOCAL || propertyId == JPI_ANCHORA_WORLD;
    const bool world = propertyId == JPI_ANCHORA_WORLD || propertyId == JPI_ANCHORB_WORLD;
    auto anchor = [anchorA, world](MetaItem* item) {
        b2Joint* joint = jointOf(item)->getB2Joint();
        if (!joint)
            return b2Vec2(0, 0);
        const b2Vec2 local = getJointLocalAnchor(joint, anchorA ? 1 : 2);
        if (!world)
            return local;
        // The transform rotates the local point and then adds the body's position: with the body
        // at (2, 3) turned by 90 degrees, local (1, 0) becomes (2, 4).
        return b2Mul((anchorA ? joint->GetBodyA() : joint->GetBodyB())->GetTransform(), local);
    };
    b2Vec2 first;
    const bool same = commonValue(joints, anchor, first);
    // A world row asks about the local id of the same anchor, so both rows of an anchor are
    // editable or not together. Angle brackets mark the values that cannot be edited.
    if (allJointsInSetCanEditProperty(joints, anchorA ? JPI_ANCHORA_LOCAL : JPI_ANCHORB_LOCAL))
        return same ? pairText(first) : getMultipleValuesString();
    return same ? QStringLiteral("<%1, %2>").arg((double)first.x, 0, 'g', -1).arg((double)first.y, 0, 'g', -1)
                : QStringLiteral("<multiple>");
}
