/*
 * Derives the whole pixel-to-world mapping from a centre and a visible world height, the width
 * following from the widget's aspect ratio, and changes both by mouse drag, wheel or dragged
 * rectangle. Qt's event handlers pass events to keyDown, mouseMove and their like, which update
 * the held keys, buttons and positions before calling the owning view, so the view works with
 * current values. Positions are kept in pixels and in world units, so the world ones must be
 * computed again once the view has moved.
 */
#include "views/DocumentCanvas.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "views/DocumentView.h"
#include "views/glcalls.h"
#include "views/rendering.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

QGLFormat g_glFormat;

namespace {

// Shared by all canvases and written at the end of mouseMove, so a view handling a move still
// reads the previous position here.
b2Vec2 s_lastMousePosition(0, 0);

int32_t pixelCoordinate(double v)
{
    // Clamped because casting an out-of-range double to an integer is undefined. NaN is tested
    // first, as the min and max below would turn it into the largest pixel.
    const double limit = double(std::numeric_limits<int32_t>::max());
    if (std::isnan(v))
        return 0;
    return int32_t(std::max(-limit, std::min(limit, std::trunc(v))));
}

} // namespace

// The format is read here, so setupGLFormat affects only canvases built after it.
DocumentCanvas::DocumentCanvas(QWidget* parent, const QGLWidget*)
    : GLCanvas(g_glFormat, parent)
{
    // The span is set without telling the view: the view is still being built.
}

void DocumentCanvas::setupGLFormat()
{
    g_glFormat.setSampleBuffers(g_canvasAntialiasing);
    g_glFormat.setSamples(g_canvasAntialiasing ? 4 : 0);
}

b2Vec2 DocumentCanvas::lastMousePosition()
{
    return s_lastMousePosition;
}

DocumentView* DocumentCanvas::view() const
{
    // Null when the parent is not a DocumentView, so callers test the result.
    return qobject_cast<DocumentView*>(parentWidget());
}

void DocumentCanvas::setViewCenter(b2Vec2 center)
{
    // A centre that is not finite would spoil every conversion and the projection, so the old one
    // stays.
    if (!std::isfinite(center.x) || !std::isfinite(center.y)) {
        g_log.log(LL_ERROR, tr("Invalid view center"));
        return;
    }
    m_viewCenter = center;
}

void DocumentCanvas::setViewVerticalSpan(float span)
{
    // Clamping alone would not reject NaN: its comparisons are false, and zoomTo would store the
    // largest span.
    if (!std::isfinite(span)) {
        g_log.log(LL_ERROR, tr("Invalid view height"));
        return;
    }
    zoomTo(span);
}

void DocumentCanvas::zoomTo(double span)
{
    const float oldSpan = m_viewVerticalSpan;
    // Clamped in double, before the narrowing to float. The view is told even if the limits leave
    // the span unchanged.
    m_viewVerticalSpan = float(std::max(double(m_minViewVerticalSpan), std::min(double(m_maxViewVerticalSpan), span)));
    if (DocumentView* v = view())
        v->onSceneZoomed(oldSpan, m_viewVerticalSpan);
}

b2Vec2 DocumentCanvas::pixelToWorld(Vector2i pixel) const
{
    // At least one pixel each way, so an empty widget does not divide by zero. Example: 800 x 400
    // pixels, span 10, centre (0, 0) give hs = 20, and pixel (600, 100) maps to (5, -2.5).
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    const double s = m_viewVerticalSpan, hs = s * w / h;
    return b2Vec2(float(double(m_viewCenter.x) - hs / 2 + hs * pixel.x / w),
                  float(double(m_viewCenter.y) - s / 2 + s * pixel.y / h));
}

Vector2i DocumentCanvas::worldToPixel(b2Vec2 world) const
{
    // Solves pixelToWorld's equations for the pixel: in its example (5, -2.5) gives 800 * 15 / 20
    // = 600 and 400 * 2.5 / 10 = 100.
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    const double s = m_viewVerticalSpan, hs = s * w / h;
    return Vector2i(pixelCoordinate(w * (double(world.x) - (double(m_viewCenter.x) - hs / 2)) / hs),
                    pixelCoordinate(h * (double(world.y) - (double(m_viewCenter.y) - s / 2)) / s));
}

float DocumentCanvas::pixelToWorld_dimension(float pixels) const
{
    // The height alone gives the scale of both axes, since hs / w equals s / h.
    return float(double(pixels) * m_viewVerticalSpan / std::max(height(), 1));
}

float DocumentCanvas::worldToPixel_dimension(float length) const
{
    return float(double(length) / (double(m_viewVerticalSpan) / std::max(height(), 1)));
}

b2AABB DocumentCanvas::getViewAABB() const
{
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    const double s = m_viewVerticalSpan, hs = s * w / h;
    b2AABB box;
    box.lowerBound.Set(float(m_viewCenter.x - hs / 2), float(m_viewCenter.y - s / 2));
    box.upperBound.Set(float(m_viewCenter.x + hs / 2), float(m_viewCenter.y + s / 2));
    return box;
}

void DocumentCanvas::moveViewToCover(b2AABB box)
{
    const double dx = double(box.upperBound.x) - box.lowerBound.x;
    const double dy = double(box.upperBound.y) - box.lowerBound.y;
    // The tighter side sets the span. At aspect 2, a 10 x 10 box takes its height, 10.5; a 40 x 10
    // box takes its width, 1.05 * 40 / 2 = 21, which shows 42 across. A point gives 0, raised to
    // the smallest span.
    const double aspect = double(std::max(width(), 1)) / std::max(height(), 1);
    // Also when the ratio is not a number (a point): then the width decides.
    const double span = aspect > dx / dy ? 1.05 * dy : 1.05 * dx / aspect;
    setViewVerticalSpan(float(span));
    setViewCenter(b2Vec2(float((double(box.lowerBound.x) + box.upperBound.x) / 2),
                         float((double(box.lowerBound.y) + box.upperBound.y) / 2)));
    // The pointer kept its pixel, but another world point now lies under it.
    updateMouseWorldPosition();
}

void DocumentCanvas::updateMouseWorldPosition()
{
    m_mouseWorldPos = pixelToWorld(m_mousePixelPos);
}

void DocumentCanvas::prepareScene()
{
    // The viewport and matrices go to the current context, so this comes first.
    makeCurrent();
    setViewport();
    applySceneView();
}

void DocumentCanvas::applySceneView()
{
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    const double s = m_viewVerticalSpan, hs = s * w / h;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(m_viewCenter.x - hs / 2, m_viewCenter.x + hs / 2, m_viewCenter.y - s / 2, m_viewCenter.y + s / 2, -1, 1);
    // Model-view is left selected and reset, so drawing code can push its own matrices.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DocumentCanvas::applyOverlayView()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

b2AABB DocumentCanvas::getDragZoomBounds() const
{
    b2AABB box;
    // Sorting each coordinate lets the drag run in any direction from the press.
    box.lowerBound = b2Min(m_rightDownWorldPos, m_mouseWorldPos);
    box.upperBound = b2Max(m_rightDownWorldPos, m_mouseWorldPos);
    return box;
}

void DocumentCanvas::endDragZoom()
{
    if (!m_dragZooming)
        return;
    // Releasing Shift or the right button ends the zoom; clearing the flag first makes the second
    // release do nothing.
    m_dragZooming = false;
    // Taken before moveViewToCover, which changes the mouse's world position, one corner of this
    // box.
    const b2AABB bounds = getDragZoomBounds();
    if (bounds.lowerBound == bounds.upperBound)
        return;
    // Only the height is tested, so a wide but flat box is refused too. The redraw removes its
    // rectangle.
    if (bounds.upperBound.y - bounds.lowerBound.y < m_minViewVerticalSpan) {
        update();
        return;
    }
    moveViewToCover(bounds);
    if (DocumentView* v = view())
        v->onDragZoomed();
    update();
}

void DocumentCanvas::drawDragZoomRectangle(QColor color)
{
    if (!m_dragZooming || !(m_mouseButtonState & 2))
        return;
    const b2AABB bounds = getDragZoomBounds();
    if (bounds.lowerBound == bounds.upperBound)
        return;
    // The same test as in endDragZoom, so the colour foretells whether the release will zoom.
    if (bounds.upperBound.y - bounds.lowerBound.y < m_minViewVerticalSpan)
        color = QColor(255, 0, 0, 255);
    QColor outline = color, fill = color;
    outline.setAlpha(82);
    fill.setAlpha(24);
    const b2Vec2 corners[4] = {bounds.lowerBound, b2Vec2(bounds.upperBound.x, bounds.lowerBound.y),
                               bounds.upperBound, b2Vec2(bounds.lowerBound.x, bounds.upperBound.y)};
    // Smoothing is off for the stippled outline and comes back only if OnInit had switched it on.
    gl::disable(GL_LINE_SMOOTH);
    drawPolygon(corners, 4, outline, 1, true, 0x3333, fill);
    if (g_canvasAntialiasing)
        gl::enable(GL_LINE_SMOOTH);
}

void DocumentCanvas::OnInit()
{
    setMouseTracking(true);
    // Marks that no position is known, so that mouseMove does not pan from a false starting point.
    m_mousePixelPos = Vector2i(-1, -1);
    m_mouseButtonState = 0;
    m_mouseWorldPos = m_leftDownWorldPos = m_rightDownWorldPos = pixelToWorld(Vector2i(-1, -1));
    std::fill(std::begin(m_keyDown), std::end(m_keyDown), false);
    m_keysDown.clear();

    makeCurrent();
    glClearColor(0, 0, 0, 0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (g_canvasAntialiasing) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POINT_SMOOTH);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_MULTISAMPLE);
    }
}

// ---- Qt's events in canvas terms

Vector2i DocumentCanvas::canvasPixel(const QMouseEvent* event) const
{
    // Qt counts y downward. In a canvas 400 high, the top row, 0, becomes 400 and the bottom row,
    // 399, becomes 1.
    return Vector2i(event->pos().x(), height() - event->pos().y());
}

void DocumentCanvas::keyPressEvent(QKeyEvent* event)
{
    // A held key repeats; the view should get one keyDown per hold.
    if (event->isAutoRepeat())
        return;
    // Asked for again when the release may have gone elsewhere.
    m_heldScanCodes[event->key()] = event->nativeScanCode();
    keyDown(Qt::Key(event->key()), event->modifiers());
}

void DocumentCanvas::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat also sends releases, which must not count as letting go.
    if (!event->isAutoRepeat())
        keyUp(Qt::Key(event->key()));
}

void DocumentCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::NoButton)
        mouseDown(event);
}

void DocumentCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::NoButton)
        mouseUp(event);
}

void DocumentCanvas::mouseMoveEvent(QMouseEvent* event)
{
    mouseMove(event);
}

void DocumentCanvas::wheelEvent(QWheelEvent* event)
{
    mouseWheel(event);
}

// ---- input

void DocumentCanvas::keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Letters, digits and Space fall in the array; Shift, Control and other special keys have
    // large codes and go to the set. Lookups must use the matching container.
    if (key >= 0 && key < 256)
        m_keyDown[key] = true;
    else
        m_keysDown.insert(key);
    if (DocumentView* v = view())
        v->keyDown(key, modifiers);
}

void DocumentCanvas::keyUp(Qt::Key key)
{
    if (key >= 0 && key < 256)
        m_keyDown[key] = false;
    else
        m_keysDown.erase(key);
    m_heldScanCodes.erase(key);
    // Letting go of Shift completes the zoom even with the right button still down; further
    // movement then pans.
    if (key == Qt::Key_Shift)
        endDragZoom();
    if (DocumentView* v = view())
        v->keyUp(key);
}

void DocumentCanvas::mouseDown(QMouseEvent* event)
{
    m_mousePixelPos = canvasPixel(event);
    m_mouseWorldPos = pixelToWorld(m_mousePixelPos);
    if (event->button() == Qt::LeftButton) {
        // A new press counts afresh, so its release reaches the view again.
        m_pressesEnded &= ~1;
        m_mouseButtonState |= 1;
        m_leftDownPixelPos = m_mousePixelPos;
        m_leftDownWorldPos = m_mouseWorldPos;
    } else if (event->button() == Qt::RightButton) {
        m_pressesEnded &= ~2;
        m_mouseButtonState |= 2;
        m_rightDownPixelPos = m_mousePixelPos;
        m_rightDownWorldPos = m_mouseWorldPos;
        m_rightDownSpan = m_viewVerticalSpan;
        m_controlZoomed = false;
        // Shift must be held at the press; pressing it later in a drag stops the panning but
        // starts no rectangle.
        if (m_keysDown.count(Qt::Key_Shift))
            startDragZoom();
    }
    if (DocumentView* v = view())
        v->mouseDown(event);
}

void DocumentCanvas::mouseUp(QMouseEvent* event)
{
    m_mousePixelPos = canvasPixel(event);
    m_mouseWorldPos = pixelToWorld(m_mousePixelPos);
    // Other buttons give 0: they change no state here, but the view still gets their release.
    const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 0;
    m_mouseButtonState &= ~button;
    // The button is already marked as up; the release of an ended press stops here and is not
    // passed on.
    if (m_pressesEnded & button) {
        m_pressesEnded &= ~button;
        return;
    }
    // Runs after the mouse position is updated, which fixes the last corner, and before the view
    // handles the release.
    if (button == 2)
        endDragZoom();
    if (DocumentView* v = view())
        v->mouseUp(event);
}

void DocumentCanvas::mouseMove(QMouseEvent* event)
{
    // Compares the event's modifiers with the recorded keys. A press missed here is only recorded,
    // without a keyDown to the view, while a missed release takes the full keyUp path.
    const auto follow = [&](Qt::KeyboardModifier modifier, int key) {
        if (event->modifiers() & modifier)
            m_keysDown.insert(key);
        else if (m_keysDown.count(key))
            keyUp(Qt::Key(key)); // let go while another widget had the keyboard
    };
    follow(Qt::ShiftModifier, Qt::Key_Shift);
    follow(Qt::ControlModifier, Qt::Key_Control);

    // A press Escape ended neither pans nor zooms.
    int buttons = m_mouseButtonState & ~m_pressesEnded;
    // With both settings on, Space and the left button alone act as a right drag.
    if (g_useRightClickActionMenu && g_spacebarMoveScene && m_keyDown[Qt::Key_Space] && buttons == 1)
        buttons = 2;

    const Vector2i pixel = canvasPixel(event);
    DocumentView* v = view();
    if (m_mousePixelPos.x != -1 && (buttons & 2)) {
        // dx is positive for movement to the left, dy for movement upward.
        const int dx = m_mousePixelPos.x - pixel.x;
        const int dy = pixel.y - m_mousePixelPos.y;
        if (m_keysDown.count(Qt::Key_Control)) {
            if (dy != 0) {
                // Upward zooms out, about the view centre.
                double t = dy * 0.01;
                if (g_reversePullZoom)
                    t = -t;
                // Ten pixels up multiply the span by 1.1. A jump of 100 or more down makes the
                // factor zero or negative, which zoomTo raises to the smallest span.
                zoomTo(double(m_viewVerticalSpan) * (1 + t));
                m_controlZoomed = true;
            }
        } else if (!m_keysDown.count(Qt::Key_Shift)) {
            // The scene follows the pointer.
            const float k = m_viewVerticalSpan / float(std::max(height(), 1));
            // With span 10 on 400 pixels, k is 0.025: moving 20 pixels right shifts the centre by
            // -0.5, so the scene moves right.
            const b2Vec2 worldDelta(dx * k, -dy * k);
            m_viewCenter += worldDelta;
            if (v)
                v->onScenePanned(b2Vec2(float(dx), float(-dy)), worldDelta);
        }
    }
    // Stored only now, because the movement above needs the previous pixel; the world position
    // follows since the centre may have moved.
    m_mousePixelPos = pixel;
    m_mouseWorldPos = pixelToWorld(m_mousePixelPos);
    if (v)
        v->mouseMove(event);
    s_lastMousePosition = m_mouseWorldPos;
}

void DocumentCanvas::mouseWheel(QWheelEvent* event)
{
    // Fractions of a notch (smooth scrolling) count; horizontal wheels do not zoom.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const float oldSpan = m_viewVerticalSpan;
    // A usual wheel notch is 120, so one notch changes the span by a tenth: 10 becomes 11.
    double t = delta / 120.0 * 0.1;
    if (g_reverseWheelZoom)
        t = -t;
    // Set directly instead of through zoomTo, so the view hears of the zoom only once the centre
    // is corrected too.
    m_viewVerticalSpan = float(std::max(double(m_minViewVerticalSpan),
                                        std::min(double(m_maxViewVerticalSpan), oldSpan * (1 + t))));
    if (g_wheelZoomPansScene) {
        // The world point under the mouse stays where it is.
        const b2Vec2 before = m_mouseWorldPos;
        // The same pixel under the new span. With centre 0, 400 pixels and span 10 to 11, pixel y
        // 300 goes from 2.5 to 2.75; moving the centre by -0.25 brings 2.5 back under it.
        const b2Vec2 after = pixelToWorld(m_mousePixelPos);
        setViewCenter(b2Vec2(float(double(m_viewCenter.x) + before.x - after.x),
                             float(double(m_viewCenter.y) + before.y - after.y)));
        m_mouseWorldPos = pixelToWorld(m_mousePixelPos);
    }
    if (DocumentView* v = view())
        v->onSceneZoomed(oldSpan, m_viewVerticalSpan);
    update();
}
