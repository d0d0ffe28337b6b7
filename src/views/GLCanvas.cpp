#include "views/GLCanvas.h"

#include "app/ScopedValue.h"

#include <QWindow>

QGLWidget* g_shareWidget = nullptr;

GLCanvas::GLCanvas(const QGLFormat& format, QWidget* parent)
    : QGLWidget(format, parent, g_shareWidget)
{
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setAutoBufferSwap(false);
    // The context can be made current only on a native window, and textures
    // may be loaded for the document before the canvas is first shown.
    winId();
}

void GLCanvas::focusOutEvent(QFocusEvent* event)
{
    QGLWidget::focusOutEvent(event);
    if (m_renderer)
        m_renderer->onFocusOut();
}

void GLCanvas::requestFrame()
{
    if (const QWindow* window = windowHandle(); window && !window->isExposed())
        return;
    update();
}

void GLCanvas::requestDeclinedFrame()
{
    if (m_frameDeclined)
        requestFrame();
}

bool GLCanvas::event(QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest)
        return QGLWidget::event(event);
    ScopedValue<bool> requested(m_drawingRequestedFrame, true);
    return QGLWidget::event(event);
}

void GLCanvas::paintEvent(QPaintEvent*)
{
    // A window mapped is exposed whole twice in one batch (the toolkit's
    // expose at the map and the display server's): every frame draws the
    // whole window, so the frame drawn for the first covers the others that
    // were queued before it was drawn.
    const bool expose = !m_drawingRequestedFrame;
    if (!m_renderer || (expose && m_frameCoversExposes))
        return;
    // The GL library learns the window's size at its first use and at each
    // swap: a frame drawn after a resize with no swap between would be drawn
    // at the old size (a new window's first frame at its size when created).
    if (m_resizedSinceSwap) {
        makeCurrent();
        swapBuffers();
        m_resizedSinceSwap = false;
    }
    m_frameDeclined = !m_renderer->render();
    if (m_frameDeclined)
        return;
    swapBuffers();
    if (expose) {
        m_frameCoversExposes = true;
        // Posted events are delivered after the batch.
        QMetaObject::invokeMethod(this, [this] { m_frameCoversExposes = false; }, Qt::QueuedConnection);
    }
}

void GLCanvas::showEvent(QShowEvent* event)
{
    QGLWidget::showEvent(event);
    if (m_initialized)
        return;
    OnInit();
    m_initialized = true;
}

void GLCanvas::resizeGL(int, int)
{
    m_frameCoversExposes = false;
    m_resizedSinceSwap = true;
    setViewport();
}

void GLCanvas::OnInit() {}

void GLCanvas::setViewport()
{
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, GLsizei(qRound(width() * ratio)), GLsizei(qRound(height() * ratio)));
}
