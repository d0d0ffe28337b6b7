// Inserting vertices into a fixture's outline in the VERTEX method: on the
// edge nearest to the mouse, or one click after another after or before a
// chosen vertex.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "tools/transformTools.h"
#include "views/DocumentCanvas.h"
#include "views/rendering.h"

#include <QObject>

namespace {

const int s_dashed = 0xF0F0;

// The insertion fixture while its index names one of its vertices.
MetaFixture* insertionFixture(const metaVertexSplitInfo& info)
{
    MetaFixture* fixture = info.fixture;
    // The stored index can be out of step with the outline, for example after vertices were
    // removed, so it is checked at each use before a vertex is read.
    if (!fixture || info.segmentIndex < 0 || info.segmentIndex >= fixture->getNumVertices())
        return nullptr;
    return fixture;
}

// Where an appended or prepended vertex goes: under the mouse, or snapped
// from the insertion vertex (fine mode counts only while snapping).
b2Vec2 insertionPoint(const ControlState* state, MetaFixture* fixture, int index)
{
    if (!state->snap)
        return state->currentPoint;
    const b2Vec2 v = fixture->getVertexWorldPosition_simple(index);
    b2Vec2 d = state->currentPoint - v;
    // Here the movement is measured from the insertion vertex, not from the start of the gesture.
    // With v at x = 0, Shift pressed at 10 and the mouse at 20, d.x is 11.
    if (state->fine)
        d = 0.1f * (state->currentPoint - state->fineAnchorPoint) + (state->fineAnchorPoint - v);
    return snappedPlacement(v, v + d, state->snapMode);
}

void dashedTo(b2Vec2 q, b2Vec2 vertex)
{
    drawLine(q, vertex, g_vertexCandidateColor, g_vertexCandidateColor, true, 1, s_dashed);
}

void closingTo(b2Vec2 q, b2Vec2 vertex)
{
    QColor faint = g_vertexCandidateColor;
    faint.setAlpha(48);
    drawLine(q, vertex, faint, faint, false, 1, 0);
}

} // namespace

// Turns the insertion state into one new vertex, given by an index and a point in body
// coordinates. False means that there is no document or no valid insertion vertex.
bool EditorView::acceptVertexList()
{
    if (!m_document)
        return false;
    MetaFixture* fixture = insertionFixture(m_vertexSplitInfo);
    if (!fixture)
        return false;
    const ControlState* state = getSharedControlState();
    const uint32_t word = state->word;
    const int i = m_vertexSplitInfo.segmentIndex;
    const int n = fixture->getNumVertices();
    b2Vec2 local;
    int at;
    if (word & CS_INSERT_ON_EDGE) {
        // The modulo closes the outline: with n = 4 and i = 3 the edge runs from vertex 3 to
        // vertex 0, and the new vertex goes in at index 4, the end of the list.
        const b2Vec2 a = fixture->getVertexLocalPosition(i), b = fixture->getVertexLocalPosition((i + 1) % n);
        local = a + m_vertexSplitInfo.fraction * (b - a);
        at = i + 1;
    } else {
        // The insertion point is in world coordinates, while the outline is stored in the body's
        // frame.
        local = b2MulT(fixture->getBody()->getB2Body()->GetTransform(), insertionPoint(state, fixture, i));
        // Inserting before vertex i takes over its index, so the new vertex is then the one at
        // segmentIndex and the next click goes before that one.
        at = word & CS_INSERT_AFTER ? i + 1 : i;
    }
    {
        NestedMacro macro(m_document->getUndoStack(), QObject::tr("insert 1 vertex"), g_enableCommandRecording);
        m_document->fixture_addVertex(fixture, at, local);
    }
    // Appending goes on after the new vertex; prepending stays before it.
    if (word & CS_INSERT_AFTER)
        m_vertexSplitInfo.segmentIndex = i + 1;
    return true;
}

void EditorView::renderSelectUI_VertexList()
{
    const ControlState* state = getSharedControlState();
    const uint32_t word = state->word;
    // renderSelectUI calls this on every pass, so it has to do nothing unless an insertion is
    // under way.
    if (!(word & CS_MASK_INSERT))
        return;
    MetaFixture* fixture = insertionFixture(m_vertexSplitInfo);
    if (!fixture)
        return;
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    if (word & CS_INSERT_ON_EDGE) {
        const metaVertexSplitInfo& info = m_vertexSplitInfo;
        const b2Vec2 p = info.segmentStart + info.fraction * (info.segmentEnd - info.segmentStart);
        // Dividing by pixels per unit keeps the marker's radius at 4 pixels at any zoom.
        drawCircle(p, 4 / ppu, 0, g_vertexSplitCandidateColor, 1, false, 18, 0, true);
        return;
    }
    const int i = m_vertexSplitInfo.segmentIndex;
    const int n = fixture->getNumVertices();
    const b2Vec2 q = insertionPoint(state, fixture, i);
    const auto vertex = [&](int k) { return fixture->getVertexWorldPosition_simple(k); };
    if (word & CS_INSERT_AFTER) {
        // After the last vertex, the second neighbour is vertex 0 across the closing edge, which
        // is drawn faint. Elsewhere both new edges are dashed.
        if (i == n - 1) {
            dashedTo(q, vertex(n - 1));
            closingTo(q, vertex(0));
        } else {
            dashedTo(q, vertex(i));
            dashedTo(q, vertex(i + 1));
        }
    } else if (i > 0) {
        dashedTo(q, vertex(i));
        dashedTo(q, vertex(i - 1));
    } else {
        // The mirror case: before vertex 0, the far neighbour is the last vertex, again across the
        // closing edge.
        dashedTo(q, vertex(0));
        closingTo(q, vertex(n - 1));
    }
}
