#ifndef PLAYERSCENE_H
#define PLAYERSCENE_H

// Player views on small documents built in code. The canvas is 480 × 360
// showing 11.25 units centred on (0, 0): 32 pixels a unit. The view's clock
// is the test's own when asked for, so that its steps can be counted exactly.

#include "views/PlayerView.h"
#include "views/editorScene.h"
#include "views/rendering.h"

#include <QtTest>

#include <cmath>

// A rectangle of half sizes hx, hy around (cx, cy) in body coordinates.
inline QString rectangle(float cx, float cy, float hx, float hy)
{
    return QStringLiteral(R"({"density":1,"vertices":{"x":[%1,%2,%2,%1],"y":[%3,%3,%4,%4]},)"
                          R"("shapes":[{"type":"polygon"}]})")
        .arg(double(cx - hx))
        .arg(double(cx + hx))
        .arg(double(cy - hy))
        .arg(double(cy + hy));
}

// A body that is awake in the scene (bodies are read asleep unless they say otherwise).
inline MetaBody* awakeBody(EditorScene& scene, b2Vec2 p, const char* type, const QString& fixtures)
{
    MetaBody* body = scene.body(p, type, fixtures);
    body->getB2Body()->SetAwake(true);
    return body;
}

class ShownPlayer
{
public:
    static constexpr int W = 480, H = 360;

    // With testClock the view reads now, which moves on by advance at every reading.
    explicit ShownPlayer(EditorDocument* doc, bool testClock = true)
        : view(doc)
    {
        if (testClock)
            view.setClock([this] {
                const double t = now;
                now += advance;
                return t;
            });
        canvas()->setFixedSize(W, H);
        view.resize(W, H);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view) && canvas()->width() == W;
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::NoModifier, QPoint(W - 1, H - 1));
        canvas()->m_viewCenter = b2Vec2(0, 0);
        canvas()->m_viewVerticalSpan = 11.25f;
    }

    DocumentCanvas* canvas() { return view.getCanvas(); }
    QWindow* window() { return canvas()->windowHandle(); }
    QPoint at(b2Vec2 world)
    {
        const b2Vec2 c = canvas()->m_viewCenter;
        return QPoint(int(std::lround(W / 2 + 32 * (world.x - c.x))), int(std::lround(H / 2 - 32 * (world.y - c.y))));
    }
    void move(b2Vec2 world) { QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::NoModifier, at(world)); }
    void press(b2Vec2 world, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window(), button, Qt::NoModifier, at(world));
    }
    void release(b2Vec2 world, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window(), button, Qt::NoModifier, at(world));
    }
    // One timer call ms later on the test's clock.
    void tick(double ms)
    {
        now += ms;
        view.onTimer();
    }
    // The player's body that started at p (bodies of the tests start apart).
    b2Body* bodyAt(b2Vec2 p)
    {
        for (b2Body* body : view.getBodies())
            if (body != view.getGroundBody() && (body->GetPosition() - p).Length() < 1e-4f)
                return body;
        return nullptr;
    }
    QImage frame()
    {
        canvas()->makeCurrent();
        view.render();
        return canvas()->grabFrameBuffer();
    }

    double now = 0;
    double advance = 0;
    PlayerView view;
    bool exposed = false;
};

#endif
