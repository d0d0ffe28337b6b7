#ifndef FIXTUREVERTEXCOMMAND_H
#define FIXTUREVERTEXCOMMAND_H

#include "document/ScriptCommand.h"

#include <box2d/box2d.h>

#include <QString>

#include <vector>

// Redo and undo texts of an outline edit: blocks that fetch the fixture by ID
// and replay setVertex, addVertex and deleteVertex calls. Coordinates are
// written with full precision, so undo gives back the very same floats.
struct VertexScriptTexts
{
    QString redo;
    QString undo;
};

// Every vertex moves from current[i] to moved[i] (same length).
VertexScriptTexts moveVerticesScriptTexts(unsigned long fixtureId, const std::vector<b2Vec2>& current,
                                          const std::vector<b2Vec2>& moved);
// The outline is replaced: count changes first, then the positions.
VertexScriptTexts setVerticesScriptTexts(unsigned long fixtureId, const std::vector<b2Vec2>& current,
                                         const std::vector<b2Vec2>& replacement);

// The undo command of an outline edit; logs and records its redo text.
class FixtureVertexCommand : public ScriptCommand
{
public:
    FixtureVertexCommand(EditorDocument* doc, const VertexScriptTexts& texts);
};

#endif
