#ifndef EDITORUNDOVIEW_H
#define EDITORUNDOVIEW_H

#include <QPointer>
#include <QUndoView>

class EditorView;

// The undo history panel: the stack of the attached editor view's document,
// none without a view.
class EditorUndoView : public QUndoView
{
    Q_OBJECT

public:
    explicit EditorUndoView(QWidget* parent = nullptr);

    void attachToEditorView(EditorView* view);
    EditorView* attachedView() const;

private:
    QPointer<EditorView> m_view;
};

#endif
