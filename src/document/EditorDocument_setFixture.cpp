/*
 * Describes the fixture properties as constants and passes them to the same shared setters the
 * body properties use, for a set of fixtures or for one. It also sets the mass of bodies, which
 * first judges every body and then changes those that accept it in one undo step, and switches a
 * single filter bit on the selected fixtures while leaving their other bits alone. Edits of
 * density or mass over several items run under a DensityEdits object that spans the whole change.
 */
#include "document/setterKinds.h"

#include "app/UserInterface.h"
#include "app/process.h"
#include "document/massPieces.h"
#include "geometry/RemovalBatch.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QUndoStack>

#include <vector>

namespace {
using FixtureFloat = SetterProperty<MetaFixture, float>;
using FixtureInt = SetterProperty<MetaFixture, int>;
using FixtureUint = SetterProperty<MetaFixture, unsigned int>;

// A negative friction makes the engine's mixed friction (a square root) NaN.
const FixtureFloat s_friction{"friction", "setFriction", [](MetaFixture* f) { return f->getFriction(); },
                              [](MetaFixture* f, float v) { f->setFriction(v); }, SVR_FINITE_NONNEGATIVE};
// Unlike friction and density, this takes negative values as well.
const FixtureFloat s_restitution{"restitution", "setRestitution", [](MetaFixture* f) { return f->getRestitution(); },
                                 [](MetaFixture* f, float v) { f->setRestitution(v); }, SVR_FINITE};
// In Box2D a body's mass comes from the densities of its fixtures, so this is the one fixture
// property here with a rebuild hook.
const FixtureFloat s_density{"density", "setDensity", [](MetaFixture* f) { return f->getDensity(); },
                             [](MetaFixture* f, float v) { f->setDensity(v); }, SVR_FINITE_NONNEGATIVE, nullptr,
                             nullptr, {}, nullptr, rebuildPiecesForDensity};
// The engine wakes the body of a fixture that becomes a sensor or stops being one.
const FixtureInt s_sensor{"is sensor", "setSensor", [](MetaFixture* f) { return (int)f->isSensor(); },
                          [](MetaFixture* f, int v) { f->setSensor(v != 0); }, SVR_ANY, nullptr, nullptr,
                          {[](MetaFixture* f) { return f->getBody(); }}};
// Category and mask are handled as unsigned so that bit 31 is a bit like the others; the cast to
// int serves only the fixture's own setter.
const FixtureUint s_categoryBits{"filter category bits", "setFilterCategoryBits",
                                 [](MetaFixture* f) { return (unsigned int)f->getFilterData().categoryBits; },
                                 [](MetaFixture* f, unsigned int v) { f->setFilterCategoryBits((int)v); }, SVR_ANY};
const FixtureUint s_maskBits{"filter mask bits", "setFilterMaskBits",
                             [](MetaFixture* f) { return (unsigned int)f->getFilterData().maskBits; },
                             [](MetaFixture* f, unsigned int v) { f->setFilterMaskBits((int)v); }, SVR_ANY};
// Signed, unlike the two bit fields, because Box2D gives the sign a meaning: fixtures sharing a
// negative group never collide, and those sharing a positive one always do.
const FixtureInt s_groupIndex{"filter group index", "setFilterGroupIndex",
                              [](MetaFixture* f) { return (int)f->getFilterData().groupIndex; },
                              [](MetaFixture* f, int v) { f->setFilterGroupIndex(v); }, SVR_ANY};
} // namespace


bool EditorDocument::setFrictionOfFixtures(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_friction, v); }
bool EditorDocument::setRestitutionOfFixtures(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_restitution, v); }
bool EditorDocument::setDensityOfFixtures(ItemSet<MetaItem>& items, float v)
{
    // Each body judged once, whatever the number of its fixtures.
    DensityEdits edits(this);
    // The result is computed before edits is destroyed, so the object covers the change of every
    // fixture in the set.
    return setPropertyOfItems(this, items, s_density, v);
}
bool EditorDocument::setSensorOfFixtures(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_sensor, v); }
bool EditorDocument::setFilterCategoryBitsOfFixtures(ItemSet<MetaItem>& items, unsigned int v) { return setPropertyOfItems(this, items, s_categoryBits, v); }
bool EditorDocument::setFilterMaskBitsOfFixtures(ItemSet<MetaItem>& items, unsigned int v) { return setPropertyOfItems(this, items, s_maskBits, v); }
bool EditorDocument::setFilterGroupIndexOfFixtures(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_groupIndex, v); }

bool EditorDocument::fixture_setFriction(MetaFixture* f, float v) { return setPropertyOfItem(this, f, s_friction, v); }
bool EditorDocument::fixture_setRestitution(MetaFixture* f, float v) { return setPropertyOfItem(this, f, s_restitution, v); }
bool EditorDocument::fixture_setDensity(MetaFixture* f, float v) { return setPropertyOfItem(this, f, s_density, v); }
bool EditorDocument::fixture_setSensor(MetaFixture* f, int v) { return setPropertyOfItem(this, f, s_sensor, v); }
bool EditorDocument::fixture_setFilterCategoryBits(MetaFixture* f, unsigned int v) { return setPropertyOfItem(this, f, s_categoryBits, v); }
bool EditorDocument::fixture_setFilterMaskBits(MetaFixture* f, unsigned int v) { return setPropertyOfItem(this, f, s_maskBits, v); }
bool EditorDocument::fixture_setFilterGroupIndex(MetaFixture* f, int v) { return setPropertyOfItem(this, f, s_groupIndex, v); }

bool EditorDocument::setMassOfBodies(ItemSet<MetaItem>& items, float mass)
{
    if (items.empty())
        return false;
    // A NaN or infinite mass would give NaN or infinite densities, which the engine asserts on.
    if (!(mass >= 0) || !std::isfinite(mass)) {
        // Reached for -1, for infinity and for NaN, which compares false with 0; a mass of zero
        // passes. Nothing has been changed at this point.
        const QString text = QObject::tr("The property could not be set with this input:\n\n%1\n\nPlease enter a "
                                         "non-negative value.")
                                 .arg(floatToMessageText(mass));
        g_log.log(LL_ERROR, text);
        // An unattended run gets the log line only, as nobody is there to close a message box.
        if (!g_nonInteractive)
            userInterface().queueMessageBox(UserInterface::Warning, QObject::tr("Invalid input"), text);
        return false;
    }
    // Comes before the first mass is read, so the bodies are compared and judged on the world as
    // this call leaves it.
    RemovalBatchScope::settle(m_world);
    // The step names the bodies it changes: those of another mass that take
    // this one (the others are told why not).
    std::vector<MetaBody*> changing;
    // Item order makes the log lines and the recorded commands come out the same on every run.
    for (MetaItem* item : inItemOrder(items)) {
        MetaBody* body = qobject_cast<MetaBody*>(item);
        if (!body) {
            g_log.log(LL_WARNING, QStringLiteral("Tried to set mass of non-body meta item"));
            continue;
        }
        // A body that already has exactly this mass is left out. For masses 2, 5 and 5 and a
        // request for 5, only the first can end up in changing.
        if (!body->getB2Body() || body->getB2Body()->GetMass() == mass)
            continue;
        // Judging comes first because the number of bodies that accept the mass is needed for the
        // step's text before the step is opened. A body that does not take it still goes through
        // setMass, outside the step, for its message.
        if (body->judgeMass(this, mass) == MetaBody::MassJudgement::Taken)
            changing.push_back(body);
        else
            body->setMass(this, mass);
    }
    // Nothing to change is a success, and no empty step is left on the undo stack.
    if (changing.empty())
        return true;
    NestedMacro macro(m_undo.stack(), setterMacroText<MetaBody>("mass", changing.size()), g_enableCommandRecording);
    // Declared after the macro and so destroyed before it: whatever it does at its end still falls
    // inside the step.
    DensityEdits edits(this);
    for (MetaBody* body : changing)
        body->setMass(this, mass);
    return true;
}

void EditorDocument::setBitForSelectedFixtures(int bit, bool on, int propertyId)
{
    // Only the IDs 5 and 6 name a bit field; any other leaves property null and the call does
    // nothing.
    const FixtureUint* property = propertyId == 5 ? &s_categoryBits : propertyId == 6 ? &s_maskBits : nullptr;
    if (!property || bit < 0 || bit > 31) {
        g_log.log(LL_DEBUG, QStringLiteral("setBitForSelectedFixtures got invalid propertyId: %1").arg(propertyId));
        return;
    }
    // Bit 3 gives 8. The one is unsigned so that bit 31 can be set, and the range check above
    // matters because shifting a 32-bit value by 32 is undefined.
    const unsigned int mask = 1u << (unsigned)bit;
    const QString word = propertyId == 5 ? QObject::tr("category bit") : QObject::tr("mask bit");
    NestedMacro macro(m_undo.stack(), QObject::tr("set %1 of %2 fixtures").arg(word).arg(m_selection.fixtures.size()),
                      g_enableCommandRecording);
    // A copy: the setter below must not walk a set that something else may change.
    const ItemSet<MetaItem> selected = m_selection.fixtures;
    for (MetaItem* item : selected) {
        MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture)
            continue;
        const unsigned int bits = property->read(fixture);
        // A fixture whose bit is already as asked is skipped and gets no command.
        if (((bits & mask) != 0) == on)
            continue;
        // The shared setter gives one value to the whole set, but each fixture has its own other
        // bits to keep, so each goes in a set of its own and the macro joins them into one step.
        // Bits of 5 become 7 when bit 1 is switched on, and 4 when bit 0 is switched off.
        ItemSet<MetaItem> one{fixture};
        setPropertyOfItems(this, one, *property, on ? (bits | mask) : (bits & ~mask));
    }
}
