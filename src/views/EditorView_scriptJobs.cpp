// The editor view while a script job runs on its worker: the job may change
// or free any item, so the view keeps no hover state of its own meanwhile,
// and a run ends the tool under way (a button let go during the run would
// never reach it, and Undo waits for tools to end).
#include "views/EditorView.h"

#include "app/process.h"
#include "views/DocumentCanvas.h"

#include <QToolTip>

void EditorView::holdForScriptJob(bool run)
{
    Q_ASSERT_X(isOnGuiThread(), "EditorView::holdForScriptJob", "the views' state belongs to the GUI thread");
    m_tooltipTimer.stop();
    QToolTip::hideText();
    if (run) {
        // A tool running when a run starts ends as Escape would end it, unless
        // the run is the hook of its own commit; a button still down does
        // nothing more (no new rectangle, no click at its release).
        if (getSharedControlState()->word && s_acceptDepth == 0)
            keyDown(Qt::Key_Escape);
        getCanvas()->cancelHeldPresses();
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
    canvas->letGoOfReleasedInput();
    if (canvas->underMouse())
        updateSelectionCandidate();
    updateStatusBarDisplay();
}
