#ifndef ITEMPROPERTYCOMMANDS_H
#define ITEMPROPERTYCOMMANDS_H

#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>

#include <QColor>

// Undo commands of one item property: "getter(ID).method(value);", where the
// calling setter passes the getter of the item's kind ("getBody" ...) and the
// script method ("setAngle" ...). The float command is in EditCommands.h.

// A value as the property texts write it: reals through floatToScriptString,
// vectors "x,y" without a blank, strings as escaped script literals, colours
// as four integers 0 to 255 (red, green, blue, alpha).
QString propertyValueText(float v);
QString propertyValueText(int v);
QString propertyValueText(unsigned int v);
QString propertyValueText(b2Vec2 v);
QString propertyValueText(const QString& v);
QString propertyValueText(const QColor& v);

// The command of every property type, from the two value texts as
// propertyValueText writes them: a setter over many items writes its new
// value once.
class SetItemPropertyCommand : public ScriptCommand
{
public:
    SetItemPropertyCommand(EditorDocument* doc, const QString& getter, const QString& method, unsigned long itemId,
                           const QString& oldText, const QString& newText);
};

class SetItemPropertyIntCommand : public SetItemPropertyCommand
{
public:
    SetItemPropertyIntCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                              int oldValue, int newValue);
};

// Written unsigned: a mask of all ones is 4294967295.
class SetItemPropertyUintCommand : public SetItemPropertyCommand
{
public:
    SetItemPropertyUintCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                               unsigned int oldValue, unsigned int newValue);
};

// "getter(ID).method(x,y);" without a blank after the comma.
class SetItemPropertyVecCommand : public SetItemPropertyCommand
{
public:
    SetItemPropertyVecCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                              b2Vec2 oldValue, b2Vec2 newValue);
};

// File names are free text: escaped script literals (line feeds kept).
class SetItemPropertyStringCommand : public SetItemPropertyCommand
{
public:
    SetItemPropertyStringCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                                 QString oldValue, QString newValue);
};

// The colour as four integers 0 to 255: red, green, blue, alpha.
class SetItemPropertyColorCommand : public SetItemPropertyCommand
{
public:
    SetItemPropertyColorCommand(EditorDocument* doc, QString getter, QString method, unsigned long itemId,
                                QColor oldValue, QColor newValue);
};

#endif
