/*
 * Builds rich-text descriptions by appending translated "<br />" lines to one QString. The helpers
 * in the unnamed namespace turn a label template plus a number, flag, vector or angle into a line,
 * and the builders in itemInfo call them in display order. text() picks a builder from the item's
 * runtime class; vertex() and customProperties() are not reached from it and have to be called on
 * their own. Body and joint blocks need a live Box2D object for more than name and id, so both
 * test for null first. A span opened for a coloured section must be closed in the same builder.
 */
#include "views/itemInfoTexts.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/util.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/jointProperties.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QCoreApplication>

#include <cmath>
#include <vector>

namespace {

// 180/pi as the engine's single precision has it.
const float s_degreesPerRadian = 57.29578f;

// Looks the text up under the "EditorView" context, whatever function asks. A translation is found
// by context and source text together, so changing either one makes the line fall back to the
// untranslated source.
QString tr(const char* text)
{
    return QCoreApplication::translate("EditorView", text);
}

// The 'g' format drops trailing zeros, so 2.0 reads "2" and 0.5 reads "0.5"; very large or small
// values switch to exponent form.
QString real(double v)
{
    return QStringLiteral("%1").arg(v, 0, 'g', -1);
}

QString flag(bool b)
{
    return b ? tr("true") : tr("false");
}

// A label template filled with one value, or two for a vector.
QString line(const char* label, const QString& value)
{
    return tr(label).arg(value);
}

// The template needs both %1 and %2: (1.5, -2) in "Center: %1, %2" gives "Center: 1.5, -2".
QString line(const char* label, b2Vec2 v)
{
    return tr(label).arg(real(v.x), real(v.y));
}

// An angle or angular speed in the unit the preference shows.
QString withUnit(const char* label, float radians)
{
    // With the preference on, 1.570796 rad times 57.29578 shows as 90; otherwise the radians pass
    // through unchanged. The template takes the number as %1 and the unit name as %2.
    const float v = g_angleDisplayDegrees ? radians * s_degreesPerRadian : radians;
    return tr(label).arg(real(v), getAngleUnitsDisplayString());
}

// Converts regardless of the angle preference, so the label itself has to say "deg". Use
// withUnit() where the unit should follow the preference.
QString degrees(const char* label, float radians)
{
    return line(label, real(radians * s_degreesPerRadian));
}

// QColor::name() gives "#rrggbb" without alpha, the form the style attribute takes.
QString colourName(const QColor& c)
{
    return c.name();
}

// Kept as source text and passed through tr() at each use, so the lookup happens when a block is
// built and not during static initialisation.
const char* const s_stateHead = "<br /><br />Current state:";

// The caller must append s_closeSpan after the last coloured line, or the colour runs on into the
// text that follows.
QString openSpan(const QColor& c)
{
    return QStringLiteral("<span style=\"color:%1\">").arg(colourName(c));
}

const QString s_closeSpan = QStringLiteral("</span>");

// Opens a block: the name has no leading "<br />", and each later line brings its own.
QString nameAndId(const QString& name, unsigned long id)
{
    return line("Name: %1", name) + line("<br />Id: %1", QString::number(id));
}

// The local axis under body A's present rotation.
b2Vec2 worldAxis(b2Joint* joint, b2Vec2 local)
{
    // A plain 2-D rotation: local (1, 0) with body A turned 90 degrees has c = 0 and s = 1, which
    // gives (0, 1). Only the angle matters; an axis is a direction, so the body's position is not
    // added.
    const float angle = joint->GetBodyA()->GetAngle();
    const float c = std::cos(angle), s = std::sin(angle);
    return b2Vec2(c * local.x - s * local.y, s * local.x + c * local.y);
}

// Measured between the two world anchors as they are now. The distance and rope joints show it as
// the current length, beside the length that was set.
float anchorDistance(b2Joint* joint)
{
    return (joint->GetAnchorB() - joint->GetAnchorA()).Length();
}

} // namespace

namespace itemInfo {

QString text(EditorDocument* doc, MetaItem* item)
{
    // qobject_cast gives null for an item of another class, and for a null item too, so both fall
    // through the whole chain to the error text.
    if (auto* b = qobject_cast<MetaBody*>(item))
        return body(doc, b);
    if (auto* f = qobject_cast<MetaFixture*>(item))
        return fixture(doc, f);
    if (auto* j = qobject_cast<MetaJoint*>(item))
        return joint(doc, j);
    if (auto* i = qobject_cast<MetaImage*>(item))
        return image(doc, i);
    if (auto* s = qobject_cast<MetaSampler*>(item))
        return sampler(doc, s);
    if (auto* o = qobject_cast<MetaObject*>(item))
        return object(doc, o);
    return QStringLiteral("Error - getTooltipText");
}

QString body(EditorDocument* doc, MetaBody* item)
{
    b2Body* b = item->getB2Body();
    QString t = line("Name: %1", doc->getNameOfBody(item));
    // Without an engine body there is no type, mass or state to read, so the block ends after name
    // and id.
    if (!b)
        return t + line("<br />Id: %1", QString::number(doc->getIDOfBody(item)));
    // Dynamic is the fallback of both choices, here and for the word below. The two must test the
    // types alike, or the word would appear in another type's colour.
    const QColor typeColour = b->GetType() == b2_staticBody      ? g_staticBodyColor
                              : b->GetType() == b2_kinematicBody ? g_kinematicBodyColor
                                                                 : g_dynamicBodyColor;
    const QString typeWord = b->GetType() == b2_staticBody      ? tr("static")
                             : b->GetType() == b2_kinematicBody ? tr("kinematic")
                                                                : tr("dynamic");
    // darker(150) divides the colour's brightness by 1.5, so a value of 240 becomes 160. The name
    // and the word go in through one arg() call, colour first.
    t += tr("<br />Type: <span style=\"color:%1\"> %2</span>").arg(colourName(typeColour.darker(150)), typeWord);
    t += line("<br />Id: %1", QString::number(doc->getIDOfBody(item)));
    t += line("<br />Mass: %1", real(b->GetMass()));
    t += line("<br />Linear damping: %1", real(b->GetLinearDamping()));
    t += line("<br />Angular damping: %1", real(b->GetAngularDamping()));
    t += line("<br />Gravity scale: %1", real(b->GetGravityScale()));
    t += line("<br />Fixed rotation: %1", flag(b->IsFixedRotation()));
    t += line("<br />Bullet: %1", flag(b->IsBullet()));
    t += line("<br />Sleeping allowed: %1", flag(b->IsSleepingAllowed()));
    t += openSpan(g_tooltipCurrentStateInfoColor) + tr(s_stateHead);
    t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Position: %1, %2", b->GetPosition());
    t += withUnit("<br />&nbsp;&nbsp;&nbsp;&nbsp;Angle: %1 %2", b->GetAngle());
    t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Linear velocity: %1, %2", b->GetLinearVelocity());
    t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Angular velocity: %1", real(b->GetAngularVelocity()));
    t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Awake: %1", flag(b->IsAwake()));
    // Asked of the item, while the other lines of this section read the engine body.
    t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Active: %1", flag(item->isReallyActive()));
    t += s_closeSpan;
    // The set is only there to receive the fixtures; the block uses just the returned count. Zero
    // gets its own span in the invalid-data colour, closed within the same template.
    ItemSet<MetaItem> fixtures;
    const int n = doc->getMetaFixturesForBody(item, fixtures);
    if (n >= 1)
        t += line("<br /><br />Fixtures: %1", QString::number(n));
    else
        t += tr("<br /><br /><span style=\"color:%1\">Fixtures: 0</span>").arg(colourName(g_tooltipInvalidDataColor));
    return t;
}

QString fixture(EditorDocument* doc, MetaFixture* item)
{
    QString t = nameAndId(doc->getNameOfFixture(item), doc->getIDOfFixture(item));
    t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Vertices: %1", QString::number(item->getNumVertices()));
    t += line("<br />Body: %1", item->getBody() ? doc->getNameOfBody(item->getBody()) : QString());
    // NaN takes the first branch and is printed, so a broken mass stays visible instead of reading
    // "n/a". A mass of exactly 0 greys out the density line as well, whatever the density is.
    const float mass = item->getMass();
    if (mass != 0 || std::isnan(mass)) {
        t += line("<br />Mass: %1", real(mass));
        t += line("<br />Density: %1", real(item->getDensity()));
    } else {
        t += openSpan(g_tooltipDisabledColor) + tr("<br />Mass: n/a") + tr("<br />Density: n/a") + s_closeSpan;
    }
    t += line("<br />Restitution: %1", real(item->getRestitution()));
    t += line("<br />Friction: %1", real(item->getFriction()));
    const b2Filter filter = item->getFilterData();
    // Both bit fields are shown in decimal, so 0x0010 reads 16. The group index further down is
    // converted as a signed int, which keeps a negative group's minus sign.
    t += line("<br />Category bits: %1", QString::number(quint32(filter.categoryBits)));
    t += line("<br />Mask bits: %1", QString::number(quint32(filter.maskBits)));
    t += line("<br />Group index: %1", QString::number(int(filter.groupIndex)));
    t += line("<br />Sensor: %1", flag(item->isSensor()));
    return t;
}

QString joint(EditorDocument* doc, MetaJoint* item)
{
    b2Joint* j = item->getB2Joint();
    QString t = nameAndId(doc->getNameOfJoint(item), doc->getIDOfJoint(item));
    // Everything below reads the engine joint, so without one the block is only name and id.
    if (!j)
        return t;
    t += line("<br />Type: %1", EditorDocument::getJointTypeName(j->GetType()));
    t += line("<br />BodyA: %1", item->getBodyA() ? doc->getNameOfBody(item->getBodyA()) : QString());
    t += line("<br />BodyB: %1", item->getBodyB() ? doc->getNameOfBody(item->getBodyB()) : QString());
    t += line("<br />Collide connected: %1", flag(j->GetCollideConnected()));

    // Filled inside the switch but appended after it, because the section heading and the two
    // anchor lines have to come first.
    QString state; // the lines of the type's state section, when it has one
    // A type with nothing of its own to report clears this, which drops the heading and the anchor
    // lines too. A new case that fills state must leave it true.
    bool hasState = true;
    switch (j->GetType()) {
    case e_revoluteJoint: {
        // GetType() has just named the class, which is what makes the static_cast here and in the
        // other cases valid.
        auto* r = static_cast<b2RevoluteJoint*>(j);
        t += line("<br />Reference angle: %1", real(r->GetReferenceAngle()));
        t += line("<br />Limit enabled: %1", flag(r->IsLimitEnabled()));
        t += degrees("<br />Lower limit: %1 deg", r->GetLowerLimit());
        t += degrees("<br />Upper limit: %1 deg", r->GetUpperLimit());
        // The difference is taken in radians and converted once: limits of -30 and 45 degrees give
        // a range of 75.
        t += degrees("<br />&nbsp;&nbsp;&nbsp;&nbsp;(movement range: %1 deg)", r->GetUpperLimit() - r->GetLowerLimit());
        t += line("<br />Motor enabled: %1", flag(r->IsMotorEnabled()));
        t += withUnit("<br />Motor speed: %1 %2/sec", r->GetMotorSpeed());
        t += line("<br />Max motor torque: %1", real(r->GetMaxMotorTorque()));
        state += degrees("<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint angle: %1 deg", r->GetJointAngle());
        state += withUnit("<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint speed: %1 %2/sec", r->GetJointSpeed());
        break;
    }
    case e_prismaticJoint: {
        auto* p = static_cast<b2PrismaticJoint*>(j);
        t += line("<br />Local axis: %1, %2", p->GetLocalAxisA());
        t += line("<br />Reference angle: %1", real(p->GetReferenceAngle()));
        t += line("<br />Limit enabled: %1", flag(p->IsLimitEnabled()));
        t += line("<br />Lower limit: %1", real(p->GetLowerLimit()));
        t += line("<br />Upper limit: %1", real(p->GetUpperLimit()));
        t += line("<br />Motor enabled: %1", flag(p->IsMotorEnabled()));
        // The motor drives a translation here, so the speed is a plain number; the revolute and
        // wheel motors turn and go through withUnit().
        t += line("<br />Motor speed: %1", real(p->GetMotorSpeed()));
        t += line("<br />Max motor force: %1", real(p->GetMaxMotorForce()));
        // The settings above show the axis as stored in body A's frame; this line shows where it
        // points now.
        state += line("<br />Axis (world coords): %1, %2", worldAxis(j, p->GetLocalAxisA()));
        state += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint translation: %1", real(p->GetJointTranslation()));
        state += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint speed: %1", real(p->GetJointSpeed()));
        break;
    }
    case e_distanceJoint: {
        auto* d = static_cast<b2DistanceJoint*>(j);
        t += line("<br />Length: %1", real(d->GetLength()));
        // Frequency and damping ratio are read through the item's joint properties, also for the
        // wheel and weld joints, while the length comes from the engine joint.
        t += line("<br />Frequency: %1 Hz", real(getJointProperty_float(item, JPI_FREQUENCY)));
        t += line("<br />Damping ratio: %1", real(getJointProperty_float(item, JPI_DAMPINGRATIO)));
        state += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Length: %1", real(anchorDistance(j)));
        break;
    }
    case e_wheelJoint: {
        auto* w = static_cast<b2WheelJoint*>(j);
        t += line("<br />Motor enabled: %1", flag(w->IsMotorEnabled()));
        t += withUnit("<br />Motor speed: %1 %2/sec", w->GetMotorSpeed());
        t += line("<br />Max motor torque: %1", real(w->GetMaxMotorTorque()));
        t += line("<br />Frequency: %1 Hz", real(getJointProperty_float(item, JPI_FREQUENCY)));
        t += line("<br />Damping ratio: %1", real(getJointProperty_float(item, JPI_DAMPINGRATIO)));
        state += line("<br />Axis (world coords): %1, %2", worldAxis(j, w->GetLocalAxisA()));
        state += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint translation: %1", real(w->GetJointTranslation()));
        // The wheel joint slides along its axis and spins: the translation is a length, but this
        // speed is angular and so follows the angle preference.
        state += withUnit("<br />&nbsp;&nbsp;&nbsp;&nbsp;Joint speed: %1 %2/sec", w->GetJointAngularSpeed());
        break;
    }
    case e_ropeJoint: {
        auto* r = static_cast<b2RopeJoint*>(j);
        t += line("<br />Max length: %1", real(r->GetMaxLength()));
        state += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;Length: %1", real(anchorDistance(j)));
        break;
    }
    case e_motorJoint: {
        auto* m = static_cast<b2MotorJoint*>(j);
        t += line("<br />Linear offset: %1, %2", m->GetLinearOffset());
        t += line("<br />Angular offset: %1", real(m->GetAngularOffset()));
        t += line("<br />Max force: %1", real(m->GetMaxForce()));
        t += line("<br />Max torque: %1", real(m->GetMaxTorque()));
        t += line("<br />Correction factor: %1", real(m->GetCorrectionFactor()));
        hasState = false;
        break;
    }
    case e_weldJoint: {
        auto* w = static_cast<b2WeldJoint*>(j);
        t += line("<br />Reference angle: %1", real(w->GetReferenceAngle()));
        t += line("<br />Frequency: %1 Hz", real(getJointProperty_float(item, JPI_FREQUENCY)));
        t += line("<br />Damping ratio: %1", real(getJointProperty_float(item, JPI_DAMPINGRATIO)));
        hasState = false;
        break;
    }
    case e_frictionJoint: {
        auto* f = static_cast<b2FrictionJoint*>(j);
        t += line("<br />Max force: %1", real(f->GetMaxForce()));
        t += line("<br />Max torque: %1", real(f->GetMaxTorque()));
        hasState = false;
        break;
    }
    // Other joint types show just the lines common to all joints.
    default: hasState = false; break;
    }
    if (hasState) {
        t += openSpan(g_tooltipCurrentStateInfoColor) + tr(s_stateHead);
        t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;AnchorA position: %1, %2", j->GetAnchorA());
        t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;AnchorB position: %1, %2", j->GetAnchorB());
        t += state + s_closeSpan;
    }
    return t;
}

QString vertex(EditorDocument* doc, MetaVertex v)
{
    MetaFixture* f = v.fixture;
    QString t = line("Owning fixture: %1", f ? doc->getNameOfFixture(f) : QString());
    t += line("<br />Index: %1", QString::number(v.index));
    // Guards the position lookups below. With four vertices, indices 0 to 3 pass; a missing
    // fixture or any other index leaves the owner and index lines only.
    if (!f || v.index < 0 || v.index >= f->getNumVertices())
        return t;
    b2Transform identity;
    identity.SetIdentity();
    t += line("<br />Local position: %1, %2", f->getVertexLocalPosition(v.index));
    t += openSpan(g_tooltipCurrentStateInfoColor) + tr(s_stateHead);
    t += line("<br />&nbsp;&nbsp;&nbsp;&nbsp;World position: %1, %2", f->getVertexWorldPosition(v.index, identity));
    return t + s_closeSpan;
}

QString image(EditorDocument* doc, MetaImage* item)
{
    QString t = nameAndId(doc->getNameOfImage(item), doc->getIDOfImage(item));
    t += line("<br />File: %1", item->getFile());
    // Chained arg() calls fill the lowest remaining placeholder each time, width then height. That
    // works because a number cannot bring in a new % marker.
    t += tr("<br />Pixel dimensions: %1 x %2").arg(item->getPixelWidth()).arg(item->getPixelHeight());
    t += line("<br />Center: %1, %2", item->getCenter());
    t += withUnit("<br />Angle: %1 %2", item->getAngle());
    t += line("<br />Scale: %1", real(item->getScale()));
    t += line("<br />Opacity: %1", real(item->getOpacity()));
    t += line("<br />Flip: %1", flag(item->getFlip()));
    // The filter is stored as a number; any nonzero value reads "true".
    t += line("<br />Filter: %1", flag(item->getFilter() != 0));
    t += line("<br />Render order: %1", real(item->getRenderOrder()));
    return t;
}

QString sampler(EditorDocument* doc, MetaSampler* item)
{
    QString t = nameAndId(doc->getNameOfSampler(item), doc->getIDOfSampler(item));
    t += line("<br />File: %1", item->getFile());
    t += tr("<br />Output dimensions: %1 x %2").arg(item->getOutputWidth()).arg(item->getOutputHeight());
    t += line("<br />Center: %1, %2", item->getCenter());
    t += withUnit("<br />Angle: %1 %2", item->getAngle());
    t += line("<br />Height (world units): %1", real(item->getHeight()));
    t += line("<br />Output opacity: %1", real(item->getOpacity()));
    t += line("<br />Output flip: %1", flag(item->m_flip));
    t += line("<br />Auto update edges: %1", flag(item->getAutoUpdate()));
    t += line("<br />Use color edges: %1", flag(item->getUseColor()));
    return t;
}

QString object(EditorDocument* doc, MetaObject* item)
{
    QString t = nameAndId(doc->getNameOfObject(item), doc->getIDOfObject(item));
    t += line("<br />File: %1", item->getFile());
    t += line("<br />Center: %1, %2", item->getPosition());
    t += withUnit("<br />Angle: %1 %2", item->getAngle());
    t += line("<br />Flip: %1", flag(item->getFlip()));
    return t;
}

QString customProperties(EditorDocument* doc, MetaItem* item)
{
    // Custom properties are grouped by item type, with the type's name as the namespace.
    const QString ns = item->itemTypeName();
    std::vector<std::string> names;
    doc->getCustomPropertyNamesInNamespace(ns.toStdString(), names);
    const bool showUnset = g_showUnsetCustomPropertiesInTooltips;
    // With the preference on, the heading is still produced when no property is defined.
    if (names.empty() && !showUnset)
        return QString();
    QString t = openSpan(g_tooltipCustomPropertyColor) + tr("<br /><br />Custom properties");
    int shown = 0;
    for (const std::string& shortName : names) {
        CustomProperty* def = doc->getCustomProperty(ns, QString::fromStdString(shortName));
        if (!def)
            continue;
        const QString key = def->getShortName();
        QString value;
        // Only set values are read, so the defaults passed to the getters below are mere
        // fallbacks.
        if (item->hasCustomProperty(key)) {
            switch (def->m_type) {
            case CPT_INT: value = QString::number(item->getCustomProperty_int(key, 0)); break;
            case CPT_FLOAT: value = real(item->getCustomProperty_float(key, 0)); break;
            case CPT_STRING: value = item->getCustomProperty_string(key, QString()); break;
            case CPT_VEC2: {
                const b2Vec2 v = item->getCustomProperty_vec2(key, b2Vec2(0, 0));
                value = QStringLiteral("%1, %2").arg(real(v.x), real(v.y));
                break;
            }
            case CPT_BOOL:
                // These words are not translated, unlike those from flag().
                value = item->getCustomProperty_bool(key, false) ? QStringLiteral("true") : QStringLiteral("false");
                break;
            case CPT_COLOR: {
                const QColor c = item->getCustomProperty_color(key, QColor(255, 255, 255, 255));
                value = QStringLiteral("%1, %2, %3, %4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
                break;
            }
            case CPT_UNKNOWN:
                // The value stays empty, yet the property still counts as shown and gets its line.
                g_log.log(LL_ERROR, "EditorView::getCustomPropertyTooltipText : unknown custom property type");
                break;
            }
            shown++;
        } else if (!showUnset) {
            // Reached for a property this item has not set. With the preference on, it falls
            // through instead and is listed with an empty value.
            continue;
        }
        // Both texts go in through one arg() call, so a string value that itself contains "%1" is
        // left as it is.
        t += tr("<br />&nbsp;&nbsp;&nbsp;&nbsp;%1: %2").arg(def->getDisplayName(), value);
    }
    t += s_closeSpan;
    // Drops the heading when it would stand alone: with three properties defined, none set and the
    // preference off, shown is 0 and the result is empty.
    return shown > 0 || showUnset ? t : QString();
}

} // namespace itemInfo
