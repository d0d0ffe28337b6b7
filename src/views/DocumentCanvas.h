#ifndef DOCUMENTCANVAS_H
#define DOCUMENTCANVAS_H

#include "views/GLCanvas.h"

#include <box2d/box2d.h>

#include <QColor>
#include <QGLFormat>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <map>
#include <set>

class DocumentView;
class QFontMetrics;

// The GL format every scene canvas is created with.
extern QGLFormat g_glFormat;

// A canvas pixel: x from the left edge, y upward from the bottom edge.
struct Vector2i
{
    int32_t x = 0;
    int32_t y = 0;
    Vector2i() = default;
    Vector2i(int32_t px, int32_t py) : x(px), y(py) {}
    bool operator==(const Vector2i& o) const { return x == o.x && y == o.y; }
};

enum _documentCanvasType {
    DCT_EDITOR = 0,
    DCT_PLAYER = 1,
};

// Where a text box and its text go (widget pixels, y downward).
struct TextBox
{
    QRect box;      // the filled and framed rectangle
    QRect textArea; // the text is laid out from its top left corner
    int pad = 0;
};

// A QPainter on a scene canvas, in widget pixels, that puts back the
// fixed-function GL state it found when it ends: the paint engine switches
// blending and smoothing off, binds its own program and changes both
// matrices, and the frame goes on drawing after it.
class CanvasPainter : public QPainter
{
public:
    explicit CanvasPainter(QGLWidget* canvas);
    ~CanvasPainter();
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;
};

// The canvas of a scene view. It keeps the view's navigation (the world point
// at its centre and the world height it shows), converts between its pixels
// and world units, pans and zooms with the mouse and the wheel, zooms to a
// dragged rectangle, tracks held keys and buttons, and hands every key and
// mouse event on to the view that owns it (its parent). It also draws the
// reference grid, the rulers and texts.
class DocumentCanvas : public GLCanvas
{
    Q_OBJECT

public:
    // The parent must be the owning view; sharing comes from g_shareWidget.
    explicit DocumentCanvas(QWidget* parent, const QGLWidget* shareWidget = nullptr);

    // Asks for 4-sample multisampling (unless antialiasing is switched off);
    // where the display offers no such visual the canvases get the nearest
    // format it has.
    static void setupGLFormat();

    void setCanvasType(_documentCanvasType type) { m_canvasType = type; }

    // Refuses a centre that is not finite (ERROR "Invalid view center").
    void setViewCenter(b2Vec2 center);
    // Clamps to the span limits and tells the view; refuses a span that is
    // not a number or infinite.
    void setViewVerticalSpan(float span);

    b2Vec2 pixelToWorld(Vector2i pixel) const;
    // Truncated toward zero, and held within the range of the pixel type.
    Vector2i worldToPixel(b2Vec2 world) const;
    float pixelToWorld_dimension(float pixels) const;
    float worldToPixel_dimension(float length) const;
    b2AABB getViewAABB() const;
    // Centres the box with a 5 percent margin.
    void moveViewToCover(b2AABB box);
    void updateMouseWorldPosition();

    // Makes the context current and applies the scene view; every frame starts here.
    void prepareScene();
    // World units, the view's rectangle.
    virtual void applySceneView();
    // One unit per pixel from the bottom left corner.
    virtual void applyOverlayView();

    b2AABB getDragZoomBounds() const;
    void startDragZoom() { m_dragZooming = true; }
    void endDragZoom();
    // Lets go of the keys and buttons held here that the keyboard and the
    // mouse hold no longer: their releases came while a wait held input back
    // or while another window had the keyboard. A key goes up as its release
    // takes it (fine mode, snapping and the colour modes end); a button is
    // only forgotten, its release does nothing. Not while a wait runs: the
    // wait's end asks again (letGoOfReleasedInputSoon).
    void letGoOfReleasedInput();
    // The same once the events queued now have run.
    void letGoOfReleasedInputSoon();
    // Escape ends what the held buttons are doing: a right drag zooms no
    // more (a Shift drag zoom is dropped, a Control zoom goes back to the
    // span of its press) nor pans, and no view sees the held buttons'
    // releases.
    void cancelHeldPresses();
    // Whether the held button's press (1 left, 2 right) was ended before its release.
    bool pressEnded(int button) const { return (m_pressesEnded & button) != 0; }
    // In the scene view, while a drag zoom is dragged; red when too flat to zoom.
    void drawDragZoomRectangle(QColor color);

    // Dashed lines every 0.01, 0.1, 1 and 10 units, each level while its
    // lines lie far enough apart; in the scene view.
    void drawReferenceGrid();
    // Coordinates along the bottom and left edges, at the grid's finest shown spacing.
    void drawRulers();
    // A text in an optional filled and framed box whose top left corner is at
    // position (canvas pixels), with a painter in widget pixels.
    void drawTextAtViewPosition(QPainter* painter, const QString& text, const Vector2i& position,
                                const QColor& boxColor, const QColor& textColor, bool drawBox, bool drawFrame);
    // The same at a world point, moved right by offset.x and down by offset.y pixels.
    void drawTextAtWorldPosition(QPainter* painter, const QString& text, b2Vec2 worldPoint, const Vector2i& offset,
                                 const QColor& boxColor, const QColor& textColor, bool drawBox, bool drawFrame);
    // The box of a text whose top left corner is topLeft: the text's bounding
    // rectangle with margins of 2 × pad left and right and pad above and
    // below, pad being a fifth of the font's height.
    static TextBox textBoxGeometry(const QFontMetrics& metrics, const QString& text, QPoint topLeft);

    QSize sizeHint() const override { return QSize(480, 360); }

    // The world point under the mouse as the last mouse move over any canvas
    // left it; (0, 0) before the first.
    static b2Vec2 lastMousePosition();

    // Input, after Qt's handlers have turned events into canvas terms: each
    // updates the canvas's own state, then calls the same on the view.
    virtual void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    virtual void keyUp(Qt::Key key);
    virtual void mouseDown(QMouseEvent* event);
    virtual void mouseUp(QMouseEvent* event);
    virtual void mouseMove(QMouseEvent* event);
    virtual void mouseWheel(QWheelEvent* event);

    // Read directly by the views.
    _documentCanvasType m_canvasType = DCT_EDITOR;
    float m_minViewVerticalSpan = 0.01f;
    float m_maxViewVerticalSpan = 100000;
    b2Vec2 m_viewCenter{0, 0};
    float m_viewVerticalSpan = 10;
    int m_mouseButtonState = 0; // 1 left, 2 right
    Vector2i m_mousePixelPos;    // (-1, -1): no position yet
    Vector2i m_leftDownPixelPos;
    Vector2i m_rightDownPixelPos;
    b2Vec2 m_mouseWorldPos{0, 0};
    b2Vec2 m_leftDownWorldPos{0, 0};
    b2Vec2 m_rightDownWorldPos{0, 0};
    bool m_keyDown[256] = {};  // key codes 0 to 255 held
    std::set<int> m_keysDown;  // larger key codes held
    bool m_dragZooming = false;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void OnInit() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DocumentView* view() const;
    // Whether the keyboard holds the key still, as far as it can be asked.
    bool keyStillHeld(int key, Qt::KeyboardModifiers modifiers) const;
    Vector2i canvasPixel(const QMouseEvent* event) const;
    // Stores the span within the limits and tells the view.
    void zoomTo(double span);

    std::map<int, quint32> m_heldScanCodes; // the native codes of the held keys
    int m_pressesEnded = 0;                 // buttons as m_mouseButtonState
    float m_rightDownSpan = 10; // the span a Control zoom started from
    bool m_controlZoomed = false; // since the right press
    bool m_letGoQueued = false;
};

#endif
