/*
 * Sets the properties of the world: gravity, steps per second, the two iteration counts and the
 * names of the collision bitplanes. The simulation setters check their value and then go through
 * setWorldValue, which skips unchanged values and otherwise stores the new one and pushes a
 * command. The bitplane names are a list that grows on demand; planes beyond its end have a
 * default name made from their index, so reading a name does not need to extend the list.
 */
#include "document/setterKinds.h"

#include "document/itemPlace.h"
#include "items/MetaBody.h"

#include <QUndoStack>

// Raised when setCollisionBitplaneName stores a different name. Filling the list with defaults
// does not raise it, as the names that can be read stay the same. The counter wraps around, so
// compare it for being different and not for being greater.
std::atomic<unsigned> g_collisionBitplaneNamesRevision{0};

namespace {
// The shared steps of the four world setters: unchanged values record
// nothing (not even an empty step), the rest store and push one command.
template <typename Value, typename Store, typename MakeCommand>
bool setWorldValue(EditorDocument* doc, const QString& macroText, Value old, Value value, Store store,
                   MakeCommand makeCommand)
{
    // False here means that nothing changed, the same result as for a refused value.
    if (sameSetterValue(old, value))
        return false;
    NestedMacro macro(doc->getUndoStack(), macroText, g_enableCommandRecording);
    // The value is stored before the command is made. That is harmless for undo because the
    // callers pass and capture old as a copy.
    store();
    if (g_enableCommandRecording)
        doc->pushCommand(makeCommand());
    return true;
}

// Returns false on every call, so that a setter can log and leave in one return statement.
bool refuseWorldValue(const char* function, const QString& valueText)
{
    g_log.log(LL_WARNING,
              QObject::tr("Ignoring invalid value for world::%1: %2").arg(QLatin1String(function), valueText));
    return false;
}

// A simulation setting beyond its range: the value, and the range it must be within.
bool refuseWorldSetting(const char* function, const QString& valueText, double lowest, double highest)
{
    return refuseWorldValue(function,
                            QObject::tr("%1 (it must be from %2 to %3)")
                                .arg(valueText, QString::number(lowest), QString::number(highest)));
}
} // namespace

bool EditorDocument::setGravityOfWorld(b2Vec2 gravity)
{
    // NaN and infinity are turned away first, so the mass checks below work with finite numbers.
    if (!isFiniteSetterValue(gravity))
        return refuseWorldValue("setGravity", setterValueText(gravity));
    if (!acceptSetterValue(SVR_COORDINATE, "world", "setGravity", gravity))
        return false;
    const b2Vec2 old = m_world->GetGravity();
    // No body's save may be left with mass data the readers do not take back.
    for (MetaBody* body : inItemOrder(getMetaBodies())) {
        const b2Body* b = body->getB2Body();
        // Gravity is refused only if it spoils a body that is fine under the old one. A body whose
        // mass data already fails with the old gravity does not count, or it would block every
        // change, even one that helps.
        if (!savedMassReadsBack(b, b->GetTransform(), b->GetGravityScale(), gravity)
            && savedMassReadsBack(b, b->GetTransform(), b->GetGravityScale(), old))
            return refuseWorldValue("setGravity", QObject::tr("%1 (the engine cannot hold the mass data of %2 with "
                                                              "it)")
                                                      .arg(setterValueText(gravity), bodyPlace(this, body)));
    }
    return setWorldValue(this, QObject::tr("set world gravity"), old, gravity,
                         [&] { m_world->SetGravity(gravity); },
                         [&] { return new SetWorldGravityCommand(this, old, gravity); });
}

bool EditorDocument::setFPSOfWorld(float stepsPerSecond)
{
    // Refused beyond the range the readers keep it within, as the iteration counts are.
    if (!s_stepsPerSecondRange.holds(stepsPerSecond))
        return refuseWorldSetting("setSimulationStepsPerSecond", setterValueText(stepsPerSecond),
                                  s_stepsPerSecondRange.lowest, s_stepsPerSecondRange.highest);
    // Copied before setWorldValue runs, since the store callable overwrites the member.
    const float old = m_stepsPerSecond;
    const QString function = QStringLiteral("setSimulationStepsPerSecond");
    return setWorldValue(this, QObject::tr("set world steps per second"), old, stepsPerSecond,
                         [&] { m_stepsPerSecond = stepsPerSecond; },
                         [&] { return new SetWorldPropertyFloatCommand(this, function, old, stepsPerSecond); });
}

namespace {
// Both iteration counts: at least one, and bounded, since each step of the
// player and of step() does that many passes over every contact and joint.
bool setIterationsOfWorld(EditorDocument* doc, int& member, int iterations, const char* function,
                          const QString& macroText)
{
    // The range is checked before the old value is read, so a bad count is logged even while the
    // current one would stay.
    if (!s_simulationIterationRange.holds(iterations))
        return refuseWorldSetting(function, QString::number(iterations), s_simulationIterationRange.lowest,
                                  s_simulationIterationRange.highest);
    // The member is a reference to a field of the document and changes in the store step; old has
    // to be a copy to keep the value for undo.
    const int old = member;
    const QString name = QLatin1String(function);
    return setWorldValue(doc, macroText, old, iterations, [&] { member = iterations; },
                         [&] { return new SetWorldPropertyIntCommand(doc, name, old, iterations); });
}
} // namespace

bool EditorDocument::setPositionIterationsOfWorld(int iterations)
{
    return setIterationsOfWorld(this, m_positionIterations, iterations, "setSimulationPositionIterations",
                                QObject::tr("set position iterations per step"));
}

bool EditorDocument::setVelocityIterationsOfWorld(int iterations)
{
    return setIterationsOfWorld(this, m_velocityIterations, iterations, "setSimulationVelocityIterations",
                                QObject::tr("set velocity iterations per step"));
}

namespace {
bool validBitplane(int index)
{
    // There are 32 planes, numbered 0 to 31. The callers use the index as a position in the name
    // list after this check.
    if (index >= 0 && index <= 31)
        return true;
    g_log.log(LL_WARNING, QObject::tr("Invalid collision bitplane: %1").arg(index));
    return false;
}

// The index starts at 0 and the name at 1, so plane 0 is called bitplane1 and plane 31 bitplane32,
// before translation.
QString defaultBitplaneName(int index)
{
    return QObject::tr("bitplane%1").arg(index + 1);
}
} // namespace

bool EditorDocument::growCollisionBitplaneNames(int index)
{
    if (!validBitplane(index))
        return false;
    // All gaps up to the index are filled: with 2 names and index 4, the names of planes 2, 3 and
    // 4 are appended and the list has 5. A list that is long enough stays as it is.
    while (m_collisionBitplaneNames.size() < index + 1)
        m_collisionBitplaneNames.append(defaultBitplaneName(m_collisionBitplaneNames.size()));
    return true;
}

QString EditorDocument::getCollisionBitplaneName(int index)
{
    if (!validBitplane(index))
        return QString();
    // A plane beyond the list gets the default name without being added, so asking for a name
    // leaves the document unchanged. An index outside 0 to 31 has already returned an empty string
    // with a warning.
    return index < m_collisionBitplaneNames.size() ? m_collisionBitplaneNames[index] : defaultBitplaneName(index);
}

QStringList EditorDocument::getChangedCollisionBitplaneNames() const
{
    int count = m_collisionBitplaneNames.size();
    // Only default names at the end are cut off. In bitplane1, walls, bitplane3 the last one goes
    // but the first stays, because a name belongs to its plane through its position in the list.
    while (count > 0 && m_collisionBitplaneNames[count - 1] == defaultBitplaneName(count - 1))
        count--;
    return m_collisionBitplaneNames.mid(0, count);
}

void EditorDocument::setCollisionBitplaneName(int index, QString name)
{
    // Growing first makes the index exist, so for a plane that was not named before, old is its
    // default name and undo can return to it.
    if (!growCollisionBitplaneNames(index))
        return;
    const QString old = m_collisionBitplaneNames[index];
    // Setting the default name on an unnamed plane ends here: the list may have grown, but nothing
    // is recorded and the revision stays.
    if (old == name)
        return;
    NestedMacro macro(m_undo.stack(), QObject::tr("set name of collision bitplane %1").arg(index),
                      g_enableCommandRecording);
    if (g_enableCommandRecording)
        pushCommand(new SetCollisionBitPlaneNameCommand(this, index, old, name));
    m_collisionBitplaneNames[index] = name;
    // Raised after the new name is in the list, so code that sees the new number on this thread
    // also finds the new name.
    g_collisionBitplaneNamesRevision++;
}
