#include "views/GLCanvas.h"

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

void GLCanvas::paintEvent(QPaintEvent*)
{
    if (m_renderer && m_renderer->render())
        swapBuffers();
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
    setViewport();
}

void GLCanvas::OnInit() {}

void GLCanvas::setViewport()
{
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, GLsizei(qRound(width() * ratio)), GLsizei(qRound(height() * ratio)));
}
