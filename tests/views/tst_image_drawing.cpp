/*
 * Draws images with real OpenGL on a small canvas and compares single pixels of the grabbed frame
 * with expected colours. Each test builds a document and an image, hands a drawing function to
 * draw(), which paints and grabs the frame, and passes the result to check(). The canvas and the
 * two-pixel picture file are shared by the tests and made once in initTestCase(), which has to run
 * first. The canvas's context must be current before a test creates its images.
 */
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"

#include <QGLWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

// A 160 × 80 canvas showing x 0..4 and y 0..2 (40 pixels per unit) over blue,
// blending as the editor views do.
class ImageCanvas : public QGLWidget
{
public:
    // The frame is read back after painting. Without a swap, what was just drawn is still in the
    // back buffer then.
    ImageCanvas() { setAutoBufferSwap(false); }
    // May be empty: the canvas can be painted when it is first shown, before a test has set a
    // function, and then only clears to blue.
    std::function<void()> m_draw;

protected:
    void paintGL() override
    {
        glViewport(0, 0, width(), height());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // World y runs upwards and widget y downwards, so a point (x, y) lands on pixel (40x, 80 -
        // 40y): (2, 0.5) is at (80, 60).
        glOrtho(0, 4, 0, 2, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        // At half opacity red over blue gives about 0.5 * 255 = 128 red and 127 blue, the values
        // sampled in the opacity test.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (m_draw)
            m_draw();
    }
};

namespace {
struct Sample {
    QPoint at; // widget pixels, y downwards
    QColor colour;
};
const QColor s_red(255, 0, 0), s_green(0, 255, 0), s_blue(0, 0, 255);
} // namespace

Q_DECLARE_METATYPE(QVector<Sample>)

class TstImageDrawing : public QObject
{
    Q_OBJECT

private:
    ImageCanvas m_canvas;
    QTemporaryDir m_dir;
    QString m_wide; // 2 × 1 pixels: red, green

    // updateGL() paints at once, so the grabbed frame already holds the new drawing. Each frame is
    // also saved as a PNG in the working directory, where a repeated name replaces the earlier
    // picture. The context is left current for the caller's further work on its images.
    QImage draw(const std::function<void()>& draw, const QString& name)
    {
        m_canvas.m_draw = draw;
        m_canvas.updateGL();
        const QImage image = m_canvas.grabFrameBuffer();
        image.save(QStringLiteral("image-drawing-%1.png").arg(name));
        m_canvas.makeCurrent();
        return image;
    }

    // Colours within 3 per channel (blending rounds).
    static void check(const QImage& image, const QVector<Sample>& samples)
    {
        for (const Sample& s : samples) {
            const QColor got = image.pixelColor(s.at);
            const bool near = std::abs(got.red() - s.colour.red()) <= 3 && std::abs(got.green() - s.colour.green()) <= 3
                              && std::abs(got.blue() - s.colour.blue()) <= 3;
            // The first wrong sample ends the check, and its message gives the pixel with both
            // colours.
            if (!near)
                QFAIL(qPrintable(QStringLiteral("at (%1, %2): %3, expected %4")
                                     .arg(s.at.x()).arg(s.at.y()).arg(got.name(), s.colour.name())));
        }
    }

private slots:
    void initTestCase()
    {
        g_enableCommandRecording = false;
        QVERIFY(m_dir.isValid());
        QImage wide(2, 1, QImage::Format_RGB32);
        wide.setPixelColor(0, 0, s_red);
        wide.setPixelColor(1, 0, s_green);
        m_wide = m_dir.filePath("wide.bmp");
        // BMP stores the pixels without loss, so the red and green read back are exact.
        QVERIFY(wide.save(m_wide, "BMP"));
        m_canvas.resize(160, 80);
        m_canvas.show();
        // The tests paint and read back pixels, so the window has to be on screen before the first
        // of them runs.
        QVERIFY(QTest::qWaitForWindowExposed(&m_canvas));
    }

    // The 2 × 1 picture, 1 high, on a body at (2, 0) turned by π/2 with the
    // body-local centre (1, 0): it stands upright over x 1.5..2.5, y 0..2,
    // its left (red) half at the bottom.
    void drawsAtItsPlaceOnTheBody_data()
    {
        QTest::addColumn<bool>("flip");
        QTest::addColumn<QVector<Sample>>("samples");
        // The picture covers pixels 60 to 100 across. The samples at 50 and 110 lie close on
        // either side, so a picture that is too wide or not turned is caught.
        const QVector<Sample> outside{{{40, 40}, s_blue}, {{120, 40}, s_blue}, {{50, 40}, s_blue}, {{110, 40}, s_blue}};
        // Pixel (80, 60) is world (2, 0.5) in the lower half, and (80, 20) is (2, 1.5) in the
        // upper. Flipping swaps their colours but not the area covered.
        QTest::newRow("upright") << false << (QVector<Sample>{{{80, 60}, s_red}, {{80, 20}, s_green}, {{65, 75}, s_red}} + outside);
        QTest::newRow("flipped") << true << (QVector<Sample>{{{80, 60}, s_green}, {{80, 20}, s_red}} + outside);
    }

    void drawsAtItsPlaceOnTheBody()
    {
        QFETCH(bool, flip);
        QFETCH(QVector<Sample>, samples);
        m_canvas.makeCurrent();
        EditorDocument doc;
        b2BodyDef def;
        def.position.Set(2, 0);
        def.angle = float(M_PI / 2);
        MetaBody* body = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(body);
        MetaImage* image = new MetaImage(&doc, m_wide);
        doc.addImageToScene(image);
        image->setBody(body);
        // The quarter turn takes the local (1, 0) to (0, 1), and adding the body's position (2, 0)
        // puts the centre at (2, 1).
        image->setCenter(b2Vec2(1, 0));
        image->setFilter(0);
        image->setFlip(flip);

        check(draw([&] { image->renderImage(1, 40, true, false); }, QString::fromLatin1(QTest::currentDataTag())),
              samples);
        // Without the body transform the picture lies at its body-local place:
        // x 0..2, y -0.5..0.5, so only its upper half shows.
        check(draw([&] { image->renderImage(1, 40, false, false); }, "no-body-transform"),
              {{{20, 70}, flip ? s_green : s_red}, {{60, 70}, flip ? s_red : s_green}, {{20, 50}, s_blue},
               {{100, 70}, s_blue}});
    }

    void opacityTintAndReadImages()
    {
        m_canvas.makeCurrent();
        EditorDocument doc;
        // Read from JSON, an image has no texture until its first draw fetches it.
        QString json = QStringLiteral(R"({"file":"%1","center":{"x":2,"y":1},"scale":1,"opacity":0.5,)"
                                      R"("colorTint":[255,255,255,255],"filter":0})").arg(m_wide);
        // Centred at (2, 1) and 1 high, the picture is 2 wide: x 1..3, or pixels 40 to 120. Its
        // halves are sampled at 60 and 100, the background at 20.
        MetaImage* image = MetaImage::addImage(&doc, 0, json, false);
        QVERIFY(image);
        QVERIFY(!image->getTexture());
        // Half opacity over blue: half red or half green, half blue.
        check(draw([&] { image->renderImage(-1, 40, true, false); }, "half-opacity"),
              {{{60, 40}, QColor(128, 0, 127)}, {{100, 40}, QColor(0, 128, 127)}, {{20, 40}, s_blue}});
        QVERIFY(image->getTexture());

        // A tint without green leaves the green half black.
        image->setColorTint(QColor(255, 0, 255, 255));
        // The tint multiplies each channel, so red stays (255, 0, 0) and green becomes (0, 0, 0).
        // Full opacity is needed for a true black; at 0.5 the blue background would still show
        // through.
        image->setOpacity(1);
        check(draw([&] { image->renderImage(-1, 40, true, false); }, "tinted"),
              {{{60, 40}, s_red}, {{100, 40}, QColor(0, 0, 0)}});
    }

    void transformedPreviewAndNothingWithoutPicture()
    {
        m_canvas.makeCurrent();
        EditorDocument doc;
        MetaImage* image = new MetaImage(&doc, m_wide);
        doc.addImageToScene(image);
        image->setFilter(0);
        // The transform moves the picture to (2, 1).
        b2Mat33 move(b2Vec3(1, 0, 0), b2Vec3(0, 1, 0), b2Vec3(2, 1, 1));
        // b2Mat33 takes columns, so the third one, (2, 1, 1), holds the shift. A picture centred
        // on the origin then covers x 1..3, pixels 40 to 120, and leaves 20 and 140 blue.
        check(draw([&] { image->renderImage_withTransform(1, 40, move); }, "with-transform"),
              {{{60, 40}, s_red}, {{100, 40}, s_green}, {{20, 40}, s_blue}, {{140, 40}, s_blue}});
        // The same shift given as an offset instead of a matrix has to put the picture on the same
        // pixels.
        check(draw([&] { image->renderImage_duringTranslation(1, 40, b2Vec2(2, 1), false); }, "translation"),
              {{{60, 40}, s_red}, {{100, 40}, s_green}, {{20, 40}, s_blue}});

        // With an empty file name there is no picture, and drawing must leave the canvas as
        // cleared, sampled at the middle and two opposite corners.
        MetaImage* empty = new MetaImage(&doc, QString());
        doc.addImageToScene(empty);
        check(draw([&] { empty->renderImage(1, 40, true, true); }, "empty"),
              {{{80, 40}, s_blue}, {{0, 0}, s_blue}, {{159, 79}, s_blue}});
    }
};

QTEST_MAIN(TstImageDrawing)
#include "tst_image_drawing.moc"
