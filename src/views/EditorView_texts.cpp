// The status line, the context help id and the inspector heading of the view.
#include "views/EditorView.h"

#include "document/EditorDocument.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"
#include "views/editorTexts.h"

QString EditorView::getCurrentHelpContextId()
{
    // Reads the view's own control word, whereas getStatusBarText() chooses its amounts by the
    // shared one.
    return editorHelpContextId(m_editMethod, m_controlState.word, haveSelection());
}

QString EditorView::getInspectorHeadingLabelText()
{
    return editorInspectorHeading(m_editMethod, haveSelection());
}

QString EditorView::getStatusBarText()
{
    ControlState* shared = getSharedControlState();
    StatusLineState s;
    s.mouse = getCanvas()->m_mouseWorldPos;
    s.method = m_editMethod;
    s.word = shared->word;
    s.ownWord = m_controlState.word;
    // The shared word decides, and at most one amount is filled: translation goes before rotation,
    // rotation before scaling. With both CS_TRANSLATE and CS_ROTATE set, only the delta is read
    // and the angle keeps the value it got when s was constructed.
    if (s.word & CS_TRANSLATE)
        s.translatedDelta = getTranslatedDelta();
    else if (s.word & CS_ROTATE)
        s.rotatedAngle = getRotatedAngle();
    else if (s.word & CS_SCALE)
        s.scaledFactor = getScaledFactor();
    s.startPoint = shared->startPoint;
    s.currentPoint = shared->currentPoint;
    return editorStatusLine(s);
}

void EditorView::updateStatusBarDisplay()
{
    viewHost().showStatusLine(getStatusBarText());
}
