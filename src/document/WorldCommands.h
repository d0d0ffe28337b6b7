#ifndef WORLDCOMMANDS_H
#define WORLDCOMMANDS_H

#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>

// Undo commands of world settings and collision bitplane names; each text
// calls one global script function.

// setter: "setSimulationStepsPerSecond".
class SetWorldPropertyFloatCommand : public ScriptCommand
{
public:
    SetWorldPropertyFloatCommand(EditorDocument* doc, QString setter, float oldValue, float newValue);
};

// setter: "setSimulationPositionIterations" or "setSimulationVelocityIterations".
class SetWorldPropertyIntCommand : public ScriptCommand
{
public:
    SetWorldPropertyIntCommand(EditorDocument* doc, QString setter, int oldValue, int newValue);
};

class SetWorldGravityCommand : public ScriptCommand
{
public:
    SetWorldGravityCommand(EditorDocument* doc, b2Vec2 oldGravity, b2Vec2 newGravity);
};

// Names are free text: written as escaped script literals (line feeds kept),
// substituted last.
class SetCollisionBitPlaneNameCommand : public ScriptCommand
{
public:
    SetCollisionBitPlaneNameCommand(EditorDocument* doc, unsigned int index, QString oldName, QString newName);
};

#endif
