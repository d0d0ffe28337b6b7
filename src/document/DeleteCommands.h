#ifndef DELETECOMMANDS_H
#define DELETECOMMANDS_H

#include "document/ScriptCommand.h"

#include <box2d/b2_math.h>
#include <json/json.h>

class MetaBody;
class MetaFixture;
class MetaJoint;
class MetaImage;
class MetaSampler;

// Each delete command snapshots its live item as compact item JSON when it is
// made, so it must be made before the item goes; the undo text adds the item
// again under its old ID. Images and samplers write their file as stored.

class DeleteBodyCommand : public ScriptCommand
{
public:
    DeleteBodyCommand(EditorDocument* doc, unsigned long id, MetaBody* body);
};

class DeleteJointCommand : public ScriptCommand
{
public:
    DeleteJointCommand(EditorDocument* doc, unsigned long id, MetaJoint* joint);
};

class DeleteImageCommand : public ScriptCommand
{
public:
    DeleteImageCommand(EditorDocument* doc, unsigned long id, MetaImage* image);
};

class DeleteSamplerCommand : public ScriptCommand
{
public:
    DeleteSamplerCommand(EditorDocument* doc, unsigned long id, MetaSampler* sampler);
};

// Takes the object's item JSON (written with an empty folder and full paths)
// rather than the item, so this command does not depend on the object class.
class DeleteObjectCommand : public ScriptCommand
{
public:
    DeleteObjectCommand(EditorDocument* doc, unsigned long id, const Json::Value& snapshot);
};

class DeleteFixtureCommand : public ScriptCommand
{
public:
    DeleteFixtureCommand(EditorDocument* doc, unsigned long bodyId, unsigned long fixtureId, MetaFixture* fixture);
};

// position: where the deleted vertex was, in body coordinates.
class DeleteVertexCommand : public ScriptCommand
{
public:
    DeleteVertexCommand(EditorDocument* doc, unsigned long fixtureId, int index, b2Vec2 position);
};

#endif
