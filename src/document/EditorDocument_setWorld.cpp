#include "document/setterKinds.h"

#include <QUndoStack>

std::atomic<unsigned> g_collisionBitplaneNamesRevision{0};

namespace {
// The shared steps of the four world setters: unchanged values record
// nothing (not even an empty step), the rest store and push one command.
template <typename Value, typename Store, typename MakeCommand>
bool setWorldValue(EditorDocument* doc, const QString& macroText, Value old, Value value, Store store,
                   MakeCommand makeCommand)
{
    if (sameSetterValue(old, value))
        return false;
    NestedMacro macro(doc->getUndoStack(), macroText, g_enableCommandRecording);
    store();
    if (g_enableCommandRecording)
        doc->pushCommand(makeCommand());
    return true;
}

bool refuseWorldValue(const char* function, const QString& valueText)
{
    g_log.log(LL_WARNING,
              QObject::tr("Ignoring invalid value for world::%1: %2").arg(QLatin1String(function), valueText));
    return false;
}
} // namespace

bool EditorDocument::setGravityOfWorld(b2Vec2 gravity)
{
    if (!isFiniteSetterValue(gravity))
        return refuseWorldValue("setGravity", setterValueText(gravity));
    if (!acceptSetterValue(SVR_COORDINATE, "world", "setGravity", gravity))
        return false;
    const b2Vec2 old = m_world->GetGravity();
    return setWorldValue(this, QObject::tr("set world gravity"), old, gravity,
                         [&] { m_world->SetGravity(gravity); },
                         [&] { return new SetWorldGravityCommand(this, old, gravity); });
}

bool EditorDocument::setFPSOfWorld(float stepsPerSecond)
{
    // The player divides by it: zero, negative and non-finite values cannot run.
    if (!(stepsPerSecond > 0) || !std::isfinite(stepsPerSecond))
        return refuseWorldValue("setSimulationStepsPerSecond", setterValueText(stepsPerSecond));
    const float old = m_stepsPerSecond;
    const QString function = QStringLiteral("setSimulationStepsPerSecond");
    return setWorldValue(this, QObject::tr("set world steps per second"), old, stepsPerSecond,
                         [&] { m_stepsPerSecond = stepsPerSecond; },
                         [&] { return new SetWorldPropertyFloatCommand(this, function, old, stepsPerSecond); });
}

bool EditorDocument::setPositionIterationsOfWorld(int iterations)
{
    if (iterations < 1)
        return refuseWorldValue("setSimulationPositionIterations", QString::number(iterations));
    const int old = m_positionIterations;
    const QString function = QStringLiteral("setSimulationPositionIterations");
    return setWorldValue(this, QObject::tr("set position iterations per step"), old, iterations,
                         [&] { m_positionIterations = iterations; },
                         [&] { return new SetWorldPropertyIntCommand(this, function, old, iterations); });
}

bool EditorDocument::setVelocityIterationsOfWorld(int iterations)
{
    if (iterations < 1)
        return refuseWorldValue("setSimulationVelocityIterations", QString::number(iterations));
    const int old = m_velocityIterations;
    const QString function = QStringLiteral("setSimulationVelocityIterations");
    return setWorldValue(this, QObject::tr("set velocity iterations per step"), old, iterations,
                         [&] { m_velocityIterations = iterations; },
                         [&] { return new SetWorldPropertyIntCommand(this, function, old, iterations); });
}

namespace {
bool validBitplane(int index)
{
    if (index >= 0 && index <= 31)
        return true;
    g_log.log(LL_WARNING, QObject::tr("Invalid collision bitplane: %1").arg(index));
    return false;
}

QString defaultBitplaneName(int index)
{
    return QObject::tr("bitplane%1").arg(index + 1);
}
} // namespace

bool EditorDocument::growCollisionBitplaneNames(int index)
{
    if (!validBitplane(index))
        return false;
    while (m_collisionBitplaneNames.size() < index + 1)
        m_collisionBitplaneNames.append(defaultBitplaneName(m_collisionBitplaneNames.size()));
    return true;
}

QString EditorDocument::getCollisionBitplaneName(int index)
{
    if (!validBitplane(index))
        return QString();
    return index < m_collisionBitplaneNames.size() ? m_collisionBitplaneNames[index] : defaultBitplaneName(index);
}

QStringList EditorDocument::getChangedCollisionBitplaneNames() const
{
    int count = m_collisionBitplaneNames.size();
    while (count > 0 && m_collisionBitplaneNames[count - 1] == defaultBitplaneName(count - 1))
        count--;
    return m_collisionBitplaneNames.mid(0, count);
}

void EditorDocument::setCollisionBitplaneName(int index, QString name)
{
    if (!growCollisionBitplaneNames(index))
        return;
    const QString old = m_collisionBitplaneNames[index];
    if (old == name)
        return;
    NestedMacro macro(m_undo.stack(), QObject::tr("set name of collision bitplane %1").arg(index),
                      g_enableCommandRecording);
    if (g_enableCommandRecording)
        pushCommand(new SetCollisionBitPlaneNameCommand(this, index, old, name));
    m_collisionBitplaneNames[index] = name;
    g_collisionBitplaneNamesRevision++;
}
