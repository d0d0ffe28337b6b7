#ifndef GLCANVAS_H
#define GLCANVAS_H

#include <QGLWidget>

// What a canvas paints with: the view that owns it.
class GLRenderer
{
public:
    // Draws one frame into the current context; false when it drew nothing
    // (the document was busy), and the canvas then keeps the last frame on
    // screen rather than swapping in an undefined back buffer.
    virtual bool render() = 0;
    // The canvas lost the keyboard focus.
    virtual void onFocusOut() = 0;

protected:
    ~GLRenderer() = default;
};

// The canvas whose GL context a new canvas shares, so that the views of one
// document share their textures; set by whoever creates a view of a
// document that already has one, null otherwise.
extern QGLWidget* g_shareWidget;

// A GL widget that paints through its renderer and swaps its buffers itself.
class GLCanvas : public QGLWidget
{
    Q_OBJECT

public:
    GLCanvas(const QGLFormat& format, QWidget* parent);

    GLRenderer* m_renderer = nullptr; // not owned
    bool m_initialized = false;

    // Asks for a frame. A window not yet exposed is drawn at its first
    // expose, with what there is to draw then: asking before adds a frame.
    void requestFrame();
    // Asks again for a frame its renderer declined (while work held the
    // scene); nothing when none was declined since the last frame drawn.
    void requestDeclinedFrame();
    bool hasDeclinedFrame() const { return m_frameDeclined; }

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeGL(int w, int h) override;
    // Once, at the first show.
    virtual void OnInit();

    // The viewport over the whole widget in device pixels.
    void setViewport();

private:
    bool m_drawingRequestedFrame = false;
    // A frame was drawn for an expose in the batch of window system events
    // being delivered.
    bool m_frameCoversExposes = false;
    bool m_resizedSinceSwap = true;
    bool m_frameDeclined = false;
};

#endif
