// Inserting vertices into a fixture's outline in the VERTEX method: on an
// edge under the mouse, or freehand before or after a remembered vertex.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "views/DocumentCanvas.h"
#include "views/rendering.h"

#include <QObject>

namespace {

// Where a click would put the new vertex (world), and the index it takes;
// false when there is nowhere to insert.
bool insertionTarget(const metaVertexSplitInfo& info, uint32_t word, b2Vec2 mouse, b2Vec2& point, int& index)
{
    MetaFixture* fixture = info.fixture;
    if (!fixture || info.segmentIndex < 0 || info.segmentIndex >= fixture->getNumVertices())
        return false;
    if (word & CS_INSERT_ON_EDGE) {
        point = info.segmentStart + info.fraction * (info.segmentEnd - info.segmentStart);
        index = info.segmentIndex + 1;
        return true;
    }
    point = mouse;
    index = word & CS_INSERT_AFTER ? info.segmentIndex + 1 : info.segmentIndex;
    return true;
}

} // namespace

bool EditorView::acceptVertexList()
{
    if (!m_document)
        return false;
    const uint32_t word = getSharedControlState()->word;
    b2Vec2 point;
    int index = 0;
    if (!insertionTarget(m_vertexSplitInfo, word, getWorldMousePosition(), point, index))
        return false;
    MetaFixture* fixture = m_vertexSplitInfo.fixture;
    {
        NestedMacro macro(m_document->getUndoStack(), QObject::tr("insert 1 vertex"), g_enableCommandRecording);
        m_document->fixture_addVertex(fixture, index, b2MulT(fixture->getBody()->getB2Body()->GetTransform(), point));
    }
    // Freehand, the next vertex follows the one just placed.
    if (word & CS_INSERT_AFTER)
        m_vertexSplitInfo.segmentIndex = index;
    m_document->reconstructB2Fixtures();
    return true;
}

void EditorView::renderSelectUI_VertexList()
{
    if (m_editMethod != EM_VERTEX)
        return;
    const uint32_t word = getSharedControlState()->word;
    if (!(word & CS_MASK_INSERT))
        return;
    b2Vec2 point;
    int index = 0;
    if (!insertionTarget(m_vertexSplitInfo, word, getWorldMousePosition(), point, index))
        return;
    MetaFixture* fixture = m_vertexSplitInfo.fixture;
    const int n = fixture->getNumVertices();
    if (!(word & CS_INSERT_ON_EDGE)) {
        // The new vertex's two edges.
        const b2Vec2 before = fixture->getVertexWorldPosition_simple((index - 1 + n) % n);
        const b2Vec2 after = fixture->getVertexWorldPosition_simple(index % n);
        drawSegment(before, point, g_vertexSplitCandidateColor, 1, 0xF0F0);
        drawSegment(point, after, g_vertexSplitCandidateColor, 1, 0xF0F0);
    }
    const float ppu = getCanvas()->worldToPixel_dimension(1);
    drawCircle(point, 5 / ppu, 0, g_vertexSplitCandidateColor, 1.5f, true, 16, 0, false);
}
