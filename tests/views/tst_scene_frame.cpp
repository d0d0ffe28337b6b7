#include "app/Settings.h"
#include "views/glcalls.h"
#include "views/rendering.h"

#include <QtTest>

#include "views/testView.h"

#include <QFontMetrics>

#include <cmath>
#include <functional>

// Whole frames of a scene canvas, drawn without smoothing or multisampling so
// that colours can be checked at computed pixels. The canvas is 200 × 200
// showing 10 units (20 pixels a unit, so of the grid only the 10-unit lines
// show), centred so that world 0 falls on the middle of pixel 100: integer
// world coordinates are pixel centres.
class TstSceneFrame : public QObject
{
    Q_OBJECT

private:
    static constexpr int S = 200;
    std::unique_ptr<TestView> m_view;
    DocumentCanvas* c = nullptr;
    b2World m_world{b2Vec2(0, -10)};

    // The colour at canvas pixel (x, y), y upward.
    static QColor at(const QImage& frame, int x, int y) { return frame.pixelColor(x, S - 1 - y); }
    // Canvas pixel of a world point.
    static QPoint pixelOf(b2Vec2 world) { return QPoint(int(100.5 + 20 * world.x), int(100.5 + 20 * world.y)); }

    static bool near(const QColor& a, const QColor& b, int tolerance = 2)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // A fill in half colour and half alpha over the black background.
    static QColor blendedFill(const QColor& color)
    {
        const QColor half = halfColor(color);
        const auto over = [&](int v) { return qRound(v * half.alpha() / 255.0); };
        return QColor(over(half.red()), over(half.green()), over(half.blue()));
    }
    // Whether the colour is found at the pixel or one of its neighbours.
    static bool seenAround(const QImage& frame, QPoint p, const QColor& colour)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (near(at(frame, p.x() + dx, p.y() + dy), colour, 8))
                    return true;
        return false;
    }

    b2Body* addBox(b2BodyType type, b2Vec2 position, bool awake = true)
    {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        def.awake = awake;
        b2Body* body = m_world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&box, 1);
        return body;
    }

    // The scene of an editor frame in its layer order: clear, blending, grid,
    // origin axes, fixtures, cursor; the rulers and a check of the state after.
    void drawScene()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        c->drawReferenceGrid();
        drawOriginAxes(c->pixelToWorld_dimension(26), nullptr, 1);
        drawWorldDebugData(&m_world, c->worldToPixel_dimension(1));
        drawCursor(b2Vec2(-2.5f, 2.5f), c->worldToPixel_dimension(1), 1);
    }

private slots:
    void initTestCase()
    {
        g_canvasAntialiasing = false;
        m_view.reset(new TestView);
        c = m_view->m_canvas;
        QVERIFY(m_view->showCanvas(S, S));
        c->m_viewCenter.Set(-0.025f, -0.025f);
        addBox(b2_staticBody, b2Vec2(2.5f, -2.5f));
        addBox(b2_kinematicBody, b2Vec2(-2.5f, -2.5f));
        addBox(b2_dynamicBody, b2Vec2(2.5f, 2.5f));
        addBox(b2_dynamicBody, b2Vec2(-2.5f, 0.5f), false);
    }

    void cleanupTestCase()
    {
        m_view.reset();
        g_canvasAntialiasing = true;
    }

    void aSmallScene()
    {
        m_view->m_draw = [&] {
            drawScene();
            c->drawRulers();
            // After the rulers' painter the frame goes on in world units,
            // blending as before: a half-transparent white square.
            const b2Vec2 square[4] = {{3.5f, 3.5f}, {4.5f, 3.5f}, {4.5f, 4.5f}, {3.5f, 4.5f}};
            drawPolygon(square, 4, QColor(255, 255, 255, 128), 0, true, 0);
            return true;
        };
        const QImage frame = m_view->frame();
        frame.save(QStringLiteral("scene-frame.png"));

        // The clear colour between the grid lines.
        QCOMPARE(at(frame, 110, 110), QColor(0, 0, 0));
        QCOMPARE(at(frame, 131, 73), QColor(0, 0, 0));
        // The origin axes: 26 pixels of red along +x and of green along +y.
        for (int d = 2; d < 26; ++d) {
            QCOMPARE(at(frame, 100 + d, 100), QColor(255, 0, 0));
            QCOMPARE(at(frame, 100, 100 + d), QColor(0, 255, 0));
        }
        QVERIFY(at(frame, 100 + 30, 100) != QColor(255, 0, 0));
        // Fixtures in their body's colour, filled at half colour and alpha.
        const struct
        {
            b2Vec2 centre;
            const QColor& colour;
        } fixtures[] = {{b2Vec2(2.5f, -2.5f), g_staticBodyColor},
                        {b2Vec2(-2.5f, -2.5f), g_kinematicBodyColor},
                        {b2Vec2(2.5f, 2.5f), g_dynamicBodyColor},
                        {b2Vec2(-2.5f, 0.5f), g_sleepingBodyColor}};
        for (const auto& f : fixtures) {
            const QPoint p = pixelOf(f.centre) + QPoint(3, 3); // clear of the grid line through the middle
            QVERIFY2(near(at(frame, p.x(), p.y()), blendedFill(f.colour)),
                     qPrintable(at(frame, p.x(), p.y()).name() + " " + blendedFill(f.colour).name()));
            // The outline, 10 pixels from the middle, in the full colour.
            const QPoint edge = pixelOf(f.centre) + QPoint(10, 3);
            QVERIFY(seenAround(frame, edge, QColor(f.colour.rgb())));
        }
        // The cursor ring at (-2.5, 2.5), 8 pixels out: starting red at the
        // top, running clockwise, white at the right.
        const QPoint cursor = pixelOf(b2Vec2(-2.5f, 2.5f));
        QVERIFY(seenAround(frame, cursor + QPoint(2, 8), QColor(255, 0, 0)));
        QVERIFY(seenAround(frame, cursor + QPoint(8, 0), QColor(255, 255, 255)));
        QCOMPARE(at(frame, cursor.x() + 3, cursor.y() + 3), QColor(0, 0, 0));
        // The rulers label the 10-unit line through the origin: "0" in pink
        // on the bottom edge and in pale green on the left edge.
        int pink = 0, paleGreen = 0;
        for (int along = 90; along < 110; ++along) {
            for (int across = 0; across < 20; ++across) {
                const QColor bottom = at(frame, along, across), left = at(frame, across, along);
                pink += bottom.red() > 150 && bottom.red() > bottom.green() + 20 && bottom.blue() > 100;
                paleGreen += left.green() > 150 && left.green() > left.red() + 20 && left.blue() > 100;
            }
        }
        QVERIFY(pink > 5);
        QVERIFY(paleGreen > 5);
        // The square drawn after the rulers is blended.
        QVERIFY(near(at(frame, pixelOf(b2Vec2(4, 4)).x() + 3, pixelOf(b2Vec2(4, 4)).y() + 3), QColor(32, 32, 32)));
    }

    // The recorded stream of a frame, replayed, draws the same frame.
    void aRecordedFrameReplaysTheSame()
    {
        m_view->m_draw = [&] {
            drawScene();
            return true;
        };
        const QImage direct = m_view->frame();
        std::vector<GLCall> calls;
        {
            GLRecorder recorder;
            drawScene();
            calls = recorder.calls();
        }
        QVERIFY(calls.size() > 100);
        m_view->m_draw = [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            replayGLCalls(calls);
            return true;
        };
        const QImage replayed = m_view->frame();
        QCOMPARE(replayed, direct);
    }

    void textBoxGeometry()
    {
        const QFont font(QStringLiteral("Sans"), 10);
        const QFontMetrics metrics(font);
        const TextBox box = DocumentCanvas::textBoxGeometry(metrics, QStringLiteral("Mg 10"), QPoint(20, 30));
        const int pad = metrics.height() / 5;
        QCOMPARE(box.pad, pad);
        const QRect bounds = metrics.boundingRect(QRect(20, 30, 1000, 1000), Qt::AlignLeft, QStringLiteral("Mg 10"));
        QCOMPARE(box.box, bounds.adjusted(0, 0, 4 * pad, 2 * pad));
        QCOMPARE(box.box.topLeft(), QPoint(20, 30));
        QCOMPARE(box.textArea.topLeft(), QPoint(20 + 2 * pad, 30 + pad));
    }

    // A box with its top left corner at a canvas pixel, the frame at half the
    // text's alpha; at a world point the offset moves it right and down.
    void textInABox_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QColor>("frameSeen");
        QTest::newRow("framed") << QColor(255, 255, 255, 255) << true << QColor(127, 127, 255);
        QTest::newRow("frame of alpha 1 is invisible") << QColor(255, 255, 255, 1) << true << QColor(0, 0, 255);
        QTest::newRow("no frame") << QColor(255, 255, 255, 255) << false << QColor(0, 0, 255);
    }
    void textInABox()
    {
        QFETCH(QColor, text);
        QFETCH(bool, frame);
        QFETCH(QColor, frameSeen);
        TextBox geometry;
        m_view->m_draw = [&] {
            glClear(GL_COLOR_BUFFER_BIT);
            CanvasPainter painter(c);
            painter.setFont(QFont(QStringLiteral("Sans"), 10));
            geometry = DocumentCanvas::textBoxGeometry(painter.fontMetrics(), QStringLiteral("label"), QPoint(40, 60));
            // World (0, 2) is canvas pixel (100, 140) (widget y 60); 60 left and 0 down.
            c->drawTextAtWorldPosition(&painter, QStringLiteral("label"), b2Vec2(0, 2), Vector2i(-60, 0),
                                       QColor(0, 0, 255), text, true, frame);
            return true;
        };
        const QImage image = m_view->frame();
        const QRect box = geometry.box;
        // The box is filled over exactly its rectangle; the frame runs along its top edge.
        QCOMPARE(image.pixelColor(box.left(), box.bottom()), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(box.right() - 1, box.bottom() - 1), QColor(0, 0, 255));
        QVERIFY2(near(image.pixelColor(box.center().x(), box.top()), frameSeen, 3),
                 qPrintable(image.pixelColor(box.center().x(), box.top()).name()));
        QCOMPARE(image.pixelColor(box.left() - 2, box.center().y()), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(box.right() + 2, box.center().y()), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(box.center().x(), box.bottom() + 2), QColor(0, 0, 0));
    }

    // Grid and rulers of a view far out draw a frame, of no more lines than near the origin.
    void farCentresDrawBoundedFrames_data()
    {
        QTest::addColumn<float>("centre");
        QTest::addColumn<int>("gridLevels");
        QTest::newRow("at the origin") << 0.0f << 1;
        QTest::newRow("1e8") << 1e8f << 1;
        QTest::newRow("1e30") << 1e30f << 0;
        QTest::newRow("-3e38") << -3e38f << 0;
    }
    void farCentresDrawBoundedFrames()
    {
        QFETCH(float, centre);
        QFETCH(int, gridLevels);
        c->setViewCenter(b2Vec2(centre, centre));
        QCOMPARE(c->m_viewCenter, b2Vec2(centre, centre));
        {
            GLRecorder recorder;
            c->drawReferenceGrid();
            QCOMPARE(int(recorder.primitives().size()), gridLevels);
            for (const GLPrimitive& p : recorder.primitives())
                QVERIFY(p.vertices.size() <= 4 * S / 20 + 16);
        }
        m_view->m_draw = [&] {
            glClear(GL_COLOR_BUFFER_BIT);
            c->drawReferenceGrid();
            c->drawRulers();
            return true;
        };
        m_view->frame();
        c->m_viewCenter.Set(-0.025f, -0.025f);
    }
};

QTEST_MAIN(TstSceneFrame)
#include "tst_scene_frame.moc"
