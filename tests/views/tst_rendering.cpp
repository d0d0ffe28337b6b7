/*
 * Draws small scenes with the rendering helpers into a 100 by 100 pixel OpenGL window and checks
 * the colour of single pixels, or the number of lit ones. Each test passes a lambda to the shared
 * canvas, which sets up fresh GL state, runs the lambda, reads the back buffer and returns it as
 * an image. The checks then look up pixels in world coordinates and compare them with black, the
 * blended half-colour fill or the full colour. The window has to be on screen with a working
 * context first, so the setup slot runs before every test. Table-driven tests take their inputs
 * and expected results from a slot with the same name plus _data.
 */
#include "app/kelpmath.h"
#include "views/rendering.h"

#include <QGLWidget>
#include <QImage>
#include <QtTest>


#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

using Scene = std::function<void()>;
using StippledScene = std::function<void(int stipple)>;
// Lets the test tables hold a drawing function as a column value for addColumn and QFETCH.
Q_DECLARE_METATYPE(StippledScene)

namespace {

// Side of the canvas in pixels and also the extent of its world. The projection, the row flip in
// pixel() and the loops in countLit() all depend on the two being equal.
constexpr int s_size = 100;
// Three different channels, so swapped ones would show, and full alpha, so lines cover what lies
// beneath them.
const QColor s_color(200, 100, 50, 255);

// A canvas whose world units are its pixels: world (x, y) is the pixel whose
// lower-left corner is (x, y), so coordinates ending in .5 are pixel centres.
// The frame is set up as the editor's: black background, blending with source
// alpha. Line and point smoothing and multisampling are off, so edges are
// whole pixels and colours can be compared exactly.
class Canvas : public QGLWidget
{
public:
    Canvas()
        : QGLWidget(QGLFormat(QGL::NoSampleBuffers | QGL::DoubleBuffer | QGL::Rgba))
    {
        setFixedSize(s_size, s_size);
        // The frame is read back from the back buffer, which a swap would leave undefined.
        setAutoBufferSwap(false);
    }

    // The scene goes through a member because paintGL() takes no arguments. updateGL() paints
    // before it returns, so the grab that follows reads the frame just drawn.
    QImage render(Scene scene)
    {
        m_scene = std::move(scene);
        updateGL();
        return grabFrameBuffer();
    }

    // Whether line stippling was on once the scene had drawn.
    bool m_stippleLeftOn = false;

protected:
    void paintGL() override
    {
        // The viewport and the projection both span 100, which makes one world unit one pixel: x =
        // 50.5 falls in the middle of column 50.
        glViewport(0, 0, s_size, s_size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, s_size, 0, s_size, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_MULTISAMPLE);
        // Off before the scene runs, so if it is on afterwards, the scene left it on.
        glDisable(GL_LINE_STIPPLE);
        glLineWidth(1);
        glPointSize(1);
        // Showing the window can paint it before the first render(), while the scene is still
        // empty; calling an empty std::function would throw.
        if (m_scene)
            m_scene();
        m_stippleLeftOn = glIsEnabled(GL_LINE_STIPPLE);
        glFinish();
    }

private:
    Scene m_scene;
};

// Reads a pixel by world position. Image rows count down from the top and world y counts up, so y
// = 20 is row 79. x and y must be within 0 to 99. The result is opaque whatever alpha the frame
// holds.
QColor pixel(const QImage& frame, int x, int y)
{
    return QColor(frame.pixel(x, s_size - 1 - y));
}

// What a fill in half colour becomes over the black background once blended.
QColor blendedFill(const QColor& color)
{
    // For (200, 100, 50, 255) the half colour is (100, 50, 25, 127). Over black, red becomes 100 *
    // 127 / 255 = 49.8, rounded to 50, and the whole result is (50, 25, 12).
    const QColor half = halfColor(color);
    const auto over = [&](int c) { return qRound(c * half.alpha() / 255.0); };
    return QColor(over(half.red()), over(half.green()), over(half.blue()));
}

// Each channel may differ by the tolerance on its own; alpha is not compared. The default of 1
// allows for rounding in GL's blending.
bool near(const QColor& a, const QColor& b, int tolerance = 1)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Anything not exactly black counts, however dark. The rows need no flip here, since only the
// total matters.
int countLit(const QImage& frame)
{
    int lit = 0;
    for (int y = 0; y < s_size; ++y)
        for (int x = 0; x < s_size; ++x)
            lit += QColor(frame.pixel(x, y)) != Qt::black;
    return lit;
}

// NotFull is for pixels on the border of a fill, which GL may or may not fill.
enum Expect { Black, Fill, Full, NotFull };

// The alpha of the given colour matters only for Fill, where it sets how strongly the fill blends;
// Full and NotFull use its red, green and blue.
bool matches(const QColor& actual, Expect e, const QColor& color)
{
    switch (e) {
    case Black: return actual == Qt::black;
    case Fill: return near(actual, blendedFill(color));
    case Full: return near(actual, QColor(color.rgb()));
    // One channel more than 8 away is enough, so for the test colour both the background and the
    // blended fill pass.
    case NotFull: return !near(actual, QColor(color.rgb()), 8);
    }
    return false;
}

// A macro because QVERIFY2 returns from the function it stands in: in a helper function, a failure
// would not stop the test. The message gives the expectation as its enum number, so "expected 2 of
// #c86432" means Full. Arguments are evaluated more than once.
#define CHECK_PIXEL(frame, x, y, e, color)                                                     \
    QVERIFY2(matches(pixel(frame, x, y), e, color),                                            \
             qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4 of %5")              \
                            .arg(x).arg(y).arg(pixel(frame, x, y).name()).arg(int(e))         \
                            .arg(QColor(color).name())))

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace that holds
// the type.
Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(std::vector<b2Vec2>)

class TestRendering : public QObject
{
    Q_OBJECT

private slots:
    // If a check here fails, Qt Test runs none of the tests.
    void initTestCase()
    {
        m_canvas.show();
        // Pixels of a window that is not yet on screen may be undefined when read back, so nothing
        // is drawn before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&m_canvas));
        QVERIFY(m_canvas.isValid());
    }

    // Alpha is halved like the colour channels, with integer truncation: 255 gives 127, 7 gives 3
    // and 1 gives 0.
    void halfColorHalvesEveryChannel_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("half");
        QTest::newRow("opaque") << QColor(200, 100, 50, 255) << QColor(100, 50, 25, 127);
        QTest::newRow("odd values truncate") << QColor(1, 3, 255, 7) << QColor(0, 1, 127, 3);
        QTest::newRow("almost transparent") << QColor(255, 255, 255, 1) << QColor(127, 127, 127, 0);
    }
    void halfColorHalvesEveryChannel()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, half);
        QCOMPARE(halfColor(color), half);
    }

    // A circle about (50.5, 50.5) of radius 30 with its first rim point at angle
    // 0: (40, 40) lies inside, (65, 50) on the radius line, (20, 51) on the rim
    // opposite it (outside the fill) and (50, 85) beyond the rim.
    void drawCircle_data()
    {
        QTest::addColumn<float>("lineWidth");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("drawRadius");
        QTest::addColumn<Expect>("inside");
        QTest::addColumn<Expect>("onRadius");
        QTest::addColumn<Expect>("onRim");
        // Full on the radius also fixes the order: a fill blended over the line would pull its red
        // from 200 down to about 150.
        QTest::newRow("filled, outlined, radius") << 1.f << true << true << Fill << Full << Full;
        // The radius counts as a line, so at width 0 its pixel shows plain fill even though
        // drawRadius is true.
        QTest::newRow("filled without outline skips radius") << 0.f << true << true << Fill << Fill << NotFull;
        QTest::newRow("outline only") << 1.f << false << false << Black << Black << Full;
        QTest::newRow("outline and radius") << 1.f << false << true << Black << Full << Full;
        QTest::newRow("no width, no fill: nothing") << 0.f << false << true << Black << Black << Black;
    }
    // This slot hides the free function of the same name inside the class, hence the :: on the
    // calls. The same goes for drawPolygon.
    void drawCircle()
    {
        QFETCH(float, lineWidth);
        QFETCH(bool, filled);
        QFETCH(bool, drawRadius);
        QFETCH(Expect, inside);
        QFETCH(Expect, onRadius);
        QFETCH(Expect, onRim);
        const QImage frame = m_canvas.render([&] {
            ::drawCircle(b2Vec2(50.5f, 50.5f), 30, 0, s_color, lineWidth, filled, 64, 0, drawRadius);
        });
        CHECK_PIXEL(frame, 40, 40, inside, s_color);
        CHECK_PIXEL(frame, 65, 50, onRadius, s_color);
        CHECK_PIXEL(frame, 20, 51, onRim, s_color);
        CHECK_PIXEL(frame, 50, 85, Black, s_color);
        CHECK_PIXEL(frame, 2, 2, Black, s_color);
        // Five sampled pixels could miss a stray one, so when nothing is expected the whole frame
        // is counted.
        if (inside == Black && onRadius == Black && onRim == Black)
            QCOMPARE(countLit(frame), 0);
    }

    void drawCircleStartsAtItsAngle()
    {
        // A quarter turn puts the radius line straight up.
        const QImage frame = m_canvas.render([] {
            ::drawCircle(b2Vec2(50.5f, 50.5f), 30, float(M_PI / 2), s_color, 1, false, 64, 0, true);
        });
        // Both points are 15 pixels from the centre, one straight up and one to the right. Without
        // a fill, the one off the radius line stays black.
        CHECK_PIXEL(frame, 50, 65, Full, s_color);
        CHECK_PIXEL(frame, 65, 50, Black, s_color);
    }

    void drawCircleSegmentCount_data()
    {
        QTest::addColumn<int>("segments");
        QTest::addColumn<Expect>("inside");
        QTest::newRow("zero draws nothing") << 0 << Black;
        QTest::newRow("negative draws nothing") << -5 << Black;
        QTest::newRow("huge is capped and still drawn") << INT_MAX << Fill;
    }
    // Line width 0 and no radius leave only the fill to light the centre pixel.
    void drawCircleSegmentCount()
    {
        QFETCH(int, segments);
        QFETCH(Expect, inside);
        const QImage frame = m_canvas.render([&] {
            ::drawCircle(b2Vec2(50.5f, 50.5f), 30, 0, s_color, 0, true, segments, 0, false);
        });
        CHECK_PIXEL(frame, 50, 50, inside, s_color);
    }

    // Every helper stipples only the lines of its own call: with the pattern
    // 0x00FF about half of what it draws solid is lit, and stippling is off
    // once it returns.
    void stippleAppliesToThatCallOnly_data()
    {
        // Each scene takes the pattern as its argument, so the same drawing can be made solid and
        // stippled. The circle has no radius line, which stays solid under a stipple, and the
        // polygon has no fill; either would add lit pixels that the pattern does not thin out.
        QTest::addColumn<StippledScene>("scene");
        QTest::newRow("drawCircle") << StippledScene([](int stipple) {
            ::drawCircle(b2Vec2(50.5f, 50.5f), 40, 0, s_color, 1, false, 64, stipple, false);
        });
        QTest::newRow("drawSegment") << StippledScene([](int stipple) {
            drawSegment(b2Vec2(10.5f, 20.5f), b2Vec2(90.5f, 20.5f), s_color, 1, stipple);
        });
        QTest::newRow("drawLine, two colours") << StippledScene([](int stipple) {
            drawLine(b2Vec2(10.5f, 20.5f), b2Vec2(90.5f, 20.5f), Qt::red, Qt::blue, false, 1, stipple);
        });
        QTest::newRow("drawLine, polyline") << StippledScene([](int stipple) {
            const std::vector<b2Vec2> points{{10.5f, 10.5f}, {90.5f, 10.5f}, {90.5f, 90.5f}};
            drawLine(g_identityMat, points, s_color, 1, stipple);
        });
        QTest::newRow("drawPolygon outline") << StippledScene([](int stipple) {
            const std::vector<b2Vec2> points{{10.5f, 10.5f}, {90.5f, 10.5f}, {90.5f, 90.5f}, {10.5f, 90.5f}};
            ::drawPolygon(g_identityMat, points, s_color, 1, false, stipple);
        });
    }
    void stippleAppliesToThatCallOnly()
    {
        QFETCH(StippledScene, scene);
        // Pattern 0 means no stippling and gives the count to compare with.
        const int solid = countLit(m_canvas.render([&] { scene(0); }));
        QVERIFY(!m_canvas.m_stippleLeftOn);
        const int stippled = countLit(m_canvas.render([&] { scene(0x00FF); }));
        QVERIFY(!m_canvas.m_stippleLeftOn);
        QVERIFY2(solid > 60, qPrintable(QString::number(solid)));
        // 0x00FF has 8 of its 16 bits set. A line of 80 pixels should light about 40, and the
        // limits allow 29 to 51, which leaves room for patterns cut short at the ends.
        QVERIFY2(stippled > solid * 0.35 && stippled < solid * 0.65,
                 qPrintable(QStringLiteral("%1 of %2 lit").arg(stippled).arg(solid)));
    }

    void stippledCircleHasSolidRadius()
    {
        const QImage frame = m_canvas.render([] {
            ::drawCircle(b2Vec2(50.5f, 50.5f), 30, 0, s_color, 1, false, 64, 0x00FF, true);
        });
        // From just right of the centre to just inside the rim at 80.5. These 29 pixels are longer
        // than one 16-pixel pattern, so a stippled radius would show a gap.
        for (int x = 51; x < 80; ++x)
            CHECK_PIXEL(frame, x, 50, Full, s_color);
    }

    void drawSegmentIsSolidInFullColour()
    {
        // Alpha 128 over black gives 200 * 128 / 255, about 100, and likewise 50 and 25.
        const QColor translucent(200, 100, 50, 128);
        const QImage frame = m_canvas.render([&] {
            drawSegment(b2Vec2(10.5f, 20.5f), b2Vec2(90.5f, 20.5f), s_color, 1, 0);
            drawSegment(b2Vec2(10.5f, 60.5f), b2Vec2(90.5f, 60.5f), translucent, 1, 0);
        });
        // The end pixels are left out, because GL need not light the last pixel of a line.
        for (int x = 11; x < 90; ++x)
            CHECK_PIXEL(frame, x, 20, Full, s_color);
        // The alpha byte reaches GL too: blended half over black.
        QVERIFY(near(pixel(frame, 50, 60), QColor(100, 50, 25)));
        // The rows directly above and below stay black, so the line is exactly one pixel thick.
        CHECK_PIXEL(frame, 50, 21, Black, s_color);
        CHECK_PIXEL(frame, 50, 19, Black, s_color);
        CHECK_PIXEL(frame, 95, 20, Black, s_color);
    }

    void drawLineRunsFromColourAToColourB_data()
    {
        QTest::addColumn<bool>("pointAtA");
        QTest::newRow("with dot") << true;
        QTest::newRow("without dot") << false;
    }
    void drawLineRunsFromColourAToColourB()
    {
        QFETCH(bool, pointAtA);
        const QImage frame = m_canvas.render([&] {
            drawLine(b2Vec2(10.5f, 50.5f), b2Vec2(90.5f, 50.5f), Qt::red, Qt::blue, pointAtA, 1, 0);
        });
        // The colour follows the distance along the 80 units. Pixel 14 is 4 units in, so red is
        // about 242 and blue 13; pixel 88 is 78 units in, so blue is about 249 and red 6. Pixel 14
        // also clears the dot, which ends at column 12.
        const QColor nearA = pixel(frame, 14, 50);
        const QColor middle = pixel(frame, 50, 50);
        const QColor nearB = pixel(frame, 88, 50);
        QVERIFY(nearA.red() > 230 && nearA.blue() < 25);
        QVERIFY(nearB.blue() > 230 && nearB.red() < 25);
        QVERIFY(qAbs(middle.red() - 127) < 8 && qAbs(middle.blue() - 127) < 8);
        // The dot is 5 pixels wide, so it reaches 2 pixels around a, above and below the line.
        CHECK_PIXEL(frame, 10, 52, pointAtA ? Full : Black, QColor(Qt::red));
        // The lower left corner of the dot: it is a full square covering columns 8 to 12 and rows
        // 48 to 52.
        CHECK_PIXEL(frame, 8, 48, pointAtA ? Full : Black, QColor(Qt::red));
        CHECK_PIXEL(frame, 10, 54, Black, QColor(Qt::red));
    }

    // In one colour, lines drawn together are the lines drawn one by one,
    // pixel for pixel: translucent, crossing each other and each other's
    // dots, stippled or not.
    void drawLinesDrawsWhatEachDrawLineDrew_data()
    {
        QTest::addColumn<int>("stipple");
        QTest::addColumn<bool>("points");
        QTest::newRow("solid, dots") << 0 << true;
        // Not 0, so it counts as a pattern, yet it has no gaps.
        QTest::newRow("full pattern, dots") << 0xFFFF << true;
        QTest::newRow("dashed, dots") << 0x0F0F << true;
        QTest::newRow("dashed, no dots") << 0x0F0F << false;
    }
    void drawLinesDrawsWhatEachDrawLineDrew()
    {
        QFETCH(int, stipple);
        QFETCH(bool, points);
        // Being translucent, the colour gets stronger each time a pixel is covered, so a line or
        // dot drawn twice or left out changes the frame. The order does not matter in a single
        // colour, which is why drawing all dots last can still match.
        const QColor colour(90, 255, 160, 140);
        std::vector<LineSpan> lines;
        for (int i = 0; i < 12; ++i) {
            const float t = float(i) / 12;
            // The starts move right and up while the ends move left and down, so the lines cross.
            // The first runs from (5, 10) to (95, 91), the last from (78, 76) to (31, 58).
            lines.push_back({b2Vec2(5 + std::round(80 * t), 10.0f + 6 * float(i)),
                             b2Vec2(95 - std::round(70 * t), 91.0f - 3 * float(i)), colour, colour});
        }
        const QImage oneByOne = m_canvas.render([&] {
            for (const LineSpan& line : lines)
                drawLine(line.a, line.b, line.colorA, line.colorB, points, 1, stipple);
        });
        const QImage together = m_canvas.render([&] { drawLines(lines.data(), lines.size(), points, 1, stipple); });
        QVERIFY(!m_canvas.m_stippleLeftOn);
        // Not two empty frames: the dashed lines alone light some 230 pixels.
        QVERIFY(countLit(together) > 200);
        // Compared without tolerance: the two ways of drawing must agree in every pixel.
        QVERIFY(together == oneByOne);
    }

    // The dots lie above every line, a later one's too.
    void drawLinesPutsTheDotsAboveEveryLine()
    {
        // The second line crosses the first one's dot at (50.5, 50.5).
        const std::vector<LineSpan> lines{{b2Vec2(50.5f, 50.5f), b2Vec2(10.5f, 50.5f), Qt::red, Qt::red},
                                          {b2Vec2(90.5f, 10.5f), b2Vec2(10.5f, 90.5f), Qt::green, Qt::blue}};
        const QImage frame = m_canvas.render([&] { drawLines(lines.data(), lines.size(), true, 1, 0); });
        CHECK_PIXEL(frame, 50, 50, Full, QColor(Qt::red));
        // The centre of this pixel, (52.5, 48.5), is on the second line and in the corner of the
        // first line's dot, so the whole dot has to be on top, not just its middle.
        CHECK_PIXEL(frame, 52, 48, Full, QColor(Qt::red));
        CHECK_PIXEL(frame, 20, 50, Full, QColor(Qt::red));
        CHECK_PIXEL(frame, 90, 10, Full, QColor(Qt::green));
        // Beyond the end of the second line, so only its dot can light this pixel.
        CHECK_PIXEL(frame, 92, 8, Full, QColor(Qt::green));
        // A quarter of the way from green to blue: green is about 191 and blue about 64.
        const QColor onTheLine = pixel(frame, 70, 30);
        QVERIFY(onTheLine.green() > 100 && onTheLine.blue() > 30 && onTheLine.red() == 0);
    }

    void polylineIsOpenAndTransformed_data()
    {
        QTest::addColumn<std::vector<b2Vec2>>("points");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("three points") << std::vector<b2Vec2>{{0, 0}, {40, 0}, {40, 30}} << true;
        // A single point has no segment to draw, and must not leave a dot either.
        QTest::newRow("one point") << std::vector<b2Vec2>{{0, 0}} << false;
        QTest::newRow("none") << std::vector<b2Vec2>{} << false;
    }
    void polylineIsOpenAndTransformed()
    {
        QFETCH(std::vector<b2Vec2>, points);
        QFETCH(bool, drawn);
        b2Mat33 shift;
        // The three points move to (10.5, 10.5), (50.5, 10.5) and (50.5, 40.5). A closing line
        // would pass through (30.5, 25.5), the pixel checked for black below.
        setMat33Translation(shift, b2Vec2(10.5f, 10.5f));
        const QImage frame = m_canvas.render([&] { drawLine(shift, points, s_color, 1, 0); });
        if (!drawn) {
            QCOMPARE(countLit(frame), 0);
            return;
        }
        CHECK_PIXEL(frame, 30, 10, Full, s_color);  // first leg
        CHECK_PIXEL(frame, 50, 25, Full, s_color);  // second leg
        CHECK_PIXEL(frame, 30, 25, Black, s_color); // no closing line back to the start
        CHECK_PIXEL(frame, 20, 0, Black, s_color);  // nothing where the points were
    }

    // A square of side 10 scaled by 3 and moved to (40.5, 40.5): world 40.5 to 70.5.
    void drawPolygon_data()
    {
        QTest::addColumn<float>("lineWidth");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QColor>("fillColor");
        QTest::addColumn<Expect>("inside");
        QTest::addColumn<Expect>("onEdge");
        // Left invalid on purpose: it tells the test to call the overload that takes a matrix and
        // derives the fill from the line colour.
        const QColor half;
        const QColor green(0, 255, 0);
        QTest::newRow("filled and outlined") << 1.f << true << half << Fill << Full;
        QTest::newRow("outline only") << 2.f << false << half << Black << Full;
        QTest::newRow("fill only") << 0.f << true << half << Fill << NotFull;
        // A fill colour passed in is used as it is, not halved, so the inside is expected in full
        // green.
        QTest::newRow("own fill colour") << 1.f << true << green << Full << Full;
        QTest::newRow("nothing") << 0.f << false << half << Black << Black;
    }
    void drawPolygon()
    {
        QFETCH(float, lineWidth);
        QFETCH(bool, filled);
        QFETCH(QColor, fillColor);
        QFETCH(Expect, inside);
        QFETCH(Expect, onEdge);
        // The combined matrix has to scale first: 10 * 3 + 40.5 = 70.5. Moving first would put
        // that corner at 151.5, off the canvas.
        b2Mat33 scale, shift;
        setMat33Scale(scale, 3, 3);
        setMat33Translation(shift, b2Vec2(40.5f, 40.5f));
        const std::vector<b2Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        const QImage frame = m_canvas.render([&] {
            if (fillColor.isValid()) {
                // The same square already in world coordinates, as this call passes no matrix.
                const std::vector<b2Vec2> moved{{40.5f, 40.5f}, {70.5f, 40.5f}, {70.5f, 70.5f}, {40.5f, 70.5f}};
                ::drawPolygon(moved.data(), int(moved.size()), s_color, lineWidth, filled, 0, fillColor);
            } else {
                ::drawPolygon(b2Mul(scale, shift), square, s_color, lineWidth, filled, 0);
            }
        });
        CHECK_PIXEL(frame, 55, 55, inside, fillColor.isValid() ? fillColor : s_color);
        // The bottom and left edges keep the line colour even when the fill has its own.
        CHECK_PIXEL(frame, 55, 40, onEdge, s_color);
        CHECK_PIXEL(frame, 40, 55, onEdge, s_color);
        CHECK_PIXEL(frame, 75, 55, Black, s_color);
        CHECK_PIXEL(frame, 5, 5, Black, s_color);
    }

    void drawPolygonWithoutVerticesDrawsNothing()
    {
        // A triangle across most of the canvas, so drawing it despite a count of 0 or -3 would
        // light many pixels.
        const b2Vec2 points[3] = {{10, 10}, {90, 10}, {50, 90}};
        const QImage frame = m_canvas.render([&] {
            ::drawPolygon(nullptr, 3, s_color, 1, true, 0);
            ::drawPolygon(points, 0, s_color, 1, true, 0);
            ::drawPolygon(points, -3, s_color, 1, true, 0);
        });
        QCOMPARE(countLit(frame), 0);
    }

    // All helpers in one frame, one after another: each still looks as it does
    // alone, so none leaves a colour, stipple or size behind for the next.
    void helpersInOneFrame()
    {
        const QImage frame = m_canvas.render([] {
            ::drawCircle(b2Vec2(30.5f, 70.5f), 20, 0, s_color, 1, true, 48, 0x0F0F, true);
            drawLine(b2Vec2(5.5f, 40.5f), b2Vec2(95.5f, 40.5f), Qt::red, Qt::blue, true, 1, 0);
            const std::vector<b2Vec2> triangle{{60.5f, 55.5f}, {95.5f, 55.5f}, {77.5f, 90.5f}};
            ::drawPolygon(g_identityMat, triangle, Qt::cyan, 1, true, 0x3333);
            drawSegment(b2Vec2(5.5f, 20.5f), b2Vec2(95.5f, 20.5f), Qt::white, 1, 0);
            const std::vector<b2Vec2> zigzag{{5.5f, 5.5f}, {25.5f, 15.5f}, {45.5f, 5.5f}, {65.5f, 15.5f}};
            drawLine(g_identityMat, zigzag, Qt::yellow, 1, 0);
        });
        // Written before the checks, so the picture is there to look at when one of them fails.
        frame.save(QStringLiteral("tst_rendering.png"));
        CHECK_PIXEL(frame, 30, 60, Fill, s_color);
        // The radius stays solid although the circle's outline is stippled.
        for (int x = 31; x < 50; ++x)
            CHECK_PIXEL(frame, x, 70, Full, s_color);
        CHECK_PIXEL(frame, 77, 65, Fill, QColor(Qt::cyan));
        // The polygon before this segment used 0x3333, two pixels on and two off; a pattern left
        // on would show as gaps here.
        for (int x = 6; x < 95; ++x)
            CHECK_PIXEL(frame, x, 20, Full, QColor(Qt::white));
        // Two rows above the line, so lit by the dot alone.
        CHECK_PIXEL(frame, 5, 42, Full, QColor(Qt::red));
        CHECK_PIXEL(frame, 97, 97, Black, s_color);
        CHECK_PIXEL(frame, 50, 30, Black, s_color);
    }

private:
    // Shared by all the tests; paintGL() sets the GL state anew for each frame, so the tests do
    // not depend on their order.
    Canvas m_canvas;
};

// Creates the application object before the test object. The canvas is a widget and a member of
// the test, and cannot be constructed without it.
QTEST_MAIN(TestRendering)
#include "tst_rendering.moc"
