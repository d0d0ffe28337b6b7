/*
 * Sets one density on a group of fixtures as a single undoable edit. The value is checked before
 * anything is touched, then each fixture that really changes gets its own command inside a shared
 * macro. The single-fixture setter goes through the same path, so both obey the same rules.
 */
#include "document/EditorDocument.h"

#include "app/scriptnumber.h"
#include "document/EditCommands.h"
#include "items/MetaFixture.h"

#include <QUndoStack>

#include <cmath>

bool EditorDocument::setDensityOfFixtures(std::set<MetaItem*>& items, float density)
{
    // NaN compares false here and falls through to the finiteness test below; negative infinity is
    // already caught by this one.
    if (density < 0) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring negative value for fixture::%1: %2")
                                  .arg(QStringLiteral("density"), floatToScriptString(density)));
        return false;
    }
    // A NaN or infinite density would reach the engine's mass computation.
    if (!std::isfinite(density)) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring invalid value for fixture::%1: %2")
                                  .arg(QStringLiteral("density"), floatToScriptString(density)));
        return false;
    }
    // The closing call after the loop has the same condition, so recording must not be switched in
    // between or the macro would be left unbalanced.
    if (g_enableCommandRecording) {
        const QString kind = items.size() == 1 ? QObject::tr("fixture") : QObject::tr("fixtures");
        beginNestedMacro(m_undoStack, QObject::tr("set density of %1 %2").arg(items.size()).arg(kind));
    }
    for (MetaItem* item : items) {
        MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture) {
            g_log.log(LL_WARNING, "Tried to set density of non-fixture meta item");
            continue;
        }
        // Read before the setter runs, since the command needs the old value for undo.
        const float oldDensity = fixture->getDensity();
        if (oldDensity == density)
            continue;
        fixture->setDensity(density);
        if (g_enableCommandRecording)
            pushCommand(new SetItemPropertyFloatCommand(this, QStringLiteral("getFixture"),
                                                        QStringLiteral("setDensity"), getIDOfFixture(fixture),
                                                        oldDensity, density));
    }
    if (g_enableCommandRecording)
        endNestedMacro(m_undoStack);
    // True means the value was accepted, even if every fixture already had it or some items were
    // skipped.
    return true;
}

bool EditorDocument::fixture_setDensity(MetaFixture* fixture, float density)
{
    std::set<MetaItem*> items{fixture};
    return setDensityOfFixtures(items, density);
}
