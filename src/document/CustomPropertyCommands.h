#ifndef CUSTOMPROPERTYCOMMANDS_H
#define CUSTOMPROPERTYCOMMANDS_H

#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>

#include <QColor>

class MetaItem;

// Undo commands of custom property definitions and values. Every free text
// (class, short and display names, string values) is written as an escaped
// script literal, so quotes, backslashes and line feeds replay exactly.
// Item-level texts start with the item's script expression ("getBody(3)").

class AddCustomPropertyCommand : public ScriptCommand
{
public:
    AddCustomPropertyCommand(EditorDocument* doc, QString className, QString name, QString displayName,
                             QString typeName);
};

class RemoveCustomPropertyCommand : public ScriptCommand
{
public:
    RemoveCustomPropertyCommand(EditorDocument* doc, QString className, QString name, QString displayName,
                                QString typeName);
};

class SetCustomPropertyNamesCommand : public ScriptCommand
{
public:
    SetCustomPropertyNamesCommand(EditorDocument* doc, QString className, QString oldName, QString oldDisplayName,
                                  QString newName, QString newDisplayName);
};

// The undo text sets the item's current value again (empty when it has none).
class ClearCustomPropertyValueCommand : public ScriptCommand
{
public:
    ClearCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name);
};

// Without an old value (hadValue false) the undo text clears the value again.
class SetCustomPropertyValueCommand : public ScriptCommand
{
public:
    SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name, bool hadValue, int oldValue,
                                  int newValue);
    SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name, bool hadValue,
                                  float oldValue, float newValue);
    SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name, bool hadValue,
                                  QString oldValue, QString newValue);
    SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name, bool hadValue,
                                  b2Vec2 oldValue, b2Vec2 newValue);
    SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name, bool hadValue,
                                  bool oldValue, bool newValue);
    SetCustomPropertyValueCommand(EditorDocument* doc, MetaItem* item, QString name, bool hadValue,
                                  QColor oldValue, QColor newValue);

private:
    // Sets the texts from the two value texts and finishes construction.
    void finish(const QString& expression, const QString& name, bool hadValue, const QString& oldScript,
                const QString& newScript);
};

#endif
