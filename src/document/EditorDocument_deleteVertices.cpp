/*
 * Deletes single vertices or sets of them from fixtures and renumbers the selection to match.
 * Removing a vertex moves the later ones down, so both methods toggle the affected selected
 * vertices off, remove, and toggle them on again at their new indices. A fixture that would lose
 * all its vertices goes to fixture_delete instead. Changed fixtures are queued for reconstruction,
 * and deleteVertices rebuilds them together at the end.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/DeleteCommands.h"
#include "document/EditCommands.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QUndoStack>

#include <algorithm>
#include <cassert>
#include <map>
#include <memory>
#include <vector>

bool EditorDocument::fixture_deleteVertex(MetaFixture* fixture, int index)
{
    if (!scriptMayAct("deleteVertex"))
        return false;
    if (!fixture)
        return false;
    const int count = fixture->getNumVertices();
    // -1 stands for the last vertex: with 5 vertices it becomes 4. Other negative values are
    // refused below.
    if (index == -1)
        index = count - 1;
    if (index < 0 || index >= count) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to delete invalid vertex index: %1").arg(index));
        return false;
    }
    const unsigned long fixtureId = getIDOfFixture(fixture);
    assert(fixtureId && "fixtureId");
    if (count == 1)
        return fixture_delete(fixture);

    // The selection follows the vertices after the deleted one down by one.
    std::set<MetaVertex> shifted;
    // With vertices 1, 2 and 4 selected and 2 deleted, only 4 is collected here; it is toggled off
    // now and comes back as 3, so 1 and 3 end up selected.
    for (const MetaVertex& v : m_selection.vertices) {
        if (v.fixture == fixture && v.index > index)
            shifted.insert(v);
    }
    const MetaVertex deleted(fixture, index);
    const bool wasSelected = m_selection.vertices.count(deleted) != 0;
    selectVertices(shifted, ST_TOGGLE);
    if (wasSelected)
        m_selection.vertices.erase(deleted);

    // Read before the removal, since undo needs the position and the index will then name the next
    // vertex or none.
    const b2Vec2 position = fixture->getVertexLocalPosition(index);
    fixture->removeVertex(index, false);
    for (int i = 0; i < fixture->getNumShapes(); i++)
        fixture->getShape(i)->onVerticesRemoved(this);
    queueFixtureForReconstruction(fixture);

    // The deselection is pushed before the deletion, so undo puts the vertex back before selecting
    // it.
    if (g_enableCommandRecording) {
        if (wasSelected)
            pushCommand(new DeselectVertexCommand(this, fixtureId, index));
        pushCommand(new DeleteVertexCommand(this, fixtureId, index, position));
    }
    std::set<MetaVertex> moved;
    for (const MetaVertex& v : shifted)
        moved.insert(MetaVertex(fixture, v.index - 1));
    selectVertices(moved, ST_TOGGLE);
    return true;
}

void EditorDocument::deleteVertices(std::set<MetaVertex>& vertices)
{
    if (!scriptMayAct("delete"))
        return;
    ExecutionOff executionOff;
    {
        NestedMacro macro(m_undo.stack(),
                          QObject::tr("delete %1 %2")
                              .arg(vertices.size())
                              .arg(vertices.size() <= 1 ? QObject::tr("vertex") : QObject::tr("vertices")),
                          g_enableCommandRecording);

        // Stale vertices (a deleted fixture, an index past the end) are skipped.
        std::map<MetaFixture*, std::vector<int>, ItemOrder> byFixture;
        for (const MetaVertex& v : vertices) {
            if (!validateMetaVertex(v))
                continue;
            clearReferencesToVertex(v);
            byFixture[v.fixture].push_back(v.index);
        }

        for (auto& [fixture, indices] : byFixture) {
            assert(getIDOfBody(fixture->getBody()) && "bodyId");
            const unsigned long fixtureId = getIDOfFixture(fixture);
            assert(fixtureId && "fixtureId");
            // The indices come from a set and hold no duplicates, so equal counts mean that every
            // vertex goes.
            if ((int)indices.size() == fixture->getNumVertices()) {
                fixture_delete(fixture);
                continue;
            }
            // Both the binary search and the highest-first walk below need ascending indices.
            std::sort(indices.begin(), indices.end());

            // Still-selected vertices of this fixture and where they end up.
            std::set<MetaVertex> stillSelected;
            std::set<MetaVertex> reselect;
            for (auto it = m_selection.vertices.begin(); it != m_selection.vertices.end(); ++it) {
                if (it->fixture != fixture)
                    continue;
                stillSelected.insert(*it);
                // Counts the deleted indices below this one, which is how far it moves down.
                // Deleting 1 and 3 turns a selected 4 into 2 and a selected 2 into 1, while 0
                // stays.
                const int below = int(std::lower_bound(indices.begin(), indices.end(), it->index) - indices.begin());
                reselect.insert(MetaVertex(fixture, it->index - below));
            }
            selectVertices(stillSelected, ST_TOGGLE);

            // Highest first, so each index still names the vertex it named.
            std::vector<std::unique_ptr<DeleteVertexCommand>> commands;
            // Deleting 1 and 3 takes 3 first; taking 1 first would leave the old vertex 4 at index
            // 3. Undo reverses this and puts 1 back before 3.
            for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
                const b2Vec2 position = fixture->getVertexLocalPosition(*it);
                fixture->removeVertex(*it, false);
                if (g_enableCommandRecording)
                    commands.emplace_back(new DeleteVertexCommand(this, fixtureId, *it, position));
            }
            // Brought up to date once, after the last removal, because the test below decides from
            // it whether the fixture counts as invalid.
            fixture->updateSegmentAABBs(-1);
            fixture->updateSelfIntersectingSegments();
            if (fixture->isSelfIntersecting())
                m_rebuild.invalid.insert(fixture);
            else
                m_rebuild.invalid.erase(fixture);
            for (int i = 0; i < fixture->getNumShapes(); i++)
                fixture->getShape(i)->onVerticesRemoved(this);
            for (auto& command : commands)
                pushCommand(command.release());
            queueFixtureForReconstruction(fixture);
            selectVertices(reselect, ST_TOGGLE);
        }
    }
    reconstructB2Fixtures();
    generateMetaItemTrees();
}

void EditorDocument::deleteSelectedVertices()
{
    // deleteVertices erases from the selection while looping over its argument, so it must not be
    // given the selection itself.
    std::set<MetaVertex> copy = m_selection.vertices;
    deleteVertices(copy);
    assert(m_selection.vertices.empty() && "m_selection.vertices.empty()");
}
