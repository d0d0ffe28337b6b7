// The keys and buttons a canvas holds, kept true to the keyboard and the
// mouse: a release may never reach the canvas (a wait drops input, another
// window has the keyboard), and Escape ends what a held button does.
#include "views/DocumentCanvas.h"

#include "app/process.h"
#include "views/DocumentView.h"
#include "views/ViewHost.h"

#include <QGuiApplication>
#include <QTimer>

#include <vector>

namespace {

Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

} // namespace

bool DocumentCanvas::keyStillHeld(int key, Qt::KeyboardModifiers modifiers) const
{
    if (const Qt::KeyboardModifier modifier = modifierOfKey(key))
        return modifiers & modifier;
    // Other keys only the display can tell of; a key it cannot is let go.
    const auto code = m_heldScanCodes.find(key);
    return code != m_heldScanCodes.end() && code->second != 0 && viewHost().keyboardHoldsKey(code->second);
}

void DocumentCanvas::letGoOfReleasedInput()
{
    m_letGoQueued = false;
    // The views do not change in the middle of work.
    if (g_insideProcessGUIEvents)
        return;
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (!(buttons & Qt::LeftButton)) {
        m_mouseButtonState &= ~1;
        m_pressesEnded &= ~1;
    }
    if (!(buttons & Qt::RightButton)) {
        m_mouseButtonState &= ~2;
        m_pressesEnded &= ~2;
        m_dragZooming = false;
    }

    std::vector<int> held(m_keysDown.begin(), m_keysDown.end());
    for (int key = 0; key < 256; key++) {
        if (m_keyDown[key])
            held.push_back(key);
    }
    if (held.empty())
        return;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    for (int key : held) {
        if (!keyStillHeld(key, modifiers))
            keyUp(Qt::Key(key));
    }
}

void DocumentCanvas::letGoOfReleasedInputSoon()
{
    if (m_letGoQueued)
        return;
    m_letGoQueued = true;
    QTimer::singleShot(0, this, &DocumentCanvas::letGoOfReleasedInput);
}

void DocumentCanvas::cancelHeldPresses()
{
    if (m_mouseButtonState & 2) {
        m_dragZooming = false;
        if (m_controlZoomed)
            zoomTo(m_rightDownSpan);
        m_controlZoomed = false;
        update();
    }
    m_pressesEnded |= m_mouseButtonState;
}

void DocumentCanvas::focusInEvent(QFocusEvent* event)
{
    GLCanvas::focusInEvent(event);
    // Back from another window or from a box: keys let go meanwhile went there.
    letGoOfReleasedInput();
}

void DocumentCanvas::focusOutEvent(QFocusEvent* event)
{
    // The held keys are kept: the release of each goes where the keyboard
    // went, and the canvas asks the keyboard when it has it back. The view is
    // not told here: the focus also goes while the view is being destroyed.
    QGLWidget::focusOutEvent(event);
}
