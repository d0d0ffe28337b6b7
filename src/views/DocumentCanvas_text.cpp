/*
 * Draws text with QPainter over the GL scene, and the reference grid and rulers. CanvasPainter
 * brackets the QPainter work so that the fixed-pipeline state around it survives; the text methods
 * take a painter already begun by their caller. A world point becomes a view position counted
 * upward from the bottom edge, and is turned into the painter's downward y just before drawing.
 */
#include "views/DocumentCanvas.h"

#include "views/glcalls.h"
#include "views/referenceGrid.h"

#include <QFontMetrics>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

CanvasPainter::CanvasPainter(QGLWidget* canvas)
{
    // The pushes below act on whatever context is current, so the canvas's own must be current
    // first; all saving precedes begin(), after which the paint engine may change the state.
    canvas->makeCurrent();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // glPushAttrib saves the matrix mode but not the matrices, so both stacks are pushed
    // separately.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    begin(canvas);
    setWorldMatrixEnabled(false);
}

CanvasPainter::~CanvasPainter()
{
    // Ends painting before the pops; left to QPainter's own destructor it would end after them and
    // could disturb the restored state.
    end();
    // The paint engine's program would otherwise replace the fixed pipeline.
    if (QOpenGLContext* context = QOpenGLContext::currentContext())
        context->functions()->glUseProgram(0);
    // glPopMatrix works on the stack of the current mode, so each is selected first; glPopAttrib
    // then brings back the caller's mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

// With a font height of 15 the pad is 3: the box grows by 12 in width and 6 in height, and the
// text starts 6 right of and 3 below its corner, leaving equal margins on opposite sides.
TextBox DocumentCanvas::textBoxGeometry(const QFontMetrics& metrics, const QString& text, QPoint topLeft)
{
    TextBox result;
    const QRect area(topLeft, QSize(1000, 1000));
    result.pad = metrics.height() / 5;
    result.box = metrics.boundingRect(area, Qt::AlignLeft, text).adjusted(0, 0, 4 * result.pad, 2 * result.pad);
    result.textArea = area.adjusted(2 * result.pad, result.pad, 0, 0);
    return result;
}

void DocumentCanvas::drawTextAtViewPosition(QPainter* painter, const QString& text, const Vector2i& position,
                                            const QColor& boxColor, const QColor& textColor, bool drawBox,
                                            bool drawFrame)
{
    // position.y counts up from the bottom: in a canvas 600 high, 20 puts the box's top at 580.
    const TextBox geometry = textBoxGeometry(painter->fontMetrics(), text, QPoint(position.x, height() - position.y));
    if (drawBox)
        painter->fillRect(geometry.box, boxColor);
    if (drawFrame) {
        QColor frame = textColor;
        frame.setAlpha(textColor.alpha() / 2);
        painter->setPen(frame);
        painter->drawRects(&geometry.box, 1);
    }
    painter->setPen(textColor);
    painter->drawText(geometry.textArea, Qt::AlignLeft, text);
}

void DocumentCanvas::drawTextAtWorldPosition(QPainter* painter, const QString& text, b2Vec2 worldPoint,
                                             const Vector2i& offset, const QColor& boxColor, const QColor& textColor,
                                             bool drawBox, bool drawFrame)
{
    const Vector2i p = worldToPixel(worldPoint);
    // Subtracting makes a positive offset.y move the text down, as in painter coordinates.
    drawTextAtViewPosition(painter, text, Vector2i(p.x + offset.x, p.y - offset.y), boxColor, textColor, drawBox,
                           drawFrame);
}

void DocumentCanvas::drawReferenceGrid()
{
    gl::disable(GL_DEPTH_TEST);
    gl::lineWidth(1);
    const GridView view = GridView::of(m_viewCenter, m_viewVerticalSpan, width(), height());
    const float left = float(view.left), right = float(view.right);
    const float bottom = float(view.bottom), top = float(view.top);
    for (const GridLevelLines& lines : referenceGridLines(view)) {
        gl::color(*lines.level->color);
        // The stipple cannot change between glBegin and glEnd, so each level gets its own batch.
        gl::lineStipple(GLushort(lines.level->stipple));
        gl::enable(GL_LINE_STIPPLE);
        gl::begin(GL_LINES);
        // Each line from its left or bottom end, which fixes the phase of its dashes.
        for (int64_t i = 0; i < lines.ys.count; ++i) {
            const float y = float(lines.ys.at(i));
            gl::vertex(left, y);
            gl::vertex(right, y);
        }
        for (int64_t i = 0; i < lines.xs.count; ++i) {
            const float x = float(lines.xs.at(i));
            gl::vertex(x, bottom);
            gl::vertex(x, top);
        }
        gl::end();
        gl::disable(GL_LINE_STIPPLE);
    }
}

void DocumentCanvas::drawRulers()
{
    gl::disable(GL_DEPTH_TEST);
    gl::lineWidth(1);
    const GridView view = GridView::of(m_viewCenter, m_viewVerticalSpan, width(), height());
    GridLevelLines lines;
    if (!rulerLines(view, lines))
        return;
    const int decimals = lines.level->decimals;
    const QColor none(0, 0, 0, 0), xColor(255, 204, 204, 255), yColor(204, 255, 204, 255);

    CanvasPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    for (int64_t i = 0; i < lines.xs.count; ++i) {
        const double x = lines.xs.at(i);
        const QString text = QString::number(x, 'f', decimals);
        // A box 40 by 21 is shifted 20 left and 21 up, so it stands centred on its line at the
        // bottom edge.
        const QRect box = textBoxGeometry(metrics, text, QPoint()).box;
        drawTextAtWorldPosition(&painter, text, b2Vec2(float(x), float(view.bottom)),
                                Vector2i(-(box.width() / 2), -box.height()), none, xColor, true, false);
    }
    for (int64_t i = 0; i < lines.ys.count; ++i) {
        const double y = lines.ys.at(i);
        const QString text = QString::number(y, 'f', decimals);
        const QRect box = textBoxGeometry(metrics, text, QPoint()).box;
        drawTextAtWorldPosition(&painter, text, b2Vec2(float(view.left), float(y)), Vector2i(0, -(box.height() / 2)),
                                none, yColor, true, false);
    }
}
