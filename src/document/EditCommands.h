#ifndef EDITCOMMANDS_H
#define EDITCOMMANDS_H

#include "document/ItemPropertyCommands.h"
#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>

// Item JSON in the texts is escaped with sanitizeStringForJSON and substituted
// last; reals go through floatToScriptString so an undo restores the exact float.

class AddBodyCommand : public ScriptCommand
{
public:
    AddBodyCommand(EditorDocument* doc, int bodyId, QString json);
};

class AddFixtureCommand : public ScriptCommand
{
public:
    AddFixtureCommand(EditorDocument* doc, unsigned long bodyId, int fixtureId, QString json);
};

// "getter(ID).method(value);" with the real written by floatToScriptString.
class SetItemPropertyFloatCommand : public SetItemPropertyCommand
{
public:
    SetItemPropertyFloatCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                                float oldValue, float newValue);
};

// Names are free text: written as escaped single-quoted literals, substituted last.
class SetNameCommand : public ScriptCommand
{
public:
    SetNameCommand(EditorDocument* doc, QString kindWord, unsigned long itemId, QString oldName, QString newName);
};

// The selection and cursor commands do not change the scene.
class SelectCommand : public ScriptCommand
{
public:
    SelectCommand(EditorDocument* doc, QString kindWord, unsigned long itemId);
};

class DeselectCommand : public ScriptCommand
{
public:
    DeselectCommand(EditorDocument* doc, QString kindWord, unsigned long itemId);
};

class SelectVertexCommand : public ScriptCommand
{
public:
    SelectVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index);
};

class DeselectVertexCommand : public ScriptCommand
{
public:
    DeselectVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index);
};

class SetCursorPositionCommand : public ScriptCommand
{
public:
    SetCursorPositionCommand(EditorDocument* doc, b2Vec2 oldPosition, b2Vec2 newPosition);
};

#endif
