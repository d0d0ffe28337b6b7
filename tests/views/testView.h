/*
 * Holds one canvas that fills the widget and acts as both its view and its renderer, so paint
 * requests and input callbacks come back to the same object. Callbacks add their names to calls in
 * order of arrival, while zooms and pans keep the numbers that came with them. showCanvas has to
 * succeed before events are sent or frames are read, since positions count on the exact size.
 */
#ifndef TESTVIEW_H
#define TESTVIEW_H

// A document view for tests of the canvas: it records what the canvas hands
// on, and draws whatever the test gives it as its frame.

#include "views/DocumentCanvas.h"
#include "views/DocumentView.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>
#include <vector>

class TestView : public DocumentView, public GLRenderer
{
public:
    struct Zoom
    {
        float oldSpan;
        float newSpan;
    };
    // One pan as it was reported, in canvas pixels and in world units.
    struct Pan
    {
        b2Vec2 pixels;
        b2Vec2 world;
    };

    explicit TestView(QWidget* parent = nullptr)
        : DocumentView(parent)
    {
        auto* layout = new QVBoxLayout(this);
        // Without margins the canvas and the view have the same size, so resizing one to match the
        // other works out exactly.
        layout->setContentsMargins(0, 0, 0, 0);
        // The canvas is a child of this widget and is deleted with it.
        m_canvas = new DocumentCanvas(this, nullptr);
        m_canvas->m_renderer = this;
        layout->addWidget(m_canvas);
    }

    // Shows the view with a canvas of exactly width × height pixels.
    bool showCanvas(int width, int height)
    {
        m_canvas->setFixedSize(width, height);
        resize(width, height);
        show();
        // False if the window did not appear or the layout gave another size, in which case pixel
        // positions in a test would be wrong.
        return QTest::qWaitForWindowExposed(this) && m_canvas->width() == width && m_canvas->height() == height;
    }

    // Paints one frame now and returns what it drew.
    QImage frame()
    {
        // repaint paints before it returns, whereas update would wait for the event loop. The
        // context is then made current for reading the pixels back.
        m_canvas->repaint();
        m_canvas->makeCurrent();
        return m_canvas->grabFrameBuffer();
    }

    std::function<bool()> m_draw; // the frame; without it the canvas is cleared
    std::vector<Zoom> zooms;
    std::vector<Pan> pans;
    std::vector<QString> calls; // what reached the view, in order
    int dragZooms = 0;

    // The result tells the canvas whether there is a new frame to show; false leaves the previous
    // one on screen. The scene is prepared first, so m_draw finds its state set up.
    bool render() override
    {
        m_canvas->prepareScene();
        if (m_draw)
            return m_draw();
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    void onFocusOut() override {}

    QString getInspectorHeadingLabelText() override { return QString(); }
    bool shouldCheckAction(_viewContextAction) override { return false; }
    bool shouldEnableAction(_viewContextAction) override { return true; }
    void toolbarButtonTriggered(_viewContextAction) override {}
    void keyDown(Qt::Key key, Qt::KeyboardModifiers = Qt::NoModifier) override { calls.push_back(QStringLiteral("keyDown %1").arg(int(key))); }
    void keyUp(Qt::Key key) override { calls.push_back(QStringLiteral("keyUp %1").arg(int(key))); }
    void mouseMove(QMouseEvent*) override { calls.push_back(QStringLiteral("mouseMove")); }
    void mouseDown(QMouseEvent* e) override { calls.push_back(QStringLiteral("mouseDown %1").arg(int(e->button()))); }
    void mouseUp(QMouseEvent* e) override { calls.push_back(QStringLiteral("mouseUp %1").arg(int(e->button()))); }
    DocumentCanvas* getCanvas() override { return m_canvas; }
    QString getCurrentHelpContextId() override { return QString(); }
    void doHome() override {}
    void onUndoRedo() override {}
    void updateCanvas() override { m_canvas->update(); }
    void onScenePanned(b2Vec2 pixels, b2Vec2 world) override
    {
        // The numbers and the name go to separate lists, so a test can check the values and the
        // order independently.
        pans.push_back({pixels, world});
        calls.push_back(QStringLiteral("onScenePanned"));
    }
    void onSceneZoomed(float oldSpan, float newSpan) override
    {
        zooms.push_back({oldSpan, newSpan});
        calls.push_back(QStringLiteral("onSceneZoomed"));
    }
    void onDragZoomed() override
    {
        ++dragZooms;
        calls.push_back(QStringLiteral("onDragZoomed"));
    }
    void resetLabels() override {}

    DocumentCanvas* m_canvas;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Announced before the base class handles the event, while the view is still whole.
        emit documentViewClosing(this);
        QWidget::closeEvent(event);
    }
};

#endif
