// The undo commands of a fixture's vertex edits name it by its ID in the document.
#include "items/MetaFixture.h"

#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/FixtureVertexCommand.h"

// Moves nothing itself: it works out where each vertex would go and records old and new positions
// in the command. With inWorldSpace the matrix acts on the world position, and the result is
// brought back to body coordinates.
ScriptCommand* MetaFixture::getAlterTransformScriptCommand(EditorDocument* doc, b2Mat33 mat, bool inWorldSpace)
{
    std::vector<b2Vec2> moved(m_vertices.size());
    for (int i = 0; i < getNumVertices(); i++)
        moved[size_t(i)] = inWorldSpace ? worldToLocal(b2Mul(mat, getVertexWorldPosition_simple(i)))
                                        : b2Mul(mat, m_vertices[size_t(i)]);
    return new FixtureVertexCommand(doc, moveVerticesScriptTexts(doc->getIDOfFixture(this), m_vertices, moved));
}

// Call it while m_vertices still holds the old positions, since the undo text is made from them.
ScriptCommand* MetaFixture::getSetVerticesScriptCommand(EditorDocument* doc, std::vector<b2Vec2>& newVertices)
{
    return new FixtureVertexCommand(doc, setVerticesScriptTexts(doc->getIDOfFixture(this), m_vertices, newVertices));
}
