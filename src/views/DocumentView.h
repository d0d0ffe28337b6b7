#ifndef DOCUMENTVIEW_H
#define DOCUMENTVIEW_H

#include <box2d/box2d.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QWidget>

#include <vector>

class DocumentCanvas;
class EditorDocument;
class QMouseEvent;

// The actions of the main window that a view is asked about: 0 to 7 are the
// edit methods of the same value.
enum _viewContextAction {
    VCA_EDIT_METHOD_FIRST = 0,
    VCA_EDIT_METHOD_LAST = 7,
    VCA_NEW_SCENE = 8,
    VCA_EXIT = 9,
    VCA_CLOSE_VIEW = 10,
    VCA_REOPEN_SCENE = 11,
    VCA_CLONE_VIEW = 12,
    VCA_SAVE = 13,
    VCA_SAVE_AS = 14,
    VCA_OPEN_PLAYER_VIEW = 15,
    VCA_RUN_SCRIPT = 16,
    VCA_UNUSED = 17,
};

// The base of the views that show a scene (the editor view and the player
// view): one document, one canvas, the interface through which the canvas
// hands on input and the main window asks about actions, and the locks that
// guard a view.
class DocumentView : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentView(QWidget* parent);
    ~DocumentView() override;

    QSize sizeHint() const override { return QSize(480, 360); }

    // The application lost the focus; nothing here.
    virtual void onApplicationFocusLost();
    virtual void setDocument(EditorDocument* document);
    virtual QString getInspectorHeadingLabelText() = 0;
    virtual bool shouldCheckAction(_viewContextAction action) = 0;
    virtual bool shouldEnableAction(_viewContextAction action) = 0;
    virtual void toolbarButtonTriggered(_viewContextAction action) = 0;
    // modifiers: those held with a key pressed on the canvas; none for a key
    // the window or the view itself hands on.
    virtual void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) = 0;
    virtual void keyUp(Qt::Key key) = 0;
    // After the canvas panned or zoomed for the move.
    virtual void mouseMove(QMouseEvent* event) = 0;
    virtual void mouseDown(QMouseEvent* event) = 0;
    virtual void mouseUp(QMouseEvent* event) = 0;
    virtual DocumentCanvas* getCanvas() = 0;
    virtual QString getCurrentHelpContextId() = 0;
    // Fits the scene into the canvas.
    virtual void doHome() = 0;
    virtual void onUndoRedo() = 0;
    // Asks for a repaint.
    virtual void updateCanvas() = 0;
    // The pixel offset (old minus new mouse position) and the world offset
    // added to the view centre.
    virtual void onScenePanned(b2Vec2 pixelDelta, b2Vec2 worldDelta) = 0;
    virtual void onSceneZoomed(float oldSpan, float newSpan) = 0;
    virtual void onDragZoomed() = 0;
    // The item name labels must be placed again.
    virtual void resetLabels() = 0;

    EditorDocument* getDocument() { return m_document; }
    // The file name part of the document's file name; empty without a document.
    QString getDocumentShortName();

    // Milliseconds since the view was made, on m_time.
    double elapsedMilliseconds() const { return double(m_time.nsecsElapsed()) / 1e6; }

    // Makes the GL context of the first open view of the document current,
    // unless a context of the document's share group already is; false when
    // the document has no view with a usable canvas. GUI thread.
    static bool makeContextOfDocumentCurrent(EditorDocument* document);
    // The open views in the order they were made; GUI thread only.
    static const std::vector<DocumentView*>& openViews();

    QElapsedTimer m_time;          // started by the constructor
    double m_lastStepTime = 0;     // milliseconds on m_time
    EditorDocument* m_document = nullptr;
    QRecursiveMutex* m_viewMutex;  // held while the view renders, steps or changes state
    QMutex* m_documentMutex;       // held while m_document is assigned

signals:
    void documentViewClosing(DocumentView* view);

protected:
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Each view emits documentViewClosing from here.
    void closeEvent(QCloseEvent* event) override = 0;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

#endif
