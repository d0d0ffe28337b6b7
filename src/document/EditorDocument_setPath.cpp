/*
 * Changes the paths of a sampler: their type, radius, point limit, minimum angle and control
 * points. Each setter checks the sampler, the indexes and the value, reads the old value, makes
 * the change on the sampler or its path and hands a command with both states to recordPathChange.
 * The commands name the sampler by its ID and the path by its index instead of holding pointers,
 * which is why a sampler whose ID is 0 is refused.
 */
#include "document/setterKinds.h"

#include "items/MetaSampler.h"
#include "items/SamplerPath.h"

namespace {
// One recorded path change in its own nested step; nothing when not recording.
template <typename MakeCommand>
void recordPathChange(EditorDocument* doc, const QString& text, MakeCommand make)
{
    // The command comes as a callable and not as a finished object, so with recording off none is
    // allocated and there is nothing to free.
    if (!g_enableCommandRecording)
        return;
    // The macro lives until the end of the function, so the command pushed below falls inside it.
    NestedMacro macro(doc->getUndoStack(), text);
    doc->pushCommand(make());
}

// The sampler must not be null here, as it is used at once. The message needs two placeholders,
// first for the sampler's ID and then for the path index. A bad index is logged, while an ID of 0
// gives false without a word.
bool validPathIndex(EditorDocument* doc, MetaSampler* sampler, int pathIndex, const QString& invalidMessage)
{
    if (pathIndex < 0 || pathIndex >= sampler->getNumPaths()) {
        g_log.log(LL_WARNING, invalidMessage.arg(doc->getIDOfSampler(sampler)).arg(pathIndex));
        return false;
    }
    return doc->getIDOfSampler(sampler) != 0;
}

// The path whose control points change; null (silently) for no sampler, a
// sampler without ID, a path that is not there or a negative point index.
SamplerPath* controlPointPath(EditorDocument* doc, MetaSampler* sampler, int pathIndex, int pointIndex)
{
    if (!sampler || pointIndex < 0 || doc->getIDOfSampler(sampler) == 0)
        return nullptr;
    // The path index is not compared with the path count here; callers rely on getPath giving null
    // for a path that is not there and must test the result.
    return sampler->getPath(pathIndex);
}

bool acceptPoint(b2Vec2 position)
{
    // NaN and infinity are sorted out first so that they get a message about the control point
    // itself; a finite position then goes on to the coordinate limit.
    if (!isFiniteSetterValue(position)) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring invalid control point position: %1").arg(setterValueText(position)));
        return false;
    }
    // The sampler reader skips a control point beyond the limit.
    return acceptSetterValue(SVR_COORDINATE, "path", "setControlPoint", position);
}
} // namespace

// Serves two properties that differ in getter, setter and recorded method name; maxPoints chooses
// the point limit when true and the minimum angle when false. An unchanged value returns false
// here, while path_setType and path_setRadius return true for it.
bool EditorDocument::path_setIntProperty(MetaSampler* sampler, int pathIndex, int value, bool maxPoints)
{
    if (!sampler) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set path property in invalid sampler"));
        return false;
    }
    if (!validPathIndex(this, sampler, pathIndex,
                        QObject::tr("Ignoring attempt to set property of invalid path: sampler %1, path index: %2")))
        return false;
    SamplerPath* path = sampler->getPath(pathIndex);
    // Both properties are compared and recorded as ints, so one command class serves for the two;
    // the angle becomes a float again when it is stored.
    const int old = maxPoints ? path->getMaxPoints() : path->getMinAngle();
    if (old == value)
        return false;
    const QString method = maxPoints ? QStringLiteral("setMaxPoints") : QStringLiteral("setMinAngle");
    // The callable captures by reference, which works because recordPathChange calls it before
    // returning, while these locals still exist.
    recordPathChange(this, maxPoints ? QObject::tr("set max points of path") : QObject::tr("set min angle of path"),
                     [&] { return new SetPathPropertyIntCommand(this, getIDOfSampler(sampler), pathIndex, method, old, value); });
    if (maxPoints)
        path->setMaxPoints(value);
    else
        path->setMinAngle((float)value);
    return true;
}

bool EditorDocument::path_setMaxPoints(MetaSampler* sampler, int pathIndex, int maxPoints)
{
    return path_setIntProperty(sampler, pathIndex, maxPoints, true);
}

bool EditorDocument::path_setMinAngle(MetaSampler* sampler, int pathIndex, int minAngle)
{
    return path_setIntProperty(sampler, pathIndex, minAngle, false);
}

bool EditorDocument::path_setType(MetaSampler* sampler, int pathIndex, int type)
{
    if (!scriptMayAct("setType"))
        return false;
    if (!sampler) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set path type in invalid sampler"));
        return false;
    }
    if (pathIndex < 0 || pathIndex >= sampler->getNumPaths()) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set type of invalid path: sampler %1, path index: %2")
                                  .arg(getIDOfSampler(sampler))
                                  .arg(pathIndex));
        return false;
    }
    // The test takes every number from MSPT_CIRCLE to MSPT_LOOP as a type, so a type added to the
    // enum must lie between these two to be accepted, and the cast below depends on this check.
    if (type < MSPT_CIRCLE || type > MSPT_LOOP) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set invalid path type: %1").arg(type));
        return false;
    }
    if (getIDOfSampler(sampler) == 0)
        return false;
    const int old = (int)sampler->getPath(pathIndex)->getType();
    // An unchanged type counts as success but leaves no undo step.
    if (old == type)
        return true;
    // The sampler may still refuse the type. Recording comes after this call so that a refused
    // change leaves no command behind.
    if (!sampler->setPathType(pathIndex, (_metaSamplerPathType)type))
        return false;
    recordPathChange(this, QObject::tr("set type of path"),
                     [&] { return new SetPathTypeCommand(this, getIDOfSampler(sampler), pathIndex, old, type); });
    return true;
}

bool EditorDocument::path_setRadius(MetaSampler* sampler, int pathIndex, float radius)
{
    if (!scriptMayAct("setRadius"))
        return false;
    if (!sampler || pathIndex < 0 || pathIndex >= sampler->getNumPaths())
        return false;
    // Negative infinity is caught here and reported as negative. NaN fails this comparison, so it
    // and positive infinity are left to the finite test that follows.
    if (radius < 0) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set negative radius for path"));
        return false;
    }
    if (!std::isfinite(radius)) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set invalid radius for path: %1")
                                  .arg(floatToMessageText(radius)));
        return false;
    }
    if (getIDOfSampler(sampler) == 0)
        return false;
    // The old radius has to be read before setPathRadius replaces it, since the undo command
    // carries both.
    const float old = sampler->getPath(pathIndex)->getRadius();
    if (old == radius)
        return true;
    if (!sampler->setPathRadius(pathIndex, radius))
        return false;
    recordPathChange(this, QObject::tr("set radius of path"),
                     [&] { return new SetPathRadiusCommand(this, getIDOfSampler(sampler), pathIndex, old, radius); });
    return true;
}

bool EditorDocument::path_setControlPoint(MetaSampler* sampler, int pathIndex, int pointIndex, b2Vec2 position)
{
    if (!scriptMayAct("setControlPoint"))
        return false;
    // The position is judged first, so a bad one is logged even when the sampler or path is
    // missing; a missing path alone gives false silently.
    SamplerPath* path = acceptPoint(position) ? controlPointPath(this, sampler, pathIndex, pointIndex) : nullptr;
    if (!path)
        return false;
    const b2Vec2 old = path->getControlPoint(pointIndex);
    if (sameSetterValue(old, position))
        return true;
    // The old position was read above because it is gone after this call, and a move that the path
    // refuses is not recorded.
    if (!path->moveControlPoint(pointIndex, position))
        return false;
    recordPathChange(this, QObject::tr("set position of sampler path control point"), [&] {
        return new SetControlPointCommand(this, getIDOfSampler(sampler), pathIndex, pointIndex, old, position);
    });
    return true;
}

bool EditorDocument::path_addControlPoint(MetaSampler* sampler, int pathIndex, int pointIndex, b2Vec2 position)
{
    if (!scriptMayAct("addControlPoint"))
        return false;
    SamplerPath* path = acceptPoint(position) ? controlPointPath(this, sampler, pathIndex, pointIndex) : nullptr;
    if (!path)
        return false;
    // Where the point ends up, so that undo deletes that very point.
    const int at = std::min(pointIndex, path->getNumControlPoints());
    // The recorded index was taken before this call because the insertion raises the count. With 3
    // points and a pointIndex of 10 it is 3; counted afterwards it would be 4, one past the new
    // point.
    path->insertControlPoint(pointIndex, position);
    recordPathChange(this, QObject::tr("add sampler path control point"),
                     [&] { return new AddControlPointCommand(this, getIDOfSampler(sampler), pathIndex, at, position); });
    return true;
}

bool EditorDocument::path_deleteControlPoint(MetaSampler* sampler, int pathIndex, int pointIndex)
{
    if (!scriptMayAct("deleteControlPoint"))
        return false;
    SamplerPath* path = controlPointPath(this, sampler, pathIndex, pointIndex);
    if (!path)
        return false;
    // An index equal to the count is refused here although path_addControlPoint takes it: with 3
    // points, index 3 can be added at the end but there is nothing there to delete.
    if (pointIndex >= path->getNumControlPoints()) {
        g_log.log(LL_WARNING,
                  QObject::tr("Ignoring attempt to delete control point with invalid index (%1)").arg(pointIndex));
        return false;
    }
    const b2Vec2 old = path->getControlPoint(pointIndex);
    // The position was copied into old before this, since undo has to put the point back where it
    // was.
    path->deleteControlPoint(pointIndex);
    recordPathChange(this, QObject::tr("delete sampler path control point"),
                     [&] { return new DeleteControlPointCommand(this, getIDOfSampler(sampler), pathIndex, pointIndex, old); });
    return true;
}
