// Committing the editor view's running tool.
#include "views/EditorView.h"

#include "document/EditorDocument.h"
#include "tools/transformTools.h"
#include "views/ViewHost.h"

bool EditorView::accept(bool abandonAfter)
{
    if (!m_document)
        return false;
    const uint32_t word = getSharedControlState()->word;
    bool result = false;
    if (word & CS_TRANSLATE) {
        result = acceptTranslate();
    } else if (word & CS_ROTATE) {
        const b2Vec2 centre = getRotationCenter();
        const float angle = getRotatedAngle();
        result = acceptRotate(m_document, m_editMethod, word, centre, angle);
        doHookAfterRotate(m_document, m_editMethod);
    } else if (word & CS_SCALE) {
        const b2Vec2 centre = getScaleCenter();
        const b2Vec2 factor = getScaledFactor();
        result = acceptScale(m_document, m_editMethod, word, centre, factor);
        doHookAfterScale(m_document, m_editMethod);
    } else if (word & CS_CURSOR) {
        result = acceptCursor();
    } else if (word & CS_MASK_INSERT) {
        result = acceptVertexList();
    }
    if (result) {
        if (abandonAfter)
            abandonControlState();
        m_document->reconstructB2Fixtures();
        resetLabels();
    }
    viewHost().redrawAllViews(m_document);
    viewHost().updateWindowTitles(m_document);
    return result;
}

void EditorView::doHookAfterRotate(EditorDocument* doc, _editMethod method)
{
    viewHost().executeManipulationHook(doc, method, this, MH_ROTATE);
}

void EditorView::doHookAfterScale(EditorDocument* doc, _editMethod method)
{
    viewHost().executeManipulationHook(doc, method, this, MH_SCALE);
}
