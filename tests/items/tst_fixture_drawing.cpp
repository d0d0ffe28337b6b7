#include "fixtureScene.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "views/rendering.h"

#include <QDir>
#include <QGLWidget>
#include <QImage>
#include <QtTest>

#include <functional>

namespace {

constexpr int s_size = 200;
constexpr float s_pixelsPerUnit = 20; // the canvas shows world 0..10 in both directions
const QColor s_colour(200, 100, 50, 255);

enum Expect { Background, Fill, Outline };

// A canvas set up like an editor view: black background, source-alpha
// blending, depth test function less-than with a depth buffer, no smoothing.
class Canvas : public QGLWidget
{
public:
    Canvas()
        : QGLWidget(QGLFormat(QGL::NoSampleBuffers | QGL::DoubleBuffer | QGL::Rgba | QGL::DepthBuffer))
    {
        setFixedSize(s_size, s_size);
        setAutoBufferSwap(false);
    }

    QImage render(std::function<void()> scene)
    {
        m_scene = std::move(scene);
        updateGL();
        return grabFrameBuffer();
    }

protected:
    void paintGL() override
    {
        glViewport(0, 0, s_size, s_size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, s_size / s_pixelsPerUnit, 0, s_size / s_pixelsPerUnit, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glDepthFunc(GL_LESS);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_MULTISAMPLE);
        glDisable(GL_DEPTH_TEST);
        glLineWidth(1);
        if (m_scene)
            m_scene();
        glFinish();
    }

private:
    std::function<void()> m_scene;
};

QColor pixelAt(const QImage& frame, b2Vec2 world)
{
    const int x = int(world.x * s_pixelsPerUnit);
    const int y = int(world.y * s_pixelsPerUnit);
    return QColor(frame.pixel(x, s_size - 1 - y));
}

// Lines may fall on either side of a pixel border: look one pixel around.
int brightestRedAround(const QImage& frame, b2Vec2 world)
{
    int red = 0;
    const int x = int(world.x * s_pixelsPerUnit);
    const int y = int(world.y * s_pixelsPerUnit);
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++)
            red = std::max(red, QColor(frame.pixel(x + dx, s_size - 1 - (y + dy))).red());
    return red;
}

// The red a fill of colour leaves on black: half colour at half alpha.
int fillRed(const QColor& colour)
{
    return (colour.red() / 2) * (colour.alpha() / 2) / 255;
}

struct Probe
{
    b2Vec2 at;
    Expect expect;
};

MetaFixture* fixtureWith(FixtureScene& scene, std::vector<b2Vec2> outline, _metaFixtureShapeType type, float radius)
{
    MetaFixture* f = scene.fixture({}, {{type, radius}});
    f->setVertices(outline);
    scene.doc.reconstructB2Fixtures();
    return f;
}

void drawFixture(MetaFixture* f, QColor colour = s_colour, float internalEdgeAlpha = 0)
{
    f->drawB2Fixtures(g_identityMat, 0, s_pixelsPerUnit, colour, internalEdgeAlpha, false);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<b2Vec2>)
Q_DECLARE_METATYPE(_metaFixtureShapeType)
Q_DECLARE_METATYPE(std::vector<Probe>)

class TestFixtureDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_canvas.show(); QVERIFY(QTest::qWaitForWindowExposed(&m_canvas)); }

    void eachShapeKind_data()
    {
        QTest::addColumn<std::vector<b2Vec2>>("outline");
        QTest::addColumn<_metaFixtureShapeType>("type");
        QTest::addColumn<float>("radius");
        QTest::addColumn<std::vector<Probe>>("probes");

        QTest::newRow("circle") << std::vector<b2Vec2>{{5, 5}} << MFST_CIRCLE << 2.0f
                                << std::vector<Probe>{{{5.5f, 5.5f}, Fill}, {{6.2f, 3.8f}, Fill},
                                                      {{7, 5}, Outline}, {{8, 8}, Background}};
        // Concave: the notch between the two horns stays empty.
        QTest::newRow("concave polygon")
            << std::vector<b2Vec2>{{1, 1}, {9, 1}, {9, 9}, {5, 3}, {1, 9}} << MFST_POLYGON << 0.0f
            << std::vector<Probe>{{{5, 2}, Fill}, {{2, 7}, Fill}, {{8, 7}, Fill},
                                  {{5, 7}, Background}, {{5, 1}, Outline}, {{9.5f, 5}, Background}};
        QTest::newRow("line") << std::vector<b2Vec2>{{1, 2}, {8, 2}, {8, 8}} << MFST_LINE << 0.0f
                              << std::vector<Probe>{{{4, 2}, Outline}, {{8, 5}, Outline},
                                                    {{4, 5}, Background}, {{4, 2.5f}, Background}};
        // Rounded: pieces fill a band of twice the radius; the outline runs
        // on both sides of it; the middle of the loop stays empty.
        QTest::newRow("rounded loop")
            << std::vector<b2Vec2>{{2, 2}, {8, 2}, {8, 8}, {2, 8}} << MFST_LOOP << 0.5f
            << std::vector<Probe>{{{5, 2.2f}, Fill}, {{2.2f, 2.2f}, Fill}, {{5, 1.5f}, Outline},
                                  {{5, 2.5f}, Outline}, {{5, 5}, Background}, {{5, 1}, Background},
                                  {{1.75f, 1.75f}, Fill}};
    }

    void eachShapeKind()
    {
        QFETCH(std::vector<b2Vec2>, outline);
        QFETCH(_metaFixtureShapeType, type);
        QFETCH(float, radius);
        QFETCH(std::vector<Probe>, probes);
        FixtureScene scene;
        MetaFixture* f = fixtureWith(scene, outline, type, radius);
        QVERIFY(f->getShape(0)->getNumPieces() > 0);
        const QImage frame = m_canvas.render([&] { drawFixture(f); });
        frame.save(QDir::current().filePath(QStringLiteral("fixture_drawing_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
        const int fill = fillRed(s_colour);
        for (const Probe& p : probes) {
            const QString where = QStringLiteral("at (%1, %2)").arg(double(p.at.x)).arg(double(p.at.y));
            switch (p.expect) {
            case Background: QVERIFY2(pixelAt(frame, p.at).red() < 10, qPrintable(where)); break;
            case Fill: QVERIFY2(qAbs(pixelAt(frame, p.at).red() - fill) <= 3, qPrintable(where)); break;
            case Outline: QVERIFY2(brightestRedAround(frame, p.at) >= 190, qPrintable(where)); break;
            }
        }
    }

    // Overlapping pieces of one shape (vertex circles and edge boxes) are
    // filled once, so a translucent fill shows no darker or brighter patch.
    void overlappingTranslucentPiecesFillOnce()
    {
        FixtureScene scene;
        MetaFixture* f = fixtureWith(scene, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, MFST_LOOP, 0.5f);
        const QColor translucent(200, 100, 50, 128);
        const QImage frame = m_canvas.render([&] { drawFixture(f, translucent); });
        const int single = pixelAt(frame, b2Vec2(5, 2.2f)).red();
        QVERIFY(qAbs(single - fillRed(translucent)) <= 3);
        // Inside a vertex circle and both neighbouring boxes.
        QCOMPARE(pixelAt(frame, b2Vec2(2.2f, 2.2f)).red(), single);
    }

    // The rounded outline runs outside a polygon whatever its winding.
    void fatOutlineIsOutsideForBothWindings()
    {
        const std::vector<b2Vec2> ccw = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
        const std::vector<b2Vec2> cw(ccw.rbegin(), ccw.rend());
        for (const auto& outline : {ccw, cw}) {
            FixtureScene scene;
            MetaFixture* f = fixtureWith(scene, outline, MFST_POLYGON, 0.5f);
            const QImage frame = m_canvas.render([&] { drawFixture(f); });
            QVERIFY(brightestRedAround(frame, b2Vec2(5, 2.5f)) >= 190);
            QVERIFY(brightestRedAround(frame, b2Vec2(7.5f, 5)) >= 190);
            // Half a radius inside the edge is fill only, not outline.
            QVERIFY(brightestRedAround(frame, b2Vec2(5, 3.25f)) < 100);
            // The corner arc: radius 0.5 around (7,7) at 45 degrees.
            QVERIFY(brightestRedAround(frame, b2Vec2(7.354f, 7.354f)) >= 190);
        }
    }

    void emptyColourMeansBodyColour()
    {
        FixtureScene scene;
        MetaFixture* f = fixtureWith(scene, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, MFST_POLYGON, 0);
        QImage frame = m_canvas.render([&] { drawFixture(f, QColor(0, 0, 0, 0)); });
        QVERIFY(qAbs(pixelAt(frame, b2Vec2(5, 5)).red() - fillRed(g_dynamicBodyColor)) <= 3);
        QVERIFY(qAbs(pixelAt(frame, b2Vec2(5, 5)).green() - (g_dynamicBodyColor.green() / 2) * (g_dynamicBodyColor.alpha() / 2) / 255) <= 3);
        // Only alpha set: used as it is, which draws nearly nothing.
        frame = m_canvas.render([&] { drawFixture(f, QColor(0, 0, 0, 255)); });
        QVERIFY(pixelAt(frame, b2Vec2(5, 5)).red() < 10);
    }

    // drawNub adds the body transform itself; the line to the body is drawn.
    void nubFollowsTheBody()
    {
        FixtureScene scene(b2Vec2(4, 0));
        MetaFixture* f = fixtureWith(scene, {{0, 2}, {4, 2}, {4, 6}, {0, 6}}, MFST_POLYGON, 0);
        const QImage frame = m_canvas.render([&] {
            f->drawNub(&scene.doc, s_pixelsPerUnit, g_identityMat, 0, s_colour, false, 0, false, false, false);
        });
        QVERIFY(qAbs(pixelAt(frame, b2Vec2(6, 4)).red() - fillRed(s_colour)) <= 3);
        QVERIFY(pixelAt(frame, b2Vec2(2, 4)).red() < 10);
    }

    // Coincident first and last vertices show red nubs even without crossings.
    void coincidentEndsShowRedNubs()
    {
        FixtureScene scene;
        MetaFixture* f = fixtureWith(scene, {{2, 2}, {8, 2}, {8, 8}, {2, 2.001f}}, MFST_LINE, 0);
        QVERIFY(scene.doc.isInvalidFixture(f));
        const QImage frame = m_canvas.render([&] { f->drawSelfIntersectingSegments(s_pixelsPerUnit); });
        const QColor nub = pixelAt(frame, b2Vec2(2, 2));
        QCOMPARE(nub.red(), 255);
        QCOMPARE(nub.green(), 0);
        QVERIFY(pixelAt(frame, b2Vec2(8, 8)).red() < 10);
    }

    void segmentCounts()
    {
        QCOMPARE(Shape::circlePieceSegmentCount(0.5f, 20), 22);
        QCOMPARE(Shape::circlePieceSegmentCount(0.5f, 2000), 256);
        QCOMPARE(Shape::circlePieceSegmentCount(10, 100), 256);
        QCOMPARE(Shape::arcSegmentCount(-1.5f, 1000, 1), 22);
        QCOMPARE(Shape::arcSegmentCount(3.0f, 1e12f, 1), s_maxCircleSegments);
        QCOMPARE(Shape::circlePieceSegmentCount(std::nanf(""), 20), 22);
    }

private:
    Canvas m_canvas;
};

QTEST_MAIN(TestFixtureDrawing)
#include "tst_fixture_drawing.moc"
