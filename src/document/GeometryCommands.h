#ifndef GEOMETRYCOMMANDS_H
#define GEOMETRYCOMMANDS_H

#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>

// Undo commands of fixture vertices and shapes and of sampler paths. Vertices
// and shapes are named by fixture ID and index, paths by sampler ID and index;
// positions are body coordinates, reals written exactly.

class SetVertexPositionCommand : public ScriptCommand
{
public:
    SetVertexPositionCommand(EditorDocument* doc, unsigned long fixtureId, int index, b2Vec2 oldPosition,
                             b2Vec2 newPosition);
};

// Reversing twice restores the order, so undo and redo are the same text.
class ReverseFixureWindingCommand : public ScriptCommand
{
public:
    ReverseFixureWindingCommand(EditorDocument* doc, unsigned long fixtureId);
};

class AddControlPointCommand : public ScriptCommand
{
public:
    AddControlPointCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex, int pointIndex,
                           b2Vec2 position);
};

class DeleteControlPointCommand : public ScriptCommand
{
public:
    DeleteControlPointCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex, int pointIndex,
                              b2Vec2 position);
};

class SetControlPointCommand : public ScriptCommand
{
public:
    SetControlPointCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex, int pointIndex,
                           b2Vec2 oldPosition, b2Vec2 newPosition);
};

// method: "setMaxPoints" or "setMinAngle".
class SetPathPropertyIntCommand : public ScriptCommand
{
public:
    SetPathPropertyIntCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex, QString method,
                              int oldValue, int newValue);
};

class SetPathRadiusCommand : public ScriptCommand
{
public:
    SetPathRadiusCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex, float oldValue,
                         float newValue);
};

class SetPathTypeCommand : public ScriptCommand
{
public:
    SetPathTypeCommand(EditorDocument* doc, unsigned long samplerId, int pathIndex, int oldValue, int newValue);
};

class SetShapeRadiusCommand : public ScriptCommand
{
public:
    SetShapeRadiusCommand(EditorDocument* doc, unsigned long fixtureId, int shapeIndex, float oldValue,
                          float newValue);
};

class SetShapeTypeCommand : public ScriptCommand
{
public:
    SetShapeTypeCommand(EditorDocument* doc, unsigned long fixtureId, int shapeIndex, int oldValue, int newValue);
};

#endif
