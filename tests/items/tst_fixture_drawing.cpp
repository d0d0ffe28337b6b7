/*
 * Draws fixtures into a small OpenGL window and checks the colours of single pixels in the grabbed
 * frame. A test builds a fixture in a fresh FixtureScene, hands a drawing closure to the one
 * shared Canvas and looks up world points in the image that comes back. Fill, outline and
 * background are told apart mainly by their red: with s_colour one fill layer leaves about 49, an
 * outline at least 190 and the background 0. Since translucent layers add up, the same value also
 * tells whether overlapping pieces were painted more than once.
 */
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

// The accepted ranges of red lie well apart: Background is below 10, Fill is 46 to 52 with
// s_colour, Outline is 190 and up.
enum Expect { Background, Fill, Outline };

// A canvas set up like an editor view: black background, source-alpha
// blending, depth test function less-than with a depth buffer, no smoothing.
class Canvas : public QGLWidget
{
public:
    Canvas()
        : QGLWidget(QGLFormat(QGL::NoSampleBuffers | QGL::DoubleBuffer | QGL::Rgba | QGL::DepthBuffer))
    {
        // A fixed size keeps the window in step with the viewport and with the 200 by 200 pixels
        // that pixelAt reckons with.
        setFixedSize(s_size, s_size);
        // With automatic swapping, updateGL would swap after painting and leave the back buffer
        // undefined before grabFrameBuffer reads it.
        setAutoBufferSwap(false);
    }

    // updateGL paints at once instead of queueing a repaint, so the scene has been drawn by the
    // time the frame is read back.
    QImage render(std::function<void()> scene)
    {
        m_scene = std::move(scene);
        updateGL();
        return grabFrameBuffer();
    }

protected:
    void paintGL() override
    {
        // The context keeps its state from one frame to the next, so the state the probes depend
        // on is set anew here and does not carry over from the test before.
        glViewport(0, 0, s_size, s_size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 200 / 20 = 10 units each way, with y pointing up, so world (0,0) is the bottom left
        // corner of the canvas.
        glOrtho(0, s_size / s_pixelsPerUnit, 0, s_size / s_pixelsPerUnit, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        // With less-than, a fragment at a depth that is already stored is rejected, which lets
        // pieces at equal depth be laid once. The depth test itself starts switched off below, so
        // drawing that relies on it has to enable it.
        glDepthFunc(GL_LESS);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Smoothing would spread a line over neighbouring pixels at partial alpha and could pull
        // its red below the 190 that Outline asks for.
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_MULTISAMPLE);
        glDisable(GL_DEPTH_TEST);
        glLineWidth(1);
        // The window may be painted when it is shown, before the first render call, and calling an
        // empty std::function would throw.
        if (m_scene)
            m_scene();
        glFinish();
    }

private:
    std::function<void()> m_scene;
};

// Truncates to whole pixels and flips y, because image rows run downwards: world (5, 2.2) becomes
// column 100, y 44 and row 199 - 44 = 155. Coordinates must be at least 0 and below 10, as 10
// would give column 200, one past the image.
QColor pixelAt(const QImage& frame, b2Vec2 world)
{
    const int x = int(world.x * s_pixelsPerUnit);
    const int y = int(world.y * s_pixelsPerUnit);
    return QColor(frame.pixel(x, s_size - 1 - y));
}

// Lines may fall on either side of a pixel border: look one pixel around.
int brightestRedAround(const QImage& frame, b2Vec2 world)
{
    // The 3 by 3 block has to lie inside the image, so a point must keep one pixel away from the
    // border. Taking the maximum suits lines only: it shows that something bright is near, not
    // that the point itself is lit.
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
    // Integer division at each step: s_colour gives 100 * 127 / 255 = 49, and the same red at
    // alpha 128 gives 100 * 64 / 255 = 25. The black background adds nothing.
    return (colour.red() / 2) * (colour.alpha() / 2) / 255;
}

struct Probe
{
    b2Vec2 at;
    Expect expect;
};

// Builds a fixture with a single shape, so callers reach it as getShape(0). Each caller keeps the
// scene alive while it uses the fixture.
MetaFixture* fixtureWith(FixtureScene& scene, std::vector<b2Vec2> outline, _metaFixtureShapeType type, float radius,
                         bool sensor = false)
{
    MetaFixture* f = scene.fixture({}, {{type, radius}});
    f->setVertices(outline);
    f->setSensor(sensor);
    // Comes last, so that the pieces are built from the vertices and the sensor flag set above.
    scene.doc.reconstructB2Fixtures();
    return f;
}

// With the identity matrix and the canvas's own scale, the vertex coordinates given to fixtureWith
// are also the coordinates the probes use.
void drawFixture(MetaFixture* f, QColor colour = s_colour, float internalEdgeAlpha = 0)
{
    f->drawB2Fixtures(g_identityMat, 0, s_pixelsPerUnit, colour, internalEdgeAlpha, false);
}

} // namespace

// QFETCH and addColumn carry values through QVariant, which needs these types declared. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<b2Vec2>)
Q_DECLARE_METATYPE(_metaFixtureShapeType)
Q_DECLARE_METATYPE(std::vector<Probe>)
Q_DECLARE_METATYPE(b2Vec2)

class TestFixtureDrawing : public QObject
{
    Q_OBJECT

private slots:
    // The pixels of a window that is not on screen may be undefined, so no test runs before the
    // canvas is exposed.
    void initTestCase() { m_canvas.show(); QVERIFY(QTest::qWaitForWindowExposed(&m_canvas)); }

    void eachShapeKind_data()
    {
        QTest::addColumn<std::vector<b2Vec2>>("outline");
        QTest::addColumn<_metaFixtureShapeType>("type");
        QTest::addColumn<float>("radius");
        QTest::addColumn<bool>("sensor");
        QTest::addColumn<std::vector<Probe>>("probes");

        // Radius 2 around (5,5): (6.2, 3.8) is about 1.7 from the centre and filled, (7,5) lies on
        // the rim, and (8,8) is about 4.2 away.
        QTest::newRow("circle") << std::vector<b2Vec2>{{5, 5}} << MFST_CIRCLE << 2.0f << false
                                << std::vector<Probe>{{{5.5f, 5.5f}, Fill}, {{6.2f, 3.8f}, Fill},
                                                      {{7, 5}, Outline}, {{8, 8}, Background}};
        // Concave: the notch between the two horns stays empty.
        QTest::newRow("concave polygon")
            << std::vector<b2Vec2>{{1, 1}, {9, 1}, {9, 9}, {5, 3}, {1, 9}} << MFST_POLYGON << 0.0f << false
            << std::vector<Probe>{{{5, 2}, Fill}, {{2, 7}, Fill}, {{8, 7}, Fill},
                                  {{5, 7}, Background}, {{5, 1}, Outline}, {{9.5f, 5}, Background}};
        // With radius 0 a line has no band to fill, so the point (4, 2.5), ten pixels above it,
        // must already be black.
        QTest::newRow("line") << std::vector<b2Vec2>{{1, 2}, {8, 2}, {8, 8}} << MFST_LINE << 0.0f << false
                              << std::vector<Probe>{{{4, 2}, Outline}, {{8, 5}, Outline},
                                                    {{4, 5}, Background}, {{4, 2.5f}, Background}};
        // Rounded: pieces fill a band of twice the radius; the outline runs
        // on both sides of it; the middle of the loop stays empty.
        QTest::newRow("rounded loop")
            << std::vector<b2Vec2>{{2, 2}, {8, 2}, {8, 8}, {2, 8}} << MFST_LOOP << 0.5f << false
            << std::vector<Probe>{{{5, 2.2f}, Fill}, {{2.2f, 2.2f}, Fill}, {{5, 1.5f}, Outline},
                                  {{5, 2.5f}, Outline}, {{5, 5}, Background}, {{5, 1}, Background},
                                  {{1.75f, 1.75f}, Fill}};
        // Rounded open line: round caps past both ends, nothing inside the bend.
        QTest::newRow("rounded line")
            << std::vector<b2Vec2>{{1, 2}, {8, 2}, {8, 8}} << MFST_LINE << 0.5f << false
            << std::vector<Probe>{{{4, 2}, Fill}, {{8, 5}, Fill}, {{8.2f, 1.8f}, Fill}, {{0.7f, 2}, Fill},
                                  {{8, 8.3f}, Fill}, {{4, 1.5f}, Outline}, {{4, 2.5f}, Outline},
                                  {{7.5f, 5}, Outline}, {{8.5f, 5}, Outline}, {{0.5f, 2}, Outline},
                                  {{0.2f, 2}, Background}, {{8, 8.8f}, Background}, {{4, 5}, Background},
                                  {{4, 3.2f}, Background}, {{4, 0.8f}, Background}};
        // A sensor is filled like any fixture; only its outlines are dashed.
        QTest::newRow("sensor polygon")
            << std::vector<b2Vec2>{{2, 2}, {8, 2}, {8, 8}, {2, 8}} << MFST_POLYGON << 0.0f << true
            << std::vector<Probe>{{{5, 5}, Fill}, {{2.5f, 2.5f}, Fill}, {{7.5f, 7.5f}, Fill},
                                  {{1, 5}, Background}, {{9, 5}, Background}};
        // The caps reach from x 0.5 to 9.5, so 0.7 and 9.3 are filled although they lie past the
        // end vertices. The band ends at y 4.5 and 5.5. No Outline probe is used, as a point could
        // fall into a gap between dashes.
        QTest::newRow("rounded sensor line")
            << std::vector<b2Vec2>{{1, 5}, {9, 5}} << MFST_LINE << 0.5f << true
            << std::vector<Probe>{{{5, 5}, Fill}, {{0.7f, 5}, Fill}, {{9.3f, 5}, Fill},
                                  {{5, 6}, Background}, {{5, 4}, Background}};
    }

    void eachShapeKind()
    {
        QFETCH(std::vector<b2Vec2>, outline);
        QFETCH(_metaFixtureShapeType, type);
        QFETCH(float, radius);
        QFETCH(bool, sensor);
        QFETCH(std::vector<Probe>, probes);
        FixtureScene scene;
        MetaFixture* f = fixtureWith(scene, outline, type, radius, sensor);
        // Without pieces nothing would be drawn, and the Background probes would pass for the
        // wrong reason.
        QVERIFY(f->getShape(0)->getNumPieces() > 0);
        const QImage frame = m_canvas.render([&] { drawFixture(f); });
        // Leaves one picture per data row in the working directory for looking at a failure, such
        // as fixture_drawing_concave_polygon.png. The result of saving is not part of the test.
        frame.save(QDir::current().filePath(QStringLiteral("fixture_drawing_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
        const int fill = fillRed(s_colour);
        for (const Probe& p : probes) {
            const QString where = QStringLiteral("at (%1, %2)").arg(double(p.at.x)).arg(double(p.at.y));
            switch (p.expect) {
            case Background: QVERIFY2(pixelAt(frame, p.at).red() < 10, qPrintable(where)); break;
            // The exact pixel is read here, not its surroundings. A second layer at this alpha
            // would give about 75 instead of 49 and fail.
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
        // The reference point is in the middle of an edge, away from the vertex circles, where
        // only the edge box covers it.
        const int single = pixelAt(frame, b2Vec2(5, 2.2f)).red();
        // One layer gives 25; a second one on top would give about 44, far outside the tolerance.
        QVERIFY(qAbs(single - fillRed(translucent)) <= 3);
        // Inside a vertex circle and both neighbouring boxes.
        QCOMPARE(pixelAt(frame, b2Vec2(2.2f, 2.2f)).red(), single);
    }

    // Wherever pieces of one shape overlap (vertex circles, edge boxes, a
    // polygon's pieces and its rounded outline, two decomposition pieces
    // meeting along a cut), a translucent fill is laid once: every sampled
    // pixel of a row across those places has the colour of a single layer.
    void overlappingTranslucentPiecesShowNoSeam_data()
    {
        QTest::addColumn<std::vector<b2Vec2>>("outline");
        QTest::addColumn<_metaFixtureShapeType>("type");
        QTest::addColumn<float>("radius");
        QTest::addColumn<std::vector<b2Vec2>>("samples");

        // The points at x 0.8 and y 8.3 lie in the end caps, and (8.25, 1.75) in the outer corner
        // of the bend, about 0.35 from the vertex. Others sit right on the centre line, where no
        // stroke may show either.
        QTest::newRow("rounded line, along and across the bend")
            << std::vector<b2Vec2>{{1, 2}, {8, 2}, {8, 8}} << MFST_LINE << 0.5f
            << std::vector<b2Vec2>{{0.8f, 2}, {1, 2}, {1.2f, 2}, {4, 2}, {7.6f, 2}, {8, 2}, {8.25f, 1.75f},
                                   {8, 2.4f}, {8, 5}, {8, 7.8f}, {8, 8}, {8, 8.3f}, {1, 1.6f}, {7.7f, 2.2f}};
        // The edge at y 3 is sampled on both sides and on itself, so neither a double layer nor a
        // line between the polygon and its rounded border goes unnoticed. The samples keep clear
        // of the real outline, half a unit outside.
        QTest::newRow("rounded polygon, inside and outside the edges")
            << std::vector<b2Vec2>{{3, 3}, {7, 3}, {7, 7}, {3, 7}} << MFST_POLYGON << 0.5f
            << std::vector<b2Vec2>{{5, 5}, {5, 3.2f}, {5, 3}, {5, 2.8f}, {3.2f, 3.2f}, {3, 3}, {2.8f, 2.8f},
                                   {6.8f, 5}, {7.2f, 5}, {6.9f, 6.9f}, {7.1f, 7.1f}};
        // A cut has to end at the notch vertex (5,3). One to (1,1) crosses the row y 2 at x 3, one
        // to (9,1) at x 7 and one straight down at x 5, and each of these points is sampled.
        QTest::newRow("concave polygon across its cut")
            << std::vector<b2Vec2>{{1, 1}, {9, 1}, {9, 9}, {5, 3}, {1, 9}} << MFST_POLYGON << 0.0f
            << std::vector<b2Vec2>{{2, 2}, {3, 2}, {4, 2}, {4.5f, 2}, {4.9f, 2}, {5, 2}, {5.1f, 2}, {5.5f, 2},
                                   {6, 2}, {7, 2}, {8, 2}, {5, 1.5f}, {5, 2.5f}, {3, 5}, {7, 5}};
        // The samples at the corners stay within 0.3 of their vertex, inside the radius of 0.4,
        // where circle and boxes overlap; those at mid-edge see one box only.
        QTest::newRow("rounded loop around its corners")
            << std::vector<b2Vec2>{{2, 2}, {8, 2}, {8, 8}, {2, 8}} << MFST_LOOP << 0.4f
            << std::vector<b2Vec2>{{2, 2}, {2.2f, 2.2f}, {1.8f, 1.8f}, {5, 2}, {8, 2}, {8.2f, 1.9f}, {8, 5},
                                   {8, 8}, {7.8f, 8.2f}, {2, 8}, {2, 5}};
    }

    void overlappingTranslucentPiecesShowNoSeam()
    {
        QFETCH(std::vector<b2Vec2>, outline);
        QFETCH(_metaFixtureShapeType, type);
        QFETCH(float, radius);
        QFETCH(std::vector<b2Vec2>, samples);
        FixtureScene scene;
        MetaFixture* f = fixtureWith(scene, outline, type, radius);
        // A single piece could not overlap anything, and the row would prove nothing.
        QVERIFY(f->getShape(0)->getNumPieces() > 1);
        const QColor translucent(200, 100, 50, 128);
        const QImage frame = m_canvas.render([&] { drawFixture(f, translucent); });
        // The rule of fillRed for all three channels: 25, 12 and 6.
        const QColor single((200 / 2) * (128 / 2) / 255, (100 / 2) * (128 / 2) / 255, (50 / 2) * (128 / 2) / 255);
        for (b2Vec2 at : samples) {
            const QColor c = pixelAt(frame, at);
            const QString where = QStringLiteral("at (%1, %2): %3,%4,%5")
                                      .arg(double(at.x)).arg(double(at.y)).arg(c.red()).arg(c.green()).arg(c.blue());
            QVERIFY2(qAbs(c.red() - single.red()) <= 2 && qAbs(c.green() - single.green()) <= 2 &&
                         qAbs(c.blue() - single.blue()) <= 2,
                     qPrintable(where));
        }
    }

    // A sensor's outlines (thin or rounded) are dashed, its fill is not; the
    // same fixture as a non-sensor has an unbroken outline.
    void sensorOutlinesAreDashed_data()
    {
        QTest::addColumn<std::vector<b2Vec2>>("outline");
        QTest::addColumn<_metaFixtureShapeType>("type");
        QTest::addColumn<float>("radius");
        QTest::addColumn<float>("outlineY"); // a horizontal outline from x 2 to 8
        QTest::addColumn<b2Vec2>("inside");

        // The vertices span x 1 to 9, so the stretch from 2 to 8 that gets counted stays clear of
        // the corners. In the rounded rows the lower outline moves down by the radius: 3 - 0.5 =
        // 2.5 and 5 - 0.5 = 4.5.
        QTest::newRow("polygon") << std::vector<b2Vec2>{{1, 2}, {9, 2}, {9, 8}, {1, 8}} << MFST_POLYGON << 0.0f
                                 << 2.0f << b2Vec2(5, 5);
        QTest::newRow("rounded polygon") << std::vector<b2Vec2>{{1, 3}, {9, 3}, {9, 8}, {1, 8}} << MFST_POLYGON
                                         << 0.5f << 2.5f << b2Vec2(5, 3.2f);
        QTest::newRow("rounded line") << std::vector<b2Vec2>{{1, 5}, {9, 5}} << MFST_LINE << 0.5f << 4.5f
                                      << b2Vec2(5, 5);
        // A thin line has no fill, so its inside point is plain background and is only compared
        // between the two runs.
        QTest::newRow("line") << std::vector<b2Vec2>{{1, 2}, {9, 2}, {9, 8}} << MFST_LINE << 0.0f << 2.0f
                              << b2Vec2(5, 5);
    }

    void sensorOutlinesAreDashed()
    {
        QFETCH(std::vector<b2Vec2>, outline);
        QFETCH(_metaFixtureShapeType, type);
        QFETCH(float, radius);
        QFETCH(float, outlineY);
        QFETCH(b2Vec2, inside);
        // Both arrays are indexed by the sensor flag: 0 holds the plain fixture, 1 the sensor.
        int dark[2] = {0, 0};
        int insideRed[2] = {0, 0};
        for (bool sensor : {false, true}) {
            FixtureScene scene;
            MetaFixture* f = fixtureWith(scene, outline, type, radius, sensor);
            QVERIFY(f->getShape(0)->getNumPieces() > 0);
            const QImage frame = m_canvas.render([&] { drawFixture(f); });
            insideRed[sensor] = pixelAt(frame, inside).red();
            // The outline lies on one pixel row next to outlineY: the row with most lit pixels.
            const int y0 = int(outlineY * s_pixelsPerUnit);
            // Starts below 0 so that the first row is taken even if it has no lit pixel. A missing
            // outline then counts as 120 dark pixels instead of leaving dark at 0, which would
            // pass for an unbroken line.
            int bestLit = -1;
            for (int y = y0 - 1; y <= y0 + 1; y++) {
                int lit = 0;
                for (int x = int(2 * s_pixelsPerUnit); x < int(8 * s_pixelsPerUnit); x++)
                    lit += QColor(frame.pixel(x, s_size - 1 - y)).red() >= 190;
                if (lit > bestLit) {
                    bestLit = lit;
                    dark[sensor] = int(6 * s_pixelsPerUnit) - lit;
                }
            }
        }
        QCOMPARE(dark[false], 0);
        // Pattern 0x1FFF: 3 of every 16 pixels are left out.
        const int span = int(6 * s_pixelsPerUnit);
        // 120 * 3 / 16 = 22, so 18 to 26 is accepted. The slack is needed because 120 is no
        // multiple of 16: seven whole periods leave out 21 pixels, and the remaining 8 add up to 3
        // more, depending on where the pattern starts.
        QVERIFY2(dark[true] >= span * 3 / 16 - 4 && dark[true] <= span * 3 / 16 + 4, qPrintable(QString::number(dark[true])));
        if (type == MFST_POLYGON || radius > 0)
            QVERIFY(qAbs(insideRed[true] - fillRed(s_colour)) <= 3);
        // Holds for the thin line too: the dash pattern must leave the inside as it is without the
        // sensor flag.
        QCOMPARE(insideRed[true], insideRed[false]);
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
            // The edges at y 3 and x 7 are pushed out by the radius, to 2.5 and 7.5. Both windings
            // must give the same picture; the limit of 100 further down separates a fill of 49
            // from an outline.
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
        // All four components are zero here, alpha included, and that is what selects the body
        // colour.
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
        // The body offset turns the local square x 0 to 4 into world x 4 to 8. Without the
        // transform (2,4) would be filled, and with the transform applied twice the square would
        // start at x 8 and miss (6,4).
        FixtureScene scene(b2Vec2(4, 0));
        MetaFixture* f = fixtureWith(scene, {{0, 2}, {4, 2}, {4, 6}, {0, 6}}, MFST_POLYGON, 0);
        const QImage frame = m_canvas.render([&] {
            f->drawNub(&scene.doc, s_pixelsPerUnit, g_identityMat, 0, s_colour, false, 0, false, false, false);
        });
        QVERIFY(qAbs(pixelAt(frame, b2Vec2(6, 4)).red() - fillRed(s_colour)) <= 3);
        QVERIFY(pixelAt(frame, b2Vec2(2, 4)).red() < 10);
    }

    // A loop's coincident first and last vertices show red nubs even without crossings.
    void coincidentEndsShowRedNubs()
    {
        FixtureScene scene;
        MetaFixture* f = fixtureWith(scene, {{2, 2}, {8, 2}, {8, 8}, {2, 2.001f}}, MFST_LOOP, 0);
        QVERIFY(scene.doc.isInvalidFixture(f));
        // Nothing but the marks is drawn into this frame, so red at a vertex cannot come from a
        // fill or an outline.
        const QImage frame = m_canvas.render([&] { f->drawSelfIntersectingSegments(s_pixelsPerUnit); });
        const QColor nub = pixelAt(frame, b2Vec2(2, 2));
        QCOMPARE(nub.red(), 255);
        QCOMPARE(nub.green(), 0);
        QVERIFY(pixelAt(frame, b2Vec2(8, 8)).red() < 10);
    }

    // A line's ends are no neighbours: only its too-close consecutive pair is marked.
    void lineMarksOnlyItsConsecutivePair()
    {
        FixtureScene scene;
        // Both pairs are 0.001 apart, (8,8) with its successor and the first vertex with the last.
        // Only their place in the list makes the difference.
        MetaFixture* f = fixtureWith(scene, {{2, 2}, {8, 2}, {8, 8}, {8, 8.001f}, {2, 2.001f}}, MFST_LINE, 0);
        QVERIFY(scene.doc.isInvalidFixture(f));
        const QImage frame = m_canvas.render([&] { f->drawSelfIntersectingSegments(s_pixelsPerUnit); });
        QCOMPARE(pixelAt(frame, b2Vec2(8, 8)).red(), 255);
        QVERIFY(pixelAt(frame, b2Vec2(2, 2)).red() < 10);
    }

    // 0.5 at 2000 and 10 at 100 both come to 1000 and give the same count. A negative first
    // argument of arcSegmentCount still yields a positive count, a huge second one is held at
    // s_maxCircleSegments, and NaN falls back to 22 instead of reaching an integer conversion
    // unchecked.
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
    // One window and one context serve all tests; each render replaces the scene of the one
    // before.
    Canvas m_canvas;
};

// Creates the application object before the test object, which the canvas member needs, since a
// widget cannot be constructed without one.
QTEST_MAIN(TestFixtureDrawing)
#include "tst_fixture_drawing.moc"
