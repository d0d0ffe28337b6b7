// The editor view while a script job runs on its worker: the job may change
// or free any item, so the view keeps no hover state of its own meanwhile and
// ends a gesture whose button is down, whose release it would never see.
#include "views/EditorView.h"

#include "app/process.h"
#include "views/DocumentCanvas.h"

#include <QToolTip>

void EditorView::holdForScriptJob(bool run)
{
    Q_ASSERT_X(isOnGuiThread(), "EditorView::holdForScriptJob", "the views' state belongs to the GUI thread");
    m_tooltipTimer.stop();
    QToolTip::hideText();
    DocumentCanvas* canvas = getCanvas();
    if (run && (canvas->m_mouseButtonState & 1)) {
        // As Escape would; and the held button starts no new band after.
        if (getSharedControlState()->word)
            abandonControlState();
        m_controlState.dragSelectEnded = true;
    }
    clearCandidates();
    // A compile leaves the items be; a run may delete the fixture.
    if (run) {
        m_vertexSplitInfo = metaVertexSplitInfo();
        m_vertexSplitInfo.segmentIndex = 0;
    }
}

void EditorView::resumeAfterScriptJob()
{
    Q_ASSERT_X(isOnGuiThread(), "EditorView::resumeAfterScriptJob", "the views' state belongs to the GUI thread");
    DocumentCanvas* canvas = getCanvas();
    canvas->forgetReleasedButtons();
    if (canvas->underMouse())
        updateSelectionCandidate();
    updateStatusBarDisplay();
}
