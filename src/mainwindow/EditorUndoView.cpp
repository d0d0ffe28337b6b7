#include "mainwindow/EditorUndoView.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "views/EditorView.h"

#include <QKeyEvent>
#include <QMouseEvent>

EditorUndoView::EditorUndoView(QWidget* parent)
    : QUndoView(parent)
{
    setEmptyLabel(tr("<empty>"));
}

void EditorUndoView::attachToEditorView(EditorView* view)
{
    m_view = view;
    showStack();
}

void EditorUndoView::setPausedForScriptJob(bool paused)
{
    m_paused = paused;
    showStack();
}

void EditorUndoView::showStack()
{
    // A view leaving with its document may be asked again: it has no stack then.
    QUndoStack* wanted =
        m_view && m_view->getDocument() && !m_paused ? m_view->getDocument()->getUndoStack() : nullptr;
    if (stack() != wanted)
        setStack(wanted);
    // A pause (inside a jump of its own, as a rule) takes only the rows out of
    // reach: a panel disabled with the keyboard in it hands the keyboard on to
    // the next field, the script text, which keeps Ctrl+Z for itself.
    setEnabled(m_view != nullptr);
    viewport()->setEnabled(!m_paused);
}

EditorView* EditorUndoView::attachedView() const
{
    return m_view;
}

// Row 0 is the clean start ("<empty>"), row n the state after n commands:
// the row is the stack index.
void EditorUndoView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        g_log.log(LL_DEBUG, "onMousePressed");
        emit jumpRequested(index.row());
    }
    event->accept();
}

void EditorUndoView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging would select rows, and selecting moves the stack.
    event->accept();
}

void EditorUndoView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void EditorUndoView::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

QModelIndex EditorUndoView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}
