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
    // While a script job runs, it pushes onto the stack from its worker: the
    // panel lets go of the stack (it shows nothing, and takes no clicks) and
    // takes it back after; the keyboard focus stays where it is.
    void setPausedForScriptJob(bool paused);

signals:
    // A row was chosen: the stack should move to index. The panel never moves
    // the stack itself, so the move runs as a wholesale change.
    void jumpRequested(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Keys go on to the parents: the history is not walked with the keyboard.
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyboardSearch(const QString&) override {}

private:
    void showStack();

    QPointer<EditorView> m_view;
    bool m_paused = false;
};

#endif
