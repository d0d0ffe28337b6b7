/*
 * Moves, replaces and reverses the vertices of fixtures. Positions are stored in the frame of the
 * body, so world points are converted before they are checked against the coordinate limit and
 * stored. Setters for several items check all results first and change the vertices in a second
 * pass, which keeps a refused call from leaving half of them moved. Changed fixtures are queued
 * for reconstruction, and commands are pushed when recording is on. Where vertices vanish or get
 * new numbers, the selection is updated too, since it refers to them by index.
 */
#include "document/setterKinds.h"

#include "app/kelpmath.h"
#include "app/unattendedScripts.h"
#include "document/FixtureVertexCommand.h"
#include "document/itemTransforms.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QUndoStack>


namespace {
// Applies the inverse of the body's transform: for an unrotated body at (10, 0) the world point
// (12, 3) becomes (2, 3). Without an engine body there is no transform, and the point is returned
// as it is.
b2Vec2 worldToBodyLocal(MetaFixture* fixture, b2Vec2 world)
{
    b2Body* body = fixture->getBody() ? fixture->getBody()->getB2Body() : nullptr;
    return body ? b2MulT(body->GetTransform(), world) : world;
}
} // namespace

bool EditorDocument::alterTransformOfFixtures(ItemSet<MetaItem>& items, b2Mat33 mat, QString actionWord,
                                              bool inWorldSpace)
{
    if (items.empty())
        return false;
    // A vertex past the readers' rule would not reopen as it was set.
    TransformFit fit;
    // This pass only collects the resulting vertices. One that does not fit refuses the whole call
    // while all fixtures are still untouched.
    for (MetaItem* item : items)
        if (MetaFixture* fixture = qobject_cast<MetaFixture*>(item))
            fit.vertices(fixture, mat, inWorldSpace);
    if (!fit.accepted(actionWord))
        return false;
    // The text counts all items of the set, including any that the loop skips because they are not
    // fixtures.
    NestedMacro macro(m_undo.stack(),
                      QObject::tr("%1 of %2 %3").arg(actionWord, QString::number(items.size()), QObject::tr("fixtures")),
                      g_enableCommandRecording);
    for (MetaItem* item : items) {
        MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture) {
            g_log.log(LL_WARNING, QStringLiteral("Tried to alter transform of non-fixture meta item"));
            continue;
        }
        // Built from the vertices before the change.
        if (g_enableCommandRecording)
            pushCommand(fixture->getAlterTransformScriptCommand(this, mat, inWorldSpace));
        // The fixture is changed after its command was built, and queued afterwards so that it is
        // rebuilt from the new vertices.
        fixture->alterTransform(mat, inWorldSpace);
        queueFixtureForReconstruction(fixture);
    }
    return true;
}

// Puts all given vertices on one point. The result is true once the checks pass, even if each
// vertex was already there or was skipped for a bad index.
bool EditorDocument::setVerticesToPoint(std::set<MetaVertex>& vertices, b2Vec2 point, bool worldPoint)
{
    if (vertices.empty())
        return false;
    // A vertex is kept in its body's frame: that is the value the rule holds for.
    if (!acceptSetterValue(worldPoint ? SVR_FINITE : SVR_COORDINATE, "vertex", "setPos", point))
        return false;
    if (worldPoint) {
        // The same world point has other local coordinates in each body, so it is converted and
        // checked for every fixture. This loop runs before the first move, so one bad body stops
        // the change for all.
        for (const MetaVertex& vertex : vertices)
            if (vertex.fixture && !acceptSetterValue(SVR_COORDINATE, "vertex", "setPos",
                                                     worldToBodyLocal(vertex.fixture, point)))
                return false;
    }
    const QString kind = vertices.size() == 1 ? QStringLiteral("vertex") : QStringLiteral("vertices");
    NestedMacro macro(m_undo.stack(), QObject::tr("set position of %1 %2").arg(vertices.size()).arg(kind),
                      g_enableCommandRecording);
    for (const MetaVertex& vertex : vertices) {
        MetaFixture* fixture = vertex.fixture;
        // Entries without a fixture or with an index outside it are passed over, and the remaining
        // vertices still move.
        if (!fixture || vertex.index < 0 || vertex.index >= fixture->getNumVertices())
            continue;
        const b2Vec2 target = worldPoint ? worldToBodyLocal(fixture, point) : point;
        const b2Vec2 old = fixture->getVertexLocalPosition(vertex.index);
        // The comparison is between local positions. A vertex already in place is neither queued
        // nor recorded, though the macro around it is open by then.
        if (sameSetterValue(old, target))
            continue;
        fixture->setVertexLocalPosition(vertex.index, target);
        queueFixtureForReconstruction(fixture);
        if (g_enableCommandRecording)
            pushCommand(new SetVertexPositionCommand(this, getIDOfFixture(fixture), vertex.index, old, target));
    }
    return true;
}

bool EditorDocument::setWorldPositionOfVertices(std::set<MetaVertex>& vertices, b2Vec2 point)
{
    return setVerticesToPoint(vertices, point, true);
}

bool EditorDocument::setLocalPositionOfVertices(std::set<MetaVertex>& vertices, b2Vec2 point)
{
    return setVerticesToPoint(vertices, point, false);
}

// Moves each vertex by the matrix on its own, in contrast to setVerticesToPoint, which gathers
// them on one point. A transform is refused as a whole if one resulting vertex does not fit.
bool EditorDocument::alterTransformOfVertices(std::set<MetaVertex>& vertices, b2Mat33 mat, QString actionWord,
                                              bool inWorldSpace)
{
    if (vertices.empty())
        return false;
    TransformFit fit;
    for (const MetaVertex& vertex : vertices) {
        MetaFixture* fixture = vertex.fixture;
        if (!fixture || vertex.index < 0 || vertex.index >= fixture->getNumVertices())
            continue;
        // In world space the matrix is applied to the world position and the result is brought
        // back to the body's frame, as that is the form in which the vertex will be stored and
        // which must fit.
        fit.point(inWorldSpace
                      ? worldToBodyLocal(fixture, b2Mul(mat, fixture->getVertexWorldPosition_simple(vertex.index)))
                      : b2Mul(mat, fixture->getVertexLocalPosition(vertex.index)));
    }
    if (!fit.accepted(actionWord))
        return false;
    NestedMacro macro(m_undo.stack(),
                      QObject::tr("%1 of %2 %3").arg(actionWord, QString::number(vertices.size()), QObject::tr("vertices")),
                      g_enableCommandRecording);
    for (const MetaVertex& vertex : vertices) {
        MetaFixture* fixture = vertex.fixture;
        if (!fixture || vertex.index < 0 || vertex.index >= fixture->getNumVertices())
            continue;
        // Each vertex has its own target, so it is passed on as a set of one. The set keeps
        // vertices unique, so none is transformed twice, and the steps made by these calls lie
        // within the macro opened above.
        std::set<MetaVertex> one{vertex};
        if (inWorldSpace)
            setWorldPositionOfVertices(one, b2Mul(mat, fixture->getVertexWorldPosition_simple(vertex.index)));
        else
            setLocalPositionOfVertices(one, b2Mul(mat, fixture->getVertexLocalPosition(vertex.index)));
        queueFixtureForReconstruction(fixture);
    }
    return true;
}

bool EditorDocument::fixture_setVertex(MetaFixture* fixture, int index, b2Vec2 pos)
{
    if (!scriptMayAct("setVertex"))
        return false;
    if (!fixture)
        return false;
    if (index < 0 || index >= fixture->getNumVertices()) {
        g_log.log(LL_ERROR, QStringLiteral("Invalid vertex index: %1:%2").arg(getNameOfFixture(fixture)).arg(index));
        return false;
    }
    // Checked under the name the caller used; vertex_setPos checks the same limit again under its
    // own name for those who call it directly.
    if (!acceptSetterValue(SVR_COORDINATE, "fixture", "setVertex", pos))
        return false;
    return vertex_setPos(MetaVertex(fixture, index), pos);
}

bool EditorDocument::vertex_setPos(MetaVertex vertex, b2Vec2 pos)
{
    if (!scriptMayAct("setPos"))
        return false;
    MetaFixture* fixture = vertex.fixture;
    // A null fixture gives an ID of 0, and the test below looks at the ID first, so the vertex
    // count is not asked of a null pointer.
    const unsigned long id = fixture ? getIDOfFixture(fixture) : 0;
    assert(id != 0 && "fixtureId");
    if (id == 0 || vertex.index < 0 || vertex.index >= fixture->getNumVertices())
        return false;
    if (!acceptSetterValue(SVR_COORDINATE, "vertex", "setPos", pos))
        return false;
    // There is no comparison with pos: setting a vertex to where it already is still queues the
    // fixture and pushes a command, unlike in setVerticesToPoint.
    const b2Vec2 old = fixture->getVertexLocalPosition(vertex.index);
    fixture->setVertexLocalPosition(vertex.index, pos);
    if (g_enableCommandRecording)
        pushCommand(new SetVertexPositionCommand(this, id, vertex.index, old, pos));
    queueFixtureForReconstruction(fixture);
    return true;
}

// Replaces the whole vertex list. An empty list deletes the fixture instead, and its result is
// that of fixture_delete.
bool EditorDocument::fixture_setVertices(MetaFixture* fixture, std::vector<b2Vec2>& vertices)
{
    if (!scriptMayAct("setVertices"))
        return false;
    if (!fixture)
        return false;
    assert(getIDOfFixture(fixture) != 0 && "fixtureId");
    // All points are checked before the selection or the fixture is touched, so a bad one leaves
    // both as they were.
    for (const b2Vec2& v : vertices)
        if (!acceptSetterValue(SVR_COORDINATE, "fixture", "setVertices", v))
            return false;
    if (vertices.empty())
        return fixture_delete(fixture);
    // Selected vertices past the new end are gathered in a set of their own, because
    // selectVertices changes the selection that this loop walks through. With vertices 3 and 4
    // selected and a new list of 4, only index 4 is gathered.
    std::set<MetaVertex> vanishing;
    for (const MetaVertex& v : m_selection.vertices) {
        if (v.fixture == fixture && v.index >= (int)vertices.size())
            vanishing.insert(v);
    }
    // The set holds selected vertices alone, so toggling takes them out. This happens while they
    // still exist in the fixture.
    if (!vanishing.empty())
        selectVertices(vanishing, ST_TOGGLE);
    // A copy, not a reference: the command needs the old list after setVertices has replaced it.
    const std::vector<b2Vec2> old = fixture->getVertices();
    fixture->setVertices(vertices);
    // A shape that the new count forces to another type records that change
    // first: undo must give the vertices back before the old type, which a
    // polygon or a loop on fewer than three vertices would refuse.
    for (int i = 0; i < fixture->getNumShapes(); i++)
        fixture->getShape(i)->onVerticesRemoved(this);
    // The command is given the old and the new list as a whole, so undo can also bring back
    // vertices that were dropped.
    if (g_enableCommandRecording)
        pushCommand(new FixtureVertexCommand(this, setVerticesScriptTexts(getIDOfFixture(fixture), old, vertices)));
    queueFixtureForReconstruction(fixture);
    return true;
}

// Reverses the order of the vertices and renumbers the selection to match, so that the same points
// stay selected.
bool EditorDocument::fixture_reverseWinding(MetaFixture* fixture)
{
    if (!scriptMayAct("reverseWinding"))
        return false;
    if (!fixture)
        return false;
    const unsigned long id = getIDOfFixture(fixture);
    assert(id != 0 && "fixtureId");
    fixture->reverseWinding();
    queueFixtureForReconstruction(fixture);
    // Reversing moves index i to n - 1 - i: of 5 vertices, 0 goes to 4, 1 to 3, and 2 stays.
    const int n = fixture->getNumVertices();
    std::set<MetaVertex> renumbered;
    // Elements of a set cannot be changed in place, so the old entries are erased and the new ones
    // inserted after the loop. Inserted at once, a new entry could come up again in the walk and
    // be turned back.
    for (auto it = m_selection.vertices.begin(); it != m_selection.vertices.end();) {
        if (it->fixture == fixture) {
            renumbered.insert(MetaVertex(fixture, n - 1 - it->index));
            it = m_selection.vertices.erase(it);
        } else {
            ++it;
        }
    }
    m_selection.vertices.insert(renumbered.begin(), renumbered.end());
    // The ID is enough for the command, since reversing twice restores the order and no old
    // positions have to be kept.
    if (g_enableCommandRecording)
        pushCommand(new ReverseFixureWindingCommand(this, id));
    return true;
}
