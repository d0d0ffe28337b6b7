/*
 * Turns geometry edits into pairs of script texts, one that makes the change and one that takes it
 * back. The helpers work inside out: pointCall or oneArgCall builds the method call, then pathCall
 * or shapeCall puts the object's lookup in front and the semicolon behind. Each constructor sets
 * both texts and only then calls finishConstruction. The texts hold IDs, indices and values but no
 * pointers, so the object is looked up again whenever a text runs.
 */
#include "document/GeometryCommands.h"

#include "app/scriptnumber.h"

namespace {
// For sampler 7, path 0 and the call "deleteControlPoint(2)" this gives
// "getPath(7,0).deleteControlPoint(2);".
QString pathCall(unsigned long samplerId, int pathIndex, const QString& call)
{
    // The three-argument arg() fills all the places in one pass, so a percent sign inside call
    // would not be taken for a placeholder.
    return QStringLiteral("getPath(%1,%2).%3;").arg(QString::number(samplerId), QString::number(pathIndex), call);
}

QString shapeCall(unsigned long fixtureId, int shapeIndex, const QString& call)
{
    return QStringLiteral("getShape(%1,%2).%3;").arg(QString::number(fixtureId), QString::number(shapeIndex), call);
}

// "name(point, x, y)": the point index comes before the coordinates.
QString pointCall(const char* name, int pointIndex, b2Vec2 p)
{
    return QStringLiteral("%1(%2, %3, %4)")
        .arg(QLatin1String(name), QString::number(pointIndex), floatToScriptString(p.x), floatToScriptString(p.y));
}

// The value must already be script text, because it is written without quotes or escaping.
QString oneArgCall(const QString& name, const QString& value)
{
    return QStringLiteral("%1(%2)").arg(name, value);
}
} // namespace

SetVertexPositionCommand::SetVertexPositionCommand(EditorDocument* doc, unsigned long fixtureId, int index,
                                                   b2Vec2 oldPosition, b2Vec2 newPosition)
    : ScriptCommand(doc)
{
    // One format serves both directions; it already ends in a semicolon, so this text bypasses the
    // path and shape helpers.
    const QString format = QStringLiteral("getVertex(%1,%2).setPos(%3, %4);");
    const QString f = QString::number(fixtureId), i = QString::number(index);
    m_redoScript = format.arg(f, i, floatToScriptString(newPosition.x), floatToScriptString(newPosition.y));
    m_undoScript = format.arg(f, i, floatToScriptString(oldPosition.x), floatToScriptString(oldPosition.y));
    finishConstruction();
}

ReverseFixureWindingCommand::ReverseFixureWindingCommand(EditorDocument* doc, unsigned long fixtureId)
    : ScriptCommand(doc)
{
    m_redoScript = QStringLiteral("getFixture(%1).reverseWinding();").arg(fixtureId);
    m_undoScript = m_redoScript;
    finishConstruction();
}

// Undo deletes by the same index, so it counts on the new point still being at pointIndex when it
// runs.
AddControlPointCommand::AddControlPointCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex,
                                               int pointIndex, b2Vec2 position)
    : ScriptCommand(doc)
{
    m_redoScript = pathCall(samplerId, pathIndex, pointCall("addControlPoint", pointIndex, position));
    m_undoScript = pathCall(samplerId, pathIndex, oneArgCall("deleteControlPoint", QString::number(pointIndex)));
    finishConstruction();
}

// Mirror image of adding a point: the caller must pass the point's position from before the
// deletion, as undo has no other source for it.
DeleteControlPointCommand::DeleteControlPointCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex,
                                                     int pointIndex, b2Vec2 position)
    : ScriptCommand(doc)
{
    m_redoScript = pathCall(samplerId, pathIndex, oneArgCall("deleteControlPoint", QString::number(pointIndex)));
    m_undoScript = pathCall(samplerId, pathIndex, pointCall("addControlPoint", pointIndex, position));
    finishConstruction();
}

// Neither text changes the number of points, so the same index is right for redo and undo.
SetControlPointCommand::SetControlPointCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex,
                                               int pointIndex, b2Vec2 oldPosition, b2Vec2 newPosition)
    : ScriptCommand(doc)
{
    m_redoScript = pathCall(samplerId, pathIndex, pointCall("setControlPoint", pointIndex, newPosition));
    m_undoScript = pathCall(samplerId, pathIndex, pointCall("setControlPoint", pointIndex, oldPosition));
    finishConstruction();
}

// The method name goes into the script as given, so it must name a path method that takes one
// integer.
SetPathPropertyIntCommand::SetPathPropertyIntCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex,
                                                     QString method, int oldValue, int newValue)
    : ScriptCommand(doc)
{
    m_redoScript = pathCall(samplerId, pathIndex, oneArgCall(method, QString::number(newValue)));
    m_undoScript = pathCall(samplerId, pathIndex, oneArgCall(method, QString::number(oldValue)));
    finishConstruction();
}

// Reals go through floatToScriptString because QString::number keeps six significant digits by
// default: 0.1234567 would come back as 0.123457.
SetPathRadiusCommand::SetPathRadiusCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex,
                                           float oldValue, float newValue)
    : ScriptCommand(doc)
{
    const QString method = QStringLiteral("setRadius");
    m_redoScript = pathCall(samplerId, pathIndex, oneArgCall(method, floatToScriptString(newValue)));
    m_undoScript = pathCall(samplerId, pathIndex, oneArgCall(method, floatToScriptString(oldValue)));
    finishConstruction();
}

// The type is written as a plain integer: going from 0 to 1 on path 2 of sampler 5 gives redo
// "getPath(5,2).setType(1);" and undo "getPath(5,2).setType(0);".
SetPathTypeCommand::SetPathTypeCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex, int oldValue,
                                       int newValue)
    : ScriptCommand(doc)
{
    const QString method = QStringLiteral("setType");
    m_redoScript = pathCall(samplerId, pathIndex, oneArgCall(method, QString::number(newValue)));
    m_undoScript = pathCall(samplerId, pathIndex, oneArgCall(method, QString::number(oldValue)));
    finishConstruction();
}

// Same method name as for a path radius; only the lookup in front, getShape with a fixture ID,
// tells them apart.
SetShapeRadiusCommand::SetShapeRadiusCommand(EditorDocument* doc, unsigned long fixtureId, int shapeIndex,
                                             float oldValue, float newValue)
    : ScriptCommand(doc)
{
    const QString method = QStringLiteral("setRadius");
    m_redoScript = shapeCall(fixtureId, shapeIndex, oneArgCall(method, floatToScriptString(newValue)));
    m_undoScript = shapeCall(fixtureId, shapeIndex, oneArgCall(method, floatToScriptString(oldValue)));
    finishConstruction();
}

// Only the type number is recorded, so undo sets the old type and nothing else about the shape.
SetShapeTypeCommand::SetShapeTypeCommand(EditorDocument* doc, unsigned long fixtureId, int shapeIndex, int oldValue,
                                         int newValue)
    : ScriptCommand(doc)
{
    const QString method = QStringLiteral("setType");
    m_redoScript = shapeCall(fixtureId, shapeIndex, oneArgCall(method, QString::number(newValue)));
    m_undoScript = shapeCall(fixtureId, shapeIndex, oneArgCall(method, QString::number(oldValue)));
    finishConstruction();
}
