#ifndef CREATECOMMANDS_H
#define CREATECOMMANDS_H

#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>

// The add commands of joints, images, samplers, objects and vertices (bodies
// and fixtures: EditCommands.h). Item JSON is escaped with
// sanitizeStringForJSON and substituted last; the redo text adds the item
// under its ID, the undo text deletes it again.

class AddJointCommand : public ScriptCommand
{
public:
    AddJointCommand(EditorDocument* doc, int id, QString json);
};

class AddImageCommand : public ScriptCommand
{
public:
    AddImageCommand(EditorDocument* doc, int id, QString json);
};

class AddSamplerCommand : public ScriptCommand
{
public:
    AddSamplerCommand(EditorDocument* doc, int id, QString json);
};

class AddObjectCommand : public ScriptCommand
{
public:
    AddObjectCommand(EditorDocument* doc, int id, QString json);
};

// position is in the fixture's body coordinates.
class AddVertexCommand : public ScriptCommand
{
public:
    AddVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index, b2Vec2 position);
};

// "addKind(id, 'json');" with the JSON escaped and substituted last; shared by
// the add and delete commands.
QString addItemScript(const char* kindWord, long long id, const QString& json);
// "getKind(id).delete();"
QString deleteItemScript(const char* kindWord, long long id);
// "getFixture(f).addVertex(i, x, y);" with exact reals.
QString addVertexScript(unsigned long fixtureId, int index, b2Vec2 position);

#endif
