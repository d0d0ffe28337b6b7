#include "mainwindow/EditorUndoView.h"

#include "document/EditorDocument.h"
#include "views/EditorView.h"

EditorUndoView::EditorUndoView(QWidget* parent)
    : QUndoView(parent)
{
    setEmptyLabel(tr("<empty>"));
}

void EditorUndoView::attachToEditorView(EditorView* view)
{
    // A view leaving with its document may be asked again: it has no stack then.
    QUndoStack* wanted = view && view->getDocument() ? view->getDocument()->getUndoStack() : nullptr;
    if (view == m_view && stack() == wanted)
        return;
    m_view = view;
    setStack(wanted);
    setEnabled(view != nullptr);
}

EditorView* EditorUndoView::attachedView() const
{
    return m_view;
}
