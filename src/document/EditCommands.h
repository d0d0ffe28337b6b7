#ifndef EDITCOMMANDS_H
#define EDITCOMMANDS_H

#include "document/ScriptCommand.h"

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

// "%3(%1).%4(%2);": getter, method, item ID, old value, new value.
class SetItemPropertyFloatCommand : public ScriptCommand
{
public:
    SetItemPropertyFloatCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                                float oldValue, float newValue);
};

#endif
