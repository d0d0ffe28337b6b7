/*
 * Lets a property setter create its undo command without naming a command class: the type of the
 * old and new value picks the overload at compile time. Each overload allocates its command and
 * returns it as a ScriptCommand pointer without pushing it, so the caller has to pass it on, as to
 * pushUndoCommand.
 */
#ifndef SETTERCOMMANDS_H
#define SETTERCOMMANDS_H

#include "document/EditCommands.h"
#include "document/GeometryCommands.h"
#include "document/ItemPropertyCommands.h"
#include "document/WorldCommands.h"

#include <QColor>
#include <QString>

#include <box2d/b2_math.h>

// The command of a property setter, chosen by the value's type.
inline ScriptCommand* makePropertyCommand(EditorDocument* doc, const QString& getter, const QString& method,
                                          unsigned long id, float oldValue, float newValue)
{
    return new SetItemPropertyFloatCommand(doc, getter, method, id, oldValue, newValue);
}
// A pair of bool values lands here as well, because bool promotes to int: false and true are
// recorded as 0 and 1.
inline ScriptCommand* makePropertyCommand(EditorDocument* doc, const QString& getter, const QString& method,
                                          unsigned long id, int oldValue, int newValue)
{
    return new SetItemPropertyIntCommand(doc, getter, method, id, oldValue, newValue);
}
// Both values need the same type. An int together with an unsigned int fits this overload and the
// int one equally well, so such a call does not compile.
inline ScriptCommand* makePropertyCommand(EditorDocument* doc, const QString& getter, const QString& method,
                                          unsigned long id, unsigned int oldValue, unsigned int newValue)
{
    return new SetItemPropertyUintCommand(doc, getter, method, id, oldValue, newValue);
}
inline ScriptCommand* makePropertyCommand(EditorDocument* doc, const QString& getter, const QString& method,
                                          unsigned long id, b2Vec2 oldValue, b2Vec2 newValue)
{
    return new SetItemPropertyVecCommand(doc, getter, method, id, oldValue, newValue);
}
inline ScriptCommand* makePropertyCommand(EditorDocument* doc, const QString& getter, const QString& method,
                                          unsigned long id, const QString& oldValue, const QString& newValue)
{
    return new SetItemPropertyStringCommand(doc, getter, method, id, oldValue, newValue);
}
inline ScriptCommand* makePropertyCommand(EditorDocument* doc, const QString& getter, const QString& method,
                                          unsigned long id, const QColor& oldValue, const QColor& newValue)
{
    return new SetItemPropertyColorCommand(doc, getter, method, id, oldValue, newValue);
}

#endif
