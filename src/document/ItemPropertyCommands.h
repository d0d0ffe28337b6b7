#ifndef ITEMPROPERTYCOMMANDS_H
#define ITEMPROPERTYCOMMANDS_H

#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>

#include <QColor>

// Undo commands of one item property: "getter(ID).method(value);", where the
// calling setter passes the getter of the item's kind ("getBody" ...) and the
// script method ("setAngle" ...). The float command is in EditCommands.h.

class SetItemPropertyIntCommand : public ScriptCommand
{
public:
    SetItemPropertyIntCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                              int oldValue, int newValue);
};

// Written unsigned: a mask of all ones is 4294967295.
class SetItemPropertyUintCommand : public ScriptCommand
{
public:
    SetItemPropertyUintCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                               unsigned int oldValue, unsigned int newValue);
};

// "getter(ID).method(x,y);" without a blank after the comma.
class SetItemPropertyVecCommand : public ScriptCommand
{
public:
    SetItemPropertyVecCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                              b2Vec2 oldValue, b2Vec2 newValue);
};

// File names are free text: escaped script literals (line feeds kept), substituted last.
class SetItemPropertyStringCommand : public ScriptCommand
{
public:
    SetItemPropertyStringCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                                 QString oldValue, QString newValue);
};

// The colour as four integers 0 to 255: red, green, blue, alpha.
class SetItemPropertyColorCommand : public ScriptCommand
{
public:
    SetItemPropertyColorCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                                QColor oldValue, QColor newValue);
};

#endif
